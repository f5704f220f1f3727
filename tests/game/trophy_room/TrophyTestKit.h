#pragma once
// What the trophy tests read and arrange on a template-built ship: what the sink forwarded to
// the daily missions (as their progress), a requirement's stored count, and a slotted trophy
// of a given bonus.
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/daily_missions/PlayerDailyMissionsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/PlayerWorld.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "game/trophy_room/TrophyDatabase.h"
#include "game/trophy_room/TrophyProgressKeys.h"
#include "util/Text.h"

namespace tdw::test {

// Gives the world a daily mission catalogue whose every day holds one mission per fixed
// progress key and per key of `builtKeys`, none of which any amount completes, and loads the
// ship's missions for its account as its login does: what the trophy sink forwards under a
// key is from then on that mission's progress (Forwarded). The missions load for `account`,
// or for the wallet's account without one.
inline void CountDaily(engine::GameObject* ship, std::initializer_list<std::string_view> builtKeys = {}, int account = 0) {
  engine::World::Scope s(ship->world());
  auto* catalogue = const_cast<DailyMissionDefinition*>(DailyMissionDefinition::Load());
  if (!catalogue) throw std::logic_error("the world has no daily mission catalogue");
  using K = TrophyProgressKeys;
  std::vector<std::string_view> keys = {
      K::HitEventAdmiral, K::HitTower,   K::TowerDestroyed, K::PvpKill,     K::PvpKillEqual, K::BoardingWin,
      K::BoardingGold,    K::BoardingDefend, K::QuestComplete, K::Level,    K::BattleRank,   K::PlayerDamage,
      K::HitNpc,          K::HitMonster, K::SinkNpc,        K::KillMonster, K::ChestOpen,    K::GlitterPickup,
      K::TowerDamage,     K::HarpoonDamage, K::GoldSpent,   K::AdmiralDamage, K::AdmiralSink, K::AdmiralLastHit};
  keys.insert(keys.end(), builtKeys.begin(), builtKeys.end());
  auto& data = catalogue->data;
  for (std::string_view key : keys) {
    const std::string id = "count:" + std::string(key);
    if (catalogue->Get(id)) continue;
    DailyMissionDefinition::Mission m;
    m.id = id;
    m.requirementKey = std::string(key);
    m.count = std::numeric_limits<int32_t>::max();
    if (data.randomize) data.pool.clear();
    data.pool.push_back(std::move(m));
    data.randomize = false;
  }
  data.enabled = true;
  data.missionsPerDay = static_cast<int32_t>(data.pool.size());
  if (account < 1) account = Part<PlayerWalletOnline>(ship)->accountId.Value();
  if (account < 1) throw std::logic_error("the daily missions load for an account only");
  Part<PlayerDailyMissionsOnline>(ship)->ServerLoad(account);
}

// What the ship's trophy sink forwarded to its daily missions under `key` (in any letter case,
// as the missions match it) since CountDaily.
inline int64_t Forwarded(const engine::GameObject* ship, std::string_view key) {
  auto* missions = Part<PlayerDailyMissionsOnline>(ship);
  engine::World::Scope s(ship->world());
  for (const DailyMissionDefinition::Mission* m : missions->Missions())
    if (m->id.starts_with("count:") && util::EqualsOrdinalIgnoreCase(m->requirementKey, key)) return missions->GetProgress(m->id);
  throw std::logic_error("today's daily missions count no " + std::string(key) + " (CountDaily)");
}

// The stored count of the requirement `key` of the shipped trophy `trophyId`.
inline int32_t Progress(const engine::GameObject* ship, std::string_view trophyId, std::string_view key) {
  auto* trophies = Part<PlayerTrophyOnline>(ship);
  engine::World::Scope s(ship->world());
  const TrophyDefinition* def = TrophyDatabase::Instance() ? TrophyDatabase::Instance()->GetTrophy(trophyId) : nullptr;
  if (!def) throw std::logic_error("no trophy " + std::string(trophyId));
  const auto counts = trophies->GetRequirementProgress(def);
  for (size_t k = 0; k < def->unlockRequirements.size(); ++k)
    if (def->unlockRequirements[k].requirementKey == key) return counts[k];
  throw std::logic_error("trophy " + std::string(trophyId) + " lists no " + std::string(key));
}

// Adds to the world's table a trophy of one level with `bonus` for `statKey` on a shelf of its
// own (tests of exact percentages), unlocks it and places it in that shelf's first slot on the
// server, as the room's commands would, then recalculates the ship's bonuses. Returns the
// shelf's id.
inline std::string SlotTestBonus(engine::GameObject* ship, std::string_view statKey, float bonus) {
  engine::World::Scope s(ship->world());
  auto* db = TrophyDatabase::Instance();
  if (!db) throw std::logic_error("the world has no trophy table");
  const std::string id = "test_" + std::string(statKey) + "_" + std::to_string(db->allTrophies.size());
  TrophyShelfDefinition shelf;
  shelf.shelfId = "shelf_" + id;
  db->allShelves.push_back(shelf);
  TrophyDefinition def;
  def.trophyId = id;
  def.shelfId = shelf.shelfId;
  def.statKey = std::string(statKey);
  def.levels = {{.effectDescription = "", .pearlCost = 0, .bonusValue = bonus}};
  db->allTrophies.push_back(def);
  db->Reindex();
  auto* trophies = Part<PlayerTrophyOnline>(ship);
  trophies->trophyLevels.Set(id, 1);
  trophies->slotLevels.Set(PlayerTrophyOnline::SlotKey(shelf.shelfId, 0), 1);
  trophies->slotAssignments.Set(PlayerTrophyOnline::SlotKey(shelf.shelfId, 0), id);
  trophies->ServerRefreshBonuses();
  return shelf.shelfId;
}

// A template ship of `accountId` spawned on the server, its wallet given the account so the
// progression loads as at a login (the trophies among it).
inline engine::GameObject* LoadedShip(PlayerWorld& w, int accountId) {
  engine::GameObject* g = w.NewShip();
  w.Spawn(g, accountId);
  engine::World::Scope s(w.world());
  Part<PlayerWalletOnline>(g)->ServerSetAccountIdAndLoad(accountId);
  return g;
}

// Replaces the world's trophy table with the given records (tests of exact requirements).
inline TrophyDatabase* UseTable(engine::World& world, std::vector<TrophyShelfDefinition> shelves,
                                std::vector<TrophyDefinition> trophies) {
  engine::World::Scope s(world);
  auto* db = TrophyDatabase::Instance();
  if (!db) throw std::logic_error("the world has no trophy table");
  db->allShelves = std::move(shelves);
  db->allTrophies = std::move(trophies);
  db->Reindex();
  return db;
}

inline TrophyRequirement Req(std::string key, int32_t count) { return {std::move(key), "", count}; }

inline TrophyDefinition Trophy(std::string id, std::string shelf, std::vector<TrophyRequirement> reqs,
                               std::string statKey = "", std::vector<TrophyLevelEffect> levels = {}) {
  TrophyDefinition d;
  d.trophyId = std::move(id);
  d.displayName = d.trophyId + " name";
  d.shelfId = std::move(shelf);
  d.statKey = std::move(statKey);
  d.unlockRequirements = std::move(reqs);
  d.levels = std::move(levels);
  return d;
}

}  // namespace tdw::test
