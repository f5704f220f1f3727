// The bot's measuring probes: the lattice distance and the summary formats as rules, and the
// movement test, the movement observation, the crowd and the effect probes on bot worlds
// started through the module list against a "-loadtest" server on the real "Player" template.
#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "game/bot/BotRig.h"
#include "game/panels/bot/BotProbes.h"
#include "game/panels/bot/CrowdMoveProbe.h"
#include "game/panels/bot/FxProbeBot.h"
#include "game/panels/bot/MoveObserveProbe.h"
#include "game/panels/bot/MoveTestProbe.h"
#include "game/combat/CombatVisualSpawner.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/combat/view/ProjectileVisual.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/load_test/FxProbe.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "render/Graphics.h"

namespace tdw {
namespace {

using test::BotRig;
using engine::Vec2;

// Bot number n plays on account kBotAccount + n, so the rig's bot "4" is found on the server as
// ServerPlayer(kBotAccount + 4).
constexpr int kBotAccount = LoadTestMode::BotAccountBase;

TEST(BotProbeRules, OffLineIsTheDistanceFromTheNearestLatticeLine) {
  struct Case {
    Vec2 p;
    float expected;
  };
  const float half = 0.5f * IsoSeaGrid::E1.Magnitude();  // half the spacing of parallel lines
  // A point's two coordinates along the diagonals each have a distance to the nearest whole
  // number, and the smaller one counts. (0.3, 0.1) has the coordinates 0.8 and 0.4, so 0.2 and 0.4
  // away from a line: 0.2 times the length of E1, about 0.071.
  for (const Case& c : std::vector<Case>{
           {{0, 0}, 0},                   // a node
           {{0.25f, 0.25f}, 0},           // the next node along E1
           {{0.1f, 0.1f}, 0},             // on a line between two nodes
           {{-0.3f, 0.3f}, 0},            // on a line of the other family
           {{0.25f, 0}, half},            // a cell's centre: both coordinates at one half
           {{0.3f, 0.1f}, 0.2f * IsoSeaGrid::E1.Magnitude()},
           {{10.25f, -3.0f}, half},       // far from the origin, a centre again
       })
    EXPECT_NEAR(OffLine(c.p), c.expected, 1e-5f) << c.p.x << "," << c.p.y;
  // The expectations above scale with E1 and would still hold if the lattice changed its size.
  // This line pins the absolute spacing.
  EXPECT_NEAR(half, 0.177f, 0.001f);
}

// The table fits (count - 1) * q with the fraction cut off: 10 values at 0.95 give 8.55, so index
// 8, and 2 values at 0.99 give 0.99, so index 0 and not the larger value. An empty list must give
// 0 as well, although count - 1 would wrap around in an unsigned type.
TEST(BotProbeRules, PercentilesTakeTheTruncatedIndex) {
  struct Case {
    size_t count;
    double q;
    size_t index;
  };
  for (const Case& c : std::vector<Case>{{1, 0.95, 0}, {10, 0.95, 8}, {20, 0.95, 18}, {100, 0.99, 98}, {101, 0.99, 99},
                                         {2, 0.99, 0}, {0, 0.95, 0}})
    EXPECT_EQ(MoveObserveProbe::PercentileIndex(c.count, c.q), c.index) << c.count << " " << c.q;
}

TEST(BotProbeRules, ObservationSummaryLines) {
  MoveObserveProbe::Stats none;
  MoveObserveProbe::RunValues empty;
  EXPECT_EQ(MoveObserveProbe::Summary(false, 12.4, 0, none, none, empty),
            "mode=grid rtt_ms=12 seconds=0\n"
            "players: ships=0 moving_frames=0 off_line_max=0.0000 off_frames=0 back_jumps=0 big_jumps=0 spr_bad=0 "
            "lag_max=0.000\n"
            "npcs: ships=0 moving_frames=0 off_line_max=0.0000 off_frames=0 back_jumps=0 big_jumps=0 spr_bad=0 "
            "lag_max=0.000\n")
      << "no frame sampled: no frame line";

  MoveObserveProbe::Stats p;
  p.ships = 3;
  p.movingFrames = 40;
  p.offMax = 0.0123f;
  p.lagMax = 0.5f;
  MoveObserveProbe::RunValues run;
  // Worked through: the sum 130 over 4 frames is 32.50 ms, and 1000 / 32.5 rounds to 31 fps.
  // Sorted they are 10, 20, 40, 60; both percentiles cut to index 2 (2.85 and 2.97), hence 40. Two
  // frames exceed 33 ms and one exceeds 50. visibleSum 8 over 4 frames is 2.0, and 30 shots and 15
  // pop-ups over 30 s give 1.0 and 0.5.
  run.frameMs = {60, 10, 40, 20};
  run.visibleSum = 8;
  run.legacyPerf = true;
  run.shots = 30;
  run.popups = 15;
  const std::string text = MoveObserveProbe::Summary(true, 0, 30, p, none, run);
  EXPECT_NE(text.find("mode=legacy rtt_ms=0 seconds=30\n"), std::string::npos) << text;
  EXPECT_NE(text.find("players: ships=3 moving_frames=40 off_line_max=0.0123 off_frames=0 back_jumps=0 big_jumps=0 "
                      "spr_bad=0 lag_max=0.500\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("frames: count=4 avg_ms=32.50 avg_fps=31 p95_ms=40.00 p99_ms=40.00 max_ms=60.0 over33ms=2 "
                      "over50ms=1 gc0=0 visible_players_avg=2.0 legacyperf=True shots_per_s=1.0 popups_per_s=0.5\n"),
            std::string::npos)
      << text;
}

TEST(BotProbeRules, InLoopProbeRows) {
  const std::vector<std::string> ids{"q_first", "q,odd"};
  const std::vector<BotProbes::QuestRowText> rows{{"Sink, then sail", "Lv 3"}, {}};
  // Commas inside quest ids and titles become semicolons, because the rows are split at every
  // comma with no quoting. A row without texts shows "?" for both parts instead of vanishing, so
  // the number of brackets still equals the number of rows.
  EXPECT_EQ(BotProbes::QuestPanelRow(4, ids, rows), "quest_panel,lvl4,active=q_first q;odd rows=[Sink; then sail | Lv 3] [? | ?] ");
  EXPECT_EQ(BotProbes::QuestPanelRow(1, {}, {}), "quest_panel,lvl1,active= rows=") << "a window without rows";
  BotProbes::RankIconState icon;
  // A default icon state must read as no object, disabled, sprite "none" and inactive; this is the
  // row for a player whose icon is not found.
  EXPECT_EQ(BotProbes::RankProbeRow(-1, icon), "rank_probe,-1,icon_obj=False enabled=False sprite=none active=False");
  icon = {true, true, false, "rank_7"};
  EXPECT_EQ(BotProbes::RankProbeRow(7, icon), "rank_probe,7,icon_obj=True enabled=True sprite=rank_7 active=False");
  EXPECT_EQ(BotProbes::ClientSpeedRow(12.345, 0, 3.25f, 0.5f, 1.1f, 1), "clientspeed,12.3,0.000,formula=3.250 flat=0.5 speedMul=1.1 timed=1");
}

// ---- world runs ----

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
    out.push_back(line.substr(start, comma - start));
  // The rest after the last comma is a cell too, even when it is empty: "a,b," gives three cells
  // and an empty line gives one. The result therefore has one cell more than the line has commas,
  // and cell 0 exists for any input.
  out.push_back(line.substr(start));
  return out;
}

// Null until the bot has its own player in the world, which lets the tests use it as a condition
// to wait for while the login is still running.
engine::GameObject* LocalShip(engine::World& w) {
  auto* me = BotRig::Me(w);
  return me ? me->Owner() : nullptr;
}

// Null both without a ship and with a ship that lacks the component. Callers that dereference the
// result at once must have waited for it before.
template <class T> T* OnLocalShip(engine::World& w) {
  auto* ship = LocalShip(w);
  return ship ? ship->GetComponent<T>() : nullptr;
}

// Server: puts the ship on `map` at its centre plus `offset`, past novice protection.
void PlaceOnMap(engine::World& server, engine::GameObject* ship, Vec2 offset, int map = 3) {
  // The map layout and the water lookup are reached through static calls that name no world, so
  // the server's world has to be the current one for the whole placement.
  engine::World::Scope scope(server);
  ship->GetComponent<MapLocationOnline>()->ServerSetMap(map, 1);
  const auto c = MapGridLayout::Instance()->GetMapBounds(map, 1).center;
  // The offset may fall on land, so the ship goes to the nearest water instead. Two ships can
  // therefore end up at a slightly different distance than their offsets say.
  const Vec2 at = WorldBlocker::GetNearestWater({c.x + offset.x, c.y + offset.y});
  ship->GetComponent<ShipMovement>()->ServerClearTargetPosition({at.x, at.y, 0});
  ship->GetComponent<PlayerLevelOnline>()->currentLevel = PlayerLevelOnline::NoviceMaxLevel + 1;
}

TEST(BotProbeWorld, MovementTestRunsItsSixteenStepsWritesItsFilesAndQuits) {
  // A rig built without an argument has its server running already. The tests that pass false
  // start the server themselves, to give it their own switches, or do without one.
  BotRig rig;
  auto& w = rig.AddBot("1", {"-movetest", "-movetestdelay", "1"});
  ASSERT_TRUE(rig.StepUntil([&] { return OnLocalShip<MoveTestProbe>(w) != nullptr; }, 60)) << "the probe on the ship";
  auto* probe = OnLocalShip<MoveTestProbe>(w);
  EXPECT_EQ(probe->startDelay, 1);
  EXPECT_EQ(probe->botIndex, 1);
  const auto csv = rig.out() / MoveTestProbe::CsvName(1);
  ASSERT_TRUE(rig.StepUntil([&] { return std::filesystem::exists(csv); }, 40)) << "the first step's file";
  auto lines = BotRig::Lines(csv);
  // The file appears with its header and the first step together, and later grows by one row as
  // each step ends. Reading it in the middle of the run proves that the rows are not all written
  // at the end.
  ASSERT_EQ(lines.size(), 2u) << "header and the first step";
  EXPECT_EQ(lines[0], MoveTestProbe::CsvHeader);
  EXPECT_EQ(Split(lines[1])[0], "east");
  ASSERT_TRUE(rig.StepUntil([&] { return BotRig::Lines(csv).size() >= 3; }, 40)) << "the second step";
  EXPECT_EQ(BotRig::Lines(csv).size(), 3u) << "one more row per step";

  ASSERT_TRUE(rig.StepUntil([&] { return std::filesystem::exists(rig.out() / MoveTestProbe::DoneName(1)); }, 600));
  lines = BotRig::Lines(csv);
  // The header and sixteen steps. Row i belongs to Steps[i - 1], so the loop checks the order as
  // well as the names.
  ASSERT_EQ(lines.size(), 17u);
  for (size_t i = 1; i < lines.size(); ++i) {
    const auto cells = Split(lines[i]);
    ASSERT_EQ(cells.size(), 18u) << lines[i];
    EXPECT_EQ(cells[0], MoveTestProbe::Steps[i - 1].name);
  }
  // Finds a step's row by name and returns an empty list for an unknown one. The callers index
  // into the result directly, so a name used below must be one of MoveTestProbe::Steps; the loop
  // above has just matched the rows with that table.
  const auto row = [&](std::string_view name) {
    for (size_t i = 1; i < lines.size(); ++i)
      if (Split(lines[i])[0] == name) return Split(lines[i]);
    return std::vector<std::string>{};
  };
  EXPECT_GT(std::stod(row("east")[2]), 0) << "the ship started after the click";
  EXPECT_GT(std::stoi(row("east")[13]), 0) << "moving frames";
  // Cell 11 holds how long the step took, in seconds. A short hop must end through the ship
  // standing still and not through the time limit, while the two steps with a second click cannot
  // be shorter than the delay before that click.
  EXPECT_LT(std::stod(row("short_hop")[11]), 5) << "the still test ends a short hop long before 25 s";
  EXPECT_GE(std::stod(row("reclick_mid")[11]), 0.7) << "never before its reclick";
  EXPECT_GE(std::stod(row("reverse_mid")[11]), 0.9) << "never before its reclick";
  const std::string summary = BotRig::Read(rig.out() / MoveTestProbe::SummaryName(1));
  EXPECT_TRUE(std::regex_search(summary, std::regex(R"(^rtt_ms=\d+ worst: click_ms=\d+ off_line=[\d.]+ srv_off=[\d.]+ )"
                                                    R"(lead=[\d.]+ end_srv=[\d.]+ settle=[\d.]+ back_jumps=\d+ )"
                                                    R"(big_jumps=\d+ moving_frames=\d+ spr_bad=\d+ srvdir_bad=\d+ )"
                                                    R"(route_confirmed=\d+ route_changed=\d+\n$)")))
      << summary;
  EXPECT_EQ(BotRig::Read(rig.out() / MoveTestProbe::DoneName(1)), "done");
  rig.StepSeconds(1.2);
  EXPECT_TRUE(w.QuitRequested()) << "the bot quits a second after its files";

  // A click on land goes to the nearest water: that point is the one the end is measured to.
  engine::World::Scope scope(w);
  const auto here = LocalShip(w)->transform().position();
  std::optional<Vec2> land;
  // Searches outwards in rings one unit apart, with 36 directions of 0.1745 rad (10 degrees) each,
  // and stops at the first blocked point. Both loop conditions test land, so the hit nearest to
  // the ship, to within a ring, is kept.
  for (float r = 1; r < 120 && !land; r += 1)
    for (int a = 0; a < 36 && !land; ++a) {
      const Vec2 p{here.x + r * std::cos(a * 0.1745f), here.y + r * std::sin(a * 0.1745f)};
      if (WorldBlocker::IsBlocked(p)) land = p;
    }
  ASSERT_TRUE(land) << "land near the ship";
  probe->Click(*land);
  EXPECT_TRUE(WorldBlocker::IsWater(probe->lastClickTarget));
  EXPECT_EQ(probe->lastClickTarget, WorldBlocker::GetNearestWater(*land));
}

TEST(BotProbeWorld, ObservationOfACrowdAndTheCrowdItWatches) {
  BotRig rig;
  auto& watcher = rig.AddBot("4", {"-moveobserve", "-observeseconds", "30"});
  std::vector<engine::World*> crowd;
  for (const char* n : {"1", "2", "3"}) crowd.push_back(&rig.AddBot(n, {"-crowdmove", "-crowdradius", "4"}));
  // Waits for both sides: the probes on the clients' ships and the ships on the server. PlaceOnMap
  // uses the server's ships without a null check, so the placement must not begin earlier.
  ASSERT_TRUE(rig.StepUntil([&] {
    if (!OnLocalShip<MoveObserveProbe>(watcher)) return false;
    for (auto* c : crowd)
      if (!OnLocalShip<CrowdMoveProbe>(*c)) return false;
    for (int i = 1; i <= 4; ++i)
      if (!rig.ServerPlayer(kBotAccount + i)) return false;
    return true;
  }, 60));
  // All on one map, a few units apart, so the watcher's client shows the three.
  PlaceOnMap(*rig.server(), rig.ServerPlayer(kBotAccount + 4), {0, 0}, 2);
  for (int i = 1; i <= 3; ++i) PlaceOnMap(*rig.server(), rig.ServerPlayer(kBotAccount + i), {3.0f * i, 2.0f}, 2);

  for (auto* c : crowd) {
    EXPECT_EQ(c->targetFrameRate(), CrowdMoveProbe::FrameRate);
    EXPECT_EQ(render::Graphics::VsyncWish(*c), false);
  }
  ASSERT_TRUE(rig.StepUntil([&] { return OnLocalShip<CrowdMoveProbe>(*crowd[0])->clicks() >= 3; }, 30));
  {
    // Every target is water; a point on land becomes its nearest water; radius 0 clicks home.
    auto& c = *crowd[0];
    engine::World::Scope scope(c);
    auto* wander = OnLocalShip<CrowdMoveProbe>(c);
    EXPECT_TRUE(WorldBlocker::IsWater(wander->lastTarget()));
    // A single pick could land on water by chance, so many picks around the home point are
    // checked.
    for (int i = 0; i < 200; ++i) {
      const Vec2 t = wander->PickTarget(wander->home());
      ASSERT_TRUE(WorldBlocker::IsWater(t)) << t.x << "," << t.y;
    }
    const float radius = wander->radius;
    wander->radius = 0;
    EXPECT_EQ(wander->PickTarget(wander->home()), WorldBlocker::GetNearestWater(wander->home()));
    // The radius is put back because this bot goes on wandering: the summary read below still
    // expects three ships that moved.
    wander->radius = radius;
  }

  // The watcher's sample: a ship seen first gives no sample but counts; a teleport of more
  // than 1.5 units is neither a big nor a backward jump and starts the direction afresh.
  ASSERT_TRUE(rig.StepUntil([&] { return OnLocalShip<MoveObserveProbe>(watcher)->players.ships >= 3; }, 20));
  {
    engine::World::Scope scope(watcher);
    auto* probe = OnLocalShip<MoveObserveProbe>(watcher);
    // A reference into the probe's own map, so that track shows what Sample writes to it. The copy
    // named before has to be a real copy for the opposite reason: it keeps the counters from
    // before the call.
    auto& [netId, track] = *probe->tracks.begin();
    auto* identity = net::NetworkClient::For(watcher).FindSpawned(netId);
    ASSERT_NE(identity, nullptr);
    const auto before = probe->players;
    auto p = identity->Owner()->transform().position();
    // Moves only the watcher's view of the ship, by about 4.1 units and so well past the limit of
    // 1.5. Sample is then called by hand, with no rig step between, so that nothing but this jump
    // can change the counters.
    identity->Owner()->transform().SetPosition({p.x + 4, p.y + 1, 0});
    probe->Sample(1.0f / 30);
    EXPECT_EQ(probe->players.bigJumps, before.bigJumps);
    EXPECT_EQ(probe->players.backJumps, before.backJumps);
    // With the direction cleared, the next ordinary step has nothing to be compared with and
    // cannot be taken for a step backward after the teleport.
    EXPECT_EQ(track.prevDir, (Vec2{0, 0}));
  }

  const auto summaryFile = rig.out() / MoveObserveProbe::SummaryName(4);
  // The wait is for the done file and not for the summary, which is read straight afterwards and
  // must be complete by then.
  ASSERT_TRUE(rig.StepUntil([&] { return std::filesystem::exists(rig.out() / MoveObserveProbe::DoneName(4)); }, 60));
  const auto lines = BotRig::Lines(summaryFile);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(mode=grid rtt_ms=\d+ seconds=30)"))) << lines[0];
  const std::regex stats(R"((players|npcs): ships=(\d+) moving_frames=(\d+) off_line_max=[\d.]+ off_frames=\d+ )"
                         R"(back_jumps=\d+ big_jumps=\d+ spr_bad=\d+ lag_max=[\d.]+)");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(lines[1], m, stats)) << lines[1];
  EXPECT_EQ(m[1], "players");
  EXPECT_EQ(m[2], "3") << "the three wandering bots";
  EXPECT_GT(std::stoi(m[3]), 0) << "they moved";
  EXPECT_TRUE(std::regex_match(lines[2], stats)) << lines[2];
  EXPECT_TRUE(std::regex_match(
      lines[3], std::regex(R"(frames: count=\d+ avg_ms=[\d.]+ avg_fps=\d+ p95_ms=[\d.]+ p99_ms=[\d.]+ max_ms=[\d.]+ )"
                           R"(over33ms=\d+ over50ms=\d+ gc0=0 visible_players_avg=[\d.]+ legacyperf=False )"
                           R"(shots_per_s=[\d.]+ popups_per_s=[\d.]+)")))
      << lines[3];
  rig.StepSeconds(1.2);
  EXPECT_TRUE(watcher.QuitRequested());
  for (auto* c : crowd) EXPECT_FALSE(c->QuitRequested()) << "the crowd wanders on";
  for (const auto& e : std::filesystem::directory_iterator(rig.out()))
    EXPECT_EQ(e.path().filename().string().find("crowd"), std::string::npos) << "the crowd writes no file";
}

