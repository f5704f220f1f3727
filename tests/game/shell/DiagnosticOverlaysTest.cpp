// The developer overlays: dormant in a normal client start; created directly, the frame-rate
// recorder's files and switches, the collider view's lines and the presence texts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/World.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/panels/login/LoginScene.h"
#include "game/panels/maps/MinimapController.h"
#include "game/panels/world_icons/WorldNameplateLock.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/shell/CollisionDebugView.h"
#include "game/shell/DiscordPresence.h"
#include "game/shell/FpsRecorder.h"
#include "physics/BoxCollider2D.h"
#include "physics/CircleCollider2D.h"
#include "physics/PhysicsScene.h"
#include "physics/PolygonCollider2D.h"
#include "render/Camera.h"
#include "render/Graphics.h"
#include "render/Input.h"
#include "render/SpriteRenderer.h"
#include "support/TempDir.h"
#include "ui/Text.h"
#include "util/DateFormat.h"
#include "util/Text.h"
#include "VisionRig.h"
#include "game/network/ClientBoot.h"

namespace tdw {
namespace {

using render::Color;
using render::Key;

std::vector<std::string> Lines(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::vector<std::filesystem::path> Files(const std::filesystem::path& dir, const std::string& prefix) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
  return out;
}

void Press(engine::World& w, Key k) {
  render::Input::Of(w).QueueKey(k, true);
  render::Input::Of(w).QueueKey(k, false);
}

TEST(DiagnosticOverlaysTest, ANormalClientStartCreatesNoneAndNoKeySwitchesAnything) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  test::TempDir dir;
  engine::WorldOptions o;
  o.name = "client";
  o.persistentDataPath = dir.path();
  engine::World w(o);
  engine::World::Scope scope(w);
  ASSERT_NE(render::Graphics::Open(w, {640, 360, "", true}), nullptr);
  StartClient(w);
  ASSERT_TRUE(w.LoadSceneImmediate("Client"));
  w.Step(0.02);
  ASSERT_TRUE(w.LoadSceneImmediate(kGameSceneName));
  for (int f = static_cast<int>(Key::F1); f <= static_cast<int>(Key::F10); ++f) {
    Press(w, static_cast<Key>(f));
    w.Step(0.02);
    render::Graphics::Of(w)->RenderFrame();
  }
  for (int i = 0; i < 300; ++i) w.Step(0.02);  // past the first frame-rate line
  EXPECT_TRUE(w.FindObjectsOfType<CollisionDebugView>(true).empty());
  EXPECT_TRUE(w.FindObjectsOfType<FpsRecorder>(true).empty());
  EXPECT_TRUE(w.FindObjectsOfType<DiscordPresence>(true).empty());
  EXPECT_EQ(DiscordPresence::instance(), nullptr);
  EXPECT_FALSE(CollisionDebugView::Visible());
  EXPECT_FALSE(WorldNameplateLock::GlobalDisable());
  EXPECT_TRUE(Files(dir.path(), "fps_").empty());
  EXPECT_FALSE(w.LogContains("[FpsRecorder]"));
  EXPECT_FALSE(w.LogContains("[CollisionDebugView]"));
}

// A client world with a fixed local clock, a recorder and a few computer ships.
struct RecorderWorld {
  test::TempDir dir;
  std::unique_ptr<engine::World> w;
  FpsRecorder* rec = nullptr;
  explicit RecorderWorld() {
    engine::WorldOptions o;
    o.name = "client";
    o.persistentDataPath = dir.path();
    w = std::make_unique<engine::World>(o);
    w->EnableLogCapture(true);
    w->utc().SetFixed(std::chrono::system_clock::time_point{std::chrono::seconds(1798372800)});
  }
  engine::GameObject* Npc(const std::string& name) {
    auto* g = w->CreateObject(name);
    g->AddComponent<NpcIdentityOnline>();
    g->AddComponent<ShipMovement>();
    auto* hull = w->CreateObject("Hull", g);
    hull->AddComponent<render::SpriteRenderer>();
    hull->AddComponent<physics::CircleCollider2D>();
    return g;
  }
  void Start() {
    engine::World::Scope s(*w);
    rec = w->CreateObject("Recorder")->AddComponent<FpsRecorder>();
    w->Step(0);  // Start runs; a frame of no time counts nothing
  }
};

TEST(DiagnosticOverlaysTest, RecorderWritesItsTwoFilesOnItsIntervals) {
  RecorderWorld r;
  engine::World::Scope s(*r.w);
  r.Npc("Pirate");
  r.Npc("Pirate");
  r.Start();
  const std::string stamp = util::FormatLocal(r.w->utc().Now(), "yyyyMMdd_HHmmss");
  const auto fpsFile = r.dir.path() / ("fps_log_" + stamp + ".csv");
  const auto countFile = r.dir.path() / ("fps_counts_" + stamp + ".csv");
  EXPECT_EQ(r.rec->fpsPath, fpsFile.string());
  ASSERT_EQ(Lines(fpsFile), std::vector<std::string>{
      "elapsed_s,avg_fps,min_fps,max_fps,mem_mb,update_ms,fixed_ms,late_ms,render_ms,phys2d_ms,gui_ms"});
  ASSERT_EQ(Lines(countFile), std::vector<std::string>{
      "elapsed_s,gameobjects,net_spawned,npcs,particles,sprites,top_spawned"});
  EXPECT_TRUE(r.w->LogContains("[FpsRecorder] FPS log: " + fpsFile.string() + " | sayım logu: " + countFile.string() +
                               "  (F1 = overlay aç/kapa)"));

  // 4.875 s of 0.125 s frames, then two of 0.0625 s: the interval's fastest is 16 fps.
  for (int i = 0; i < 39; ++i) r.w->Step(0.125);
  r.w->Step(0.0625);
  EXPECT_EQ(Lines(fpsFile).size(), 1u);
  r.w->Step(0.0625);  // reaches 5.0 s
  auto lines = Lines(fpsFile);
  ASSERT_EQ(lines.size(), 2u);
  // elapsed, average (41 frames / 5 s), min, max, memory, then six phase times: the update
  // passes are timed, fixed update and physics never are (0.00), nothing rendered (0.00).
  std::smatch m;
  ASSERT_TRUE(std::regex_match(lines[1], m, std::regex(
      R"(5\.0,8\.2,8\.0,16\.0,(\d+),(\d+\.\d\d),0\.00,(\d+\.\d\d),0\.00,0\.00,0\.00)")))
      << lines[1];
  double mem = std::stod(m[1]);
  EXPECT_GT(mem, 1);
  EXPECT_NEAR(mem, FpsRecorder::ResidentMegabytes(), 64);
  EXPECT_NEAR(r.rec->lastAvg, 8.2f, 1e-4);
  EXPECT_EQ(r.rec->intervalFrames, 0);
  EXPECT_EQ(r.rec->intervalMin, FLT_MAX);
  EXPECT_EQ(Lines(countFile).size(), 1u);

  // To 30 s: five more frame-rate lines and the first count line.
  while (r.rec->elapsed + 0.125 < 30) r.w->Step(0.125);
  EXPECT_EQ(Lines(countFile).size(), 1u);
  r.w->Step(0.125);
  lines = Lines(countFile);
  ASSERT_EQ(lines.size(), 2u);
  // Objects: the recorder and two ships with a hull each; a client spawns nothing.
  EXPECT_EQ(lines[1], "30.0,5,0,2,0,2,\"\"");
  EXPECT_EQ(Lines(fpsFile).size(), 7u);
  EXPECT_DOUBLE_EQ(r.rec->nextCountSample, 60.0);
}

TEST(DiagnosticOverlaysTest, RecorderNamesAndFormats) {
  EXPECT_EQ(FpsRecorder::CleanSpawnName("  Pirate Sloop(Clone) "), "Pirate Sloop");
  EXPECT_EQ(FpsRecorder::CleanSpawnName("Chest(Clone)(Clone)"), "Chest");
  std::map<std::string, int> counts{{"A", 2}, {"B", 5}, {"C", 1}, {"D", 5}, {"E", 3}, {"F", 1}, {"G", 4}};
  EXPECT_EQ(FpsRecorder::TopNames(counts), "B:5 | D:5 | G:4 | E:3 | A:2 | C:1");
  EXPECT_EQ(FpsRecorder::TopNames({}), "");
}

TEST(DiagnosticOverlaysTest, RecorderSwitchesAndOverlay) {
  RecorderWorld r;
  engine::World::Scope s(*r.w);
  auto* npc = r.Npc("Pirate");
  auto* plain = r.w->CreateObject("Plain");  // not a computer ship: never switched
  auto* plainSprite = plain->AddComponent<render::SpriteRenderer>();
  auto* minimapObj = r.w->CreateObject("Minimap");
  auto* minimap = minimapObj->AddComponent<MinimapController>();
  minimapObj->SetActive(false);  // found though inactive
  r.Start();
  auto* sprite = npc->GetComponentInChildren<render::SpriteRenderer>();
  auto* collider = npc->GetComponentInChildren<physics::Collider2D>();
  auto* mover = npc->GetComponent<ShipMovement>();

  struct Case {
    Key key;
    std::function<bool()> switched;  // true while the part is off
  };
  const Case cases[] = {
      {Key::F9, [] { return WorldNameplateLock::GlobalDisable(); }},
      {Key::F10, [&] { return !mover->enabled(); }},
      {Key::F2, [&] { return !minimap->enabled(); }},
      {Key::F3, [&] { return !sprite->enabled(); }},
      {Key::F4, [&] { return !collider->enabled(); }},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(c.switched()) << static_cast<int>(c.key);
    Press(*r.w, c.key);
    r.w->Step(0.02);
    EXPECT_TRUE(c.switched()) << static_cast<int>(c.key);
  }
  Press(*r.w, Key::F8);
  r.w->Step(0.02);
  EXPECT_TRUE(r.rec->ntOff);
  EXPECT_TRUE(plainSprite->enabled());
  const std::string text = r.rec->OverlayText();
  EXPECT_NE(text.find("F8 NT:KAPALI  F9 plate:KAPALI  F10 move:KAPALI\n"), std::string::npos) << text;
  EXPECT_NE(text.find("F2 minimap:KAPALI  F3 render:KAPALI  F4 collider:KAPALI\n"), std::string::npos) << text;
  for (const auto& c : cases) {
    Press(*r.w, c.key);
    r.w->Step(0.02);
    EXPECT_FALSE(c.switched()) << static_cast<int>(c.key);
  }
  EXPECT_NE(r.rec->OverlayText().find("F2 minimap:açık  F3 render:açık  F4 collider:açık\n"), std::string::npos);

  // The overlay: F1 shows it with its six lines, F1 again hides it.
  EXPECT_FALSE(r.rec->visible);
  Press(*r.w, Key::F1);
  r.w->Step(0.02);
  EXPECT_TRUE(r.rec->visible);
  auto* label = r.w->Find("FpsRecorderOverlay") ? r.w->Find("FpsRecorderOverlay")->FindChild("Label") : nullptr;
  ASSERT_NE(label, nullptr);
  const std::string shown = label->GetComponent<ui::Text>()->text;
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 5);
  EXPECT_EQ(shown.rfind("FPS: 50\n5s avg/min/max: 0 / 0 / 0\nMem: ", 0), 0u) << shown;
  EXPECT_NE(shown.find(" MB   Süre: 0:00\n"), std::string::npos) << shown;
  EXPECT_EQ(shown.substr(shown.rfind('\n') + 1), r.rec->fpsPath);
  Press(*r.w, Key::F1);
  r.w->Step(0.02);
  EXPECT_FALSE(r.rec->visible);
  EXPECT_EQ(r.w->Find("FpsRecorderOverlay"), nullptr);
}

