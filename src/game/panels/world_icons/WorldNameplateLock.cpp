/*
 * Collects the texts below its object once, in Awake, and corrects the object and those texts in
 * each LateUpdate that the dedicated-server check and the world's switch let through. Awake fills
 * two handle lists in step, and LateUpdate relies on that pairing to reach a text and its canvas
 * by one index.
 */
#include "game/panels/world_icons/WorldNameplateLock.h"

#include <cmath>

#include "engine/GameObject.h"
#include "game/common/PerfCompat.h"
#include "game/common/DedicatedServer.h"
#include "game/panels/world_icons/WorldIconRules.h"
#include "ui/Canvas.h"
#include "ui/Text.h"

namespace tdw {

void WorldNameplateLock::Awake() {
  for (auto* t : gameObject().GetComponentsInChildren<ui::Text>(true)) {
    texts.emplace_back(t);
    // An entry is added even where the text has no canvas, so both lists stay equally long and
    // index i means the same text in each.
    meshRenderers.emplace_back(t->GetComponent<ui::Canvas>());
  }
}

void WorldNameplateLock::LateUpdate() {
  if (DedicatedServer::DisableIfDedicated(this)) return;
  if (GlobalDisableIn(world())) return;
  engine::Transform& tr = transform();
  if (PerfCompat::Legacy(world())) {
    tr.localPosition = localOffset;
    tr.localEulerAngles = {0, 0, 0};
    tr.localScale = {1, 1, 1};
    writes += 3;
    // Handles that resolve to null are skipped, but the count grows by 2 per text regardless: two
    // texts make 3 + 4 = 7 a frame.
    for (size_t i = 0; i < texts.size(); ++i) {
      if (auto* t = texts[i].Get()) t->transform().localEulerAngles = {0, 0, 0};
      if (auto* c = meshRenderers[i].Get()) c->sortingOrder = sortingOrder;
      writes += 2;
    }
    return;
  }
  if (WorldIconRules::Differs(tr.localPosition, localOffset)) {
    tr.localPosition = localOffset;
    ++writes;
  }
  if (!WorldIconRules::IsIdentity(tr.localEulerAngles)) {
    tr.localEulerAngles = {0, 0, 0};
    ++writes;
  }
  if (WorldIconRules::Differs(tr.localScale, {1, 1, 1})) {
    tr.localScale = {1, 1, 1};
    ++writes;
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    if (auto* t = texts[i].Get(); t && !WorldIconRules::IsIdentity(t->transform().localEulerAngles)) {
      t->transform().localEulerAngles = {0, 0, 0};
      ++writes;
    }
    if (auto* c = meshRenderers[i].Get(); c && c->sortingOrder != sortingOrder) {
      c->sortingOrder = sortingOrder;
      ++writes;
    }
  }
}

}  // namespace tdw
