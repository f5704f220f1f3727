// The world-event runs of the load-test server: the Champions glitters, the Freedom roaming
// ships with their shared rewards and the Marduk roaming ships' hourly rounds.
#include "game/load_test/EventScenarioRuns.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/admin_console/AdminConsoleActions.h"
#include "game/events/ChampionsLeagueEventManager.h"
#include "game/events/RoamingShipEventManager.h"
#include "game/events/ServerEventSwitches.h"
#include "game/items/GlitterPickupOnline.h"
#include "game/items/GlitterSpawnerOnline.h"
#include "game/items/LootTables.h"
#include "game/load_test/LoadTestMode.h"
#include "game/load_test/ServerLogger.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcPatrolController.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "util/DateFormat.h"
#include "util/NumberFormat.h"
#include "util/Rounding.h"

namespace tdw {

namespace {

using engine::WaitSecondsRealtime;
constexpr const char* kActor = "loadtest";

// Runs name their bots by number and turn it into an account here: bot 3 is the base plus 3, and
// the Freedom run's second bot is simply the next account.
int BotAccount(int bot) { return LoadTestMode::BotAccountBase + bot; }

// Distances and map bounds in these runs are flat, so the z of the position is dropped.
engine::Vec2 Plane(const engine::GameObject& g) {
  const engine::Vec3 p = g.transform().position();
  return {p.x, p.y};
}

std::pair<int, int> MapOf(const engine::GameObject& g) {
  auto* loc = g.GetComponent<MapLocationOnline>();
  return loc ? std::pair{loc->mapNumber.Value(), loc->mapLayer.Value()} : std::pair{0, 0};
}

std::string MapText(std::pair<int, int> map) { return fmt::format("{}/{}", map.first, map.second); }

// The blank goes in front of a part and only once there is text, so "1/1" and "3/2" give "1/1 3/2"
// and an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : " ") + p;
  return out;
}

// Without a grid layout the centre is the origin, and the caller teleports there all the same.
engine::Vec2 MapCentre(int mapNumber, int mapLayer) {
  auto* layout = MapGridLayout::Instance();
  if (!layout) return {};
  const auto box = layout->GetMapBounds(mapNumber, mapLayer);
  return {box.center.x, box.center.y};
}

// A refused teleport is only logged. The run goes on, and its later rows show the effect of the
// bot not having moved.
void Teleport(int accountId, engine::Vec2 at, int mapNumber, int mapLayer) {
  auto result = AdminConsoleOps::Teleport(accountId, at.x, at.y, mapNumber, mapLayer, kActor);
  if (!result.ok) engine::Log::Warning("[LoadTest] teleport of {}: {}", accountId, result.messageEn);
}

// The player's hit points raised to at least `floor` and filled.
void Harden(engine::GameObject& player, int32_t floor) {
  auto* stats = player.GetComponent<PlayerStatsOnline>();
  if (!stats) return;
  // The maximum is raised before the fill below, which copies it. A player already above the floor
  // keeps its own maximum and is just healed to it.
  if (stats->maxHp.Value() < floor) stats->maxHp = floor;
  stats->currentHp = stats->maxHp.Value();
}

// A missing player or wallet counts as 0. The rows print differences of two readings, so a bot
// lost between them shows as a negative gain and not as a crash.
int64_t Pearls(engine::GameObject* player) {
  auto* wallet = player ? player->GetComponent<PlayerWalletOnline>() : nullptr;
  return wallet ? wallet->pearl.Value() : 0;
}

int64_t Gold(engine::GameObject* player) {
  auto* wallet = player ? player->GetComponent<PlayerWalletOnline>() : nullptr;
  return wallet ? wallet->gold.Value() : 0;
}

// The manager of the scene whose save key is exactly `key`; the last one when several match.
RoamingShipEventManager* RoamingManager(engine::World& world, std::string_view key) {
  RoamingShipEventManager* found = nullptr;
  for (auto* m : world.FindObjectsOfType<RoamingShipEventManager>(true))
    if (m->saveKey == key) found = m;
  return found;
}

// A copy of the manager's live ships, as objects.
std::vector<NpcIdentityOnline*> LiveOf(RoamingShipEventManager& manager) {
  // Handles whose ship is gone are skipped, so the size is the number of ships that still resolve.
  // The pointers are bare: a caller that waits between uses has to keep handles instead, as the
  // Marduk run does.
  std::vector<NpcIdentityOnline*> out;
  for (const auto& h : manager.LiveShips())
    if (auto* npc = h.Get()) out.push_back(npc);
  return out;
}

// The water nearest to the ship's position moved by `offset`.
engine::Vec2 WaterBeside(const engine::GameObject& g, engine::Vec2 offset) {
  const engine::Vec2 p = Plane(g);
  return WorldBlocker::GetNearestWater({p.x + offset.x, p.y + offset.y});
}

// A dedicated server draws nothing; the rows name what it knows of the look instead: a
// glitter's first animation frame (its kind when it has none), a ship's template.
std::string GlitterSprite(const GlitterPickupOnline& g) {
  // A glitter without a definition has neither frames nor a kind to name, hence the dash.
  if (!g.definition) return "-";
  return g.definition->animationFrames.empty() ? g.definition->glitterId : g.definition->animationFrames.front();
}

std::string ShipSprite(const engine::GameObject* ship) {
  auto* identity = ship ? ship->GetComponent<net::NetworkIdentity>() : nullptr;
  return identity && !identity->prefabId().empty() ? identity->prefabId() : std::string("-");
}

// --- the Champions glitters ---

constexpr const char* kChampionsKey = ChampionsLeagueEventManager::EventKey;

int ChampionGlittersOn(engine::World& world, int mapNumber, int mapLayer) {
  int n = 0;
  for (auto* g : GlitterPickupOnline::ServerLive(world)) {
    if (!g || !g->definition || g->definition->glitterId != ChampionsLeagueEventManager::GlitterId) continue;
    // Without this test a glitter lacking a location would be compared as map 0/0.
    if (!g->gameObject().GetComponent<MapLocationOnline>()) continue;
    if (MapOf(g->gameObject()) == std::pair{mapNumber, mapLayer}) ++n;
  }
  return n;
}

// Looks on layer 1 of the map only, which is where the run's pickups take place. Returns null when
// no champion glitter with a definition and a location is there.
GlitterPickupOnline* NearestChampionGlitter(engine::World& world, int mapNumber, engine::Vec2 from) {
  GlitterPickupOnline* best = nullptr;
  double bestDistance = 0;
  for (auto* g : GlitterPickupOnline::ServerLive(world)) {
    if (!g || !g->definition || g->definition->glitterId != ChampionsLeagueEventManager::GlitterId) continue;
    if (!g->gameObject().GetComponent<MapLocationOnline>() || MapOf(g->gameObject()) != std::pair{mapNumber, 1}) continue;
    const engine::Vec2 p = Plane(g->gameObject());
    const double d = std::hypot(double{p.x} - from.x, double{p.y} - from.y);
    // The first match is taken whatever its distance, because bestDistance starts at 0 and nothing
    // could be nearer than that. At equal distances the earlier one stays.
    if (!best || d < bestDistance) {
      best = g;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace

// Takes the event through off, on, one pickup on each of two maps and off again, then puts back
// the state it was found in. Each check writes a PASS or FAIL row and the run goes on after a
// failure, so SUMMARY carries the full number of fails.
engine::Routine ChampGlitterServerTest(ServerLogger& logger, RunArgs args) {
  engine::World& world = logger.world();
  ReportWriter w = ServerLogger::OpenReport(args.report);
  const int account = BotAccount(args.bot);
  int fails = 0;
  auto check = [&](std::string_view key, bool ok, const std::string& detail) {
    ServerLogger::T(w, std::string(ok ? "PASS " : "FAIL ") + std::string(key), detail);
    if (!ok) ++fails;
  };

  std::vector<engine::GameObject*> found;
  // The list is a named local of the routine, so it outlives the suspended wait below whatever
  // that wait keeps of it.
  std::vector<int> accounts{account};
  co_await logger.WaitForBots(w, accounts, found);
  if (found.empty()) co_return;
  co_await WaitSecondsRealtime(6);

  auto* manager = ChampionsLeagueEventManager::Instance();
  if (!manager) {
    ServerLogger::T(w, "error", "no ChampionsLeagueEventManager");
    co_return;
  }
  // Remembered before the first switch, so that the end of the run can turn the event back on if
  // it was on.
  const bool wasActive = manager->eventActive.Value();
  // The player is looked up again at each use, since its object can go away during any of the
  // waits. The result may be null.
  auto bot = [&]() { return ServerLogger::FindPlayer(account); };
  if (auto* b = bot())
    if (auto* stats = b->GetComponent<PlayerStatsOnline>()) stats->adminGodMode = true;

  int spawners = 0;
  for (auto* s : world.FindObjectsOfType<GlitterSpawnerOnline>(true))
    if (s->eventKey == kChampionsKey) ++spawners;
  // Exactly one passes: a missing spawner and a doubled one both fail the row.
  check("spawner_in_scene", spawners == 1,
        fmt::format("champions glitter spawners={} wasActive={}", spawners, util::ToText(wasActive)));

  // The first count is meant for the event being off, so a running event is stopped and its
  // glitters get a second to disappear.
  if (wasActive) {
    manager->ServerSetActive(false);
    co_await WaitSecondsRealtime(1);
  }
  // The bot is moved to 13/1 before the off count, so the counts before and after switching on are
  // taken with the bot in the same place.
  Teleport(account, MapCentre(13, 1), 13, 1);
  co_await WaitSecondsRealtime(3);
  const int offCount = ChampionGlittersOn(world, 13, 1);
  check("off_none_on_13", offCount == 0, fmt::format("live champion glitters on 13/1 while event OFF = {}", offCount));

  manager->ServerSetActive(true);
  co_await WaitSecondsRealtime(4);
  const int on13 = ChampionGlittersOn(world, 13, 1);
  check("on_spawns_13", on13 > 0, fmt::format("live champion glitters near player on 13/1 = {}", on13));

  const std::vector<int> pickMaps{13, 1};
  // Map 13 comes first because the bot is already there from the checks above. Map 1 needs its own
  // teleport, and with it its own spawn check.
  for (int map : pickMaps) {
    if (map == 1) {
      Teleport(account, MapCentre(1, 1), 1, 1);
      co_await WaitSecondsRealtime(4);
      const int on1 = ChampionGlittersOn(world, 1, 1);
      check("on_spawns_1", on1 > 0, fmt::format("live champion glitters near player on 1/1 = {}", on1));
    }
    // A missing bot leaves the target null too, so the branch below covers both cases and the
    // player can be used freely after it.
    engine::GameObject* player = bot();
    GlitterPickupOnline* target = player ? NearestChampionGlitter(world, map, Plane(*player)) : nullptr;
    const std::string key = fmt::format("pickup_{}", map);
    if (!target) {
      check(key, false, fmt::format("no champion glitter to pick on {}/1", map));
      continue;
    }
    auto* playerIdentity = player->GetComponent<net::NetworkIdentity>();
    // The glitter may be destroyed while the loop waits, so the callback resolves a handle each
    // time and compares what that yields.
    engine::Handle<GlitterPickupOnline> targetHandle(target);
    bool collected = false;
    // Subscribed before the teleport, so a pickup at the moment of arrival is not missed. Both
    // sides must match: another player taking this glitter, or the bot touching a different one,
    // does not set the flag.
    const uint64_t sub = GlitterPickupOnline::SubscribeServerCollected(
        world, [&collected, targetHandle, playerIdentity](GlitterPickupOnline& g, net::NetworkIdentity& who) {
          if (&g == targetHandle.Get() && &who == playerIdentity) collected = true;
        });
    const int64_t goldBefore = Gold(player), pearlBefore = Pearls(player);
    // Name, sprite and position are copied now, because the glitter may no longer exist when the
    // row is written.
    const std::string name = target->definition->displayName;
    const std::string sprite = GlitterSprite(*target);
    const engine::Vec2 at = Plane(target->gameObject());
    Teleport(account, at, map, 1);
    // Polls every quarter second for at most 8 seconds of unscaled time. On a timeout the flag
    // stays false and the row fails, with whatever the wallet gained.
    const double teleported = world.time().unscaledTime;
    while (!collected && world.time().unscaledTime - teleported < 8) co_await WaitSecondsRealtime(0.25);
    // The callback writes to a flag that lives only for this pass of the loop, so it has to be
    // removed before the pass ends.
    GlitterPickupOnline::UnsubscribeServerCollected(world, sub);
    // Leaves the reward half a second to reach the wallet before the second reading.
    co_await WaitSecondsRealtime(0.5);
    player = bot();
    check(key, collected,
          fmt::format("name={} sprite={} gold +{} pearl +{}", name, sprite, Gold(player) - goldBefore,
                      Pearls(player) - pearlBefore));
  }

  // Both maps are counted after this, since the event put glitters on both.
  manager->ServerSetActive(false);
  co_await WaitSecondsRealtime(2);
  const int after1 = ChampionGlittersOn(world, 1, 1), after13 = ChampionGlittersOn(world, 13, 1);
  check("off_removed", after1 == 0 && after13 == 0, fmt::format("after OFF: 1/1={} 13/1={}", after1, after13));

  // Done before the summary, whose restoredActive value is read from the manager and so shows the
  // state the run leaves behind.
  if (wasActive) manager->ServerSetActive(true);
  if (auto* b = bot())
    if (auto* stats = b->GetComponent<PlayerStatsOnline>()) stats->adminGodMode = false;
  ServerLogger::T(w, "SUMMARY",
                  fmt::format("fails={} restoredActive={}", fails, util::ToText(manager->eventActive.Value())));
  ServerLogger::T(w, "done", true);
}

// --- the Freedom roaming ships ---

engine::Routine FreedomServerTest(ServerLogger& logger, RunArgs args) {
  // Needs two bots with consecutive numbers. One ship is halted, sailed in four directions and
  // sunk by both bots in unequal shares. A second ship is only scratched before a new round is
  // started, which shows what becomes of survivors and of damage that did not sink them.
  engine::World& world = logger.world();
  ReportWriter w = ServerLogger::OpenReport(args.report);
  const int accountA = BotAccount(args.bot), accountB = BotAccount(args.bot + 1);
  std::vector<engine::GameObject*> found;
  std::vector<int> accounts{accountA, accountB};
  co_await logger.WaitForBots(w, accounts, found);
  if (found.empty()) co_return;
  co_await WaitSecondsRealtime(8);

  auto* manager = RoamingManager(world, "freedom");
  if (!manager) {
    ServerLogger::T(w, "error", "FreedomEventManager missing");
    co_return;
  }
  auto ships = LiveOf(*manager);
  std::vector<std::string> maps;
  std::set<std::string> distinct;
  bool inRange = true;
  // Fewer distinct maps than ships means that two ships share a map. One ship off maps 1 to 8, or
  // on a layer other than 1 and 2, makes inRange false for good; with no ships at all it stays
  // true.
  for (auto* s : ships) {
    const auto map = MapOf(s->gameObject());
    maps.push_back(MapText(map));
    distinct.insert(maps.back());
    inRange = inRange && map.first >= 1 && map.first <= 8 && (map.second == 1 || map.second == 2);
  }
  ServerLogger::T(w, "1_startup_round",
                  fmt::format("ships={} distinct_maps={} maps={} in_1-8={} name={} hp={} registered={}", ships.size(),
                              distinct.size(), Joined(maps), util::ToText(inRange),
                              ships.empty() ? std::string("-") : ships[0]->npcName.Value(),
                              ships.empty() ? std::string("-") : std::to_string(ships[0]->maxHp.Value()),
                              util::ToText(ServerLogger::PrefabNamed(ServerLogger::Fixture("Freedom")) != nullptr)));
  using namespace std::chrono;
  // A fixed day makes the schedule row independent of when the run happens. The time after 23:59
  // is printed with its day, so that a step over midnight into the 4th can be seen.
  const util::SysTime day = sys_days{year{2026} / 10 / 3};
  ServerLogger::T(w, "1_schedule",
                  fmt::format("next after 03:10 = {} | after 23:59 = {} | interval={}h count={}",
                              util::FormatUtc(manager->NextRoundUtc(day + 3h + 10min), "HH:mm"),
                              util::FormatUtc(manager->NextRoundUtc(day + 23h + 59min), "dd HH:mm"),
                              manager->intervalHours, manager->shipCount));
  // One ship is sunk and another has to be left over for the next-round row.
  if (ships.size() < 2) {
    ServerLogger::T(w, "error", "not enough ships");
    co_return;
  }

  // This ship sinks during the run, so from here on it is reached through a handle that is tested
  // after each wait. Its reward is read now for the same reason.
  engine::Handle<NpcIdentityOnline> ship(ships[0]);
  // The pearls the template gives the ship, shared by damage at its sinking.
  const int64_t reward = ships[0]->rewardPearl;
  auto botA = [&]() { return ServerLogger::FindPlayer(accountA); };
  auto botB = [&]() { return ServerLogger::FindPlayer(accountB); };
  // The patrol would give the ship courses of its own and upset the headings ordered below.
  if (auto* patrol = ship->GetComponent<NpcPatrolController>()) patrol->StopAllRoutines();
  const auto shipMap = MapOf(ship->gameObject());
  // Bot A goes to water down and to the left of the ship, and bot B 2 units further left.
  const engine::Vec2 water = WaterBeside(ship->gameObject(), {-7, -5});
  Teleport(accountA, water, shipMap.first, shipMap.second);
  Teleport(accountB, {water.x - 2, water.y}, shipMap.first, shipMap.second);
  // The high floor keeps the bots afloat beside a hostile ship until they have dealt their damage.
  if (auto* a = botA()) Harden(*a, 2000000);
  if (auto* b = botB()) Harden(*b, 2000000);
  co_await WaitSecondsRealtime(6);

  // The heading is an offset from where the ship is now, moved to the nearest water, so close to
  // land the course can differ from the heading's name. Does nothing once the ship is gone.
  auto sail = [&](engine::Vec2 heading) {
    if (auto* s = ship.Get())
      if (auto* mover = s->GetComponent<ShipMovement>()) {
        const engine::Vec2 to = WaterBeside(s->gameObject(), heading);
        mover->MoveToWorld({to.x, to.y, 0}, false);
      }
  };
  // The four offsets add up to zero: a ship that completes each leg over open water ends where it
  // began, and so stays near the bots.
  const std::vector<std::pair<engine::Vec2, std::string>> headings{
      {{6, 4}, "up-right"}, {{-6, 4}, "up-left"}, {{-6, -4}, "down-left"}, {{6, -4}, "down-right"}};
  for (const auto& [heading, name] : headings) {
    sail(heading);
    co_await WaitSecondsRealtime(4);
    ServerLogger::T(w, "2_heading_" + name, "sprite=" + ShipSprite(ship.Get() ? &ship->gameObject() : nullptr));
  }

  if (auto* s = ship.Get()) {
    if (auto* mover = s->GetComponent<ShipMovement>()) mover->StopNow();
    // 65% of the maximum, so a full ship of 1000 hit points takes 650 and keeps 350, the 35% in
    // the row's name. It is credited to bot A.
    const int share = static_cast<int>(util::RoundHalfEven(static_cast<float>(s->maxHp.Value()) * 0.65f));
    s->ServerTakeDamage(share, botA());
  }
  co_await WaitSecondsRealtime(1.5);
  sail({6, 4});
  co_await WaitSecondsRealtime(4);
  ServerLogger::T(w, "2_damaged_35pct",
                  ship.Get() ? fmt::format("sprite={} hp={}/{}", ShipSprite(&ship->gameObject()), ship->currentHp.Value(),
                                           ship->maxHp.Value())
                             : std::string("sprite=- hp=-"));
  co_await WaitSecondsRealtime(4);

  // Read directly before the last hit, so that the differences below hold the sinking's reward and
  // not earlier income.
  const int64_t pearlA = Pearls(botA()), pearlB = Pearls(botB());
  // The hit equals what is left, which makes the other 35% bot B's. With a reward of 1000 pearls
  // the row should show about 650 for A and 350 for B.
  if (auto* s = ship.Get()) s->ServerTakeDamage(s->currentHp.Value(), botB());
  co_await WaitSecondsRealtime(1.5);
  ServerLogger::T(w, "3_sunk_shared_reward",
                  fmt::format("A_pearl+{} B_pearl+{} (prefab {}, A 65% B 35% of damage) live_ships={}",
                              Pearls(botA()) - pearlA, Pearls(botB()) - pearlB, reward, LiveOf(*manager).size()));

  const auto remaining = LiveOf(*manager);
  // A tenth of the maximum by integer division, from bot B alone: the ship survives, and B is the
  // one player who has a share in it.
  if (!remaining.empty()) remaining[0]->ServerTakeDamage(remaining[0]->maxHp.Value() / 10, botB());
  // Taken after the hit and before the round starts, so the gain in row 4 is what arrives across
  // the change of rounds.
  const int64_t partialBefore = Pearls(botB());
  // The survivors are remembered by net id, because their objects may be gone once the new round
  // has started.
  std::vector<uint32_t> noted;
  for (auto* s : remaining)
    if (auto* id = s->GetComponent<net::NetworkIdentity>()) noted.push_back(id->netId());

  const auto fresh = manager->ServerStartRound("test-next-round");
  co_await WaitSecondsRealtime(1);
  // Fetched after the wait and used without another one. An old id still in this table is a ship
  // that the new round failed to clear away, so `left` should be 0.
  const auto& spawned = net::NetworkServer::For(world).spawned();
  int left = 0;
  for (uint32_t id : noted) left += spawned.count(id) ? 1 : 0;
  std::vector<std::string> freshMaps;
  std::set<std::string> freshDistinct;
  for (const auto& m : fresh) {
    freshMaps.push_back(MapText(m));
    freshDistinct.insert(freshMaps.back());
  }
  // The expected partial reward is cut to a whole number: a reward of 355 gives 35.
  ServerLogger::T(w, "4_next_round",
                  fmt::format("old_survivors_left={} (expected 0) B_partial_pearl+{} (10% damage -> ~{}) new={} "
                              "distinct={} maps={} live={}",
                              left, Pearls(botB()) - partialBefore, reward / 10, fresh.size(), freshDistinct.size(),
                              Joined(freshMaps), LiveOf(*manager).size()));
  ServerLogger::T(w, "done", true);
}

// --- the Marduk roaming ships ---

std::string MardukCensus(engine::World& world, const std::string& shipName) {
  int count = 0;
  std::string list;
  // Walks the server's spawned objects and not the manager's own list, so a duplicate that the
  // manager has lost track of would still be counted. With the server inactive the result is "0
  // live: ".
  auto& server = net::NetworkServer::For(world);
  if (server.active())
    for (const auto& [netId, identity] : server.spawned()) {
      if (!identity || identity->gameObject().Destroyed()) continue;
      auto* npc = identity->gameObject().GetComponent<NpcIdentityOnline>();
      // The name has to match exactly. A ship at 0 hit points may still be spawned while it sinks
      // and is left out.
      if (!npc || npc->npcName.Value() != shipName || npc->currentHp.Value() < 1) continue;
      ++count;
      list += fmt::format("{}(hp {}) ", MapText(MapOf(npc->gameObject())), npc->currentHp.Value());
    }
  // Each entry ends in a blank and the last one is cut off, as in "2 live: 8/1(hp 500) 8/2(hp
  // 400)".
  if (!list.empty()) list.pop_back();
  return fmt::format("{} live: {}", count, list);
}

// Compares two forced rounds: one with the ships alive, which should add nothing, and one after
// the ship on 8/1 is sunk, which should refill that map alone. An event that is switched off ends
// the run early with "done", as that is a valid state and not an error.
engine::Routine MardukServerTest(ServerLogger& logger, RunArgs args) {
  engine::World& world = logger.world();
  ReportWriter w = ServerLogger::OpenReport(args.report);
  const int account = BotAccount(args.bot);
  const std::string shipName = ServerLogger::Fixture("Marduk");
  // Takes a new census at each call, so each row shows the ships of that moment.
  auto live = [&] { return MardukCensus(world, shipName); };
  ServerLogger::T(w, "switches", ServerEventSwitches::LastReport());

  // Running out of time does not end the run here: the rows on the server's start do not need the
  // bot and are written without it.
  const double deadline = world.time().unscaledTime + ServerLogger::BotWaitSeconds;
  while (!ServerLogger::FindPlayer(account) && world.time().unscaledTime < deadline) co_await engine::NextFrame();
  co_await WaitSecondsRealtime(5);

  auto* manager = RoamingManager(world, "marduk");
  if (!manager) {
    ServerLogger::T(w, "error", "MardukEventManager missing");
    co_return;
  }
  // One reading serves both the next round and the printed time, so the two agree even at the turn
  // of an hour.
  const util::SysTime now = world.utc().Now();
  ServerLogger::T(w, "1_at_server_start",
                  fmt::format("eventActive={} {} | next_round_utc={} now_utc={}",
                              util::ToText(manager->eventActive.Value()), live(),
                              util::FormatUtc(manager->NextRoundUtc(now), "HH:mm"), util::FormatUtc(now, "HH:mm")));
  if (!manager->eventActive.Value()) {
    ServerLogger::T(w, "done", true);
    co_return;
  }
  // The rows below need the bot's ship beside a Marduk ship: without the bot the run ends
  // here, as every other run does.
  engine::GameObject* bot = ServerLogger::FindPlayer(account);
  if (!bot) {
    ServerLogger::T(w, "error", "bot never joined");
    co_return;
  }

  // The bare pointers are used only up to the next wait; the handles made from them serve the
  // movement rows after it.
  const auto ships = LiveOf(*manager);
  std::vector<engine::Handle<NpcIdentityOnline>> copy(ships.begin(), ships.end());
  if (!ships.empty()) {
    const auto map = MapOf(ships[0]->gameObject());
    // The bot is set 12 units to the right of the first ship, on that ship's map, and then given
    // enough hit points to outlast the 15 seconds beside it.
    Teleport(account, WaterBeside(ships[0]->gameObject(), {12, 0}), map.first, map.second);
    Harden(*bot, 50000000);
    co_await WaitSecondsRealtime(2);
  }
  // Kept in step with `copy`: a ship already gone gets a zero entry so that index i means the same
  // ship in both. That entry goes unused, as gone ships are skipped below.
  std::vector<engine::Vec2> noted;
  for (const auto& h : copy) noted.push_back(h.Get() ? Plane(h->gameObject()) : engine::Vec2{});
  // Reads 0 when the bot is gone, so a bot that sank or left shows as having lost all it had.
  auto hp = [&]() -> int64_t {
    auto* b = ServerLogger::FindPlayer(account);
    auto* stats = b ? b->GetComponent<PlayerStatsOnline>() : nullptr;
    return stats ? stats->currentHp.Value() : 0;
  };
  const int64_t hpBefore = hp();
  co_await WaitSecondsRealtime(15);
  ServerLogger::T(w, "2_bot_next_to_first_marduk",
                  fmt::format("bot_hp_lost={} (Marduk attacks a nearby player?)", hpBefore - hp()));
  for (size_t i = 0; i < copy.size(); ++i) {
    auto* s = copy[i].Get();
    if (!s) continue;
    const auto map = MapOf(s->gameObject());
    const engine::Vec2 p = Plane(s->gameObject());
    // The straight line between two positions 15 seconds apart, not the path sailed: 3 across and
    // 4 up prints 5.0u, and a ship that circled back prints close to 0.
    const double moved = std::hypot(double{p.x} - noted[i].x, double{p.y} - noted[i].y);
    bool inside = false;
    // Without a layout the answer stays false.
    if (auto* layout = MapGridLayout::Instance()) inside = layout->GetMapBounds(map.first, map.second).Contains2D(p);
    ServerLogger::T(w, fmt::format("2_moves_{}_{}", map.first, map.second),
                    fmt::format("moved={}u inside_its_map={}", util::ToText(moved, "F1"), util::ToText(inside)));
  }

  // Starts a round at once instead of waiting for the hour. Both ships are alive, so the census
  // should be the same as before.
  manager->ServerStartRound("test: next hour, both alive");
  co_await WaitSecondsRealtime(1);
  ServerLogger::T(w, "3_next_hour_both_alive", live() + " (expected still 2, no duplicates)");

  NpcIdentityOnline* on81 = nullptr;
  for (auto* s : LiveOf(*manager))
    if (MapOf(s->gameObject()) == std::pair{8, 1}) on81 = s;
  // One more than the ship has left, so that the hit sinks it, and with no attacker given, so that
  // no bot is credited.
  if (on81) on81->ServerTakeDamage(on81->currentHp.Value() + 1, nullptr);
  co_await WaitSecondsRealtime(2);
  ServerLogger::T(w, "4_after_8_1_sunk", live());

  // Now just 8/1 is empty. The hit points in the census help to tell the kept ship on 8/2 from a
  // new one.
  manager->ServerStartRound("test: next hour, 8/1 empty");
  co_await WaitSecondsRealtime(1);
  ServerLogger::T(w, "5_next_hour", live() + " (expected 2: a new one on 8/1, the old one on 8/2 kept)");
  ServerLogger::T(w, "done", true);
}

}  // namespace tdw
