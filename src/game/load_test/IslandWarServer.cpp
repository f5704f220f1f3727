// The island war film's server half: it waits for the filming hero, logs 99 demo ships in
// behind demo connections, forms and arms the two fleets, stages the island, lays the fleets
// out and then plays the battle on its own clock, which starts when the hero reaches the
// arena (the moment the hero's director starts filming). Nothing is undone at the end: the
// guilds, the island's owner and the demo accounts stay, so it runs on a test server only.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "game/admin_console/AdminConsoleActions.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/guild/GuildData.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/IslandManager.h"
#include "game/guild/IslandRuntime.h"
#include "game/guild/IslandTowerIdentity.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/load_test/DemoBotNames.h"
#include "game/load_test/DemoServerShips.h"
#include "game/load_test/IslandWarRules.h"
#include "game/load_test/LoadTestMode.h"
#include "game/load_test/ServerLogger.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/ranking/ServerRestartManager.h"
#include "net/DemoServerConnection.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "util/NumberFormat.h"
#include "util/SubtractiveRandom.h"

namespace tdw {

namespace {

using namespace islandwar;
using engine::Vec2;

// Index 0 in ships and accs belongs to the hero; the demo ships use IslandWarAccountBase plus
// their own index instead.
constexpr int kHeroAccount = LoadTestMode::BotAccountBase + HeroBot;
constexpr int kHeroSkin = 137;
constexpr const char* kHeroName = "Kaptan_Reis";
constexpr int kHeroShownAccount = 42719;
constexpr int kHeroLevel = 9;
constexpr float kClearRadius = 45;
constexpr double kPlayerWaitSeconds = 30;  // the manager's share builds the 99 players in a few frames
constexpr const char* kCaller = "IslandWarServer";

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string VecText(Vec2 v) { return fmt::format("({:.2f}, {:.2f})", v.x, v.y); }

Vec2 Pos(const engine::GameObject& g) {
  const auto p = g.transform().position();
  return {p.x, p.y};
}

Vec2 Scaled(Vec2 v, double s) { return {static_cast<float>(v.x * s), static_cast<float>(v.y * s)}; }

// The whole run: its state lives as long as the routine.
struct IslandWarRun {
  // The fixed seed gives the same sequence of draws in each run, but which ship gets which draw
  // still depends on frame timing, and the move directions come from the world's own random.
  explicit IslandWarRun(ServerLogger& l) : logger(l), rng(300) {}

  ServerLogger& logger;
  ReportWriter tw;
  WarMode mode = WarMode::Island;
  std::string modeText;
  // Index 0 is the hero and the rest are demo ships; the first PerFleet entries, hero included,
  // form fleet 300. A handle can resolve to null once its ship is gone, so it is resolved again
  // after a wait.
  std::vector<engine::Handle<engine::GameObject>> ships = std::vector<engine::Handle<engine::GameObject>>(ShipCount);
  std::vector<int> accs = std::vector<int>(ShipCount, 0);
  std::vector<std::shared_ptr<net::DemoServerConnection>> conns;
  std::unordered_set<std::string> names;
  util::SubtractiveRandom rng;
  int g300Id = 0, gAtaId = 0;
  std::string g300Name, g300Tag, gAtaName, gAtaTag;
  Frame f;
  std::vector<Vec2> home = std::vector<Vec2>(ShipCount);
  std::vector<engine::Handle<IslandTowerIdentity>> towers;
  std::vector<int> specialSkins;
  double t0 = 0;

  engine::World& world() { return logger.world(); }
  double Real() { return world().time().unscaledTime; }
  // This is battle time only once SetUp has set t0; while t0 is still 0 it is simply the world's
  // clock.
  double Now() { return Real() - t0; }
  void T(std::string_view k, const ReportValue& v) { ServerLogger::T(tw, k, v); }

