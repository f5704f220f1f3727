/*
 * Sets up the computer-ship and monster kinds and their spawners in a world, and gathers the
 * server's event subscriptions behind one call.
 */
#include "game/npc/NpcModule.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/npc/MonsterKinds.h"
#include "game/npc/MonsterSpawner.h"
#include "game/npc/NpcShipKinds.h"
#include "game/npc/NpcSpawner.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/player/PlayerEvents.h"

namespace tdw::NpcModule {

bool InstallShared(engine::World& world) {
  bool ok = NpcShipKinds::Ensure(world);
  // Ensure stands left of && so that the monster kinds are set up even when the ship kinds failed;
  // with ok first, a false would skip the call.
  ok = MonsterKinds::Ensure(world) && ok;
  return ok;
}

bool InstallServer(engine::World& world) {
  bool ok = NpcSpawner::Ensure(world);
  ok = MonsterSpawner::Ensure(world) && ok;
  return ok;
}

void ListenServer(engine::World& world) {
  ListenToLoadout(world);
  ListenToCombat(world);
  ListenToSessionSave(world);
  // A sinking ship lets go of what it holds on the harpoon.
  GameEvent<PlayerShipSinkStopped>::Subscribe(world, [](const PlayerShipSinkStopped& e) {
    if (auto* harpoon = e.ship->GetComponent<PlayerHarpoonOnline>()) harpoon->StopHarpoonServer();
  });
}

void InstallClientScene(engine::World& world) { InstallServer(world); }

}  // namespace tdw::NpcModule
