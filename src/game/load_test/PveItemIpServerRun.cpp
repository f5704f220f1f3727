// The PvE item and same-address kill run ("-pveiptest"): the projectile items against a player
// on a map without PvP and on a PvP map and against a computer ship, then the battle points of
// a PvP kill from the victim's own network address and from another one.
#include <fmt/format.h>

#include <cmath>
#include <vector>

#include "engine/World.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/data/AmmoDatabase.h"
#include "game/common/ServerAuditLog.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/items/PlayerSlowEffectOnline.h"
#include "game/load_test/CombatRuns.h"
#include "game/load_test/ServerLogger.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/WorldBlocker.h"
#include "game/npc/NpcCombatController.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcPatrolController.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "net/NetworkIdentity.h"
#include "util/NumberFormat.h"

namespace tdw {

namespace {

using engine::WaitSecondsRealtime;
using util::ToText;
constexpr const char* kCaller = "PveItemIpServerTest";
// High enough to outlast the shots of a row, and a floor rather than a fixed value: Fill leaves a
// larger maximum alone.
constexpr int kHp = 2000000;

// Flag and end time are reset together, so that a slow effect seen in the next row comes from that
// row's own shot.
void ClearSlow(engine::GameObject* b) {
  if (auto* slow = b ? b->GetComponent<PlayerSlowEffectOnline>() : nullptr) {
    slow->isSlowed = false;
    slow->slowEndTime = 0.0;
  }
}

// The maximum is raised before the current value is copied from it; the other way round the ship
// would be filled only to its old maximum.
void Fill(engine::GameObject* g) {
  auto* stats = g ? g->GetComponent<PlayerStatsOnline>() : nullptr;
  if (!stats) return;
  if (stats->maxHp.Value() < kHp) stats->maxHp = kHp;
  stats->currentHp = stats->maxHp.Value();
}

// Works for players and computer ships alike. A target that is gone reads as 0, so one destroyed
// by the shot shows all its earlier hit points as lost.
int HpOf(const engine::GameObject* g) {
  if (!g) return 0;
  if (auto* s = g->GetComponent<PlayerStatsOnline>()) return s->currentHp.Value();
  if (auto* n = g->GetComponent<NpcIdentityOnline>()) return n->currentHp.Value();
  return 0;
}

// Measured in the map plane, without z. A missing object gives 0, which in a report looks the same
// as two ships on one spot.
float Distance(const engine::GameObject* a, const engine::GameObject* b) {
  if (!a || !b) return 0;
  const auto p = a->transform().position(), q = b->transform().position();
  return std::hypot(p.x - q.x, p.y - q.y);
}

// Keeps the computer ships on a map from seeking or shooting anyone while it is held, and gives
// them their ranges back after. A row that reads a player's hit points on a map without PvP then
// sees only what the items did, wherever the ships' patrols happen to have taken them.
class NpcFireHold {
 public:
  NpcFireHold(int map, int layer) : map_(map), layer_(layer) { Take(); }
  // Holds the ships come alive on the map since (a roster ship wakes when a player comes near).
  void Take() {
    // The callback returns false in every case, so FirstNpc never settles on a ship and serves as
    // a loop over them all.
    CombatRunHelpers::FirstNpc([&](engine::GameObject& g, NpcIdentityOnline&) {
      auto* loc = g.GetComponent<MapLocationOnline>();
      auto* gunner = g.GetComponent<NpcCombatController>();
      if (!gunner || !loc || loc->mapNumber.Value() != map_ || loc->mapLayer.Value() != layer_) return false;
      // A ship already held is skipped. Otherwise a second Take would save the ranges of 0 set by
      // the first, and Release would give back 0 instead of the real ranges.
      for (const Held& h : held_)
        if (h.ship.Get() == &g) return false;
      held_.push_back({&g, gunner->detectionRange, gunner->attackRange});
      gunner->detectionRange = 0;
      gunner->attackRange = 0;
      // A ship may have picked its target before its range fell to 0, so the target is dropped as
      // well.
      gunner->currentTarget.Reset();
      return false;
    });
  }
  // A copy would hold the same ships and restore them a second time, perhaps while the other
  // object still means to hold them.
  NpcFireHold(const NpcFireHold&) = delete;
  NpcFireHold& operator=(const NpcFireHold&) = delete;
  // Covers the early exits of the run, where co_return leaves the block before the explicit
  // Release.
  ~NpcFireHold() { Release(); }
  // The list is emptied at the end, so the destructor does nothing after an explicit call. Ships
  // destroyed in the meantime are passed over through their handles.
  void Release() {
    for (const Held& h : held_)
      if (auto* gunner = h.ship ? h.ship->GetComponent<NpcCombatController>() : nullptr) {
        gunner->detectionRange = h.detectionRange;
        gunner->attackRange = h.attackRange;
      }
    held_.clear();
  }