  // A ship that is gone or has no stats counts as dead. A true answer therefore lets the caller
  // use ships[i] without a null test, as long as no co_await lies between.
  bool Alive(int i) {
    engine::GameObject* g = ships[i].Get();
    auto* stats = g ? g->GetComponent<PlayerStatsOnline>() : nullptr;
    return stats && !stats->isDead.Value();
  }
  // Collects the living ships of one fleet and draws one of them. The answer is -1 when the whole
  // fleet is down, so callers test it before indexing ships. The hero, index 0, can be drawn as
  // well.
  int Pick(bool fleet300) {
    std::vector<int> alive;
    for (int i = fleet300 ? 0 : PerFleet; i < (fleet300 ? PerFleet : ShipCount); ++i)
      if (Alive(i)) alive.push_back(i);
    if (alive.empty()) return -1;
    return alive[rng.Next(static_cast<int32_t>(alive.size()))];
  }

  // The guild with `tag`, else one made with `leader` at its head; none, with a row, on failure.
  const GuildData* MakeGuild(int leaderAccount, engine::GameObject* leader, std::string_view name, std::string_view tag) {
    auto* store = GuildManagerOnline::Instance();
    if (!store) {
      T("guild_error", fmt::format("{} no guild manager", tag));
      return nullptr;
    }
    for (const auto& g : store->ServerGetAllGuilds())
      if (g && g->guildTag == tag) return g.get();
    if (auto* level = leader ? leader->GetComponent<PlayerLevelOnline>() : nullptr) level->currentLevel = kHeroLevel;
    auto* profile = leader ? leader->GetComponent<PlayerShipProfileOnline>() : nullptr;
    GuildData* created = nullptr;
    std::string error;
    if (!store->ServerCreateGuild(leaderAccount, profile ? profile->playerName.Value() : std::string(), 99, name, tag,
                                  created, error) ||
        !created) {
      T("guild_error", fmt::format("{} {}", tag, error));
      return nullptr;
    }
    return created;
  }

  // Works from the ids, names and tags that SetUp copies out of the two guilds, so it must not run
  // before both are known.
  void ApplyGuild(int j) {
    engine::GameObject* g = ships[j].Get();
    auto* guild = g ? g->GetComponent<PlayerGuildOnline>() : nullptr;
    if (!guild) return;
    const bool a = IsFleet300(j);
    guild->guildId = a ? g300Id : gAtaId;
    guild->guildName = a ? g300Name : gAtaName;
    guild->guildTag = a ? g300Tag : gAtaTag;
    guild->guildDataLoaded = true;
  }

  void Arm(int j) {
    engine::GameObject* g = ships[j].Get();
    if (!g) return;
    ApplyGuild(j);
    // Levels spread over 6 to 12: ship 3 gets 15 % 7 + 6 = 7. The hero gets 6 here and kHeroLevel
    // from HeroUpkeep on the battle's first pass.
    if (auto* level = g->GetComponent<PlayerLevelOnline>()) level->currentLevel = (j * 5) % 7 + 6;
    if (auto* skin = g->GetComponent<PlayerShipSkinOnline>()) {
      const int heroSkin = util::ParseInt(ServerLogger::Fixture("skin 137")).value_or(kHeroSkin);
      if (specialSkins.empty())
        for (const auto& s : skin->skins)
          if (s && s->skinCategory == ShipSkinCategory::Special && s->skinId != heroSkin) specialSkins.push_back(s->skinId);
      // Steps of 13 give neighbouring ships different skins: with 10 in the list, ship 3 takes
      // index 39 % 10 = 9 and ship 4 takes index 2. If the list is empty the ship keeps the skin
      // it has.
      const int id = j == 0 ? heroSkin
                            : (specialSkins.empty() ? skin->selectedSkinId.Value()
                                                    : specialSkins[(j * 13) % specialSkins.size()]);
      skin->ServerUnlockSpecialSkin(id);
      skin->ServerSelectSkin(id);
    }
    if (auto* cannons = g->GetComponent<PlayerCannonInventoryOnline>()) {
      cannons->ServerAddCannonToDepot(ServerLogger::Fixture("cannon_55"), 120, kCaller);
      cannons->ServerAutoEquipStrongestCannons();
    }
    if (auto* ammo = g->GetComponent<PlayerAmmoInventoryOnline>()) {
      const std::string id = ServerLogger::Fixture("sharapnel");
      if (ammo->ServerAddAmmo(id, 500000, kCaller)) ammo->selectedAmmoId = id;
    }
    if (auto* stats = g->GetComponent<PlayerStatsOnline>()) stats->currentHp = stats->maxHp.Value();
  }

