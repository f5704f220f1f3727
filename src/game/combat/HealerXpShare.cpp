/*
 * Keeps, for each healed player, the time of the last heal from each healer, and pays those
 * healers when that player earns experience. ServerRecordHeal fills the two-level map;
 * ServerOnNpcXp reads it, drops stale entries and removes a patient whose list runs empty.
 * PruneDestroyed and ServerOnNpcXp share one scratch buffer, which each clears before filling and
 * again when done.
 */
#include "game/combat/HealerXpShare.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/CombatRules.h"
#include "game/common/ServerGuard.h"
#include "game/maps/MapLocationOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkServer.h"

namespace tdw {

HealerXpShare* HealerXpShare::Current() {
  auto* w = engine::World::Current();
  return w ? &w->Service<HealerXpShare>() : nullptr;
}

void HealerXpShare::ServerRecordHeal(PlayerStatsOnline* healed, PlayerStatsOnline* healer) {
  if (!RequireServer(net::NetworkServer::Active(), "HealerXpShare", "ServerRecordHeal")) return;
  HealerXpShare* s = Current();
  if (!s || !healed || !healer || healed == healer) return;
  engine::Handle<PlayerStatsOnline> patient(healed);
  auto it = s->healers.find(patient);
  if (it == s->healers.end()) {
    // Pruning runs only when a new patient is about to be added, and before the emplace, so `it`
    // never points at an entry it erased.
    if (s->healers.size() > PruneAbovePatients) PruneDestroyed();
    it = s->healers.emplace(patient, Healers{}).first;
  }
  it->second[engine::Handle<PlayerStatsOnline>(healer)] = NetworkTimeNow();
}

void HealerXpShare::PruneDestroyed() {
  HealerXpShare* s = Current();
  if (!s) return;
  s->buffer.clear();
  for (const auto& [patient, list] : s->healers)
    if (!patient.Alive()) s->buffer.push_back(patient);
  for (const auto& p : s->buffer) s->healers.erase(p);
  s->buffer.clear();
}

void HealerXpShare::ServerOnNpcXp(PlayerStatsOnline* earner, int xp) {
  if (!RequireServer(net::NetworkServer::Active(), "HealerXpShare", "ServerOnNpcXp")) return;
  HealerXpShare* s = Current();
  if (!s || xp < 1 || !earner) return;
  auto it = s->healers.find(engine::Handle<PlayerStatsOnline>(earner));
  if (it == s->healers.end()) return;
  const int share = CombatRules::HealerShare(xp);
  const double now = NetworkTimeNow();
  Healers& list = it->second;
  s->buffer.clear();
  // The keys are copied first because the loop below erases from the list it would otherwise be
  // walking.
  for (const auto& [healer, at] : list) s->buffer.push_back(healer);
  auto* patientMap = earner->GetComponent<MapLocationOnline>();
  for (const auto& h : s->buffer) {
    PlayerStatsOnline* healer = h.Get();
    // A heal at 100.0 still pays at 120.0 and is dropped at 120.1. Healers skipped further down
    // for being dead or on another map keep their entry and can be paid by a later gain inside the
    // window.
    if (!healer || now - list[h] > WindowSeconds) {
      list.erase(h);
      continue;
    }
    if (healer->HpDead()) continue;
    auto* healerMap = healer->GetComponent<MapLocationOnline>();
    if (patientMap && healerMap && !patientMap->IsSameMap(healerMap)) continue;
    // Each healer gets the whole share; it is not divided among them.
    healer->ServerAddXp(share, true);
  }
  s->buffer.clear();
  if (list.empty()) s->healers.erase(it);
}

}  // namespace tdw