TEST(BotProbeWorld, ObservationWithTheLegacySwitchesAndNobodyInSight) {
  BotRig rig;
  // "-LegacyPerf" is written here in mixed case and in small letters in the fight test below; both
  // spellings must switch it on. The frame line is still expected with no ship in sight, since
  // frames are counted whether or not anyone is visible.
  auto& watcher = rig.AddBot("5", {"-moveobserve", "-observeseconds", "1", "-legacyfollow", "-LegacyPerf"});
  ASSERT_TRUE(rig.StepUntil([&] { return std::filesystem::exists(rig.out() / MoveObserveProbe::DoneName(5)); }, 60));
  const auto lines = BotRig::Lines(rig.out() / MoveObserveProbe::SummaryName(5));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(lines[0].starts_with("mode=legacy ")) << lines[0];
  EXPECT_EQ(lines[1], "players: ships=0 moving_frames=0 off_line_max=0.0000 off_frames=0 back_jumps=0 big_jumps=0 "
                      "spr_bad=0 lag_max=0.000");
  EXPECT_EQ(lines[2], "npcs: ships=0 moving_frames=0 off_line_max=0.0000 off_frames=0 back_jumps=0 big_jumps=0 "
                      "spr_bad=0 lag_max=0.000");
  EXPECT_NE(lines[3].find(" legacyperf=True "), std::string::npos) << lines[3];
  (void)watcher;
}

