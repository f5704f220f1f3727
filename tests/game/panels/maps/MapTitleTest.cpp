// The map title: its texts as a table, one title at a time for showSeconds, the map
// location's event, and a headless render of the HUD's title.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/CombatRig.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapViewEvents.h"
#include "game/panels/hud/GameHud.h"
#include "game/panels/maps/MapTitleUI.h"
#include "render/Camera.h"
#include "render/Graphics.h"
#include "render/Texture.h"
#include "support/TempDir.h"
#include "ui/Text.h"

namespace tdw {
namespace {

// Runs the title in a headless client world that is stepped by hand, and reads back whether its
// root is active and what its two texts say. Titles get there in three ways: a direct ShowMap
// call, a LocalMapShown event raised in the world, and, in the last test, a map change made on a
// server and synced to a client. The static text and visibility rules are checked without a world.
// The picture test reads pixels back from the saved file, so it depends on this size and on the
// camera's sea colour.
constexpr int kW = 1024, kH = 640;

// The member order matters: `world` takes its data path from `dir`, and `scope` needs the finished
// world. Destruction runs backwards, so the scope is left before the world goes, and the world
// goes before its folder.
struct TitleRig {
  test::TempDir dir;
  engine::World world{Options(dir)};
  engine::World::Scope scope{world};
  render::Graphics* graphics = nullptr;
  MapTitleUI* title = nullptr;