TEST(DiagnosticOverlaysTest, ColliderViewDrawsCollidersByLayerAndTheShipsPathData) {
  test::VisionRig rig({.name = "client"});
  engine::World& w = rig.client;
  engine::World::Scope s(w);
  auto* gfx = render::Graphics::Open(w, {800, 600, "", true});
  ASSERT_NE(gfx, nullptr);
  ASSERT_NE(rig.ClientShip(), nullptr);
  auto* cam = w.CreateObject("Main Camera")->AddComponent<render::Camera>();
  cam->gameObject().tag = "MainCamera";
  cam->orthographicSize = 5;
  auto& layers = physics::PhysicsScene::Of(w).layers();
  int island = layers.NameToLayer("Island");
  ASSERT_GE(island, 0);

  // An island polygon, an other box and circle, a trigger (never drawn) and one far away.
  auto* isl = w.CreateObject("Isle");
  isl->layer = island;
  std::vector<engine::Vec2> tri{{0, 0}, {2, 0}, {1, 2}};
  isl->AddComponent<physics::PolygonCollider2D>()->SetPoints(tri);
  isl->transform().SetPosition({-3, 1, 0});
  auto* rock = w.CreateObject("Rock");
  rock->AddComponent<physics::BoxCollider2D>()->SetSize({2, 1});
  rock->transform().SetPosition({3, -2, 0});
  auto* buoy = w.CreateObject("Buoy");
  buoy->AddComponent<physics::CircleCollider2D>()->SetRadius(0.5f);
  buoy->transform().SetPosition({2, 3, 0});
  buoy->transform().localScale = {2, 2, 1};
  auto* zone = w.CreateObject("Zone");
  zone->AddComponent<physics::BoxCollider2D>()->isTrigger = true;
  auto* far = w.CreateObject("Far");
  far->AddComponent<physics::BoxCollider2D>();
  far->transform().SetPosition({40, 0, 0});

  // The own ship: a hull box, and a waypoint ahead.
  engine::GameObject* ship = rig.ClientShip();
  ship->AddComponent<physics::BoxCollider2D>()->SetSize({0.6f, 0.8f});
  auto* mover = ship->GetComponent<ShipMovement>();
  mover->SetNewPath({engine::Vec2{4, 4}});
  ASSERT_TRUE(mover->DebugHasWaypoint());

  auto* view = w.CreateObject("CollisionDebug")->AddComponent<CollisionDebugView>();
  gfx->SetLineRecording(true);
  w.Step(0.02);
  gfx->RenderFrame();
  EXPECT_TRUE(gfx->recordedLines().empty()) << "hidden until F6";

  Press(w, Key::F6);
  rig.Step();
  EXPECT_TRUE(CollisionDebugView::Visible());
  EXPECT_TRUE(w.LogContains("[CollisionDebugView] AÇIK"));
  gfx->RenderFrame();
  const engine::Vec2 shipPos = ship->transform().position().xy();
  std::map<std::tuple<int, int, int, int>, int> byColour;
  for (const auto& l : gfx->recordedLines()) {
    auto c = l.color.To32();
    ++byColour[{c.r, c.g, c.b, c.a}];
  }
  auto count = [&](Color c) {
    auto b = c.To32();
    auto it = byColour.find({b.r, b.g, b.b, b.a});
    return it == byColour.end() ? 0 : it->second;
  };
  EXPECT_EQ(count(CollisionDebugView::IslandColor), 3);        // the closed triangle
  // The rock's edges, the buoy's circle, and the hull too: it lies in the view like any collider.
  EXPECT_EQ(count(CollisionDebugView::OtherColor), 4 + 20 + 4);
  EXPECT_EQ(count(CollisionDebugView::ShipColor), 4);          // the hull box
  EXPECT_EQ(count(CollisionDebugView::PathCheckColor), 40);
  EXPECT_EQ(count(CollisionDebugView::ShipBoundsColor), 40);
  EXPECT_EQ(count(CollisionDebugView::WaypointColor), 1 + 16);
  EXPECT_EQ(CollisionDebugView::PathCheckColor.To32(), (render::Color32{255, 235, 4, 255}));
  EXPECT_EQ(view->nearby.size(), 4u);  // isle, rock, buoy and the ship's hull; no trigger, not the far box

  // Geometry: the buoy's circle has the radius times its scale, the yellow circle the
  // mover's path-check radius, the white one the hull's half-diagonal; the cyan line
  // runs from the ship to the waypoint.
  auto radiusOf = [&](Color c, engine::Vec2 centre) {
    float r = -1;
    for (const auto& l : gfx->recordedLines())
      if (l.color == c) r = std::max(r, engine::Vec2::Distance(l.a.xy(), centre));
    return r;
  };
  EXPECT_NEAR(radiusOf(CollisionDebugView::PathCheckColor, shipPos), 0.55f, 1e-4);
  EXPECT_NEAR(radiusOf(CollisionDebugView::ShipBoundsColor, shipPos), 0.5f, 1e-3);  // |(0.3, 0.4)|
  bool buoyCircle = false, waypointLine = false;
  for (const auto& l : gfx->recordedLines()) {
    if (l.color == CollisionDebugView::OtherColor && std::abs(engine::Vec2::Distance(l.a.xy(), {2, 3}) - 1.0f) < 1e-4)
      buoyCircle = true;
    if (l.color == CollisionDebugView::WaypointColor && l.a.xy() == shipPos && l.b.xy() == engine::Vec2{4, 4})
      waypointLine = true;
  }
  EXPECT_TRUE(buoyCircle);
  EXPECT_TRUE(waypointLine);

  // The list is kept between scans: a collider added now shows after 0.25 s.
  auto* late = w.CreateObject("Late");
  late->AddComponent<physics::BoxCollider2D>();
  late->transform().SetPosition({-2, -2, 0});
  gfx->ClearRecordedLines();
  gfx->RenderFrame();
  EXPECT_EQ(view->nearby.size(), 4u);
  for (int i = 0; i < 20; ++i) rig.Step();
  gfx->RenderFrame();
  EXPECT_EQ(view->nearby.size(), 5u);

  Press(w, Key::F6);
  rig.Step();
  EXPECT_FALSE(CollisionDebugView::Visible());
  EXPECT_TRUE(w.LogContains("[CollisionDebugView] kapalı"));
  gfx->ClearRecordedLines();
  gfx->RenderFrame();
  EXPECT_TRUE(gfx->recordedLines().empty());
}