// Two "-fxprobe" bots in a fight on a "-loadtest -fxprobe" server, with and without the legacy
// performance switch on every world: both ends count what the fight sent and showed.
struct FxRun {
  // Extra switches for each of the three worlds, put behind the ones RunFight sets itself.
  std::vector<std::string> server, shooterBot, otherBot;
  std::string shotSound;  // the client call that carries the shooter's fire sound
  // Switches nothing on: it selects which results are expected and must agree with the three lists
  // above.
  bool legacy;
};

// Starts one fight from the server's side and then reads the probe files of both ends. The bots
// are kept idle for 600 s, longer than the whole run, so that they do not act on their own. The
// function returns void because the fatal assertions need that, and they leave only this function.
void RunFight(const FxRun& run) {
  BotRig rig(false);
  auto serverArgs = run.server;
  serverArgs.insert(serverArgs.begin(), "-fxprobe");
  rig.StartServer(serverArgs);
  auto shooterArgs = run.shooterBot;
  shooterArgs.insert(shooterArgs.begin(), {"-fxprobe", "-idletest", "-idleseconds", "600"});
  auto otherArgs = run.otherBot;
  otherArgs.insert(otherArgs.begin(), {"-fxprobe", "-idletest", "-idleseconds", "600"});
  auto& a = rig.AddBot("1", shooterArgs);
  auto& b = rig.AddBot("2", otherArgs);
  ASSERT_TRUE(rig.StepUntil([&] { return BotRig::Me(a) && BotRig::Me(b) && rig.ServerPlayer(kBotAccount + 1) &&
                                         rig.ServerPlayer(kBotAccount + 2); }, 60));
  rig.StepSeconds(4);  // the login's staggered load
  engine::GameObject* sa = rig.ServerPlayer(kBotAccount + 1);
  engine::GameObject* sb = rig.ServerPlayer(kBotAccount + 2);
  PlaceOnMap(*rig.server(), sa, {0, 0});
  PlaceOnMap(*rig.server(), sb, {4, 0});
  {
    engine::World::Scope scope(*rig.server());
    auto* cannons = sa->GetComponent<PlayerCannonInventoryOnline>();
    // The cannons must lie in the depot before they can be equipped; without any, the auto attack
    // below would have nothing to fire.
    ASSERT_TRUE(cannons->ServerAddCannonToDepot("cannon_bronze", 3));
    cannons->ServerEquipCannon("cannon_bronze", 3);
  }
  rig.StepSeconds(2);
  {
    engine::World::Scope scope(*rig.server());
    sa->GetComponent<PlayerCombatOnline>()->ServerStartAutoAttack(sb, false);
  }
  // With a block written every 5 s, twelve seconds are long enough for at least two blocks, which
  // the order check needs.
  rig.StepSeconds(12);

  // Server: running totals per message in first-seen order, a block every 5 s.
  const auto serverLines = BotRig::Lines(rig.out().parent_path() / "server_out" / FxProbe::FileName);
  ASSERT_GT(serverLines.size(), 2u);
  EXPECT_EQ(serverLines[0], FxProbe::Header);
  std::map<std::string, std::pair<int64_t, int64_t>> last;
  std::vector<std::string> firstBlock, lastBlock;
  std::string blockTime;
  for (size_t i = 1; i < serverLines.size(); ++i) {
    const auto c = Split(serverLines[i]);
    ASSERT_EQ(c.size(), 5u) << serverLines[i];
    EXPECT_EQ(c[1], run.legacy ? "1" : "0");
    // A new time cell starts a new block. With the blocks {A, B} and {A, B, C}, the first row
    // finds lastBlock empty and keeps nothing; the change to the second block stores {A, B} as
    // firstBlock. The final block stays in lastBlock when the loop ends.
    if (c[0] != blockTime) {
      blockTime = c[0];
      if (firstBlock.empty() && !lastBlock.empty()) firstBlock = lastBlock;
      lastBlock.clear();
    }
    lastBlock.push_back(c[2]);
    // A message seen for the first time enters the map with zeros, so its first total is compared
    // with 0. The references then write the new totals back into the map.
    auto& [count, bytes] = last[c[2]];
    EXPECT_GE(std::stoll(c[3]), count) << "running totals: " << serverLines[i];
    count = std::stoll(c[3]);
    bytes = std::stoll(c[4]);
  }
  ASSERT_FALSE(firstBlock.empty()) << "at least two writes";
  // The first block only has to match the beginning of the last one: messages first sent later may
  // follow behind, but none may move ahead.
  EXPECT_TRUE(std::equal(firstBlock.begin(), firstBlock.end(), lastBlock.begin())) << "first-seen order kept";
  ASSERT_TRUE(last.contains("CombatFxMessage"));
  const auto [fxCount, fxBytes] = last["CombatFxMessage"];
  EXPECT_GT(fxCount, 0);
  EXPECT_EQ(fxBytes % fxCount, 0) << "same-size shots, bytes once per recipient";
  // The combat component's own calls, by name.
  std::set<std::string> combatCalls;
  // The names come from the component's own list of remote calls, so the checks below follow when
  // a call is added or renamed. The server's rows carry them behind "Rpc:", four characters that
  // are cut off before the comparison; the bots' rows have the bare names.
  for (size_t i = 0; i < sa->GetComponent<PlayerCombatOnline>()->RemoteCount(); ++i)
    combatCalls.insert(sa->GetComponent<PlayerCombatOnline>()->RemoteAt(i).name);
  EXPECT_TRUE(last.contains("Rpc:" + run.shotSound)) << "the fire sound's call";
  EXPECT_TRUE(last.contains("Rpc:RpcDamagePopup") || last.contains("Rpc:TargetDamagePopupForVictim"));
  EXPECT_TRUE(std::any_of(last.begin(), last.end(), [&](const auto& e) {
    return e.first.rfind("Rpc:", 0) == 0 && !combatCalls.contains(e.first.substr(4));
  })) << "calls of other components are reported too";

  // Bots: combat visual messages, projectile activations, pop-ups and the combat calls by name.
  for (auto [n, world] : {std::pair{1, &a}, std::pair{2, &b}}) {
    const auto lines = BotRig::Lines(rig.out() / FxProbeBot::FileName(n));
    ASSERT_GT(lines.size(), 1u);
    EXPECT_EQ(lines[0], FxProbeBot::Header);
    const auto c = Split(lines.back());
    ASSERT_EQ(c.size(), 6u) << lines.back();
    EXPECT_EQ(c[1], run.legacy ? "1" : "0");
    EXPECT_GT(std::stoi(c[2]), 0) << "bot " << n << " combat visual messages";
    EXPECT_GT(std::stoi(c[3]), 0) << "bot " << n << " projectiles shown: the spawner still got the messages";
    // The sixth cell lists "name=count" pairs with blanks between them, which is why it survives
    // the split at commas as one cell.
    std::istringstream pairs(c[5]);
    for (std::string pair; pairs >> pair;)
      EXPECT_TRUE(combatCalls.contains(pair.substr(0, pair.find('=')))) << "only the combat components' calls: " << pair;
    engine::World::Scope scope(*world);
    // The file holds the count of its last write and the world may have rented more since, so the
    // row may be lower than the rent count but never higher.
    EXPECT_LE(std::stoull(c[3]), ProjectileVisual::RentCount()) << "bot " << n << " a projectile counts once per use";
    // Compares the visuals that exist with the flights counted. If 20 shots are served by 5 pooled
    // visuals, 5 is below 20; on the legacy path each shot makes its own, so there are at least as
    // many as were counted.
    const size_t made = ProjectileVisual::All().size();
    if (run.legacy) EXPECT_GE(made, static_cast<size_t>(std::stoi(c[3]))) << "a new visual per shot";
    else EXPECT_LT(made, static_cast<size_t>(std::stoi(c[3]))) << "pooled visuals are used again";
  }
  const auto shooterCells = Split(BotRig::Lines(rig.out() / FxProbeBot::FileName(1)).back());
  EXPECT_NE(shooterCells[5].find(run.shotSound + "="), std::string::npos) << shooterCells[5];
}