 private:
  struct Held {
    engine::Handle<engine::GameObject> ship;
    float detectionRange = 0;
    float attackRange = 0;
  };
  int map_ = 0, layer_ = 0;
  std::vector<Held> held_;
};

uint32_t NetIdOf(const engine::GameObject* g) {
  auto* id = g ? g->GetComponent<net::NetworkIdentity>() : nullptr;
  return id ? id->netId() : 0;
}

// Puts B 2 units beside A on open water. The raw pointers are used only before the wait; callers
// must check their handles again afterwards, as a bot may have left.
engine::Routine Place(engine::GameObject* a, engine::GameObject* b, int map, int layer) {
  const engine::Vec2 at = CombatRunHelpers::WaterNearCentre(map, layer);
  CombatRunHelpers::Teleport(a, at, map, layer);
  CombatRunHelpers::Teleport(b, {at.x + 2, at.y}, map, layer);
  // On a PvP map only the items hit B: the computer ships there are taken off the spot.
  if (MapRulesOnline::IsPvpMap(map, layer)) ServerLogger::ClearCreaturesNear(map, layer, {at}, ServerLogger::ClearRadius);
  co_await WaitSecondsRealtime(3);
}

// Uses one item on the target and writes what changed. Handles and strings are taken by value, so
// they live in the routine across its wait, while the report is a reference and must outlive it.
// B's slow effect is cleared even when the target is a ship.
engine::Routine Fire(ReportWriter& w, engine::Handle<engine::GameObject> a, engine::Handle<engine::GameObject> b,
                     std::string label, std::string item, engine::Handle<engine::GameObject> target) {
  auto* items = a ? a->GetComponent<PlayerItemInventoryOnline>() : nullptr;
  if (!items || !target) co_return;
  // The same item is fired again in later rows, so the waiting times left by earlier uses are
  // cleared first.
  items->nextUseTimes.Clear();
  ClearSlow(b.Get());
  // Both baselines are read right before the command. With 10 items before and 9 after, the row
  // says item_used=1.
  const int hpBefore = HpOf(target.Get());
  const int countBefore = items->GetItemAmount(item);
  if (auto use = ServerLogger::UserCode(*items, "CmdUseProjectileItem")) (*use)(item, NetIdOf(target.Get()));
  co_await WaitSecondsRealtime(2.5);
  if (!a) co_return;
  // Fetched again because the earlier pointer was taken before the wait.
  items = a->GetComponent<PlayerItemInventoryOnline>();
  auto* loc = a->GetComponent<MapLocationOnline>();
  const int map = loc ? loc->mapNumber.Value() : 0, layer = loc ? loc->mapLayer.Value() : 0;
  // Stays "n/a" for a computer ship, which has no PlayerStatsOnline, and for a target that is
  // gone.
  std::string slowed = "n/a";
  if (target && target->GetComponent<PlayerStatsOnline>()) {
    auto* slow = target->GetComponent<PlayerSlowEffectOnline>();
    slowed = ToText(slow && slow->isSlowed.Value());
  }
  ServerLogger::T(w, label,
                  fmt::format("map={}/{} pvp={} target_hp_lost={} target_slowed={} item_used={}", map, layer,
                              ToText(MapRulesOnline::IsPvpMap(map, layer)), hpBefore - HpOf(target.Get()), slowed,
                              countBefore - items->GetItemAmount(item)));
}

// Needs three bots with consecutive numbers: A fires the items, B is their target, and C is sunk
// in the last two rows. The items come first because the second half rearranges all three ships
// and changes their equipment.
engine::Routine PveItemIpServerTest(ServerLogger& logger, int firstBot) {
  ReportWriter w = ServerLogger::OpenReport("pveip_server.csv");
  std::vector<int> accounts{990000000 + firstBot, 990000001 + firstBot, 990000002 + firstBot};
  std::vector<engine::GameObject*> found;
  co_await logger.WaitForBots(w, accounts, found);
  if (found.empty()) co_return;
  // Relies on a non-empty result having one entry for each account, in the order of the list
  // above.
  engine::Handle<engine::GameObject> a = found[0], b = found[1], c = found[2];
  co_await WaitSecondsRealtime(6);
  auto gone = [&] { return !a || !b || !c; };
  if (gone()) {
    ServerLogger::T(w, "error", "bots never joined");
    co_return;
  }

  // Projectile items.
  if (auto* items = a->GetComponent<PlayerItemInventoryOnline>()) {
    // Ten of each are plenty: the run fires hell_fire three times and riders_fire twice.
    items->ServerAddItem("hell_fire", 10, kCaller);
    items->ServerAddItem("riders_fire", 10, kCaller);
  }
  Fill(b.Get());
  // The map's rules, not B's novice protection, decide whether the items may hit B.
  ServerLogger::EndNoviceProtection(b.Get());
  // B's hit points must show what the items did, not a patrolling computer ship's shots: the
  // map's ships hold their fire while the items are tried on B (a shot already flying lands
  // during the placing wait).
  NpcFireHold hold(1, 1);
  co_await Place(a.Get(), b.Get(), 1, 1);
  if (gone()) co_return;
  hold.Take();
  co_await Fire(w, a, b, "1_pve_hellfire_on_player", "hell_fire", b);
  co_await Fire(w, a, b, "2_pve_ridersfire_on_player", "riders_fire", b);
  // The hold ends before the row against a computer ship, so that ship has its normal ranges back
  // when A comes near.
  hold.Release();
  if (gone()) co_return;
  const auto ap = a->transform().position();
  engine::Handle<engine::GameObject> ship;
  float best = 0;
  // Looks for the living ship on 1/1 nearest to A. As best starts at 0, the first match is
  // accepted through the test for an empty handle; distances of 30, 12 and 20 then leave the one
  // at 12.
  CombatRunHelpers::FirstNpc([&](engine::GameObject& g, NpcIdentityOnline& n) {
    auto* loc = g.GetComponent<MapLocationOnline>();
    if (n.currentHp.Value() < 1 || !loc || loc->mapNumber.Value() != 1 || loc->mapLayer.Value() != 1) return false;
    const auto p = g.transform().position();
    const float d = std::hypot(p.x - ap.x, p.y - ap.y);
    if (!ship || d < best) {
      ship = &g;
      best = d;
    }
    return false;
  });
  if (!ship) {
    ServerLogger::T(w, "3_pve_hellfire_on_npc", "no NPC found on 1/1");
  } else {
    const auto p = ship->transform().position();
    CombatRunHelpers::Teleport(a.Get(), WorldBlocker::GetNearestWater({p.x + 2, p.y}), 1, 1);
    // The patrol is stopped so that the ship does not sail away from A during the wait before the
    // shot.
    if (auto* patrol = ship->GetComponent<NpcPatrolController>()) patrol->StopAllRoutines();
    co_await WaitSecondsRealtime(2);
    co_await Fire(w, a, b, "3_pve_hellfire_on_npc", "hell_fire", ship);
  }
  if (gone()) co_return;
  co_await Place(a.Get(), b.Get(), 3, 1);
  if (gone()) co_return;
  co_await Fire(w, a, b, "4_pvp_hellfire_on_player", "hell_fire", b);
  co_await Fire(w, a, b, "5_pvp_ridersfire_on_player", "riders_fire", b);
  if (gone()) co_return;

  // Kills from the same and from another address.
  auto* layout = MapGridLayout::Instance();
  // Without a layout the centre falls back to the origin.
  const auto centre = layout ? layout->GetMapBounds(3, 1).center : engine::Vec3{};
  const engine::Vec2 p{centre.x, centre.y};
  // A, B and C stand in a row, which puts B 2.5 and A 5 units from C.
  const float offsets[] = {-2.5f, 0.0f, 2.5f};
  engine::GameObject* order[] = {a.Get(), b.Get(), c.Get()};
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* g = order[i];
    if (auto* cannons = g->GetComponent<PlayerCannonInventoryOnline>()) cannons->ServerAutoEquipStrongestCannons();
    // The rounds are added for the ammunition the bot has selected, as that is what its attack
    // will use up.
    if (auto* combat = g->GetComponent<PlayerCombatOnline>())
      if (const auto* ammo = combat->ServerGetSelectedAmmo())
        if (auto* inventory = g->GetComponent<PlayerAmmoInventoryOnline>())
          inventory->ServerAddAmmo(ammo->ammoId, 10000, kCaller);
    CombatRunHelpers::Teleport(g, {p.x + offsets[i], p.y}, 3, 1);
  }
  // Filled with the bots side by side on the map, so a killer is not sunk before its turn. C is
  // brought down to 1 again just before each attack.
  for (engine::GameObject* g : order) Fill(g);
  ClearSlow(b.Get());
  ServerLogger::EndNoviceProtection(c.Get());
  ServerLogger::ClearCreaturesNear(3, 1, {p}, ServerLogger::ClearRadius);
  co_await WaitSecondsRealtime(3);

