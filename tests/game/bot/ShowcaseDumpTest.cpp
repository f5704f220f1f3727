// The showcase director's interface dump: the block format of DumpTree on controls built in a
// bot client world, and the whole "-showcasedump" run of the filming bot beside the showcase
// server, with its blocks, closing lines and screenshots.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/bot/DrawingBots.h"
#include "game/panels/bot/ShowcaseDirector.h"
#include "render/Camera.h"
#include "render/Screen.h"
#include "support/TempDir.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"
#include "ui/Toggle.h"
#include "BotRig.h"

namespace tdw {
namespace {

using test::BotRig;
using test::DrawingBot;

// A game control derived from the toolkit's toggle: its own class name, a toggle's "on=".
class FlagToggle : public ui::Toggle {};

// The scope makes this world the current one for the lookup. The result stays null until the
// object and its director both exist, which the tests wait for before they use it.
ShowcaseDirector* DirectorOf(engine::World& w) {
  engine::World::Scope s(w);
  auto* harness = w.Find(ServerLogger::ObjectName);
  return harness ? harness->GetComponent<ShowcaseDirector>() : nullptr;
}

// DumpTree is called directly on a small tree with one object for each rule of the format, so the
// director's own dump run is not needed.
TEST(ShowcaseDump, BlocksListActiveControlsWithClassTextRectAndToggleStateAndScrollContents) {
  BotRig rig;
  auto& bot = rig.AddBot("1", {"-showcase", "-demoout", (rig.out() / "film").string()});
  ASSERT_TRUE(rig.StepUntil([&] { return DirectorOf(bot) != nullptr; }));
  engine::World::Scope s(bot);
  auto* d = DirectorOf(bot);
  const auto file = rig.out() / "blocks.txt";
  // The director owns the stream from here and DumpTree writes to it. It must be reset before the
  // file is read, because stdio holds written text back in a buffer.
  d->dump.reset(std::fopen(file.c_str(), "wb"));
  ASSERT_TRUE(d->dump);

  auto* root = ui::CreateUiObject(bot, "Panel", nullptr);
  // The fractions show how sizes are printed: 120.4 and 30.6 become 120 and 31, so they are
  // rounded, not cut off.
  auto* button = ui::CreateUiObjectAt(root, "Buy", 10, 20, 120.4f, 30.6f);
  button->AddComponent<ui::Button>();
  // The line break in the label is printed as a space; otherwise one control would spread over two
  // lines of the dump.
  ui::CreateUiObject(bot, "Label", button)->AddComponent<ui::Text>()->text = "Buy\nnow";
  for (const bool on : {true, false}) {
    auto* t = ui::CreateUiObjectAt(root, on ? "FogOn" : "FogOff", 0, 0, 10, 10);
    t->AddComponent<FlagToggle>()->SetIsOn(on);
  }
  auto* hidden = ui::CreateUiObject(bot, "Hidden", root);
  // A button here and a scroll list further down lie under the same hidden parent, so both kinds
  // of dump line are tried beneath an inactive object.
  ui::CreateUiObject(bot, "Inner", hidden)->AddComponent<ui::Button>();
  auto* list = ui::CreateUiObject(bot, "List", root);
  auto* scroll = list->AddComponent<ui::ScrollRect>();
  auto* content = ui::CreateUiObject(bot, "Content", list);
  scroll->content = ui::RectTransform::Of(content);
  // The rows carry no control, so they show up just in the count of the content's children.
  for (int i = 0; i < 3; ++i) ui::CreateUiObject(bot, "Row", content);
  // A scroll rect without content is printed with -1, which no real count of children can be.
  ui::CreateUiObject(bot, "Bare", root)->AddComponent<ui::ScrollRect>();
  auto* hiddenScroll = ui::CreateUiObject(bot, "HiddenList", hidden);
  hiddenScroll->AddComponent<ui::ScrollRect>();
  hidden->SetActive(false);

  d->DumpTree("panel", root);
  // The same tree is dumped again with its root off, which must leave nothing but the second
  // header.
  root->SetActive(false);
  d->DumpTree("closed", root);
  d->dump.reset();

  const auto lines = BotRig::Lines(file);
  // Guards front() and back(), which are undefined on an empty vector.
  ASSERT_GE(lines.size(), 2u);
  // Finds the first line that starts with the prefix. The space at the end of a prefix such as "
  // Panel/Buy " keeps out paths that merely begin the same way.
  const auto at = [&](const std::string& prefix) {
    return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  };
  EXPECT_EQ(lines.front(), "==== panel");
  EXPECT_EQ(lines.back(), "==== closed") << "an inactive root gives its header alone";
  const auto buy = at("  Panel/Buy ");
  ASSERT_NE(buy, lines.end());
  EXPECT_NE(buy->find(" [Button] 'Buy now' rect=("), std::string::npos) << *buy;
  // The size is checked without the position. A button has no state, so its "on=" stays empty.
  EXPECT_TRUE(buy->ends_with(",120,31) on=")) << *buy;
  EXPECT_NE(at("  Panel/FogOn [FlagToggle] '' rect=("), lines.end());
  ASSERT_NE(at("  Panel/FogOff "), lines.end());
  EXPECT_TRUE(at("  Panel/FogOn ")->ends_with(" on=True"));
  EXPECT_TRUE(at("  Panel/FogOff ")->ends_with(" on=False"));
  // Whole lines are compared here, so a different path, count or trailing text would not match.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "  SCROLL Panel/List content=3"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "  SCROLL Panel/Bare content=-1"), 1);
  for (const auto& l : lines) EXPECT_EQ(l.find("Hidden"), std::string::npos) << l;
}

TEST(ShowcaseDump, AControlOnAWorldSpaceCanvasIsMeasuredThroughThatCanvasCamera) {
  BotRig rig;
  auto& bot = rig.AddBot("1", {"-showcase", "-demoout", (rig.out() / "film").string()});
  ASSERT_TRUE(rig.StepUntil([&] { return DirectorOf(bot) != nullptr; }));
  engine::World::Scope s(bot);
  auto* d = DirectorOf(bot);
  const auto file = rig.out() / "world.txt";
  d->dump.reset(std::fopen(file.c_str(), "wb"));
  auto* camObj = bot.CreateObject("DumpCamera");
  auto* cam = camObj->AddComponent<render::Camera>();
  auto* canvasObj = ui::CreateUiObject(bot, "WorldCanvas", nullptr);
  auto* canvas = canvasObj->AddComponent<ui::Canvas>();
  canvas->renderMode = ui::RenderMode::WorldSpace;
  // The rectangle has to be worked out through this camera, as world units say nothing about
  // pixels by themselves.
  canvas->worldCamera = cam;
  auto* tag = ui::CreateUiObject(bot, "Tag", canvasObj);
  // Two units wide and high, so the tag reaches one unit from the centre on each side.
  ui::RectTransform::Of(tag)->sizeDelta = {2, 2};
  tag->AddComponent<ui::Button>();
  d->DumpTree("world", canvasObj);
  d->dump.reset();
  // Two world units around the camera's centre, the camera showing ten of them from the
  // screen's bottom to its top.
  const auto& screen = render::Screen::Of(bot);
  // The orthographic size is half the visible height in world units, so this is the number of
  // pixels per unit. On a screen 720 high with a size of 5 it is 72, and the tag is 144 pixels
  // wide, starting 72 left of the centre.
  const long unit = std::lround(screen.height / (2 * cam->orthographicSize));
  const auto lines = BotRig::Lines(file);
  // The header and the tag: the canvas object carries no control and gets no line of its own.
  ASSERT_EQ(lines.size(), 2u);
  const std::string rect = "rect=(" + std::to_string(screen.width / 2 - unit) + "," + std::to_string(screen.height / 2 - unit) +
                           "," + std::to_string(2 * unit) + "," + std::to_string(2 * unit) + ")";
  EXPECT_NE(lines[1].find(rect), std::string::npos) << lines[1] << " wants " << rect;
}

// Without rendering the run must still go through its steps, write both files and quit with code
// 0. Screenshots are not asked for here.
TEST(ShowcaseDump, TheTextPartRunsToTheEndOnABotThatDoesNotRender) {
  BotRig rig;
  const auto out = rig.out() / "text";
  auto& bot = rig.AddBot("1", {"-showcasedump", "-demoout", out.string()});
  ASSERT_TRUE(rig.StepUntil([&] { return bot.QuitRequested(); }, 300)) << "the dump ends by itself";
  EXPECT_EQ(bot.exitCode(), 0);
  // The outcome is recorded twice: in a file of its own and as the last line of the dump.
  EXPECT_EQ(BotRig::Read(out / "done.txt"), "dump ok");
  const auto lines = BotRig::Lines(out / "dump.txt");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.back(), "done");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "==== HUD"), 1);
}