TEST(BotProbeWorld, EffectProbeCountsAFightOnBothEnds) {
  RunFight({{}, {}, {}, "TargetPlayFireSound", false});
}

TEST(BotProbeWorld, EffectProbeCountsTheLegacyPathOfTheSameFight) {
  // The switch goes to all three worlds, since each world's own rows are checked for the legacy
  // mark.
  RunFight({{"-legacyperf"}, {"-legacyperf"}, {"-legacyperf"}, "RpcPlayFireSound", true});
}

}  // namespace
}  // namespace tdw

namespace tdw {
namespace {

// The in-loop probes on the real game scene: quest window and rank icon rows every 2 s, speed
// samples at least 0.5 s apart, none beside a movement probe.
TEST(BotProbeWorld, InLoopProbesWriteTheirRows) {
  BotRig rig;
  auto& quest = rig.AddBot("6", {"-questtest", "-speedsample"});
  auto& rank = rig.AddBot("7", {"-rankprobe"});
  auto& crowd = rig.AddBot("8", {"-crowdmove", "-speedsample"});
  ASSERT_TRUE(rig.StepUntil([&] { return BotRig::Me(quest) && BotRig::Me(rank) && BotRig::Me(crowd); }, 60));
  rig.StepSeconds(7);
  const auto questRows = BotRig::Lines(rig.out() / LoadTestMode::Bot::EventLogName(6));
  const auto rankRows = BotRig::Lines(rig.out() / LoadTestMode::Bot::EventLogName(7));
  const int quests = BotRig::CountPrefix(questRows, "quest_panel,");
  // Seven seconds hold three or four rows at one every 2 s. The upper limit leaves room for one
  // more from the time before all three bots were logged in.
  EXPECT_GE(quests, 3) << "every 2 s";
  EXPECT_LE(quests, 5) << "every 2 s";
  const int ranks = BotRig::CountPrefix(rankRows, "rank_probe,");
  EXPECT_GE(ranks, 3);
  EXPECT_LE(ranks, 5);
  for (const auto& l : questRows)
    if (l.rfind("quest_panel,", 0) == 0) {
      EXPECT_TRUE(std::regex_match(l, std::regex(R"(quest_panel,lvl\d+,active=[^,]* rows=[^,]*)"))) << l;
    }
  for (const auto& l : rankRows)
    if (l.rfind("rank_probe,", 0) == 0) {
      EXPECT_TRUE(std::regex_match(
          l, std::regex(R"(rank_probe,-?\d+,icon_obj=(True|False) enabled=(True|False) sprite=\S+ active=(True|False))")))
          << l;
    }

  // The ship at rest: measured 0.000 beside the mover's own speed.
  float formula = 0;
  {
    engine::World::Scope scope(quest);
    formula = OnLocalShip<ShipMovement>(quest)->GetCurrentMoveSpeed();
  }
  // The mover's speed must be above zero, or the measured 0.000 below would not show that the ship
  // is at rest.
  ASSERT_GT(formula, 0);
  double previous = -1;
  std::vector<std::string> speedRows;
  for (const auto& l : questRows)
    if (l.rfind("clientspeed,", 0) == 0) speedRows.push_back(l);
  // Seven seconds allow about fourteen samples. Ten are demanded and only the last six are
  // checked, so at least the first four, which may hold the placement, are left out.
  ASSERT_GE(speedRows.size(), 10u);
  // The first samples still hold the ship's placement at its login; it has stood since.
  for (size_t i = speedRows.size() - 6; i < speedRows.size(); ++i) {
    const std::string& l = speedRows[i];
    const auto c = Split(l);
    ASSERT_EQ(c.size(), 4u) << l;
    const double t = std::stod(c[1]);
    if (previous >= 0) {
      // The times are written with one decimal, and 0.5 taken from two such numbers can come out a
      // hair smaller. 0.45 absorbs that, while a gap of 0.4 still fails.
      EXPECT_GE(t - previous, 0.45) << "at least 0.5 s apart: " << l;
    }
    previous = t;
    EXPECT_EQ(c[2], "0.000") << l;
    EXPECT_EQ(c[3].substr(0, c[3].find(' ')), fmt::format("formula={:.3f}", formula)) << l;
  }
  EXPECT_EQ(BotRig::CountPrefix(BotRig::Lines(rig.out() / LoadTestMode::Bot::EventLogName(8)), "clientspeed,"), 0)
      << "a movement probe ends the frame before the sample";
}

}  // namespace
}  // namespace tdw