  struct Pair {
    const char* label;
    engine::Handle<engine::GameObject> killer;
  };
  // The routine neither sets nor checks addresses: the labels hold only when B and C connect from
  // one address and A from another.
  std::vector<Pair> pairs{{"6_same_ip_B_sinks_C", b}, {"7_other_ip_A_sinks_C", a}};
  for (size_t i = 0; i < pairs.size(); ++i) {
    engine::Handle<engine::GameObject> killer = pairs[i].killer;
    if (gone() || !killer) co_return;
    auto* ranking = killer->GetComponent<PlayerRankingStatsOnline>();
    // Read before the attack starts, as the row reports the difference.
    const int64_t bp = ranking ? ranking->battlePoint.Value() : 0;
    // With 1 hit point left, the first hit that does damage sinks C, which keeps the row short.
    if (auto* cs = c->GetComponent<PlayerStatsOnline>()) cs->currentHp = 1;
    auto* combat = killer->GetComponent<PlayerCombatOnline>();
    if (combat)
      if (auto attack = ServerLogger::UserCode(*combat, "CmdStartAutoAttack")) (*attack)(NetIdOf(c.Get()));
    // After 25 seconds the row is written all the same, with sunk=false.
    const double end = CombatRunHelpers::Now() + 25;
    while (c && !CombatRunHelpers::IsDead(c.Get()) && CombatRunHelpers::Now() < end)
      co_await WaitSecondsRealtime(0.25);
    co_await WaitSecondsRealtime(1);
    if (gone() || !killer) co_return;
    std::string message;
    // Takes the first entry that tells of points given or points blocked. The two rows have
    // different killers and so different accounts, which keeps their entries apart.
    for (const auto& e : ServerAuditLog::ForAccount(CombatRunHelpers::AccountOf(killer.Get()), 30))
      if (e.kind == "money.bp" || e.kind == "combat.bp_blocked") {
        message = e.message.value_or("");
        break;
      }
    ranking = killer->GetComponent<PlayerRankingStatsOnline>();
    ServerLogger::T(w, pairs[i].label,
                    fmt::format("sunk={} bp_gained={} log='{}' dist={} killer_dead={}",
                                ToText(CombatRunHelpers::IsDead(c.Get())),
                                (ranking ? ranking->battlePoint.Value() : 0) - bp, message,
                                ToText(Distance(killer.Get(), c.Get()), "0.0"),
                                ToText(CombatRunHelpers::IsDead(killer.Get()))));
    // The attack is stopped before C comes back to life, so that the first killer does not fire on
    // it during the next row.
    if (combat) combat->ServerForceStopAttack();
    if (auto* cs = c->GetComponent<PlayerStatsOnline>()) cs->ServerRespawnRandom();
    co_await WaitSecondsRealtime(1);
    if (gone()) co_return;
    // The respawn place is random, so C is brought back to its old spot for the second killer.
    CombatRunHelpers::Teleport(c.Get(), {p.x + 2.5f, p.y}, 3, 1);
    co_await WaitSecondsRealtime(2);
  }
  ServerLogger::T(w, "done", true);
}

}  // namespace

// The only function of this file visible outside it; it takes the number of the first bot from the
// arguments.
engine::Routine StartPveItemIpServerTest(ServerLogger& logger, const RunArgs& args) {
  return PveItemIpServerTest(logger, args.bot);
}

}  // namespace tdw