  // The hero's ship stays as the film shows it: its guild, name and shown number.
  void HeroUpkeep() {
    // Battle repeats this about every two seconds, so a value that other server code overwrites is
    // soon put back.
    ApplyGuild(0);
    if (engine::GameObject* hero = ships[0].Get()) {
      if (auto* profile = hero->GetComponent<PlayerShipProfileOnline>()) {
        profile->playerName = std::string(kHeroName);
        profile->displayAccountId = kHeroShownAccount;
      }
      if (auto* level = hero->GetComponent<PlayerLevelOnline>()) level->currentLevel = kHeroLevel;
    }
    ServerLogger::ClearCreaturesNear(ArenaMap, ArenaLayer, {f.isl, f.isl + Scaled(f.dir, 12)}, kClearRadius);
  }

  // Removes towers whose object is gone or whose hit points are below 1. Battle calls it right
  // before choosing a tower, with no wait between, so the handle it picks still resolves.
  void DropFallenTowers() {
    std::erase_if(towers, [](const engine::Handle<IslandTowerIdentity>& h) {
      const IslandTowerIdentity* t = h.Get();
      return !t || t->currentHp.Value() < 1;
    });
  }

  engine::Routine SetUp();
  engine::Routine Battle();
  Vec2 Target(int j, double c, Vec2 u, bool assaulted);
  // Deals one point more than the victim has left, so 400 hit points take 401 damage. A victim
  // without stats is left alone.
  void Sink(int victim, int killer) {
    engine::GameObject* v = ships[victim].Get();
    auto* stats = v ? v->GetComponent<PlayerStatsOnline>() : nullptr;
    if (stats) stats->ServerTakeDamage(stats->currentHp.Value() + 1, ships[killer].Get(), true);
  }
};

engine::Routine IslandWarRun::SetUp() {
  tw = ServerLogger::OpenReport("islandwar_server.csv");
  modeText = LoadTestMode::StrArg("-warmode", "island");
  mode = ModeOf(modeText);
  const double deadline = Real() + HeroWaitSeconds;

  engine::GameObject* hero = nullptr;
  while (!(hero = ServerLogger::FindPlayer(kHeroAccount))) {
    if (Real() >= deadline) {
      T("error", "hero never joined");
      co_return;
    }
    co_await engine::WaitSecondsRealtime(1);
  }
  if (auto* restart = ServerRestartManager::Instance()) restart->StopAllRoutines();

  // The director starts its film when it sees the hero reach the arena from elsewhere.
  if (auto* loc = hero->GetComponent<MapLocationOnline>();
      loc && loc->mapNumber.Value() == ArenaMap && loc->mapLayer.Value() == ArenaLayer) {
    Vec2 centre{0, 0};
    if (auto* grid = MapGridLayout::Instance()) {
      const auto c = grid->GetMapBounds(1, 1).center;
      centre = {c.x, c.y};
    }
    const Vec2 water = WorldBlocker::GetNearestWater(centre);
    AdminConsoleOps::Teleport(kHeroAccount, water.x, water.y, 1, 1, "islandwar");
  }
  ships[0] = hero;
  accs[0] = kHeroAccount;

  auto* server = net::NetworkServer::Current();
  for (int i = 1; i < ShipCount; ++i) {
    const int account = ServerLogger::IslandWarAccountBase + i;
    accs[i] = account;
    const auto& foreign = ServerLogger::IslandWarForeignNames();
    // Odd ships get a generated name and even ones walk the foreign list, wrapping at its end:
    // ship 6 uses entry 3. A name already taken, whatever its case, is replaced by a generated one
    // from account + 500.
    std::string name = i % 2 == 1 ? DemoBotNames::For(account, &names)
                                  : std::string(foreign[static_cast<size_t>(i / 2) % foreign.size()]);
    if (names.contains(Lower(name))) name = DemoBotNames::For(account + 500, &names);
    names.insert(Lower(name));

    auto conn = DemoServerShips::Connect(account);
    if (!conn) {
      T("error", fmt::format("addconn {}", i));
      co_return;
    }
    conns.push_back(conn);
    // The manager builds the player within its share of a frame; a ship it never makes ends
    // the run where it stands.
    const double playerDeadline = Real() + kPlayerWaitSeconds;
    while (!DemoServerShips::PlayerOf(*conn) && Real() < playerDeadline) co_await engine::NextFrame();
    engine::GameObject* ship = DemoServerShips::PlayerOf(*conn);
    if (!ship) {
      T("error", fmt::format("noidentity {}", i));
      co_return;
    }
    if (server) server->SetClientNotReady(*conn);  // it sees nothing; every client sees it
    // Scatters the shown numbers over 18000 to 78999: ship 1 shows 25919 and ship 8 shows 63352 %
    // 61000 + 18000 = 20352. Since 7919 and 61000 share no factor, no two demo ships get the same
    // number.
    if (auto* profile = ship->GetComponent<PlayerShipProfileOnline>()) profile->displayAccountId = (i * 7919) % 61000 + 18000;
    DemoServerShips::LogIn(*conn, name);
    ships[i] = ship;
    if (i % 10 == 0) co_await engine::NextFrame();
  }

  co_await engine::WaitSecondsRealtime(10);
  T("logged_in", ShipCount);

  // Ship 1, not the hero, is put forward as leader of the first guild, and the other fleet's first
  // ship for the second. The second is not tried if the first fails, and either failure ends the
  // run.
  const GuildData* g300 = MakeGuild(accs[1], ships[1].Get(), "Three Hundred", TagA);
  const GuildData* gAta = g300 ? MakeGuild(accs[PerFleet], ships[PerFleet].Get(), "Atalar", TagB) : nullptr;
  if (!g300 || !gAta) co_return;
  g300Id = g300->guildId, g300Name = g300->guildName, g300Tag = g300->guildTag;
  gAtaId = gAta->guildId, gAtaName = gAta->guildName, gAtaTag = gAta->guildTag;
  for (int j = 0; j < ShipCount; ++j) Arm(j);

  const int islandId = util::ParseInt(ServerLogger::Fixture("island 3")).value_or(IslandId);
  auto* islands = IslandManager::Instance();
  if (mode == WarMode::Island && islands) {
    islands->ServerSetOwnerForLoadTest(islandId, gAtaId, gAtaTag);
    islands->ResetIslandSlotData(islandId);
    islands->ServerSetIslandTowerTier(islandId, 0, true);
    // The towers are read only after this pause, and the manager is looked up again because frames
    // have passed.
    co_await engine::WaitSecondsRealtime(3);
    islands = IslandManager::Instance();
    if (islands)
      if (auto it = islands->spawnedTowers.find(islandId); it != islands->spawnedTowers.end()) towers = it->second;
    DropFallenTowers();
  }
  T("towers", fmt::format("{} mode={}", towers.size(), modeText));

  MapBox bounds{};
  if (auto* grid = MapGridLayout::Instance()) bounds = grid->GetMapBounds(ArenaMap, ArenaLayer);
  const Vec2 lo{bounds.min().x, bounds.min().y}, hi{bounds.max().x, bounds.max().y};
  if (mode == WarMode::Island) {
    const IslandRuntime* runtime = islands ? islands->FindIslandRuntime(islandId) : nullptr;
    if (!runtime) {
      T("error", "no island on the arena");
      co_return;
    }
    f.isl = Pos(runtime->gameObject());
    const Vec2 centre{bounds.center.x, bounds.center.y};
    const Vec2 to = centre - f.isl;
    // f.dir points from the island toward the map's centre: an island at (30, 0) with the centre
    // at (0, 0) gives (-1, 0). Less than one unit apart there is no clear direction, so (0, -1) is
    // used.
    f.dir = to.Magnitude() < 1 ? Vec2{0, -1} : to.Normalized();
  } else {
    f.isl = WorldBlocker::GetNearestWater({lo.x + (hi.x - lo.x) * 0.72f, lo.y + (hi.y - lo.y) * 0.30f});
    f.dir = {1, 0};
  }
  ServerLogger::ClearCreaturesNear(ArenaMap, ArenaLayer, {f.isl, f.isl + Scaled(f.dir, 12)}, kClearRadius);
  for (int j = 1; j < ShipCount; ++j) {
    home[j] = Slot(mode, j, f);
    ServerLogger::Place(ships[j].Get(), home[j], ArenaMap, ArenaLayer, IsFleet300(j) ? -f.dir : f.dir);
  }
  T("layout", fmt::format("island={} dir={} bounds={}..{}", VecText(f.isl), VecText(f.dir), VecText(lo), VecText(hi)));
  co_await engine::WaitSecondsRealtime(3);

  if (engine::GameObject* h = ships[0].Get())
    if (auto* profile = h->GetComponent<PlayerShipProfileOnline>()) profile->playerName = std::string(kHeroName);
  // The hero shares ship 4's slot, and the 0.4 sideways keeps the two off the same point. It is
  // placed last because its arrival starts the film; t0 is read right after, with no wait between,
  // so the two clocks begin together.
  home[0] = Slot(mode, 4, f);
  ServerLogger::Place(ships[0].Get(), home[0] + Scaled(f.Perp(), 0.4), ArenaMap, ArenaLayer, -f.dir);
  t0 = Real();
  T("t0", "ok");
  co_await Battle();
}

// Chooses where ship j heads next; the caller then shifts the point to water. u is no longer than
// 1, so a factor on it is a largest distance. Before the assault, and in the other modes
// throughout, MoveTarget decides.
Vec2 IslandWarRun::Target(int j, double c, Vec2 u, bool assaulted) {
  if (mode != WarMode::Island || !assaulted) return MoveTarget(mode, j, c, home[j], u, f);
  if (IsFleet300(j)) {
    if (towers.empty()) return f.isl + Scaled(f.dir, 7) + Scaled(u, 9);
    // Index modulo the standing towers shares out the ships: with 4 towers ship 6 heads for tower
    // 2, and the shares shift as towers fall. The aim is a ring starting 3 units out, not the
    // tower itself.
    const IslandTowerIdentity* t = towers[static_cast<size_t>(j) % towers.size()].Get();
    const Vec2 unit = u.SqrMagnitude() > 1e-8f ? u.Normalized() : Vec2{1, 0};
    return (t ? Pos(t->gameObject()) : f.isl) + Scaled(unit, 3 + 4.5 * rng.Sample());
  }
  // The other fleet closes in on a living ship of fleet 300, drawn afresh at each call, or gathers
  // 8 units out from the island when none is left.
  const int p = Pick(true);
  const Vec2 at = p >= 0 && ships[p] ? Pos(*ships[p].Get()) : f.isl + Scaled(f.dir, 8);
  return at + Scaled(u, 5);
}

engine::Routine IslandWarRun::Battle() {
  const SinkPlan plan = SinksOf(mode);
  const int islandId = util::ParseInt(ServerLogger::Fixture("island 3")).value_or(IslandId);
  // Each beat sets its next time from the current c, not from when it was due, so after a slow
  // frame it runs once and does not catch up.
  double nextGuild = 0, nextHeal = 0, nextOrder = 0.8, nextJiggle = 0, nextAtaSink = SinkStartAt, next300Sink = 10;
  const double towerStep = TowerStep(static_cast<int>(towers.size()));
  double nextTower = TowersStartAt + towerStep;
  std::vector<double> nextMoveAt(ShipCount, 0);
  int moveCursor = 0, sunkAta = 0, sunk300 = 0;
  bool assaulted = false;
  const size_t towerIdx = 0;
  auto& random = world().random();

  for (double c = Now(); c < BattleEnd; c = Now()) {
    if (c >= nextGuild) {
      nextGuild = c + 2;
      HeroUpkeep();
    }
    if (c >= nextHeal) {
      nextHeal = c + 0.5;
      for (int i = 0; i < ShipCount; ++i) {
        if (!Alive(i)) continue;
        auto* stats = ships[i]->GetComponent<PlayerStatsOnline>();
        const int max = stats->maxHp.Value();
        // With a maximum of 1000, a ship at 349 goes back to 800. Ordinary fire can sink a ship
        // only by taking over a third of its hit points between two passes, so the losses largely
        // follow the schedule below.
        if (stats->currentHp.Value() < max * 35 / 100) stats->currentHp = max * 80 / 100;
      }
    }
    if (c >= 0.8 && c < EndCardAt && c >= nextOrder) {
      nextOrder = c + 0.7;
      for (int i = 0; i < ShipCount; ++i) {
        if (!Alive(i)) continue;
        auto* combat = ships[i]->GetComponent<PlayerCombatOnline>();
        if (!combat || combat->IsAutoAttacking()) continue;
        DropFallenTowers();
        if (assaulted && IsFleet300(i) && i % 2 == 0 && !towers.empty()) {
          IslandTowerIdentity* t = towers[rng.Next(static_cast<int32_t>(towers.size()))].Get();
          if (t) combat->ServerStartAutoAttack(&t->gameObject(), false);
          continue;
        }
        const int target = Pick(!IsFleet300(i));
        if (target >= 0) combat->ServerStartAutoAttack(ships[target].Get(), false);
      }
    }
    if (c >= nextJiggle) {
      nextJiggle = c + 0.03;
      // Four ships get a turn per beat, so 100 ships take 25 beats, at least 0.75 seconds. A ship
      // whose own pause has not run out lets its turn go by.
      for (int n = 0; n < 4; ++n) {
        moveCursor = (moveCursor + 1) % ShipCount;
        const int j = moveCursor;
        if (!Alive(j) || c < nextMoveAt[j]) continue;
        nextMoveAt[j] = c + 1 + 1.6 * rng.Sample();
        Vec2 u;
        // Points outside the unit circle are drawn again, so the corners of the square do not skew
        // the directions: (0.9, 0.9) has a squared length of 1.62 and is rejected.
        do u = {random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)};
        while (u.SqrMagnitude() > 1);
        DropFallenTowers();
        const Vec2 p = WorldBlocker::GetNearestWater(Target(j, c, u, assaulted));
        if (auto* mover = ships[j]->GetComponent<ShipMovement>()) mover->MoveToWorld({p.x, p.y, 0}, false);
      }
    }
    if (mode == WarMode::Island && !assaulted && c >= AssaultAt) {
      assaulted = true;
      // Clears the pauses, so ships take up their assault targets on their next turn.
      std::fill(nextMoveAt.begin(), nextMoveAt.end(), 0.0);
      T("assault", c);
    }
    if (c >= nextAtaSink && c < CaptureAt && sunkAta < plan.ataMax) {
      // The next time is set before the draw, so a beat that finds no victim or no killer is used
      // up but not counted against the maximum.
      nextAtaSink = c + plan.ataInterval;
      const int victim = Pick(false), killer = Pick(true);
      if (victim >= 0 && killer >= 0) {
        Sink(victim, killer);
        ++sunkAta;
      }
    }
    if (c >= next300Sink && c < CaptureAt && sunk300 < plan.a300Max) {
      next300Sink = c + plan.a300Interval;
      int victim = Pick(true);
      // This schedule spares the hero: a draw of 0 is repeated once, and if it comes up again the
      // beat passes without a loss.
      if (victim == 0) victim = Pick(true);
      const int killer = Pick(false);
      if (victim > 0 && killer >= 0) {
        Sink(victim, killer);
        ++sunk300;
      }
    }
    if (c >= nextTower && towerIdx < towers.size()) {
      nextTower = c + towerStep;
      DropFallenTowers();
      if (!towers.empty()) {
        IslandTowerIdentity* t = towers.front().Get();
        // The attacking guild is credited with the tower's full hit points before the blow lands,
        // so the credit is already there when the tower falls. The clean-up just above is why t
        // needs no null test.
        if (auto* islands = IslandManager::Instance()) islands->ServerAddDamage(islandId, g300Id, t->maxHp.Value());
        t->ServerTakeDamage(t->currentHp.Value() + 1, ships[0].Get());
        T("tower_down", static_cast<int>(towers.size()) - 1);
      }
    }
    co_await engine::NextFrame();
  }
  auto* islands = IslandManager::Instance();
  T("done", fmt::format("sunkAta={} sunk300={} owner={}", sunkAta, sunk300, islands ? islands->GetOwnerTag(islandId) : ""));
}

}  // namespace

engine::Routine ServerLogger::IslandWarServer() {
  // SetUp and Battle both work on this object across many frames. The routine owns it and waits
  // for SetUp, which in turn waits for Battle, so it outlives both.
  auto run = std::make_unique<IslandWarRun>(*this);
  co_await run->SetUp();
}

}  // namespace tdw