namespace tdw {
namespace {

// Past 20000 remembered projectiles only the destroyed ones are forgotten: a visual still
// shown keeps its record, so it is not counted a second time for the same flight.
TEST(BotProbeWorld, EffectProbeForgetsOnlyDestroyedProjectiles) {
  BotRig rig(false);
  auto& w = rig.AddBot("9", {"-fxprobe", "-idletest"}, false);
  auto* bot = BotRig::BotOf(w);
  rig.Step();
  engine::World::Scope s(w);
  // There is no server to log in to, so a bare identity takes the place of the bot's player. It is
  // kept over scene changes, and one FrameStep by hand is what makes the bot add its probe.
  auto* me = w.CreateObject("me")->AddComponent<net::NetworkIdentity>();
  w.DontDestroyOnLoad(me->Owner());
  bot->FrameStep(me, 1);
  auto* probe = bot->GetComponent<FxProbeBot>();
  ASSERT_NE(probe, nullptr) << "the bot puts the probe on its own object";
  std::vector<ProjectileVisual*> shown;
  // Counting up to and including the limit makes one visual more than the limit, so the next scans
  // have to clean up their records.
  for (size_t i = 0; i <= FxProbeBot::ProjectileMapLimit; ++i) shown.push_back(ProjectileVisual::Rent({0, 0, 0}));
  probe->ScanProjectiles();
  ASSERT_EQ(probe->counts().projectileSpawnsSeen, static_cast<int64_t>(shown.size()));
  for (int i = 0; i < 10; ++i) w.Destroy(&shown[i]->gameObject());
  // The step lets the ten destructions take effect before the probe looks again.
  w.Step(rig.dt);
  probe->ScanProjectiles();
  EXPECT_EQ(probe->counts().projectileSpawnsSeen, static_cast<int64_t>(shown.size())) << "no flight counted twice";
  EXPECT_EQ(probe->projectilesRemembered(), shown.size() - 10) << "the destroyed ones are forgotten";
  // A pooled visual that flies again counts once more.
  shown.back()->Release();
  // This scan sees the visual put away, so its next flight can be told from the last one. The
  // assertion after it makes sure that the pool hands out the very same visual; a different one
  // would be counted as new and prove nothing.
  probe->ScanProjectiles();
  ASSERT_EQ(ProjectileVisual::Rent({0, 0, 0}), shown.back());
  probe->ScanProjectiles();
  EXPECT_EQ(probe->counts().projectileSpawnsSeen, static_cast<int64_t>(shown.size()) + 1);
}

}  // namespace
}  // namespace tdw