  TitleRig() {
    graphics = render::Graphics::Open(world, {.width = kW, .height = kH, .headless = true});
    auto* cam = world.CreateObject("Main Camera")->AddComponent<render::Camera>();
    cam->backgroundColor = render::Color::FromBytes(25, 62, 96);
    BuildGameHud(world);
    BuildMapTitle(world);
    title = MapTitleUI::Instance();
    world.Step(1.0 / 60);
  }
  static engine::WorldOptions Options(const test::TempDir& d) {
    engine::WorldOptions o;
    o.persistentDataPath = d.path();
    return o;
  }
  void Seconds(double s) {
    // Steps are 0.05 s, so a time between two multiples is rounded up. The 1e-9 absorbs the error
    // of adding 0.05 repeatedly, which could otherwise cost one step too many.
    for (double t = 0; t < s - 1e-9; t += 0.05) world.Step(0.05);
  }
  bool Shown() const { return title->root->activeSelf(); }
};

TEST(MapTitle, Texts) {
  EXPECT_EQ(MapTitleUI::TitleText("7/2", false), "Map 7-2");
  EXPECT_EQ(MapTitleUI::TitleText("Tortuga Limanı", true), "Tortuga Limanı");
  EXPECT_EQ(MapTitleUI::TitleText("a/b/c", false), "Map a-b-c");
}

TEST(MapTitle, OneTitleAtATimeForThreeSecondsFromTheLastCall) {
  TitleRig rig;
  ASSERT_NE(rig.title, nullptr);
  EXPECT_FALSE(rig.Shown()) << "hidden until a map shows";
  rig.title->ShowMap("7/2", true, false);
  EXPECT_TRUE(rig.Shown());
  EXPECT_EQ(rig.title->mapText->text, "Map 7-2");
  EXPECT_EQ(rig.title->typeText->text, "PVP");
  rig.Seconds(1);
  rig.title->ShowMap("Tortuga Limanı", false, true);
  rig.title->ShowMap("1/2", false, false);  // the same frame: only this one stays
  EXPECT_EQ(rig.title->mapText->text, "Map 1-2");
  EXPECT_EQ(rig.title->typeText->text, "PVE");
  // This is 3.5 s after the first title but 2.5 s after the last, so a timer left over from "7/2"
  // would already have hidden it. The next 0.6 s bring the last title to 3.1 s.
  rig.Seconds(2.5);
  EXPECT_TRUE(rig.Shown()) << "3 s count from the last call";
  rig.Seconds(0.6);
  EXPECT_FALSE(rig.Shown());
  EXPECT_EQ(rig.title->routine, 0u);
}

TEST(MapTitle, AHavenShowsItsRawTitleAutoSizedAndAGridMapGetsItsStyleBack) {
  TitleRig rig;
  ui::Text* t = rig.title->mapText.Get();
  // The size is read before the haven's title changes the style, as it is the expected upper limit
  // of the auto sizing below.
  const float size = t->fontSize;
  ViewEvent<LocalMapShown>::Raise(rig.world, {31, 1});
  EXPECT_TRUE(rig.Shown());
  // Searching backwards from position 0 can match only at the very start, so npos means the text
  // does not begin with "Map ".
  EXPECT_EQ(t->text.rfind("Map ", 0), std::string::npos) << "a haven's title stands as it is: " << t->text;
  EXPECT_FALSE(t->text.empty());
  EXPECT_TRUE(t->enableAutoSizing);
  EXPECT_FALSE(t->enableWordWrapping);
  EXPECT_FLOAT_EQ(t->fontSizeMax, size);
  EXPECT_FLOAT_EQ(t->fontSizeMin, std::min(size, 14.0f));
  ViewEvent<LocalMapShown>::Raise(rig.world, {7, 2});
  EXPECT_EQ(t->text, "Map 7-2");
  EXPECT_EQ(rig.title->typeText->text, "PVP");
  EXPECT_FALSE(t->enableAutoSizing) << "the cached style comes back";
}

TEST(MapTitle, RendersToPng) {
  TitleRig rig;
  ASSERT_NE(rig.graphics, nullptr);
  rig.title->ShowMap("7/2", true, false);
  rig.world.Step(1.0 / 60);
  rig.graphics->RenderFrame();
  const auto png = std::filesystem::current_path() / "map_title.png";
  ASSERT_TRUE(rig.graphics->SaveScreenshot(png));
  std::cout << "map title: " << png.string() << "\n";
  auto shot = render::Texture::Load(png);
  ASSERT_TRUE(shot);
  // Bright title text in the plate under the top edge; plain sea elsewhere.
  int bright = 0;
  // With kH at 640 this scans rows 500 to 579 and columns 362 to 661. The sea's red is 25, so a
  // value above 200 must come from something drawn over it.
  for (int y = kH - 140; y < kH - 60; ++y)  // the plate, 60..140 pixels below the top (rows count upwards)
    for (int x = kW / 2 - 150; x < kW / 2 + 150; ++x) bright = std::max(bright, static_cast<int>(shot->GetPixel32(x, y).r));
  EXPECT_GT(bright, 200);
  EXPECT_LT(static_cast<int>(shot->GetPixel32(20, kH - 20).r), 60);
}

TEST(MapTitle, OnlyMapsNumberedAndLayeredFromOneHaveATitle) {
  struct Case {
    int number, layer;
    bool shown;
  };
  // Number and layer must both be at least 1: 0/1 and 7/0 each fail on one of them alone.
  for (const Case c : {Case{0, 0, false}, Case{0, 1, false}, Case{1, 0, false}, Case{7, 0, false},
                       Case{1, 1, true}, Case{7, 2, true}, Case{22, 5, true}, Case{31, 1, true}})
    EXPECT_EQ(MapTitleUI::ShowsTitle(c.number, c.layer), c.shown) << c.number << "/" << c.layer;
}

// On a client of the real server: a move to a map shows its title, a move to the hunt map none.
TEST(MapTitle, TheOwnShipsMapChangesShowTheTitleButNotOnTheHuntMap) {
  test::CombatRig rig;
  auto scene = rig.Scene();
  auto& me = rig.w.AddClient(501, [&](engine::World& cw) {
    scene(cw);
    BuildMapTitle(cw);
  });
  engine::GameObject* ship = rig.w.ServerShipOf(me);
  ASSERT_NE(ship, nullptr);
  MapTitleUI* title = nullptr;
  {
    engine::World::Scope s(*me.world);
    // Server and client worlds live in one process, so the instance is asked for within the
    // client's scope.
    title = MapTitleUI::Instance();
  }
  ASSERT_NE(title, nullptr);
  auto moveTo = [&](int number, int layer) {
    {
      engine::World::Scope s(rig.w.world());
      test::Part<MapLocationOnline>(ship)->ServerSetMap(number, layer);
    }
    rig.w.Sync();
  };
  moveTo(3, 1);
  EXPECT_TRUE(title->root->activeSelf());
  EXPECT_EQ(title->mapText->text, "Map 3-1");
  // The first title has to run out first, or it would still be showing when the hunt map is
  // checked.
  rig.w.StepSeconds(title->showSeconds + 0.5);
  ASSERT_FALSE(title->root->activeSelf());
  moveTo(0, 0);
  EXPECT_FALSE(title->root->activeSelf()) << "the hunt map shows no title";
  // The old text proves that no title was set for 0/0, not merely that one was hidden again.
  EXPECT_EQ(title->mapText->text, "Map 3-1");
}

}  // namespace
}  // namespace tdw