TEST(DiagnosticOverlaysTest, PresenceTextsAndTheirJson) {
  using Status = DiscordPresence::Status;
  // Escaping: quote, backslash, tab, line breaks, other control characters; the rest as is.
  EXPECT_EQ(DiscordPresence::JsonEscape("a\"b\\c\td\ne\rf\x01g\x1fh é"), "a\\\"b\\\\c\\td\\ne\\rf\\u0001g\\u001fh é");
  EXPECT_EQ(DiscordPresence::Serialize({"Sailing \"far\"", "Ada\\Lovelace"}),
            "{\"details\":\"Sailing \\\"far\\\"\",\"state\":\"Ada\\\\Lovelace\",\"large_image\":\"logo\","
            "\"large_text\":\"Saltvane\"}");
  // An empty text is left out; a one-character text gets a blank; long ones are cut.
  EXPECT_EQ(DiscordPresence::Serialize({"", "x"}),
            "{\"state\":\"x \",\"large_image\":\"logo\",\"large_text\":\"Saltvane\"}");
  std::string longText;
  for (int i = 0; i < 200; ++i) longText += "ş";
  auto cut = DiscordPresence::CleanText(longText);
  ASSERT_TRUE(cut);
  EXPECT_EQ(util::CodePointCount(*cut), 128u);
  EXPECT_FALSE(DiscordPresence::CleanText(""));

  // Automatic texts: the main menu without a local player; sailing, sunk, name and level.
  test::VisionRig rig({.name = "client"});
  engine::World::Scope s(rig.client);
  engine::World menu{{.name = "menu"}};
  {
    engine::World::Scope ms(menu);
    auto* p = menu.CreateObject("Presence")->AddComponent<DiscordPresence>();
    Status st = p->AutomaticStatus();
    EXPECT_EQ(st.details, "In the main menu");
    EXPECT_EQ(st.state, "Getting ready to set sail");
  }
  engine::GameObject* ship = rig.ClientShip();
  ASSERT_NE(ship, nullptr);
  auto* presence = rig.client.CreateObject("Presence")->AddComponent<DiscordPresence>();
  EXPECT_EQ(DiscordPresence::instance(), presence);
  EXPECT_EQ(presence->AutomaticStatus().details, "Sailing the open seas");
  EXPECT_EQ(presence->AutomaticStatus().state, "");
  auto* level = ship->AddComponent<PlayerLevelOnline>();
  level->currentLevel = 12;
  EXPECT_EQ(presence->AutomaticStatus().state, "Level 12");
  auto* profile = ship->AddComponent<PlayerShipProfileOnline>();
  profile->playerName = std::string("Kaptan");
  EXPECT_EQ(presence->AutomaticStatus().state, "Kaptan • Level 12");
  auto* stats = ship->AddComponent<PlayerStatsOnline>();
  stats->isDead = true;
  EXPECT_EQ(presence->AutomaticStatus().details, "Sunk — waiting to respawn");

  // The automatic status is kept every 3 s unless an explicit one overrides it.
  rig.Step();
  EXPECT_EQ(presence->lastDetails, "Sunk — waiting to respawn");
  EXPECT_EQ(presence->lastState, "Kaptan • Level 12");
  DiscordPresence::Set("Custom", "Text");
  EXPECT_TRUE(presence->hasOverride);
  stats->isDead = false;
  for (int i = 0; i < 200; ++i) rig.Step();
  EXPECT_EQ(presence->lastDetails, "Sunk — waiting to respawn");
  DiscordPresence::ClearOverride();
  EXPECT_FALSE(presence->hasOverride);
  rig.Step();
  EXPECT_EQ(presence->lastDetails, "Sailing the open seas");
}

}  // namespace
}  // namespace tdw
