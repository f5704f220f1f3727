// The regression run ("-v35server"), first half: the sail slowdown of a damaged computer ship,
// routes built near islands and towards clicks outside the map (with a line per route in
// "v35_routes.csv"), the target's hit points between a shot and its landing, and who sinks
// first when two players fire at nearly the same moment. Every row carries its expectation.
#include <fmt/format.h>

#include <chrono>
#include <cmath>

#include "engine/Random.h"
#include "engine/World.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/common/ServerGuard.h"
#include "game/load_test/CombatRuns.h"
#include "game/load_test/LoadTestMode.h"
#include "game/load_test/ServerLogger.h"
#include "game/load_test/V35ServerRun.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/SeaGridNav.h"
#include "game/maps/SeaNavGrid.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/npc/NpcCombatController.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkIdentity.h"
#include "physics/PhysicsScene.h"
#include "util/NumberFormat.h"
#include "util/Rounding.h"

namespace tdw {

namespace {

using engine::Vec2;
using engine::WaitSecondsRealtime;
using util::ToText;

// Each pair feeds the two arguments of GetMapBounds and appears as "6/2" in the route file and
// "2_route_6_2_..." in the report.
constexpr int kRouteMaps[][2] = {{6, 2}, {1, 1}, {4, 1}, {8, 2}, {10, 1}, {12, 2}};
// Seconds between A's attack command and B's. The row label prints one decimal, so delays that
// round to the same decimal would share a label.
constexpr double kDelays[] = {0.0, 0.3, 0.8};
constexpr int kNearIslandQuota = 60;
constexpr int kOutsideQuota = 30;
// Bounds the samples per map, rejected ones included, and both kinds draw on the same budget. A
// map with little open water can therefore end below the quotas of 60 and 30.
constexpr int kMaxTries = 6000;
// The frame log in DoubleDrop stops as soon as the target is gone, so the pool has to outlast 22
// seconds of fire.
constexpr int kTargetHp = 50000000;
// The column order must match the format call in Routes. The points field joins its pairs with
// spaces and semicolons so that it stays one column.
constexpr const char* kRoutesHeader = "map,kind,i,fromx,fromy,tox,toy,built,legs,maxdev,land_legs,ms,points";

std::string F2(float v) { return ToText(v, "0.00"); }

std::string Point3(engine::Vec3 v) { return fmt::format("({}, {}, {})", F2(v.x), F2(v.y), F2(v.z)); }

// Gives 0 for a null object or one without a network identity; the attack commands take the result
// as their target.
uint32_t NetIdOf(const engine::GameObject* g) {
  auto* id = g ? g->GetComponent<net::NetworkIdentity>() : nullptr;
  return id ? id->netId() : 0;
}

// Totals for one map and one kind of click. The report divides maxdevSum by routes, while detours
// counts the routes with a deviation above 2.5.
struct RouteStats {
  int routes = 0, built = 0, detours = 0;
  float maxdevSum = 0;
  int landLegs = 0;
};

// One route's measures: the largest distance of a route point from the line through the start
// and the route's end, and how many legs cross land.
struct RouteMeasure {
  float maxdev = 0;
  int landLegs = 0;
};

// The baseline ends at the route's last point, because BuildRoute may move a blocked click. Start
// (0, 0) with the route (3, 2), (6, 0) gives the normal (0, 1) and so a maxdev of 2. An empty
// route leaves both measures at 0.
RouteMeasure MeasureRoute(Vec2 start, Vec2 click, const std::vector<Vec2>& route,
                          const std::function<bool(Vec2)>& solid) {
  RouteMeasure m;
  const Vec2 end = route.empty() ? click : route.back();
  const float dx = end.x - start.x, dy = end.y - start.y;
  const float len = std::sqrt(dx * dx + dy * dy);
  // Start and end closer than 0.001 would divide by almost zero; the zero normal keeps maxdev at 0
  // for such a route.
  const Vec2 n = len < 0.001f ? Vec2{0, 0} : Vec2{-dy / len, dx / len};
  for (const Vec2& p : route) m.maxdev = std::max(m.maxdev, std::abs(n.x * (p.x - start.x) + n.y * (p.y - start.y)));
  // The start is not expected in the route, so the first leg runs from it to the first point and
  // the number of legs equals the number of points.
  Vec2 from = start;
  for (const Vec2& p : route) {
    if (ServerLogger::SegmentLand(from, p, solid)) ++m.landLegs;
    from = p;
  }
  return m;
}

// Draws random start and click pairs, drops the unsuitable ones, then builds, times and measures a
// route for the rest. One CSV line is written per accepted pair and one report row per map and
// kind.
engine::Routine Routes(V35RunState& s) {
  engine::World& w = s.logger->world();
  auto* layout = MapGridLayout::Instance();
  auto* mover = s.a ? s.a->GetComponent<ShipMovement>() : nullptr;
  if (!layout || !mover) co_return;
  // The settings come from A's own ship, so the routes obey the same mask, radius and search
  // limit. They are copied here, before the first suspension, and the mover is not touched
  // afterwards, so A may leave while this runs.
  const int mask = mover->GetResolvedPhysicsPathMask();
  const float r = mover->physicsPathCheckRadius;
  const int maxNodes = mover->physicsPathMaxSearchNodes;
  const int zigzag = mover->zigzagTightness;
  const bool clamp = mover->clampBlockedDestinationToNearestFree;
  auto& scene = physics::PhysicsScene::Of(w);
  // The three tests differ in reach: blocked uses the path radius, solid a single point, and
  // nearLand 1.6 more than the path radius. With a mask of 0 they all answer false, so no
  // near-island pair is found and the map runs out of tries without a row.
  auto blocked = [&scene, mask, r](Vec2 p) { return mask != 0 && scene.CheckCircle(p, r, mask); };
  auto solid = [&scene, mask](Vec2 p) { return mask != 0 && scene.CheckPoint(p, mask); };
  auto nearLand = [&scene, mask, r](Vec2 p) { return mask != 0 && scene.CheckCircle(p, r + 1.6f, mask); };
  // The fixed seed makes runs comparable. One generator serves all the maps in turn, so adding,
  // removing or reordering a draw or a map shifts the samples that follow.
  engine::Random rng(35);
  s.routes.Line(kRoutesHeader);
  for (const auto& m : kRouteMaps) {
    const MapBox box = layout->GetMapBounds(m[0], m[1]);
    const auto c = box.center, e = box.extents;
    if (2 * e.x < 10) continue;
    int near = 0, outside = 0, tries = 0;
    RouteStats stats[2];
    bool seen[2] = {false, false};
    int firstKind = -1;
    while (near < kNearIslandQuota || outside < kOutsideQuota) {
      if (++tries > kMaxTries) break;
      const float u1 = rng.Value(), u2 = rng.Value();
      // Keeps the start 2 units inside the border: with centre 0 and extent 50, x runs from -48 to
      // 48.
      const Vec2 start{c.x - e.x + 2 + u1 * (2 * e.x - 4), c.y - e.y + 2 + u2 * (2 * e.y - 4)};
      if (blocked(start)) continue;
      Vec2 click;
      int kind;
      // Outside clicks begin only once the near-island quota is full, so a map with few islands
      // may spend its tries before reaching them.
      if (near < kNearIslandQuota) {
        const float d1 = rng.Value(), d2 = rng.Value(), u3 = rng.Value();
        float dx = 2 * d1 - 1, dy = 2 * d2 - 1;
        const float dl = std::sqrt(dx * dx + dy * dy);
        if (dl > 0) dx /= dl, dy /= dl;
        // Lengths run from 6 to 22 units; u3 = 0.5 gives 14.
        const float length = 6 + 16 * u3;
        click = {start.x + dx * length, start.y + dy * length};
        if (click.x < c.x - e.x || click.x > c.x + e.x || click.y < c.y - e.y || click.y > c.y + e.y) continue;
        // The straight line must be clear for the ship and, by the next test, still pass close to
        // land. A large deviation in such a route is thus a detour that the open line did not
        // require.
        if (blocked(click) || !SeaGridNav::IsSegmentClear(start, click, blocked)) continue;
        bool hit = false;
        // Tests 19 inner points at twentieths of the line, without its two ends. On the longest
        // line, 22 units, they lie 1.1 apart.
        for (int k = 1; k <= 19 && !hit; ++k)
          hit = nearLand({start.x + (click.x - start.x) * k / 20.0f, start.y + (click.y - start.y) * k / 20.0f});
        if (!hit) continue;
        kind = 0;
      } else {
        const int side = rng.Range(0, 4);
        const float u4 = rng.Value();
        switch (side) {
          case 0: click = {c.x - e.x + u4 * 2 * e.x, c.y + e.y + 3}; break;
          case 1: click = {c.x - e.x + u4 * 2 * e.x, c.y - e.y - 3}; break;
          case 2: click = {c.x + e.x + 3, c.y - e.y + u4 * 2 * e.y}; break;
          default: click = {c.x - e.x - 3, c.y - e.y + u4 * 2 * e.y}; break;
        }
        // Pulls the click back onto the border, so BuildRoute gets a point on the edge: with
        // centre 0 and extent 50, an x of 53 becomes 50.
        click.x = std::clamp(click.x, c.x - e.x, c.x + e.x);
        click.y = std::clamp(click.y, c.y - e.y, c.y + e.y);
        if (std::hypot(click.x - start.x, click.y - start.y) < 5) continue;
        kind = 1;
      }
      // Numbers start at 1 per map and kind. The counter rises before the route is built, so the
      // quotas count attempts, including those with built=0.
      const int i = kind == 0 ? ++near : ++outside;
      std::vector<Vec2> route;
      const auto t0 = std::chrono::steady_clock::now();
      // The grid is fetched through the callback, so the measured time includes any fetch that
      // BuildRoute makes.
      const bool built = SeaGridNav::BuildRoute(
          start, click, blocked, solid, box, maxNodes, zigzag, clamp, route,
          [&w, box, r, mask] { return SeaNavGrid::Get(w, box, r, mask); }, true);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      const RouteMeasure measure = MeasureRoute(start, click, route, solid);
      std::string points;
      for (const Vec2& p : route) points += F2(p.x) + " " + F2(p.y) + ";";
      s.routes.Line(fmt::format("{}/{},{},{},{},{},{},{},{},{},{},{},{},{}", m[0], m[1],
                                kind == 0 ? "near_island" : "outside_click", i, F2(start.x), F2(start.y), F2(click.x),
                                F2(click.y), built ? "1" : "0", route.size(), F2(measure.maxdev), measure.landLegs,
                                ToText(ms, "0.0"), points));
      RouteStats& st = stats[kind];
      if (!seen[kind] && firstKind < 0) firstKind = kind;
      seen[kind] = true;
      ++st.routes;
      if (built) ++st.built;
      if (measure.maxdev > 2.5f) ++st.detours;
      st.maxdevSum += measure.maxdev;
      st.landLegs += measure.landLegs;
      // Gives the server a frame after each tenth accepted pair, since building many routes in one
      // go would stall it. Rejected tries do not yield.
      if ((near + outside) % 10 == 0) co_await engine::NextFrame();
    }
    const int order[2] = {firstKind == 1 ? 1 : 0, firstKind == 1 ? 0 : 1};
    for (int kind : order) {
      // A kind without any accepted pair gets no summary row.
      if (!seen[kind]) continue;
      const RouteStats& st = stats[kind];
      ServerLogger::T(s.report, fmt::format("2_route_{}_{}_{}", m[0], m[1], kind == 0 ? "near_island" : "outside_click"),
                      fmt::format("routes={} built={} detour>2.5u={} avg_maxdev={} legs_over_land={}", st.routes,
                                  st.built, st.detours, F2(st.maxdevSum / std::max(st.routes, 1)), st.landLegs));
    }
  }
}

// Watches the effective hit points, current minus pending, while A fires at a computer ship. With
// 1000 hit points, a shot of 100 reserves its damage and gives 1000 - 100 = 900; the landing then
// gives 900 - 0 = 900. The effective value should therefore move at the shot and stay put at the
// landing, and the two counters record departures in either direction.
engine::Routine DoubleDrop(V35RunState& s, engine::Handle<engine::GameObject> sailShip) {
  engine::Handle<engine::GameObject> target =
      CombatRunHelpers::FirstNpc([&](engine::GameObject& g, NpcIdentityOnline& n) {
        auto* loc = g.GetComponent<MapLocationOnline>();
        return n.currentHp.Value() > 0 && loc && !MapRulesOnline::IsSpecialMap(loc->mapNumber.Value(), loc->mapLayer.Value()) &&
               &g != sailShip.Get();
      });
  auto* combatA = s.a->GetComponent<PlayerCombatOnline>();
  std::optional<UserCommand> attack;
  if (combatA) attack = ServerLogger::UserCode(*combatA, "CmdStartAutoAttack");
  for (auto* g : {s.a.Get(), s.b.Get()})
    if (auto* cannons = g->GetComponent<PlayerCannonInventoryOnline>()) cannons->ServerAutoEquipStrongestCannons();
  if (!target || !attack) {
    ServerLogger::T(s.report, "3_double_drop", "no target npc / attack method");
    co_return;
  }
  auto* npc = target->GetComponent<NpcIdentityOnline>();
  auto* loc = target->GetComponent<MapLocationOnline>();
  const auto tp = target->transform().position();
  CombatRunHelpers::Teleport(s.a.Get(), WorldBlocker::GetNearestWater({tp.x + 2.2f, tp.y + 0.4f}),
                             loc->mapNumber.Value(), loc->mapLayer.Value());
  npc->maxHp = kTargetHp;
  npc->currentHp = kTargetHp;
  // The target is stopped and its controller switched off so that it neither sails away nor acts
  // during the measurement; the controller is switched on again after the loop.
  if (auto* mover = target->GetComponent<ShipMovement>()) mover->StopNow();
  if (auto* controller = target->GetComponent<NpcCombatController>()) controller->SetEnabled(false);
  // Raises the critical chance to one half for the burst, so that ordinary and critical damage
  // both occur; the saved value goes back after the loop.
  const float crit = combatA->critChance;
  combatA->critChance = 0.5f;
  co_await WaitSecondsRealtime(2);
  if (!s.Alive() || !target) co_return;
  auto* cannons = s.a->GetComponent<PlayerCannonInventoryOnline>();
  const auto ap = s.a->transform().position(), tq = target->transform().position();
  ServerLogger::T(s.report, "3_attack_start",
                  fmt::format("{} cannons={} dist={}", npc->npcName.Value(),
                              cannons ? ServerLogger::Sum(cannons->equippedCannons) : 0,
                              ToText(std::hypot(ap.x - tq.x, ap.y - tq.y), "0.0")));
  (*attack)(NetIdOf(target.Get()));
  // Baseline for the first comparison; from here on each frame is compared with the one before it.
  int cur = npc->currentHp.Value(), pend = npc->pendingDamage.Value(), eff = npc->EffectiveRemainingHp();
  int shots = 0, landings = 0, again = 0, backUp = 0;
  const double t3 = CombatRunHelpers::Now();
  while (CombatRunHelpers::Now() - t3 < 22) {
    co_await engine::NextFrame();
    // npc is a raw pointer taken before the waits, so the handle must be tested after each frame
    // and before npc is read.
    if (!target || !s.a) break;
    const int c = npc->currentHp.Value(), p = npc->pendingDamage.Value(), e = c - p;
    // These are counts of frames, not of cannonballs: several reserved in the same frame make one
    // shot. Frames without a change write no line.
    if (p > pend && c == cur) {
      ++shots;
    } else if (c < cur) {
      ++landings;
      if (e < eff) ++again;
      if (e > eff) ++backUp;
    }
    if (p != pend || c != cur)
      s.report.Line(fmt::format("3_frame,{} cur={} pend={} eff={}", ToText(CombatRunHelpers::Now() - t3, "0.000"), c, p, e));
    cur = c;
    pend = p;
    eff = e;
  }
  // The loop may have ended because either ship went away, so both are tested separately before
  // their settings are put back.
  if (s.a)
    if (auto* combat = s.a->GetComponent<PlayerCombatOnline>()) {
      combat->ServerForceStopAttack();
      combat->critChance = crit;
    }
  if (target)
    if (auto* controller = target->GetComponent<NpcCombatController>()) controller->SetEnabled(true);
  co_await WaitSecondsRealtime(2);
  ServerLogger::T(s.report, "3_double_drop",
                  fmt::format("shots={} landings={} eff_changed_again_at_landing={} eff_went_back_up_at_landing={} "
                              "(fixed: 0 and 0)",
                              shots, landings, again, backUp));
}

// Plays one duel per delay with equal hit points on both sides and A ordered to attack first. The
// expected outcome is that B sinks and A stays afloat, even when B's order follows at once.
engine::Routine FirstShot(V35RunState& s) {
  const Vec2 placeA = CombatRunHelpers::WaterNearCentre(3, 1);
  const Vec2 placeB = CombatRunHelpers::WaterNearCentre(3, 1, {2.5f, 0});
  const int pvpHp = LoadTestMode::IntArg("-pvphp", 50);
  for (size_t d = 0; d < std::size(kDelays); ++d) {
    if (!s.Alive()) co_return;
    // A ship sunk in the previous round is respawned first and gets a second to settle before the
    // teleport.
    for (auto* g : {s.a.Get(), s.b.Get()})
      if (CombatRunHelpers::IsDead(g)) g->GetComponent<PlayerStatsOnline>()->ServerRespawnRandom();
    co_await WaitSecondsRealtime(1);
    if (!s.Alive()) co_return;
    CombatRunHelpers::Teleport(s.a.Get(), placeA, 3, 1);
    CombatRunHelpers::Teleport(s.b.Get(), placeB, 3, 1);
    co_await WaitSecondsRealtime(2);
    if (!s.Alive()) co_return;
    // Levels the round: equal hit points, no damage still reserved, and no cannon cooldown left
    // over. An old cooldown on A could otherwise let B fire first and turn the result around.
    for (auto* g : {s.a.Get(), s.b.Get()}) {
      auto* stats = g->GetComponent<PlayerStatsOnline>();
      stats->adminGodMode = false;
      stats->currentHp = pvpHp;
      stats->pendingDamage = 0;
      g->GetComponent<PlayerCombatOnline>()->nextFireTimePerCannon.clear();
    }
    auto* ca = s.a->GetComponent<PlayerCombatOnline>();
    auto* cb = s.b->GetComponent<PlayerCombatOnline>();
    if (auto attack = ServerLogger::UserCode(*ca, "CmdStartAutoAttack")) (*attack)(NetIdOf(s.b.Get()));
    // With a delay of 0 nothing suspends here, so both commands run in the same frame, A's before
    // B's.
    if (kDelays[d] > 0) co_await WaitSecondsRealtime(kDelays[d]);
    if (!s.Alive()) co_return;
    if (auto attack = ServerLogger::UserCode(*cb, "CmdStartAutoAttack")) (*attack)(NetIdOf(s.a.Get()));
    const double t = CombatRunHelpers::Now();
    // Ends at the first sinking, when a bot leaves, or after 40 seconds; in the last case the row
    // shows both ships afloat.
    while (s.Alive() && !CombatRunHelpers::IsDead(s.a.Get()) && !CombatRunHelpers::IsDead(s.b.Get()) &&
           CombatRunHelpers::Now() - t < 40)
      co_await engine::NextFrame();
    if (!s.Alive()) co_return;
    // Waits out the flight of a ball fired before the first sinking. Read earlier, the result
    // could show one ship sunk where both go down.
    co_await WaitSecondsRealtime(s.a->GetComponent<PlayerCombatOnline>()->projectileFlyDuration + 2);
    if (!s.Alive()) co_return;
    ServerLogger::T(s.report, "4_pvp_delay_" + ToText(kDelays[d], "0.0"),
                    fmt::format("A_fired_first A_sunk={} B_sunk={} (fixed: A_sunk=False B_sunk=True)",
                                ToText(CombatRunHelpers::IsDead(s.a.Get())), ToText(CombatRunHelpers::IsDead(s.b.Get()))));
    for (auto* g : {s.a.Get(), s.b.Get()}) {
      g->GetComponent<PlayerCombatOnline>()->ServerForceStopAttack();
      g->GetComponent<PlayerStatsOnline>()->adminGodMode = true;
    }
  }
  // The last round has no successor to respawn its loser, so it is done here, before the second
  // half needs A.
  for (auto* g : {s.a.Get(), s.b.Get()})
    if (CombatRunHelpers::IsDead(g)) g->GetComponent<PlayerStatsOnline>()->ServerRespawnRandom();
  co_await WaitSecondsRealtime(2);
}

// Owns the run's state in its own coroutine frame. The steps take it by reference, so they must be
// awaited here and not left running on their own.
engine::Routine V35ServerTest(ServerLogger& logger, int firstBot) {
  V35RunState s;
  s.logger = &logger;
  s.report = ServerLogger::OpenReport("v35_server.csv");
  s.routes = ServerLogger::OpenReport("v35_routes.csv");
  // Bot 7 gives the accounts 990000007 and 990000008. Two runs with neighbouring bot numbers would
  // share an account.
  s.accountA = 990000000 + firstBot;
  s.accountB = 990000001 + firstBot;
  std::vector<int> accounts{s.accountA, s.accountB};
  std::vector<engine::GameObject*> found;
  co_await logger.WaitForBots(s.report, accounts, found);
  if (found.empty()) co_return;
  // Entry 0 has to be the bot of accountA, because the second half compares this ship's memory
  // with that account's file.
  s.a = found[0];
  s.b = found[1];
  co_await WaitSecondsRealtime(10);
  if (!s.Alive()) {
    ServerLogger::T(s.report, "error", "bots never joined");
    co_return;
  }

  // The doomed test exists in this build, so it is the fixed generation.
  ServerLogger::T(s.report, "build", "v35");

  // Keeps both bots from sinking through the earlier steps; FirstShot lifts the protection for its
  // duels and sets it again.
  for (auto* g : {s.a.Get(), s.b.Get()}) g->GetComponent<PlayerStatsOnline>()->adminGodMode = true;
  if (auto* layout = MapGridLayout::Instance()) {
    const MapBox box = layout->GetMapBounds(1, 1);
    const auto lo = box.min();
    // Asks for water 1.6 units inside the lower corner on both axes: a corner at (-50, -50) gives
    // (-48.4, -48.4).
    const Vec2 water = WorldBlocker::GetNearestWater({lo.x + 1.6f, lo.y + 1.6f});
    const bool ok = CombatRunHelpers::Teleport(s.a.Get(), water, 1, 1);
    ServerLogger::T(s.report, "0_corner",
                    fmt::format("teleport={} pos=({}, {}) bounds={}..{}", ToText(ok), F2(water.x), F2(water.y),
                                Point3(box.min()), Point3(box.max())));
  }
  co_await WaitSecondsRealtime(16);
  if (!s.Alive()) co_return;

  // Requires a ShipMovement here, because the speed readings below use it without another test.
  engine::Handle<engine::GameObject> sailShip = CombatRunHelpers::FirstNpc([](engine::GameObject& g, NpcIdentityOnline& n) {
    return n.currentHp.Value() > 0 && n.maxHp.Value() > 1000 && g.GetComponent<ShipMovement>() != nullptr;
  });
  if (!sailShip) {
    ServerLogger::T(s.report, "1_npc_sails", "no npc");
  } else {
    auto* npc = sailShip->GetComponent<NpcIdentityOnline>();
    auto* mover = sailShip->GetComponent<ShipMovement>();
    const float before = mover->GetCurrentMoveSpeed();
    // Chooses the damage that leaves 35 percent of the maximum: a ship at 1800 of 2000 takes 1800
    // - 700 = 1100.
    const int damage = npc->currentHp.Value() -
                       static_cast<int>(util::RoundHalfEven(0.35 * static_cast<double>(npc->maxHp.Value())));
    npc->ServerTakeDamage(damage, nullptr);
    co_await WaitSecondsRealtime(0.3);
    if (!s.Alive()) co_return;
    // The ship may have gone during the wait, and npc and mover may be used again only if its
    // handle still holds.
    if (!sailShip) {
      ServerLogger::T(s.report, "1_npc_sails", "no npc");
    } else {
      const float after = mover->GetCurrentMoveSpeed();
      // The ratio compares the speed after the damage with the speed before it: 2.000 to 1.000
      // prints 0.50. A ship that stood still beforehand prints "?" instead of dividing by zero.
      ServerLogger::T(s.report, "1_npc_sails",
                      fmt::format("{} hp={}/{} speed {} -> {} ratio={} hpPen={} speedMul={} (fixed: 0.50, broken: 1.00)",
                                  npc->npcName.Value(), npc->currentHp.Value(), npc->maxHp.Value(),
                                  ToText(before, "0.000"), ToText(after, "0.000"),
                                  before > 0 ? ToText(after / before, "0.00") : std::string("?"),
                                  ToText(mover->hpPenaltyMultiplier.Value()), ToText(mover->speedMultiplier.Value())));
    }
  }

  // The steps return early without a result when a bot is lost, so Alive is asked again after each
  // one. DoubleDrop gets sailShip in order to leave that already damaged ship out.
  co_await Routes(s);
  if (!s.Alive()) co_return;
  co_await DoubleDrop(s, sailShip);
  if (!s.Alive()) co_return;
  co_await FirstShot(s);
  if (!s.Alive()) co_return;
  co_await V35ServerSecondHalf(s);
}

}  // namespace

engine::Routine StartV35ServerTest(ServerLogger& logger, const RunArgs& args) { return V35ServerTest(logger, args.bot); }

}  // namespace tdw
