/*
 * Stages a timed sea battle between fourteen test bots on the server. The routine at the end waits
 * for the bots, then calls Joined, SetUp and ClockZero in that order, and after that Frame once
 * per engine frame with the seconds since t0. Frame corrects hit points first, then moves through
 * the scenes with the flags stack, duel and sword, which each hand over to the next and never go
 * back within a run. The arrays home, deadline and hp are indexed by bot number, so slot 0 stays
 * unused. Scene spots are derived from the arena centre c and half-size e, which SetUp must fill
 * before any placement.
 */
#include "game/load_test/ClashDemoServer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/admin_console/AdminConsoleActions.h"
#include "game/combat/ClashEventSettings.h"
#include "game/combat/ClashSword.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/load_test/DemoBotNames.h"
#include "game/load_test/LoadTestMode.h"
#include "game/load_test/ServerLogger.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/MapBox.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/ranking/ServerRestartManager.h"
#include "util/NumberFormat.h"

namespace tdw {

namespace {

using engine::Vec2;

constexpr Vec2 kRight{1, 0}, kLeft{-1, 0};

Vec2 Pos(engine::GameObject& g) {
  const auto p = g.transform().position();
  return {p.x, p.y};
}
Vec2 Add(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
std::string Point(Vec2 p) { return fmt::format("({}; {})", util::ToText(p.x, "0.00"), util::ToText(p.y, "0.00")); }

// A design the film names, as the shipped design that plays its part.
int Design(int id) { return util::ParseInt(ServerLogger::Fixture(fmt::format("skin {}", id))).value_or(id); }

MapBox Bounds(int map, int layer) {
  auto* layout = MapGridLayout::Instance();
  return layout ? layout->GetMapBounds(map, layer) : MapBox{};
}
Vec2 CentreWater(int map, int layer) {
  const MapBox box = Bounds(map, layer);
  return WorldBlocker::GetNearestWater({box.center.x, box.center.y});
}

}  // namespace

namespace ClashDemoHp {

// Works on a copy and returns it, so the rules run without a live ship. Example: maximum 1000,
// recorded 1000, now 800 gives a hit of 200, so the maximum becomes 1600 and the hit points 1400.
// The maximum is only ever raised: a first hit of 100 leaves 1000 as it is.
Marked Control(Marked s, double a, double sinkAt) {
  s.tunedHit.reset();
  if (!s.tuned && s.currentHp < s.recorded) {
    const int hit = s.recorded - s.currentHp;
    s.maxHp = std::max(s.maxHp, 8 * hit);
    // Counted down from the new maximum, so the ship shows exactly one hit of damage, whatever it
    // had lost before.
    s.currentHp = s.maxHp - hit;
    s.tuned = true;
    s.tunedHit = hit;
  }
  // The floor and the fitting work together: with a maximum of 1600 the floor is 320, so another
  // hit of 200 cannot sink the ship from there. Without the fitting, a hit above a fifth of the
  // maximum could end the scene early.
  if (a < sinkAt - 0.4) {
    if (s.currentHp < s.maxHp / 5) s.currentHp = s.maxHp / 5;
  } else if (s.currentHp > 1) {
    s.currentHp = 1;  // the next hit sinks it
  }
  // Stored after the corrections, so the next call compares against the value left here and does
  // not take its own changes for a hit.
  s.recorded = s.currentHp;
  return s;
}

// Multiplies before dividing to keep the integer threshold exact: with a maximum of 1000, 349 is
// refilled and 350 is not. A maximum of 0 gives no refill.
std::optional<int> Refill(int maxHp, int currentHp) {
  if (currentHp < maxHp * 35 / 100) return maxHp;
  return std::nullopt;
}

}  // namespace ClashDemoHp

Vec2 ClashDemoStage::ArenaCentre() { return CentreWater(ArenaMap, ArenaLayer); }

engine::GameObject* ClashDemoStage::Bot(int i) { return ServerLogger::FindPlayer(LoadTestMode::BotAccountBase + i); }

int ClashDemoStage::CountBots() {
  int n = 0;
  for (int i = 1; i <= BotCount; ++i) n += Bot(i) != nullptr;
  return n;
}

std::string ClashDemoStage::NameFor(int i) { return DemoBotNames::For(LoadTestMode::BotAccountBase + 37 * i); }

// Finds water first and snaps last, so the result lies on the lattice when asked. For a spot at
// (10; 4) the water search starts from (15.5; 5.2).
engine::Vec3 ClashDemoStage::SwordPosition(Vec2 spot, bool lattice) {
  const Vec2 w = WorldBlocker::GetNearestWater(Add(spot, SwordOffset));
  const engine::Vec3 p{w.x, w.y, 0};
  return lattice ? ShipMovement::SnapToLattice(p) : p;
}

// A missing ship or one without stats counts as sunk. Callers may therefore use the stats
// component unchecked once this returns false, as ControlHp does.
bool ClashDemoStage::Sunk(engine::GameObject* g) {
  auto* stats = g ? g->GetComponent<PlayerStatsOnline>() : nullptr;
  return !stats || stats->HpDead();
}

// Does nothing when either ship is missing, so callers can pass Bot() results straight in.
void ClashDemoStage::Attack(engine::GameObject* from, engine::GameObject* to) {
  auto* combat = from ? from->GetComponent<PlayerCombatOnline>() : nullptr;
  if (combat && to) combat->ServerStartAutoAttack(to, false);
}

void ClashDemoStage::StopAttack(engine::GameObject* g) {
  if (auto* combat = g ? g->GetComponent<PlayerCombatOnline>() : nullptr) combat->ServerForceStopAttack();
}

void ClashDemoStage::SailTo(engine::GameObject* g, Vec2 to) {
  if (auto* mover = g ? g->GetComponent<ShipMovement>() : nullptr) mover->MoveToWorld({to.x, to.y, 0}, false);
}

void ClashDemoStage::Joined() {
  ServerRestartManager* restart = ServerRestartManager::Instance();
  auto* w = engine::World::Current();
  if (!restart && w) restart = w->FindObjectOfType<ServerRestartManager>(true);
  if (restart) restart->StopAllRoutines();
  auto* hero = Bot(Hero);
  auto* loc = hero ? hero->GetComponent<MapLocationOnline>() : nullptr;
  auto* profile = hero ? hero->GetComponent<PlayerShipProfileOnline>() : nullptr;
  // Only a hero already in the arena has to leave; from anywhere else, ClockZero's placement is
  // already an entry. A failed teleport is logged and the run goes on.
  if (loc && profile && loc->mapNumber.Value() == ArenaMap && loc->mapLayer.Value() == ArenaLayer) {
    const Vec2 away = CentreWater(1, 1);
    auto result = AdminConsoleOps::Teleport(profile->accountId.Value(), away.x, away.y, 1, 1, "clashdemo");
    if (!result.ok) engine::Log::Warning("[ClashDemo] teleport: {}", result.messageEn);
  }
}

void ClashDemoStage::SetUp() {
  ClashEventSettings::SetEnabled(true);
  ClashEventSettings::SetMultiplier(BloodyAmmoId, ClashTarget::Player, 2);
  ClashEventSettings::SetBonuses(20, 50, 1.25f, 1);

  const MapBox box = Bounds(ArenaMap, ArenaLayer);
  e = {box.extents.x, box.extents.y};
  c = ArenaCentre();

  // Keeps the sword on map 7 until PlaceSword puts it in the arena.
  const Vec2 away = CentreWater(ArenaMap + 2, ArenaLayer);
  ClashSword::ServerDemoPlaceAt(ArenaMap + 2, ArenaLayer, {away.x, away.y, 0}, false);

  const std::string otherAmmo = ServerLogger::Fixture("sharapnel");
  for (int i = 1; i <= BotCount; ++i) {
    engine::GameObject* g = Bot(i);
    if (!g) continue;
    if (auto* profile = g->GetComponent<PlayerShipProfileOnline>()) {
      profile->playerName = NameFor(i);
      profile->displayAccountId = ShownIdFor(i);
    }
    // The formula gives levels 6 to 12. The hero gets 11 here, which ClockZero replaces with
    // HeroLevel.
    if (auto* level = g->GetComponent<PlayerLevelOnline>()) level->currentLevel = LevelFor(i);
    if (auto* skins = g->GetComponent<PlayerShipSkinOnline>()) {
      const int design = Design(SkinFor(i));
      skins->ServerUnlockSpecialSkin(design);
      skins->ServerSelectSkin(design);
    }
    if (auto* cannons = g->GetComponent<PlayerCannonInventoryOnline>()) cannons->ServerAutoEquipStrongestCannons();
    if (auto* ammo = g->GetComponent<PlayerAmmoInventoryOnline>()) {
      const std::string id = i == Hero ? std::string(BloodyAmmoId) : otherAmmo;
      // The ammo is selected only when it was really added, so a bot whose supply failed keeps its
      // earlier choice.
      if (ammo->ServerAddAmmo(id, AmmoAmount, "ClashDemoServer", __FILE__)) ammo->selectedAmmoId = id;
    }
    // Comes last so that it fills up to the maximum as it stands after the level, design and
    // cannons were set.
    if (auto* stats = g->GetComponent<PlayerStatsOnline>()) stats->currentHp = stats->maxHp.Value();
  }

  // A waiting place near the map's lower corner, 5 units in on both axes. Bots 13 and 14 stand
  // 19.5 and 21 units to the right of it.
  const Vec2 s = WorldBlocker::GetNearestWater({box.center.x - e.x + 5, box.center.y - e.y + 5});
  for (int i = 1; i <= BotCount; ++i) {
    home[static_cast<size_t>(i)] = IsStandby(i) ? Vec2{s.x + 1.5f * static_cast<float>(i), s.y} : Add(c, Formation(i));
    // The hero gets a home but is not placed: its arrival marks the clock's zero and is left to
    // ClockZero.
    if (i != Hero) ServerLogger::Place(Bot(i), home[static_cast<size_t>(i)], ArenaMap, ArenaLayer, IsRed(i) ? kRight : kLeft);
  }
}

// Setting a deadline moves the ship from the refill rule to Control, so it must happen only when
// the ship's scene begins to matter. The current hit points are recorded afresh, so damage taken
// earlier is not read as the first hit.
void ClashDemoStage::MarkVictim(int i, double sinkAt) {
  deadline[static_cast<size_t>(i)] = sinkAt;
  auto* stats = Bot(i) ? Bot(i)->GetComponent<PlayerStatsOnline>() : nullptr;
  hp[static_cast<size_t>(i)] = {};
  hp[static_cast<size_t>(i)].recorded = stats ? stats->currentHp.Value() : 0;
}

void ClashDemoStage::ClockZero(double now) {
  engine::GameObject* hero = Bot(Hero);
  ServerLogger::Place(hero, home[Hero], ArenaMap, ArenaLayer, kRight);
  t0 = now;
  if (hero) {
    if (auto* level = hero->GetComponent<PlayerLevelOnline>()) level->currentLevel = HeroLevel;
    if (auto* profile = hero->GetComponent<PlayerShipProfileOnline>()) profile->displayAccountId = HeroShownId;
  }
  ServerLogger::T(report_, "t0", fmt::format("arena={}/{} center={}", ArenaMap, ArenaLayer, Point(c)));
  MarkVictim(Victim1, Victim1SinkAt);
  MarkVictim(Victim2, Victim2SinkAt);
  stack = true;
  duel = sword = dummyArrived = false;
  // Zero makes the clearing and the first jiggle due on the first frame; orders still wait for
  // StackFireAt.
  nextClear = nextOrder = nextJiggle = 0;
  // A fixed seed repeats the same number sequence in each run. The choices repeat too as long as
  // the same bots ask at the same points.
  random.Seed(Seed);
}

void ClashDemoStage::ControlHp(double a) {
  for (int i = 1; i <= BotCount; ++i) {
    engine::GameObject* g = Bot(i);
    if (!g || Sunk(g)) continue;
    auto* stats = g->GetComponent<PlayerStatsOnline>();
    const size_t k = static_cast<size_t>(i);
    if (deadline[k]) {
      ClashDemoHp::Marked m = hp[k];
      m.maxHp = stats->maxHp.Value();
      m.currentHp = stats->currentHp.Value();
      m = ClashDemoHp::Control(m, a, *deadline[k]);
      // The maximum is written before the hit points, so a raised value such as 1400 never stands
      // above an old maximum of 1000. Unchanged values are not written.
      if (m.maxHp != stats->maxHp.Value()) stats->maxHp = m.maxHp;
      if (m.currentHp != stats->currentHp.Value()) stats->currentHp = m.currentHp;
      if (m.tunedHit) ServerLogger::T(report_, "tune", fmt::format("{} hit={} maxHp={}", i, *m.tunedHit, m.maxHp));
      hp[k] = m;
    } else if (auto refill = ClashDemoHp::Refill(stats->maxHp.Value(), stats->currentHp.Value())) {
      stats->currentHp = *refill;
    }
  }
}

void ClashDemoStage::StackOrders() {
  for (int i = 2; i <= BotCount; ++i) {
    // Victims neither get orders nor are targeted here. The hero gets none either, as the loop
    // starts at 2, but it can be a target: bot 2 draws from 9 to 12, bot 9 from 1 to 6.
    if (IsStandby(i) || IsVictim(i)) continue;
    engine::GameObject* g = Bot(i);
    auto* combat = g ? g->GetComponent<PlayerCombatOnline>() : nullptr;
    if (!combat || combat->IsAutoAttacking()) continue;
    std::vector<int> candidates;
    for (int j = 1; j <= BotCount; ++j)
      if (IsRed(j) != IsRed(i) && !IsStandby(j) && !IsVictim(j) && Bot(j) && !Sunk(Bot(j))) candidates.push_back(j);
    if (candidates.empty()) continue;
    // Relies on Range leaving out its upper bound; otherwise the index could run past the list.
    const int target = candidates[static_cast<size_t>(random.Range(0, static_cast<int>(candidates.size())))];
    draws.emplace_back(i, target);
    Attack(g, Bot(target));
  }
}

void ClashDemoStage::Jiggle() {
  // Draws 2 to 14. Victims and standby ships are drawn too and simply skip the beat, so 9 of the
  // 13 numbers can lead to a move.
  const int i = random.Range(0, 13) + 2;
  engine::GameObject* g = Bot(i);
  if (IsStandby(i) || IsVictim(i) || !g || Sunk(g)) return;
  const float r1 = random.Value(), r2 = random.Value();
  draws.emplace_back(i, -1);
  // Offsets are taken from the home point, not the present position, so ships never drift out of
  // formation. Draws of 0.75 and 0.25 give +0.5 across and -0.4 up.
  SailTo(g, Add(home[static_cast<size_t>(i)], {2 * r1 - 1, 1.6f * r2 - 0.8f}));
}

ClashDemoStage::Step ClashDemoStage::Frame(double a) {
  if (a >= ServerEndAt) {
    engine::GameObject* hero = Bot(Hero);
    ServerLogger::T(report_, "done", std::string("heroHoldsSword=") + util::ToText(hero && ClashSword::ServerIsHolder(hero)));
    return Step::Done;
  }
  if (a >= nextClear) {
    nextClear = a + 2;
    if (engine::GameObject* hero = Bot(Hero)) {
      // LevelFor never goes below 6, so 5 or less means the level was reset from outside; a higher
      // level is left alone.
      if (auto* level = hero->GetComponent<PlayerLevelOnline>(); level && level->currentLevel.Value() <= 5)
        level->currentLevel = HeroLevel;
      if (auto* profile = hero->GetComponent<PlayerShipProfileOnline>()) profile->displayAccountId = HeroShownId;
    }
    const float dy = 0.6f * e.y;
    // The three centres are the stack, duel and sword scenes, so dy must keep the same 0.6 factor
    // as the spots chosen below.
    ServerLogger::ClearCreaturesNear(ArenaMap, ArenaLayer, {c, {c.x, c.y - dy}, {c.x, c.y + dy}}, ClearRadius);
  }
  ControlHp(a);
  if (stack && a >= StackFireAt && a >= nextOrder) {
    nextOrder = a + 0.7;
    StackOrders();
  }
  if (stack && a >= nextJiggle) {
    nextJiggle = a + 0.9;
    Jiggle();
  }
  if (stack && a >= DuelAt) {
    stack = false;
    duel = true;
    // Everyone ceases fire before the hero moves, so no order from the stack scene carries on into
    // the duel.
    for (int i = 1; i <= BotCount; ++i) StopAttack(Bot(i));
    const Vec2 n = WorldBlocker::GetNearestWater({c.x, c.y - 0.6f * e.y});
    ServerLogger::Place(Bot(Hero), {n.x - 2.6f, n.y}, ArenaMap, ArenaLayer, kRight);
    ServerLogger::Place(Bot(Rival), {n.x + 2.6f, n.y + 0.4f}, ArenaMap, ArenaLayer, kLeft);
    // The rival is marked only now; until here it was kept up by the refill rule.
    MarkVictim(Rival, RivalSinkAt);
    ServerLogger::T(report_, "duel", Point(n));
  }
  if (duel && a >= 21.5) {
    engine::GameObject* rival = Bot(Rival);
    auto* combat = rival ? rival->GetComponent<PlayerCombatOnline>() : nullptr;
    // Checked every frame, so an attack that lapses is ordered again. It starts a second before
    // HeroDuelAttackAt.
    if (combat && !combat->IsAutoAttacking() && !Sunk(rival)) Attack(rival, Bot(Hero));
  }
  if (duel && a >= SwordAt) {
    duel = false;
    sword = true;
    StopAttack(Bot(Hero));
    spot = WorldBlocker::GetNearestWater({c.x, c.y + 0.6f * e.y});
    ServerLogger::Place(Bot(Hero), spot, ArenaMap, ArenaLayer, kRight);
    // Leaves before Rest: the routine waits SwordAppearDelay with no frames running, then
    // PlaceSword uses the stored spot and finishes this frame's work.
    return Step::SwordWait;
  }
  Rest(a);
  return Step::Go;
}

void ClashDemoStage::PlaceSword(double a) {
  auto* w = engine::World::Current();
  const engine::Vec3 at = SwordPosition(spot, w && IsoSeaGrid::Enabled(*w));
  if (!ClashSword::ServerDemoPlaceAt(ArenaMap, ArenaLayer, at, true))
    engine::Log::Warning("[ClashDemo] the sword could not be placed");
  // Replaces the dummy's waiting place from SetUp; Rest reads it, so it has to be set first.
  home[Dummy] = Add(spot, {9, -1.5f});
  ServerLogger::T(report_, "sword", Point({at.x, at.y}));
  Rest(a);
}

void ClashDemoStage::Rest(double a) {
  if (!sword) return;
  if (a >= DummyArriveAt && !dummyArrived) {
    dummyArrived = true;
    engine::GameObject* dummy = Bot(Dummy);
    // Appears 14 units right of the sword scene's spot, then sails to 4.2 units right of wherever
    // the hero is at that moment.
    ServerLogger::Place(dummy, Add(home[Dummy], {5, 0}), ArenaMap, ArenaLayer, kLeft);
    if (engine::GameObject* hero = Bot(Hero)) SailTo(dummy, Add(Pos(*hero), {4.2f, -0.6f}));
    MarkVictim(Dummy, DummySinkAt);
  }
  // Half a second before HeroDummyAttackAt, and repeated like the rival's order.
  if (a >= 47) {
    engine::GameObject* dummy = Bot(Dummy);
    auto* combat = dummy ? dummy->GetComponent<PlayerCombatOnline>() : nullptr;
    if (combat && !combat->IsAutoAttacking() && !Sunk(dummy)) Attack(dummy, Bot(Hero));
  }
}

// --- the routine ---

engine::Routine ServerLogger::ClashDemoServer() {
  // Declared before the stage, which keeps a reference to it and so must not outlive it.
  ReportWriter report = OpenReport("clashdemo_server.csv");
  ClashDemoStage stage(report);
  const auto now = [this] { return world().time().unscaledTime; };
  const double deadline = now() + ClashDemoStage::BotWaitSeconds;
  for (;;) {
    const int n = ClashDemoStage::CountBots();
    // Tested before the deadline, so a last bot that joins during the final wait still starts the
    // run.
    if (n == ClashDemoStage::BotCount) break;
    if (now() >= deadline) {
      T(report, "error", fmt::format("joined={}/{}", n, ClashDemoStage::BotCount));
      co_return;
    }
    co_await engine::WaitSecondsRealtime(ClashDemoStage::PollSeconds);
  }
  T(report, "joined", ClashDemoStage::BotCount);
  stage.Joined();
  co_await engine::WaitSecondsRealtime(ClashDemoStage::SetupDelay);
  stage.SetUp();
  co_await engine::WaitSecondsRealtime(ClashDemoStage::ZeroDelay);
  stage.ClockZero(now());
  for (;;) {
    const ClashDemoStage::Step step = stage.Frame(now() - stage.t0);
    if (step == ClashDemoStage::Step::Done) co_return;
    if (step == ClashDemoStage::Step::SwordWait) {
      co_await engine::WaitSecondsRealtime(ClashDemoStage::SwordAppearDelay);
      // The clock is read again because the wait has moved it on by at least 1.2 s.
      stage.PlaceSword(now() - stage.t0);
    }
    co_await engine::NextFrame();
  }
}

}  // namespace tdw