namespace tdw {
namespace {

// The bot counts the combat visual messages through a reconnect: the client registers the
// spawner's handler again each time it connects, which must not end the counting.
TEST(BotProbeWorld, EffectProbeKeepsCountingAfterTheBotReconnects) {
  test::BotRig rig(false);
  rig.StartServer({"-fxprobe"});
  auto& bot = rig.AddBot("1", {"-fxprobe", "-idletest", "-idleseconds", "600"});
  ASSERT_TRUE(rig.StepUntil([&] { return test::BotRig::Me(bot) && rig.ServerPlayer(kBotAccount + 1); }, 60));
  // Looks the probe up afresh on every call, so no pointer is held across the reconnect. It gives
  // null until the bot's object and the probe on it exist.
  auto probe = [&]() -> FxProbeBot* {
    engine::World::Scope scope(bot);
    auto* harness = bot.Find(ServerLogger::ObjectName);
    return harness ? harness->GetComponent<FxProbeBot>() : nullptr;
  };
  ASSERT_TRUE(rig.StepUntil([&] { return probe() != nullptr; }, 30));

  rig.StopServer();
  // The old player must be gone from the client before the new server starts. Otherwise the wait
  // for the return could be met by the player of the lost connection.
  ASSERT_TRUE(rig.StepUntil([&] { return test::BotRig::Me(bot) == nullptr; }, 30)) << "the bot saw the server go";
  rig.StartServer({"-fxprobe"});
  ASSERT_TRUE(rig.StepUntil([&] { return test::BotRig::Me(bot) && rig.ServerPlayer(kBotAccount + 1); }, 120))
      << "the bot came back";
  // Nobody has fired so far, so the count starts from zero and the two shots below can be checked
  // as exactly 1 and 2.
  ASSERT_EQ(probe()->counts().fxMsgs, 0);

  auto shoot = [&] {
    engine::World::Scope scope(*rig.server());
    auto* spawner = CombatVisualSpawner::Instance();
    ASSERT_NE(spawner, nullptr);
    // Sends one shot straight through the spawner, without a shooter or a fight, so that each call
    // stands for a single message.
    spawner->ServerPlayProjectileToTarget(nullptr, {0, 0, 0}, 0, {2, 0, 0}, "ammo_iron", 0.5f, 1, 1, 0);
  };
  shoot();
  // Compares for equality: a message that is lost leaves the count at 0, and one counted twice
  // takes it past 1. Either way the wait runs out.
  EXPECT_TRUE(rig.StepUntil([&] { return probe()->counts().fxMsgs == 1; }, 10)) << probe()->counts().fxMsgs;
  shoot();
  EXPECT_TRUE(rig.StepUntil([&] { return probe()->counts().fxMsgs == 2; }, 10)) << probe()->counts().fxMsgs;
}

}  // namespace
}  // namespace tdw