TEST(ShowcaseDump, TheDumpRunWritesABlockPerStepClosesWithTheLocationAndDoneAndQuits) {
  // The server is started by hand because it needs a switch of its own, and it has to run before
  // the bot joins.
  BotRig rig(false);
  rig.StartServer({"-showcaseserver"});
  const auto out = rig.out() / "dump";
  // The size set here comes back in the dump's "screen 1280x720" line, and the drawn frames supply
  // the screenshots.
  DrawingBot hero(rig, "1", {"-showcasedump", "-demoout", out.string()},
                  test::DrawingBotOptions{.worldName = "hero_dump", .width = 1280, .height = 720, .drawEveryFrame = true});
  EXPECT_TRUE(test::StepBots(rig, {&hero}, [&] { return hero.Quit(); }, 400)) << "the dump ends by itself";
  EXPECT_EQ(hero.world->exitCode(), 0);
  EXPECT_EQ(BotRig::Read(out / "done.txt"), "dump ok");
  const auto lines = BotRig::Lines(out / "dump.txt");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.back(), "done");
  // The location must come directly before the closing "done", so the position from the end is
  // checked as well as the text.
  EXPECT_EQ(lines[lines.size() - 2].rfind("location map=", 0), 0u) << lines[lines.size() - 2];
  EXPECT_NE(lines[lines.size() - 2].find(" pos=("), std::string::npos);
  EXPECT_EQ(BotRig::CountPrefix(lines, "screen 1280x720 name="), 1);
  // A step that failed can leave an ERR line, so the ending alone is not taken as proof that the
  // steps worked.
  for (const auto& l : lines) EXPECT_NE(l.rfind("ERR ", 0), 0u) << l;
  // Exactly one header per step: a skipped step would give 0 and a repeated one 2.
  for (const char* block : {"HUD", "settings_general", "settings_graphics", "market_items", "market_black",
                            "market_auction", "ranking", "ship_general", "ship_design", "ship_depot", "ship_support",
                            "ship_all", "guild", "bottom"})
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("==== ") + block), 1) << block;
  // These lines start in the first column, unlike the indented control lines inside the blocks.
  EXPECT_EQ(BotRig::CountPrefix(lines, "castle button "), 1);
  EXPECT_EQ(BotRig::CountPrefix(lines, "mojo bonus panel "), 1);
  for (const char* shot : {"00_world", "01_settings_general", "03_market_items", "06_ranking", "10_ship_general",
                           "11_ship_design", "18_guild"})
    EXPECT_TRUE(std::filesystem::exists(out / (std::string(shot) + ".png"))) << shot;
  // The number of categories is read from the dump itself. With three "cat" lines the pictures
  // cat0 to cat2 must exist; with none the loop checks nothing.
  const int cats = BotRig::CountPrefix(lines, "cat ");
  for (int i = 0; i < cats; ++i)
    EXPECT_TRUE(std::filesystem::exists(out / ("12_ship_design_cat" + std::to_string(i) + ".png"))) << i;
}

}  // namespace
}  // namespace tdw
