/*
 * Runs two server tests on a guild island's tower, with one bot as guild leader and a second as
 * attacker, and writes what happens to hit points, saved slot data and guild gold. The repair run
 * presses repair while the tower is under fire; the regeneration run follows a timed repair
 * through start, interruption, saving and completion. Both found a guild, borrow an existing
 * island through TowerRunIsland, which records the island's state before changing it and puts it
 * back afterwards, and then work on the first living tower. Presses and attacks go through the
 * game's command bodies, so their refusals show in the rows. Ships and towers can vanish during a
 * wait, so handles are tested again afterwards.
 */
#include "game/load_test/TowerRuns.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/World.h"
#include "game/admin_console/AdminConsoleActions.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/ServerGuard.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/IslandManager.h"
#include "game/guild/IslandTowerIdentity.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/load_test/ServerLogger.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/WorldBlocker.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/NetworkIdentity.h"
#include "util/NumberFormat.h"

namespace tdw {

namespace {

using util::ToText;

constexpr int kAccountBase = 990000000;
// Large enough for the attacker to outlast the tower's fire while the hits are being counted.
constexpr int32_t kAttackerHp = 50000000;
constexpr float kClearRadius = 20;
// Where the attacker tries to stand, from the tower, in this order.
constexpr std::array<engine::Vec2, 5> kAttackOffsets{{{4, -3}, {-3, -3}, {3, 3}, {-3, 3}, {0, -4}}};
// The source file of the runs' grants (a coroutine body cannot name it on this compiler).
constexpr std::string_view kSource = __FILE__;

// Returns -1 when there is no guild store or the account has no guild, which keeps that case apart
// from an empty bank of 0.
int64_t Bank(int accountId) {
  auto* store = GuildManagerOnline::Instance();
  GuildData* g = store ? store->ServerGetPlayerGuild(accountId) : nullptr;
  return g ? g->bankGold : -1;
}

// A null ship or one without a wallet gives account 0.
int AccountOf(engine::GameObject* g) {
  auto* wallet = g ? g->GetComponent<PlayerWalletOnline>() : nullptr;
  return wallet ? wallet->accountId.Value() : 0;
}

// The move is addressed by account and not by object, so the ship needs its wallet component for
// the account to be found.
void Teleport(engine::GameObject* ship, engine::Vec2 at, int mapNumber, int mapLayer) {
  AdminConsoleOps::Teleport(AccountOf(ship), at.x, at.y, mapNumber, mapLayer, "loadtest");
}

// The point is moved to the nearest water, because an offset from a tower standing on an island
// can fall on land.
engine::Vec2 Offset(const IslandTowerIdentity& tower, engine::Vec2 by) {
  const engine::Vec3 p = tower.gameObject().transform().position();
  return WorldBlocker::GetNearestWater({p.x + by.x, p.y + by.y});
}

// The computer ships and sea monsters near the tower leave the sea: their shots at the tower or
// the attacker would count in the rows as the attacker's hits.
void ClearAround(const IslandTowerIdentity& tower, int mapNumber, int mapLayer) {
  const engine::Vec3 p = tower.gameObject().transform().position();
  ServerLogger::ClearCreaturesNear(mapNumber, mapLayer, std::vector<engine::Vec2>{engine::Vec2{p.x, p.y}}, kClearRadius);
}

void RaiseHp(engine::GameObject* ship) {
  auto* stats = ship->GetComponent<PlayerStatsOnline>();
  if (!stats) return;
  // Only a lower maximum is raised; a ship that already has more keeps it. The maximum is settled
  // first because the current value is then filled from it.
  if (stats->maxHp.Value() < kAttackerHp) stats->maxHp = kAttackerHp;
  stats->currentHp = stats->maxHp.Value();
}

// Hits and damage seen on a tower, frame by frame.
struct HitTrack {
  int hits = 0;
  int64_t damage = 0;
  int last = 0;
  // Starting from the present hit points keeps the first comparison from counting earlier damage
  // as a new hit.
  void Reset(int hp) { *this = {0, 0, hp}; }
};

// The frame the time runs out in is compared too: a hit landing there shows in the row's
// hit points, so it counts.
engine::Routine Track(engine::World& w, engine::Handle<IslandTowerIdentity> tower, double seconds, HitTrack& t) {
  // The caller must Reset the track first and keep it alive until the routine ends. Rises move the
  // mark without counting: 1000, 900, 950, 700 gives 2 hits and 350 damage. Hits landing in the
  // same frame count as one with their damage summed, and a repair in that frame offsets them. A
  // tower that disappears ends the watch early with the counts so far.
  const double end = w.time().unscaledTime + seconds;
  for (;;) {
    auto* live = tower.Get();
    if (!live) co_return;
    const int hp = live->currentHp.Value();
    if (hp < t.last) {
      ++t.hits;
      t.damage += t.last - hp;
    }
    t.last = hp;
    if (w.time().unscaledTime >= end) co_return;
    co_await engine::NextFrame();
  }
}

// The guild command bodies on the leader's guild component.
void Press(engine::GameObject* leader, int islandId, int slot) {
  auto* guild = leader->GetComponent<PlayerGuildOnline>();
  if (!guild) return;
  // Nothing is returned, so callers judge a press by the tower, the slot snapshot and the bank
  // before and after it.
  if (auto cmd = ServerLogger::UserCode(*guild, "CmdRepairGuildTower")) (*cmd)(int32_t{islandId}, int32_t{slot});
}

void Found(engine::GameObject* leader, const std::string& name, const std::string& tag) {
  auto* guild = leader->GetComponent<PlayerGuildOnline>();
  if (!guild) return;
  if (auto cmd = ServerLogger::UserCode(*guild, "CmdCreateGuild")) (*cmd)(name, tag);
}

void Attack(engine::GameObject* attacker, const IslandTowerIdentity& tower) {
  auto* combat = attacker->GetComponent<PlayerCombatOnline>();
  if (!combat) return;
  // The command takes the target's network id and not a pointer.
  if (auto cmd = ServerLogger::UserCode(*combat, "CmdStartAutoAttack")) (*cmd)(uint32_t{tower.netId()});
}

void StopAttack(engine::GameObject* attacker) {
  if (auto* combat = attacker->GetComponent<PlayerCombatOnline>()) combat->ServerForceStopAttack();
}

IslandTowerIdentity* FirstTower(IslandManager& m, int islandId) {
  auto it = m.spawnedTowers.find(islandId);
  if (it == m.spawnedTowers.end()) return nullptr;
  // The list can hold handles whose tower is gone; these are skipped, and null is returned when
  // none is alive.
  for (const auto& h : it->second)
    if (auto* t = h.Get()) return t;
  return nullptr;
}

int TowerCount(IslandManager& m, int islandId) {
  auto it = m.spawnedTowers.find(islandId);
  if (it == m.spawnedTowers.end()) return 0;
  int n = 0;
  // Dead handles stay in the list, so its size alone would overstate the number of towers.
  for (const auto& h : it->second) n += h.Alive() ? 1 : 0;
  return n;
}

const CannonDefinition* StrongestCannon() {
  const auto* table = CannonDatabase::Instance();
  if (!table) return nullptr;
  const CannonDefinition* best = nullptr;
  // Cannons are ranked by the sum of both bonuses, so 10 + 5 and 5 + 10 are equal. The strict
  // comparison keeps the earlier one on a tie, and an empty table leaves null. The pointer refers
  // into the table itself.
  for (const auto& c : table->cannons)
    if (!best || c.nonHollowAmmoDamageBonus + c.hollowAmmoDamageBonus >
                     best->nonHollowAmmoDamageBonus + best->hollowAmmoDamageBonus)
      best = &c;
  return best;
}

// Equips the attacker's strongest cannons and tops up its selected ammunition.
std::string ArmAttacker(engine::GameObject* ship, int ammo, std::string_view caller) {
  auto* combat = ship->GetComponent<PlayerCombatOnline>();
  auto* inventory = ship->GetComponent<PlayerAmmoInventoryOnline>();
  // Cannons meant for the attacker must be in its depot before this call, which is why the repair
  // run adds them first.
  if (auto* cannons = ship->GetComponent<PlayerCannonInventoryOnline>()) cannons->ServerAutoEquipStrongestCannons();
  const AmmoDefinition* selected = combat ? combat->ServerGetSelectedAmmo() : nullptr;
  // Ammunition is added for the type now selected. Without a selection nothing is added and the
  // caller gets "-" for its row.
  if (selected && inventory) inventory->ServerAddAmmo(selected->ammoId, ammo, caller, kSource);
  return selected ? selected->ammoId : "-";
}

}  // namespace

// The product is taken in 64 bits because twice a maximum above about 1.07 billion would overflow
// an int. A maximum of 5000000 gives 2000000.
int TowerRegenDamagedHp(int maxHp) { return static_cast<int>(int64_t{maxHp} * 2 / 5); }

// The two letters are the base-26 digits of n, lowest first: 'R' with 30 gives "REB", from 30 % 26
// = 4 and 30 / 26 = 1. Adding 26 before the second remainder keeps negative numbers within A to Z.
// Tags repeat after 676 values.
std::string TowerRunTag(char first, int n) {
  std::string tag(1, first);
  tag += static_cast<char>('A' + ((n % 26) + 26) % 26);
  tag += static_cast<char>('A' + ((n / 26 % 26) + 26) % 26);
  return tag;
}

// ---- the borrowed island ----

std::optional<int> TowerRunIsland::Choose(const IslandManager& m) {
  // The lowest id with a runtime wins, so repeated runs on the same world use the same island.
  for (int id = 1; id <= IslandManager::MaxIslandId; ++id)
    if (m.FindIslandRuntime(id)) return id;
  return std::nullopt;
}

void TowerRunIsland::TakeOver(IslandManager& m, int islandId, int guildId, const std::string& tag) {
  islandId_ = islandId;
  // An island without an entry leaves the kept value empty. Restore relies on that to tell "had no
  // entry" from "had a default value".
  auto note = [islandId](const auto& table, auto& into) {
    if (auto it = table.find(islandId); it != table.end()) into = it->second;
  };
  note(m.islandOwners, owner_);
  note(m.islandOwnerTags, tag_);
  note(m.islandTowerTiers, tier_);
  note(m.islandSlotData, slots_);
  // Repair and last-hit times are stored per slot under a combined key, and slots count from 1.
  // Only existing times are copied.
  for (int slot = 1; slot <= IslandRules::SlotsPerIsland; ++slot) {
    const int64_t key = IslandRules::SlotKey(islandId, slot);
    if (auto it = m.repairNextTick.find(key); it != m.repairNextTick.end()) nextTick_[key] = it->second;
    if (auto it = m.towerLastHitTime.find(key); it != m.towerLastHitTime.end()) lastHit_[key] = it->second;
  }
  // Set once the old state is fully recorded and before the first change, so Restore acts only on
  // a complete record.
  taken_ = true;
  m.islandOwners[islandId] = guildId;
  m.islandOwnerTags[islandId] = tag;
  m.ResetIslandSlotData(islandId);
  m.ServerSetIslandTowerTier(islandId, 0, true);
}

bool TowerRunIsland::TakeOverFirst(IslandManager& m, int guildId, const std::string& tag) {
  const std::optional<int> island = Choose(m);
  if (!island) return false;
  // Choose returns only ids that have a runtime, so this lookup finds one. The map position is
  // copied because the runs need it for teleports and for clearing the sea.
  const IslandRuntime* runtime = m.FindIslandRuntime(*island);
  mapNumber_ = runtime->mapNumber;
  mapLayer_ = runtime->mapLayer;
  TakeOver(m, *island, guildId, tag);
  return true;
}

void TowerRunIsland::GiveBack() {
  // The manager is looked up afresh, since waits lie between taking and giving back. If it is gone
  // there are no tables to restore.
  if (auto* m = IslandManager::Instance()) Restore(*m);
}

void TowerRunIsland::GiveBackAndDisband(int guildId) {
  // The island goes back first, so that the guild no longer owns it when it is disbanded.
  GiveBack();
  if (auto* store = GuildManagerOnline::Instance()) store->ServerDisbandGuild(guildId);
}

void TowerRunIsland::Restore(IslandManager& m) {
  // Clearing the flag makes a second call do nothing, so giving back twice cannot overwrite
  // changes made to the island after the first time.
  if (!taken_) return;
  taken_ = false;
  const int id = islandId_;
  // A table that had no entry before gets its entry erased, not filled with a default, so an
  // unowned island becomes unowned again.
  auto put = [id](auto& table, const auto& kept) {
    if (kept) table[id] = *kept;
    else table.erase(id);
  };
  put(m.islandOwners, owner_);
  put(m.islandOwnerTags, tag_);
  put(m.islandTowerTiers, tier_);
  put(m.islandSlotData, slots_);
  for (int slot = 1; slot <= IslandRules::SlotsPerIsland; ++slot) {
    const int64_t key = IslandRules::SlotKey(id, slot);
    // The run's own times are erased before the kept ones go back in, because insert leaves an
    // existing key untouched and a time set during the run would survive.
    m.repairNextTick.erase(key);
    m.towerLastHitTime.erase(key);
  }
  m.repairNextTick.insert(nextTick_.begin(), nextTick_.end());
  m.towerLastHitTime.insert(lastHit_.begin(), lastHit_.end());
  // Saving follows the restored tables, so the files also lose the run's guild. The island is
  // spawned last so that it is built from the restored state.
  m.ServerSaveOwners();
  m.ServerSaveSlotData();
  m.SpawnIsland(id);
}

// ---- the repair run ----

namespace {

// The first account founds the guild and presses repair; the next account attacks. Rows 1 and 2
// cover damage and a repair in peace, row 3 the fire alone, the rows numbered 4 a press in the
// middle of it, and row 5 the state after the shooting.
engine::Routine TowerRepairServerTest(ServerLogger& logger, int firstBot) {
  engine::World& w = logger.world();
  ReportWriter r = ServerLogger::OpenReport("towerrepair_server.csv");
  auto T = [&r](std::string_view key, const ReportValue& v) { ServerLogger::T(r, key, v); };
  const int a = kAccountBase + firstBot, b = a + 1;
  std::vector<engine::GameObject*> bots;
  std::vector<int> accounts;
  accounts.push_back(a);
  accounts.push_back(b);
  co_await logger.WaitForBots(r, accounts, bots);
  if (bots.empty()) co_return;
  engine::Handle<engine::GameObject> A = bots[0], B = bots[1];
  co_await engine::WaitSecondsRealtime(6);
  if (!A || !B) {
    T("error", "bots never joined");
    co_return;
  }

  A->GetComponent<PlayerWalletOnline>()->ServerAddGold(500000, "TowerRepairServerTest", kSource);
  Found(A.Get(), "RepairTest" + std::to_string(firstBot), TowerRunTag('R', firstBot));
  co_await engine::WaitSecondsRealtime(1);
  // The bank is what "bank_spent" is measured on, so it is filled before the first press. If the
  // founding failed there is no record here, and the check on the record further down ends the
  // run.
  if (auto* g = GuildManagerOnline::Instance() ? GuildManagerOnline::Instance()->ServerGetPlayerGuild(a) : nullptr)
    g->bankGold += 100000;
  co_await engine::WaitSecondsRealtime(1);
  if (!A || !B) {
    T("error", "bots never joined");
    co_return;
  }
  auto* aGuild = A->GetComponent<PlayerGuildOnline>();
  auto* bGuild = B->GetComponent<PlayerGuildOnline>();
  GuildData* record = GuildManagerOnline::Instance() ? GuildManagerOnline::Instance()->ServerGetPlayerGuild(a) : nullptr;
  T("setup_guild", fmt::format("guildId={} bank={} B_guild={} B_loaded={}", aGuild ? aGuild->guildId.Value() : 0,
                               Bank(a), bGuild ? bGuild->guildId.Value() : 0,
                               ToText(bGuild && bGuild->guildDataLoaded)));
  if (!record) {
    T("error", "guild not created");
    co_return;
  }
  // Id and tag are copied because the run goes on through many waits, and the record pointer
  // should not be held across them.
  const int guildId = record->guildId;
  const std::string tag = record->guildTag;

  IslandManager* m = IslandManager::Instance();
  // Every way out of the run gives the island back; the end also disbands the guild.
  TowerRunIsland borrowed;
  if (!m || !borrowed.TakeOverFirst(*m, guildId, tag)) {
    T("error", "no island");
    co_return;
  }
  const int id = borrowed.islandId(), mapNumber = borrowed.mapNumber(), mapLayer = borrowed.mapLayer();
  auto giveUp = [&] { borrowed.GiveBack(); };
  auto finish = [&] { borrowed.GiveBackAndDisband(guildId); };
  co_await engine::WaitSecondsRealtime(3);
  // Three seconds have passed since the takeover, so the manager is fetched again before the tower
  // is looked up in it.
  m = IslandManager::Instance();
  engine::Handle<IslandTowerIdentity> tower = m ? FirstTower(*m, id) : nullptr;
  if (!tower || !A || !B) {
    giveUp();
    T("error", fmt::format("no tower spawned on island {}", id));
    co_return;
  }
  const int slot = tower->towerSlotIndex.Value();
  // Reads the stored slot record, which is separate from the live tower's hit points; the rows
  // print both to show whether they agree. The manager must exist when this is called.
  auto snap = [&] { return IslandManager::Instance()->GetTowerSlotSnapshot(id, slot); };
  T("setup_island", fmt::format("island={} map={}/{} owner={} towers={} test_tower_slot={} hp={}/{}", id, mapNumber,
                                mapLayer, m->GetOwnerGuildId(id), TowerCount(*m, id), slot, tower->currentHp.Value(),
                                tower->maxHp.Value()));

  ClearAround(*tower, mapNumber, mapLayer);
  // An offset of 4 and -3 puts the attacker 5 units from the tower, before the point is moved to
  // water.
  Teleport(B.Get(), Offset(*tower, {4, -3}), mapNumber, mapLayer);
  RaiseHp(B.Get());
  const CannonDefinition* strongest = StrongestCannon();
  if (strongest)
    if (auto* cannons = B->GetComponent<PlayerCannonInventoryOnline>())
      cannons->ServerAddCannonToDepot(strongest->cannonId, 40, "TowerRepairServerTest", kSource);
  const std::string ammoId = ArmAttacker(B.Get(), 500000, "TowerRepairServerTest");
  co_await engine::WaitSecondsRealtime(3);
  if (!A || !B || !tower) {
    giveUp();
    {
    T("error", "bots never joined");
    co_return;
  }
  }
  auto* bCannons = B->GetComponent<PlayerCannonInventoryOnline>();
  T("setup_attacker", fmt::format("cannon={} equipped={} ammo={}", strongest ? strongest->cannonId : "-",
                                  bCannons ? ServerLogger::Sum(bCannons->equippedCannons) : 0, ammoId));

  // Takes six tenths of the hit points: 5000000 asks for 3000000 damage. The 64-bit product is
  // needed because six times a value above about 357 million overflows an int.
  tower->ServerTakeDamage(static_cast<int>(int64_t{tower->currentHp.Value()} * 6 / 10), B.Get());
  co_await engine::WaitSecondsRealtime(0.5);
  if (!tower || !A) {
    giveUp();
    {
    T("error", fmt::format("no tower spawned on island {}", id));
    co_return;
  }
  }
  {
    auto s = snap();
    T("1_damaged", fmt::format("tower_hp={} saved_slot_hp={} repair_cost={}", tower->currentHp.Value(), s.currentHp,
                               s.repairGoldCost));
  }
  // Bank and hit points are read just before the press, so the differences in the next row belong
  // to it.
  const int64_t bank0 = Bank(a);
  const int hp0 = tower->currentHp.Value();
  Press(A.Get(), id, slot);
  co_await engine::WaitSecondsRealtime(1);
  const int hpNow = tower ? tower->currentHp.Value() : -1;
  T("2_repair_no_attack", fmt::format("tower_hp {}->{} (+{}) saved_slot_hp={} bank_spent={}", hp0, hpNow, hpNow - hp0,
                                      snap().currentHp, bank0 - Bank(a)));

  HitTrack track;
  if (tower && B) {
    Attack(B.Get(), *tower);
    track.Reset(tower->currentHp.Value());
    co_await Track(w, tower, 6, track);
  }
  {
    // A target id other than 0 means that the automatic attack is still on; without this, a row
    // with no hits could not be told from an attack that had stopped.
    auto* combat = B ? B->GetComponent<PlayerCombatOnline>() : nullptr;
    T("3_under_attack_6s",
      fmt::format("hits={} damage={} tower_hp={} pending={} attacking={}", track.hits, track.damage,
                  tower ? tower->currentHp.Value() : -1, tower ? tower->pendingDamage.Value() : -1,
                  ToText(combat && combat->autoTarget.Value() != 0)));
  }
  for (int i = 1; i <= 5 && tower && A; ++i) {
    const int pre = tower->currentHp.Value();
    const int64_t bk = Bank(a);
    track.Reset(pre);
    Press(A.Get(), id, slot);
    // There is no wait between the reading before the press and this one, so no frame passes and
    // the rise is the repair's own. Afterwards only hits should change the value: 2050000 after
    // the repair and 30000 damage give an expected 2020000. A different "hp_now" means that hit
    // points were gained or lost unseen.
    const int right = tower ? tower->currentHp.Value() : -1;
    co_await Track(w, tower, 1.5, track);
    T("4_repair_during_attack_" + std::to_string(i),
      fmt::format("hp_before={} right_after_repair={} (+{}) bank_spent={} then hits={} dmg={} hp_now={} "
                  "saved_slot_hp={} expected_now={}",
                  pre, right, right - pre, bk - Bank(a), track.hits, track.damage, tower ? tower->currentHp.Value() : -1,
                  snap().currentHp, right - track.damage));
  }
  if (B) StopAttack(B.Get());
  // Shots already in flight still land after the attack stops, so the final values are read once
  // they have had time to arrive.
  co_await engine::WaitSecondsRealtime(3);
  T("5_after", fmt::format("tower_hp={} saved_slot_hp={} pending={}", tower ? tower->currentHp.Value() : -1,
                           IslandManager::Instance() ? snap().currentHp : -1, tower ? tower->pendingDamage.Value() : -1));
  finish();
  T("done", true);
}

// ---- the regeneration run ----

engine::Routine TowerRegenServerTest(ServerLogger& logger, int firstBot) {
  // Unlike the repair run, this one places the hit points directly to start from exact values, and
  // its rows carry the expected outcome beside the measured one. The numbered steps depend on each
  // other: each press meets the repair state left by the step before.
  engine::World& w = logger.world();
  ReportWriter r = ServerLogger::OpenReport("towerregen_server.csv");
  auto T = [&r](std::string_view key, const ReportValue& v) { ServerLogger::T(r, key, v); };
  const int a = kAccountBase + firstBot, b = a + 1;
  std::vector<engine::GameObject*> bots;
  std::vector<int> accounts;
  accounts.push_back(a);
  accounts.push_back(b);
  co_await logger.WaitForBots(r, accounts, bots);
  if (bots.empty()) co_return;
  engine::Handle<engine::GameObject> A = bots[0], B = bots[1];
  co_await engine::WaitSecondsRealtime(6);
  if (!A || !B) {
    T("error", "bots never joined");
    co_return;
  }
  Found(A.Get(), "RegenTest" + std::to_string(firstBot), TowerRunTag('G', firstBot));
  co_await engine::WaitSecondsRealtime(1);
  GuildData* record = GuildManagerOnline::Instance() ? GuildManagerOnline::Instance()->ServerGetPlayerGuild(a) : nullptr;
  IslandManager* m = IslandManager::Instance();
  if (!record || !m) {
    T("error", "guild not created");
    co_return;
  }
  const int guildId = record->guildId;
  // Two presses are expected to cost gold, the first and the one after the attack, which leaves
  // one cost to spare. The amount expected in row 2 counts from this sum, so it supposes a new
  // guild's bank that was empty.
  const int64_t startBank = 3 * m->repairStartGoldCost;
  record->bankGold += startBank;
  TowerRunIsland borrowed;
  if (!borrowed.TakeOverFirst(*m, guildId, record->guildTag)) {
    T("error", "no island");
    co_return;
  }
  const int id = borrowed.islandId(), mapNumber = borrowed.mapNumber(), mapLayer = borrowed.mapLayer();
  auto giveUp = [&] { borrowed.GiveBack(); };
  auto finish = [&] { borrowed.GiveBackAndDisband(guildId); };
  co_await engine::WaitSecondsRealtime(3);
  m = IslandManager::Instance();
  engine::Handle<IslandTowerIdentity> tower = m ? FirstTower(*m, id) : nullptr;
  if (!tower || !A || !B) {
    giveUp();
    T("error", fmt::format("no tower spawned on island {}", id));
    co_return;
  }
  const int slot = tower->towerSlotIndex.Value();
  const int max = tower->maxHp.Value();
  const int64_t key = IslandRules::SlotKey(id, slot);
  T("setup", fmt::format("island={} slot={} max_hp={} per_tick={} tick_s={} under_attack_s={} cost={}", id, slot, max,
                         m->repairHpPerTick, ToText(m->repairTickSeconds), ToText(m->underAttackSeconds),
                         m->repairStartGoldCost));
  auto hp = [&] { return tower ? tower->currentHp.Value() : -1; };
  auto Snap = [&] {
    auto s = IslandManager::Instance()->GetTowerSlotSnapshot(id, slot);
    return fmt::format("tower_hp={} saved_hp={} repairing={} under_attack={} next_in={}s bank={}", hp(), s.currentHp,
                       ToText(s.isRepairing), ToText(s.underAttack), s.repairSecondsToNext, Bank(a));
  };
  // Writes the live tower and the stored slot together; changing only one would leave them
  // disagreeing and blur what the next row shows.
  auto setHp = [&](int value) {
    if (tower) tower->currentHp = value;
    IslandManager::Instance()->ServerUpdateSlotHp(id, slot, value);
  };
  auto press = [&] {
    if (A) Press(A.Get(), id, slot);
  };

  // The damaged tower stands at two fifths of its maximum (2000000 of a 5000000 tower), so
  // that a repair can start and one tick fits below the maximum whatever the tier's table says.
  const int damaged = TowerRegenDamagedHp(max);
  // One tick is added in 64 bits and capped at the maximum: 2000000 with 50000 per tick gives
  // 2050000.
  const int afterTick = static_cast<int>(std::min<int64_t>(max, int64_t{damaged} + m->repairHpPerTick));
  setHp(damaged);
  T("1_damaged", Snap());
  press();
  co_await engine::WaitSecondsRealtime(0.5);
  T("2_press_repair", Snap() + fmt::format(" (expected repairing=True, hp unchanged, bank {})",
                                           startBank - m->repairStartGoldCost));
  // The repair is already running, so this press must neither charge again nor stop it.
  press();
  co_await engine::WaitSecondsRealtime(0.5);
  T("3_press_again", Snap() + " (expected bank unchanged)");
  // With the two half-second waits before it, this ends 2.5 seconds after the first tick is due.
  // For a tick of 60 seconds that is 62.5 seconds after the first press, well before a second tick
  // at 120.
  co_await engine::WaitSecondsRealtime(m->repairTickSeconds + 1.5);
  T("4_after_1_minute", Snap() + fmt::format(" (expected hp {}, still repairing)", afterTick));

  if (tower) ClearAround(*tower, mapNumber, mapLayer);
  if (B) {
    RaiseHp(B.Get());
    ArmAttacker(B.Get(), 100000, "TowerRegenServerTest");
    if (tower) Teleport(B.Get(), Offset(*tower, {4, -3}), mapNumber, mapLayer);
  }
  co_await engine::WaitSecondsRealtime(3);
  // Taken before the attacks begin, as the mark that a hit has to bring the tower below.
  const int h0 = hp();
  int attempts = 0;
  // A shot may fail from one side of the island, so the attacker tries the positions in turn and
  // stops at the first loss of hit points. An attempt takes at most about 9.5 seconds: 1.5 to
  // settle and 8 to hit.
  for (engine::Vec2 offset : kAttackOffsets) {
    if (!tower || !B || hp() < h0) break;
    ++attempts;
    Teleport(B.Get(), Offset(*tower, offset), mapNumber, mapLayer);
    co_await engine::WaitSecondsRealtime(1.5);
    if (!tower || !B) break;
    Attack(B.Get(), *tower);
    const double end = w.time().unscaledTime + 8;
    while (tower && hp() >= h0 && w.time().unscaledTime < end) co_await engine::NextFrame();
    if (B) StopAttack(B.Get());
  }
  T("5_attack_attempts", attempts);
  co_await engine::WaitSecondsRealtime(0.5);
  T("5_tower_hit", fmt::format("hit={} ", ToText(hp() < h0)) + Snap() + " (expected repairing=False, under_attack=True)");

  if (B)
    if (auto* layout = MapGridLayout::Instance()) {
      // The attacker is moved away to the map's centre, so that no further hit renews the
      // under-attack time the next steps wait out.
      const auto c = layout->GetMapBounds(mapNumber, mapLayer).center;
      AdminConsoleOps::Teleport(b, c.x, c.y, mapNumber, mapLayer, "loadtest");
    }
  // Read before the press, because a refused press must leave the bank exactly here.
  const int64_t b5 = Bank(a);
  press();
  co_await engine::WaitSecondsRealtime(0.5);
  T("6_press_while_under_attack",
    Snap() + fmt::format(" bank_spent={} (expected refused: repairing=False, bank_spent=0)", b5 - Bank(a)));
  // The hit should have ended the repair, so the value must not move while the under-attack time
  // runs out; a change would mean that ticks went on without a new press.
  const int h6 = hp();
  co_await engine::WaitSecondsRealtime(m->underAttackSeconds + 2);
  T("7_attack_over_no_regen_meanwhile",
    fmt::format("hp_change={} ", hp() - h6) + Snap() + " (expected hp_change=0, under_attack=False)");
  press();
  co_await engine::WaitSecondsRealtime(0.5);
  T("8_press_after_attack", Snap() + " (expected repairing=True)");

  m = IslandManager::Instance();
  // Writes the slot file now, while a repair is running, so that the line read back below
  // describes that state.
  m->ServerSaveSlotData();
  std::string line;
  if (auto path = AtomicFileUtility::ResolveReadPath(m->FolderPath() + "/" + IslandManager::SlotsFile)) {
    std::ifstream in(*path, std::ios::binary);
    // The tab after the slot number keeps slot 1 from also matching slot 10.
    const std::string prefix = fmt::format("{}\t{}\t", id, slot);
    for (std::string l; std::getline(in, l);) {
      // The file is opened in binary mode, so a carriage return before the line break stays in the
      // text and is removed here.
      if (!l.empty() && l.back() == '\r') l.pop_back();
      if (l.rfind(prefix, 0) == 0) line = l;
    }
    for (char& c : line)
      if (c == '\t') c = '|';
  }
  // Dropping the time held in memory copies what a restart does to it. The resume call then has to
  // bring it back from the slot data, and the row reports whether the key has returned.
  m->repairNextTick.erase(key);
  m->ServerResumeRepairsAfterLoad();
  T("9_saved_and_resumes_after_restart",
    fmt::format("saved_line={} resumed={}", line, ToText(m->repairNextTick.count(key) > 0)));

  // The gap of 50000 is meant to be closed by a single tick, so the repair should reach the
  // maximum and end there.
  setHp(max - 50000);
  // Making the next tick due now spares the run a full tick interval; the wait below only has to
  // give the manager time to act on it.
  m->repairNextTick[key] = NetworkTimeNow();
  co_await engine::WaitSecondsRealtime(2.5);
  T("10_completes_at_full", Snap() + fmt::format(" (expected hp={}, repairing=False)", max));
  // The end gives the island back and also removes the guild founded for this run.
  finish();
  T("done", true);
}

}  // namespace

engine::Routine StartTowerRepairServerTest(ServerLogger& logger, const RunArgs& args) {
  return TowerRepairServerTest(logger, args.bot);
}

engine::Routine StartTowerRegenServerTest(ServerLogger& logger, const RunArgs& args) {
  return TowerRegenServerTest(logger, args.bot);
}

}  // namespace tdw
