// The trophy film's director: its start on the switch beside the server half's preparation,
// the language it borrows and gives back, and the marks it writes to the timeline.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/bot/ShowcaseDirector.h"
#include "game/panels/bot/TrophyDemoDirector.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/HudRigs.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "game/trophy_room/TrophyDatabase.h"
#include "support/TempDir.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "BotRig.h"

namespace tdw {
namespace {

using test::BotRig;

// Null until the bot's world holds the harness object with the director on it, so a test can poll
// this while stepping and must check it before use. The lookup runs with the given world in scope.
TrophyDemoDirector* DirectorOf(engine::World& w) {
  engine::World::Scope s(w);
  auto* harness = w.Find(ServerLogger::ObjectName);
  return harness ? harness->GetComponent<TrophyDemoDirector>() : nullptr;
}

// The scope comes first because the manager is reached through a static Instance(), and a rig runs
// more than one world. What comes back is the language this client shows now.
GameLanguage Shown(engine::World& w) {
  engine::World::Scope s(w);
  return LocalizationManager::Instance()->CurrentLanguage();
}

// Runs both halves until the director has borrowed English, then quits the client in the middle of
// the script, so the language has to come back through the quit path and not through the film's
// normal end.
TEST(TrophyDemoDirector, StartsOnTheSwitchWithTheDefaultFolderAndQuittingMidScriptGivesTheLanguageBack) {
  BotRig rig(false);
  rig.StartServer({"-trophydemoserver"});
  // "-demoout" as the last argument names no folder.
  auto& bot = rig.AddBot("1", {"-trophydemo", "-demoout"});
  ASSERT_TRUE(rig.StepUntil([&] { return DirectorOf(bot) != nullptr; }));
  auto* d = DirectorOf(bot);
  EXPECT_EQ(d->outDir, bot.persistentDataPath() / "trophydemo");
  EXPECT_TRUE(std::filesystem::is_directory(d->outDir));
  const GameLanguage before = Shown(bot);
  // If the client already showed English, neither the switch nor the return below would prove
  // anything.
  ASSERT_NE(before, GameLanguage::English);

  // The server half's progress arrives well inside the director's 60 s wait.
  ASSERT_TRUE(rig.StepUntil([&] { return d->languageChanged; }, 40));
  EXPECT_EQ(Shown(bot), GameLanguage::English);
  {
    engine::World::Scope s(bot);
    auto* t = d->trophy.Get();
    ASSERT_NE(t, nullptr);
    // The prepared progress stops one short of the first requirement: a need of 5 would read 4, so
    // a single further count completes it.
    const auto* renegade = TrophyDatabase::Instance()->GetTrophy("t_renegade_colours");
    EXPECT_EQ(t->GetRequirementProgress(renegade).front(), renegade->unlockRequirements.front().Need() - 1);
  }
  rig.StepSeconds(1);
  {
    engine::World::Scope s(bot);
    bot.RunQuit();
  }
  EXPECT_EQ(Shown(bot), before);
  EXPECT_FALSE(d->finished) << "no completion file for a film that did not end";
  EXPECT_FALSE(std::filesystem::exists(d->outDir / "done.txt"));
}

TEST(TrophyDemoDirector, CaptionsAreJsonWithTheirQuotesEscapedAndFocusMarksCountFromTheTop) {
  struct Box {
    ScreenRectF r;
    TrophyDemoDirector::FocusBox want;
  };
  // The input rectangle measures y from the screen's bottom to its lower edge, the mark from the
  // top to its upper edge: 1080 - (200 + 100) = 780. The second box shows rounding to the nearest
  // pixel, 10.4 to 10 and 99.6 to 100; the third touches the top edge and gives 0.
  const Box boxes[] = {{{40, 200, 300, 100}, {40, 780, 300, 100}},  // bottom edge 200 px above the bottom
                       {{10.4f, 0, 99.6f, 1080}, {10, 0, 100, 1080}},
                       {{0, 1000, 20, 80}, {0, 0, 20, 80}}};
  for (const Box& b : boxes) {
    const auto got = TrophyDemoDirector::FocusOf(b.r, 1080);
    EXPECT_EQ(got.x, b.want.x);
    EXPECT_EQ(got.y, b.want.y) << b.r.y;
    EXPECT_EQ(got.w, b.want.w);
    EXPECT_EQ(got.h, b.want.h);
  }

  test::HudWorld hud;
  engine::World::Scope s(hud.w());
  test::TempDir dir;
  auto* d = hud.w().CreateObject("[LoadTest]")->AddComponent<TrophyDemoDirector>();
  d->Caption("not recording", 1);  // nothing while no timeline is open
  ASSERT_TRUE(d->timeline.Open(dir.path() / "timeline.jsonl"));
  const std::string text = "Say \"aye\" \xE2\x80\x94 then wait\xE2\x80\xA6";
  d->Caption(text, 4.2);
  // A box 100 px high, its bottom 200 px above the screen's bottom.
  auto* canvas = ui::CreateCanvas(hud.w(), "TestPanel", 10);
  auto* g = ui::CreateUiObject(hud.w(), "Box", &canvas->gameObject());
  g->AddComponent<ui::Image>();
  auto* rt = ui::RectTransform::Of(g);
  // With anchors and pivot in the lower left corner, the anchored position is that corner of the
  // box, so the expected mark can be worked out by hand: x stays 300 and y becomes 1080 - (200 +
  // 100) = 780.
  rt->anchorMin = rt->anchorMax = {0, 0};
  rt->pivot = {0, 0};
  rt->anchoredPosition = {300, 200};
  rt->sizeDelta = {240, 100};
  d->Focus(rt, 2.6, 1.45);
  d->Focus(nullptr, 1, 1);
  hud.Step(3);
  d->Mark("end");
  d->timeline.Close();

  const auto lines = BotRig::Lines(dir.path() / "timeline.jsonl");
  // Caption, focus and end only: the caption before the timeline opened and the focus on a null
  // rectangle leave no line.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find(R"(\"aye\")"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("\xE2\x80\x94"), std::string::npos) << "the dash as it is";
  EXPECT_NE(lines[0].find("\xE2\x80\xA6"), std::string::npos) << "the ellipsis as it is";
  const auto caption = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(caption["type"], "caption");
  EXPECT_EQ(caption["text"], text);
  // An exact comparison, so the duration must be written with digits that read back as the same
  // double.
  EXPECT_EQ(caption["dur"], 4.2);
  const auto focus = nlohmann::json::parse(lines[1]);
  EXPECT_EQ(focus["type"], "focus");
  EXPECT_EQ(focus["x"], 300);
  EXPECT_EQ(focus["y"], 780);
  EXPECT_EQ(focus["w"], 240);
  EXPECT_EQ(focus["h"], 100);
  EXPECT_EQ(focus["zoom"], 1.45);
  EXPECT_EQ(nlohmann::json::parse(lines[2])["type"], "end");
}

TEST(TrophyDemoDirector, ShipNamesDropTheCloneMarkAndReadUnderscoresAsBlanks) {
  struct Case {
    const char* object;
    const char* name;
  };
  // Blanks at both ends are trimmed and a repeated clone mark is dropped each time. Letters
  // outside ASCII survive, and a name without underscores is not split at its capitals.
  for (const Case& c : {Case{"Red_Korsar(Clone)", "Red Korsar"}, Case{"  Red Korsar ", "Red Korsar"},
                        Case{"Kara_Korsan_Fırkateyni(Clone)(Clone)", "Kara Korsan Fırkateyni"},
                        Case{"NpcBlackFrigate", "NpcBlackFrigate"}})
    EXPECT_EQ(TrophyDemoDirector::ShipNameOf(c.object), c.name) << c.object;
}

}  // namespace
}  // namespace tdw
