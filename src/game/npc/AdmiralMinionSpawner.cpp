/*
 * While enabled, the component listens to the world's damage event and reacts to hits on its own
 * ship only. A hit's remaining hit points give the number of waves due, and wavesDone catches up
 * with it by spawning through an NpcSpawner. New escorts enter the world's shared list, which
 * AliveOnMap prunes and counts before each wave to find the room left.
 */
#include "game/npc/AdmiralMinionSpawner.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/maps/MapLocationOnline.h"
#include "game/npc/NpcCombatController.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcSpawner.h"

namespace tdw {

AdmiralMinionSpawner::Escorts& AdmiralMinionSpawner::AliveMinions(engine::World& world) {
  return world.Service<Escorts>();
}

int AdmiralMinionSpawner::AliveOnMap(engine::World& world, int mapNumber, int mapLayer) {
  auto& list = AliveMinions(world).alive;
  // Destroyed and dead escorts are dropped here, so the loop below can use h.Get() without a null
  // check.
  std::erase_if(list, [](const engine::Handle<engine::GameObject>& h) {
    engine::GameObject* g = h.Get();
    auto* npc = g && !g->Destroyed() ? g->GetComponent<NpcIdentityOnline>() : nullptr;
    return !npc || npc->currentHp < 1;
  });
  int n = 0;
  for (const auto& h : list) {
    auto* loc = h.Get()->GetComponent<MapLocationOnline>();
    if (loc && loc->mapNumber == mapNumber && loc->mapLayer == mapLayer) ++n;
  }
  return n;
}

int AdmiralMinionSpawner::DueWaves(int maxHp, int currentHp, int hpStep) {
  if (hpStep < 1) return 0;
  const int64_t lost = std::max<int64_t>(0, int64_t{maxHp} - currentHp);
  // The cap keeps a wave from falling due exactly at zero hit points: with maxHp 3000000 and step
  // 1000000 it is 2, though a full loss divided by the step gives 3.
  const int64_t cap = std::max<int64_t>(0, (int64_t{maxHp} - 1) / hpStep);
  return static_cast<int>(std::min(lost / hpStep, cap));
}

void AdmiralMinionSpawner::OnEnable() {
  if (subscription_) return;
  subscription_ = NpcIdentityOnline::ServerDamaged(world()).Add(
      [this](NpcIdentityOnline& npc, engine::GameObject* attacker, int32_t) { OnDamaged(npc, attacker); });
}

void AdmiralMinionSpawner::OnDisable() {
  if (!subscription_) return;
  NpcIdentityOnline::ServerDamaged(world()).Remove(subscription_);
  subscription_ = 0;
}

void AdmiralMinionSpawner::OnDamaged(NpcIdentityOnline& npc, engine::GameObject* attacker) {
  if (&npc.gameObject() != &gameObject() || !npc.isServer() || minionPrefab.empty() || hpStep < 1 ||
      npc.currentHp < 1)
    return;
  const int due = DueWaves(npc.maxHp, npc.currentHp, hpStep);
  // One heavy hit can cross several steps and call all their waves at once. wavesDone never goes
  // down here, so hit points regained and lost again bring no second wave for the same step.
  while (wavesDone < due) {
    ++wavesDone;
    SpawnWave(npc, attacker);
  }
}

void AdmiralMinionSpawner::SpawnWave(NpcIdentityOnline& admiral, engine::GameObject* attacker) {
  auto* spawner = dynamic_cast<NpcSpawner*>(admiral.ownerSpawner);
  if (!spawner) {
    for (NpcSpawner* s : world().FindObjectsOfType<NpcSpawner>())
      if (s->enabled()) {
        spawner = s;
        break;
      }
  }
  if (!spawner) return;
  auto* loc = GetComponent<MapLocationOnline>();
  const int n = loc ? loc->mapNumber.Value() : 1, l = loc ? loc->mapLayer.Value() : 1;
  // The upper bound is exclusive, hence the + 1: 4 and 5 draw 4 or 5.
  const int drawn = world().random().Range(std::min(minPerWave, maxPerWave), std::max(minPerWave, maxPerWave) + 1);
  const int room = maxAlivePerMap - AliveOnMap(world(), n, l);
  // With the map full, room is zero or negative and the loop doesn't run; the wave still counts as
  // done.
  const int count = std::min(drawn, room);
  for (int i = 0; i < count; ++i) {
    NpcIdentityOnline* escort =
        spawner->ServerSpawnMinion(minionPrefab, transform().position(), spawnRadius, n, l);
    if (!escort) continue;
    AliveMinions(world()).alive.emplace_back(escort->Owner());
    if (attacker)
      if (auto* gun = escort->GetComponent<NpcCombatController>()) gun->ServerForceTarget(attacker);
  }
}

}  // namespace tdw
