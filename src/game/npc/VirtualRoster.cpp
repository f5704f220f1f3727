/*
 * Decides which roster records should have a live object and carries the changes out one at a
 * time. A sweep compares records with the player positions on their map and queues indices;
 * PumpOne later takes one index, tests it again and calls the hook that creates or removes the
 * object. Sweep uses the positions as it finds them, so they must be collected first, as
 * SweepServer does.
 */
#include "game/npc/VirtualRoster.h"

#include <cstdio>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/maps/MapLocationOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"

namespace tdw {

bool RosterRecord::HasLive() const {
  const engine::GameObject* g = live.Get();
  return g && !g->Destroyed();
}

void PlayerPositions::Clear() {
  // Only the lists are emptied; the map entries stay, so On gives an empty list, not null, for a
  // map whose players have left.
  for (auto& [k, list] : byMap_) list.clear();
}

void PlayerPositions::Add(int mapNumber, int mapLayer, engine::Vec2 p) {
  auto [it, fresh] = byMap_.try_emplace(Key(mapNumber, mapLayer));
  if (fresh) it->second.reserve(4);
  it->second.push_back(p);
}

const std::vector<engine::Vec2>* PlayerPositions::On(int mapNumber, int mapLayer) const {
  auto it = byMap_.find(Key(mapNumber, mapLayer));
  return it == byMap_.end() ? nullptr : &it->second;
}

bool PlayerPositions::AnyWithin(const std::vector<engine::Vec2>* list, engine::Vec2 p, float radius) {
  if (!list) return false;
  const float r2 = radius * radius;
  for (const engine::Vec2& q : *list) {
    const float dx = q.x - p.x, dy = q.y - p.y;
    if (dx * dx + dy * dy <= r2) return true;
  }
  return false;
}

void PlayerPositions::CollectFromServer() {
  Clear();
  auto* w = engine::World::Current();
  if (!w || !net::NetworkServer::Current()) return;
  // Every player ship (offline ships too) is registered on its map from the moment the
  // login or the offline hand-over places it there; reading the registry spares a scan of
  // every spawned object.
  for (const auto& [key, players] : w->Service<PlayerMapRegistry>().byMap) {
    if (players.empty()) continue;
    int n = 1, l = 1;
    // A key such as 3_2 gives map 3, layer 2; one that does not yield both numbers is skipped.
    if (std::sscanf(key.c_str(), "%d_%d", &n, &l) != 2) continue;
    for (const auto& h : players) {
      const PlayerStatsOnline* p = h.Get();
      if (!p || p->Owner()->Destroyed()) continue;
      const engine::Vec3 pos = p->transform().position();
      Add(n, l, {pos.x, pos.y});
    }
  }
}

VirtualRoster::VirtualRoster() { records.reserve(RecordCapacity); }

engine::Vec2 VirtualRoster::PlaceOf(const RosterRecord& r, const engine::GameObject& live) const {
  if (tuning.despawnAtRecordPlace) return r.pos;
  const engine::Vec3 p = live.transform().position();
  return {p.x, p.y};
}

VirtualRoster::SweepCounts VirtualRoster::Sweep(double now, RosterHooks& hooks) {
  SweepCounts c;
  for (size_t i = 0; i < records.size(); ++i) {
    RosterRecord& r = records[i];
    // A sunk record returns once respawnAt is reached, without remembered hit points and at a new
    // place, and can be queued for creation in this same sweep.
    if (!r.alive) {
      if (now < r.respawnAt) continue;
      r.alive = true;
      r.hp = -1;
      r.live.Reset();
      r.pos = hooks.RosterRespawnPoint(r);
    }
    const std::vector<engine::Vec2>* list = players.On(r.mapNumber, r.mapLayer);
    const bool anyone = list && !list->empty();
    if (!r.HasLive()) {
      // With radii 75 and 95, a player 80 away neither creates a missing object nor removes a live
      // one, which stops flicker at the edge. A record still waiting may be queued twice; the pump
      // drops the repeat once the record has a live object.
      if (anyone && c.spawnsQueued < tuning.maxSpawnsPerSweep && PlayerPositions::AnyWithin(list, r.pos, tuning.spawnRadius)) {
        spawnQueue_.push_back(i);
        ++c.spawnsQueued;
      }
      continue;
    }
    // Continuing instead of leaving the loop lets later records still revive and be queued for
    // creation.
    if (c.despawnsQueued >= tuning.maxDespawnsPerSweep) continue;
    engine::GameObject* g = r.live.Get();
    const engine::Vec2 at = PlaceOf(r, *g);
    if (anyone && PlayerPositions::AnyWithin(list, at, tuning.despawnRadius)) continue;
    if (hooks.RosterBusy(*g)) continue;
    despawnQueue_.push_back(i);
    ++c.despawnsQueued;
  }
  return c;
}

VirtualRoster::SweepCounts VirtualRoster::SweepServer(double now, RosterHooks& hooks) {
  players.CollectFromServer();
  return Sweep(now, hooks);
}

bool VirtualRoster::PumpOne(RosterHooks& hooks) {
  if (!spawnQueue_.empty()) {
    const size_t i = spawnQueue_.front();
    spawnQueue_.pop_front();
    // The index may have gone stale while waiting; such an entry is dropped but still uses up this
    // step.
    if (i < records.size() && records[i].alive && !records[i].HasLive()) hooks.RosterMaterialise(records[i]);
    return true;
  }
  if (despawnQueue_.empty()) return false;
  const size_t i = despawnQueue_.front();
  despawnQueue_.pop_front();
  if (i >= records.size() || !records[i].HasLive()) return true;
  RosterRecord& r = records[i];
  engine::GameObject* g = r.live.Get();
  if (hooks.RosterBusy(*g)) return true;
  // Players may have moved since the sweep, so a fresh collection lets one who is back within the
  // radius cancel the removal.
  players.CollectFromServer();
  if (PlayerPositions::AnyWithin(players.On(r.mapNumber, r.mapLayer), PlaceOf(r, *g), tuning.despawnRadius)) return true;
  hooks.RosterDematerialise(r);
  return true;
}

RosterRecord* VirtualRoster::FindLive(const engine::GameObject* g) {
  if (!g) return nullptr;
  for (RosterRecord& r : records)
    if (r.live.Get() == g) return &r;
  return nullptr;
}

void VirtualRoster::ClearQueues() {
  spawnQueue_.clear();
  despawnQueue_.clear();
}

}  // namespace tdw
