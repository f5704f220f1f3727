/*
 * Rewrites position, rotation and scale in full on each late update, so a changed localOffset
 * shows from the next one.
 */
#include "game/panels/loadout/DeckVisualLock.h"

#include "engine/GameObject.h"
#include "game/common/DedicatedServer.h"

namespace tdw {

void DeckVisualLock::Start() { DedicatedServer::DisableIfDedicated(this); }

void DeckVisualLock::LateUpdate() {
  auto& t = transform();
  t.localPosition = localOffset;
  t.localEulerAngles = {0, 0, 0};
  t.localScale = {LockedScale, LockedScale, LockedScale};
}

}  // namespace tdw
