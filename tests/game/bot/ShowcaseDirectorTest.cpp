// The showcase director on bot client worlds started as the client program starts: its
// start on the showcase switch, the command file and marks, the fake rank page, and the
// finders of ships and controls.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <string>

#include "game/bonus_maps/BonusMapDatabase.h"
#include "game/load_test/ShowcaseServer.h"
#include "game/panels/bot/ShowcaseDirector.h"
#include "game/panels/ranking/RankPanelUI.h"
#include "game/panels/ship/ShipPanelUI.h"
#include "game/panels/ship/ShipSkinButtonUI.h"
#include "game/ranking/PlayerRankOnline.h"
#include "game/ranking/RankDatabase.h"
#include "support/TempDir.h"
#include "ui/Button.h"
#include "ui/Dropdown.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/Toggle.h"
#include "BotRig.h"

namespace tdw {
namespace {

using test::BotRig;

// Null has two causes here: the object is not in the world yet, or it is there without a director.
// Tests can therefore poll this until a director starts, and also use it to show that none did.
ShowcaseDirector* DirectorOf(engine::World& w) {
  engine::World::Scope s(w);
  auto* harness = w.Find(ServerLogger::ObjectName);
  return harness ? harness->GetComponent<ShowcaseDirector>() : nullptr;
}

// The switch is compared whole and without regard to case: "-SHOWCASE" starts a director, while
// "-showcaseidle", which merely begins with the same letters, does not.
TEST(ShowcaseDirector, StartsOnTheSwitchInAnyCaseAndTakesTheDefaultFolderForAValuelessDemoout) {
  BotRig rig;
  // "-demoout" comes last and so has no value to take, which leaves the folder to the default
  // under the world's persistent data path.
  auto& bot = rig.AddBot("1", {"-SHOWCASE", "-demoout"});
  auto& other = rig.AddBot("2", {"-showcaseidle"});
  ASSERT_TRUE(rig.StepUntil([&] { return DirectorOf(bot) != nullptr; }));
  // The wait above ends as soon as the first bot has its director. The extra second gives the
  // other bot time to start one too, so that a null below does not just mean it was asked too
  // early.
  rig.StepSeconds(1);
  EXPECT_EQ(DirectorOf(other), nullptr);
  const auto* d = DirectorOf(bot);
  EXPECT_EQ(d->outDir, bot.persistentDataPath() / "showcase");
  EXPECT_TRUE(std::filesystem::is_directory(d->outDir));
}

// Cmd has three outputs, checked in turn: the command file, the run log and the timeline. The
// director passes through three states on the way: no timeline open, timeline open without a
// recorder, and recording.
TEST(ShowcaseDirector, CmdAppendsALineToAPrivateFileAndMarksItOnTheTimelineOnlyWhileRecording) {
  BotRig rig;
  auto& bot = rig.AddBot("1", {"-showcase", "-demoout", (rig.out() / "film").string()});
  ASSERT_TRUE(rig.StepUntil([&] { return DirectorOf(bot) != nullptr; }));
  rig.Step();
  engine::World::Scope s(bot);
  auto* d = DirectorOf(bot);
  EXPECT_EQ(d->outDir, rig.out() / "film");
  // The command file lies beside the film folder, not inside it.
  const auto cmd = rig.out() / "showcase_cmd.txt";
  // Anything already there must go, so that the text below is exactly the two commands and the
  // mode is that of a file Cmd created itself. Removing a missing file is no error.
  std::filesystem::remove(cmd);
  d->Cmd("enter:1");
  d->Cmd("leave");
  // The whole text is compared, which shows that the second call appended and that each command
  // ends with a newline.
  EXPECT_EQ(test::ReadText(cmd), "enter:1\nleave\n");
  struct stat st {};
  ASSERT_EQ(::stat(cmd.c_str(), &st), 0);
  // The mask drops the file type bits of st_mode and keeps the permissions: read and write for the
  // owner, nothing for group and others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Not recording: the mark goes to the run log alone.
  ASSERT_TRUE(d->timeline.Open(d->outDir / "timeline.jsonl"));
  // The timeline is open but there is no recorder yet. The later check compares the whole timeline
  // file, so a line for this command would fail it.
  d->Cmd("enter:2");
  // Filming: the recorder's clock stamps the mark.
  auto* rec = d->gameObject().AddComponent<TrophyDemoDirector::FrameRecorder>();
  // The first function gives the frame size, the second fills the pixel buffer with one value and
  // reports success, so the recorder has frames without anything being rendered.
  rec->SetFrameSource([] { return std::pair{64, 36}; }, [](std::span<uint8_t> out, int, int) {
    std::fill(out.begin(), out.end(), uint8_t{40});
    return true;
  });
  ASSERT_TRUE(rec->Begin((d->outDir / "raw.mp4").string(), TDW_FAKE_ENCODER));
  // From here on Cmd finds a recorder on the director. It is set after Begin has succeeded, so
  // that the clock it reads is already running.
  d->rec = rec;
  // 45 steps of 1/30 s make 1.5 s, the time expected of the recorder below. Just this bot's world
  // is stepped, not the whole rig.
  for (int i = 0; i < 45; ++i) bot.Step(1.0 / 30);
  // Read with no step before the next command, so the mark must carry exactly this time.
  const double at = rec->Seconds();
  d->Cmd("enter:1");
  d->timeline.Close();
  // The mark's name is "cmd_" and the command with its colon turned into an underscore: "enter:1"
  // gives "cmd_enter_1".
  EXPECT_EQ(test::ReadText(d->outDir / "timeline.jsonl"), DemoTimeline::MarkLine(at, "cmd_enter_1") + "\n");
  EXPECT_NEAR(at, 1.5, 0.05);
  const std::string log = test::ReadText(d->outDir / "run_log.txt");
  for (const char* mark : {"mark cmd_enter_1", "mark cmd_leave", "mark cmd_enter_2"})
    EXPECT_NE(log.find(mark), std::string::npos) << mark;

  // A file that cannot be written: the failure is logged, the mark still written.
  std::filesystem::remove(cmd);
  // A directory in the file's place cannot be opened for writing even by a privileged user, whom
  // permission bits alone would not stop.
  std::filesystem::create_directory(cmd);
  d->Cmd("end");
  EXPECT_NE(test::ReadText(d->outDir / "run_log.txt").find("cmd fail "), std::string::npos);
  EXPECT_NE(test::ReadText(d->outDir / "run_log.txt").find("mark cmd_end"), std::string::npos);
}

// The choice of the rank is first checked on small tables. A live bot then fakes its own copy, and
// the server's copy is watched to see that it stays as it was until the server itself writes.
TEST(ShowcaseDirector, TheFakeRankIsTheMiddleTierOnTheClientAloneUntilTheServerChangesIt) {
  struct Case {
    std::vector<int32_t> ids;
    std::optional<int32_t> want;
  };
  // Of nine ids the fifth is taken, 15. In the second case the zero is left out and 20 wins
  // although 21 stands before it, so table order does not decide. The last case also has two
  // usable ids but gives nothing: its table has two rows where the second has three.
  const Case cases[] = {{{11, 12, 13, 14, 15, 16, 17, 18, 19}, 15},
                        {{0, 21, 20}, 20},  // two usable ids: the first
                        {{0, 0, 20}, std::nullopt},
                        {{11, 12}, std::nullopt}};
  for (const Case& c : cases) {
    RankDatabase db;
    for (int32_t id : c.ids) {
      RankDefinition d;
      d.rankId = id;
      db.ranks.push_back(d);
    }
    EXPECT_EQ(ShowcaseDirector::FakeRankId(db), c.want) << c.ids.size();
  }

  BotRig rig;
  auto& bot = rig.AddBot("1", {"-showcase"});
  ASSERT_TRUE(rig.StepUntil([&] { return DirectorOf(bot) != nullptr; }));
  // ServerPlayer and Me are used below without a null check, so the player must exist on the
  // server and on the client by then.
  rig.StepSeconds(2);
  auto* serverRank = rig.ServerPlayer(990000001)->GetComponent<PlayerRankOnline>();
  const int32_t serverId = serverRank->rankId.Value();
  {
    engine::World::Scope s(bot);
    auto* panel = bot.FindObjectOfType<RankPanelUI>(true);
    DirectorOf(bot)->FakeRankProgress(panel);
    auto* rank = BotRig::Me(bot)->GetComponent<PlayerRankOnline>();
    EXPECT_EQ(rank->rankId.Value(), 15);
    EXPECT_EQ(rank->rankPoint.Value(), ShowcaseDirector::HeroRankPoint);
    // The two bounds are set along with the points, which gives the progress a range of 370000
    // points to be measured in.
    EXPECT_EQ(rank->nextRankNeededPoint, 1520000);
    EXPECT_EQ(rank->lowerRankTopPoint, 1150000);
    EXPECT_TRUE(rank->HasRankProgress);
  }
  // A value wrongly sent to the server would need time to arrive, so the check waits a second.
  rig.StepSeconds(1);
  EXPECT_EQ(serverRank->rankId.Value(), serverId);  // nothing reached the server
  {
    engine::World::Scope s(*rig.server());
    // 12 differs from the faked 15, so the client can show it below only if the server's value
    // replaced the fake one.
    serverRank->rankId = 12;
    serverRank->rankPoint = 777;
  }
  rig.StepSeconds(1);
  auto* rank = BotRig::Me(bot)->GetComponent<PlayerRankOnline>();
  EXPECT_EQ(rank->rankId.Value(), 12);
  EXPECT_EQ(rank->rankPoint.Value(), 777);
}

TEST(ShowcaseDirector, FindersPreferExactTextsAndNamesAndTheFirstOfEquallyNearShips) {
  // All three points are exactly 5 from the origin, so the order in the list alone decides.
  const std::array<engine::Vec2, 3> points{{{3, 4}, {5, 0}, {-4, -3}}};
  EXPECT_EQ(ShowcaseDirector::NearestIndex(points, {0, 0}), 0u);
  // The index counts within the span passed in: 0 here is the second point of the full array.
  EXPECT_EQ(ShowcaseDirector::NearestIndex(std::span(points).subspan(1), {0, 0}), 0u);
  EXPECT_EQ(ShowcaseDirector::NearestIndex({}, {0, 0}), std::nullopt);

  BotRig rig;
  auto& bot = rig.AddBot("1", {"-showcase"});
  ASSERT_TRUE(rig.StepUntil([&] { return DirectorOf(bot) != nullptr; }));
  engine::World::Scope s(bot);
  auto* root = ui::CreateUiObject(bot, "Market", nullptr);
  // The text sits on a child of the button, so a finder has to match the label and return the
  // control above it.
  const auto button = [&](const std::string& name, const std::string& text, engine::GameObject* parent) {
    auto* g = ui::CreateUiObject(bot, name, parent);
    auto* b = g->AddComponent<ui::Button>();
    ui::CreateUiObject(bot, "Label", g)->AddComponent<ui::Text>()->text = text;
    return b;
  };
  // Created first and nearer the root than the exact match, so a search that stopped at the first
  // hit would wrongly return this one.
  auto* contains = button("BlackShop", "Black Sea Shop", root);
  auto* pane = ui::CreateUiObject(bot, "Pane", root);
  auto* exact = button("Exact", "  black market ", pane);
  const std::vector<std::string> texts{"Black Market", "Black"};
  EXPECT_EQ(ShowcaseDirector::FindByText(root, texts), exact);
  // Neither label equals "Black" and both contain it, so the first in the tree wins.
  EXPECT_EQ(ShowcaseDirector::FindByText(root, std::vector<std::string>{"Black"}), contains);
  // With the exact match inactive, "Black Market" finds nothing and the next text, "Black", leads
  // to the other button.
  exact->gameObject().SetActive(false);
  EXPECT_EQ(ShowcaseDirector::FindByText(root, texts), contains);
  EXPECT_EQ(ShowcaseDirector::FindByText(nullptr, texts), nullptr);
  // A dropdown's opened list lies outside it: its toggles are looked for in the whole scene.
  auto* dropdown = ui::CreateUiObject(bot, "Language", nullptr);
  // This object has no toggle beneath it, so a hit can come only from the separate list made next.
  dropdown->AddComponent<ui::Dropdown>();
  auto* list = ui::CreateUiObject(bot, "Dropdown List", nullptr);
  const auto option = [&](const std::string& text) {
    auto* g = ui::CreateUiObject(bot, "Item", list);
    auto* t = g->AddComponent<ui::Toggle>();
    ui::CreateUiObject(bot, "Label", g)->AddComponent<ui::Text>()->text = text;
    return t;
  };
  option("Türkçe");
  auto* english = option(" English ");
  // "Deutsch" matches nothing, so the search goes on to the second text, which matches " English "
  // despite its spaces and capital.
  EXPECT_EQ(ShowcaseDirector::FindByText(dropdown, std::vector<std::string>{"Deutsch", "english"}), english);
  EXPECT_EQ(ShowcaseDirector::FindByText(list, std::vector<std::string>{"Deutsch"}), nullptr);
  EXPECT_EQ(ShowcaseDirector::FindNamed(root, "BlackShop"), contains);
  // Names are compared with case, unlike texts.
  EXPECT_EQ(ShowcaseDirector::FindNamed(root, "blackshop"), nullptr);
  EXPECT_EQ(ShowcaseDirector::PathOf(&exact->gameObject()), "Market/Pane/Exact");
  EXPECT_EQ(ShowcaseDirector::TextOf(&contains->gameObject()), "Black Sea Shop");

  // The filming client has a screen and so the ship window; this headless bot builds it.
  auto* ship = BuildShipPanel(bot);
  ASSERT_NE(ship, nullptr);
  ASSERT_TRUE(ship->skinContent);
  // The cards the panel came with are switched off, so that they cannot match in place of the two
  // made below.
  for (auto* old : ship->skinContent->gameObject().GetComponentsInChildren<ShipSkinButtonUI>(true)) old->gameObject().SetActive(false);
  const auto card = [&](const std::string& text) {
    auto* g = ui::CreateUiObject(bot, "Card", &ship->skinContent->gameObject());
    auto* c = g->AddComponent<ShipSkinButtonUI>();
    auto* t = ui::CreateUiObject(bot, "Name", g)->AddComponent<ui::Text>();
    t->text = text;
    c->skinNameText = t;
    return c;
  };
  // The design page shown, as the scene opens it before it looks for a card.
  for (engine::GameObject* g = &ship->skinContent->gameObject(); g; g = g->parent()) g->SetActive(true);
  // Created before the exact match, so that the search for "Kalyon" meets a name merely containing
  // the word first.
  auto* longer = card("Royal Kalyon");
  auto* same = card(" kalyon ");
  EXPECT_EQ(ShowcaseDirector::FindSkinButton(ship, "Kalyon"), same);
  EXPECT_EQ(ShowcaseDirector::FindSkinButton(ship, "Royal"), longer);
  EXPECT_EQ(ShowcaseDirector::FindSkinButton(ship, "Galleon"), nullptr);
}

}  // namespace
}  // namespace tdw

namespace tdw {
namespace {

// The director names the bonus maps by colour; the server half takes an index. On the shipped
// table, on the filming client, each colour's command lands on that colour's map.
TEST(ShowcaseDirector, EachBonusMapSceneEntersTheMapOfItsColourOnTheShippedTable) {
  test::BotRig rig;
  auto& bot = rig.AddBot("1", {"-showcaseidle"});
  ASSERT_TRUE(rig.StepUntil([&] { return test::BotRig::Me(bot) != nullptr; }));
  engine::World::Scope scope(bot);
  const BonusMapDatabase* maps = BonusMapDatabase::Load();
  ASSERT_NE(maps, nullptr);
  for (const char* colour : {"red", "blue", "green"}) {
    // A colour becomes a command, the server half parses the index out of it, and the row at that
    // index must carry the colour as its id. Reordering the table without changing the commands
    // therefore fails here.
    const auto cmd = ShowcaseDirector::EnterCommand(colour);
    ASSERT_TRUE(cmd) << colour;
    ASSERT_TRUE(cmd->starts_with("enter:")) << *cmd;
    // Six characters are the length of "enter:", which leaves the bare index.
    const auto index = ShowcaseServer::EnterIndex(std::string_view(*cmd).substr(6));
    ASSERT_TRUE(index) << *cmd;
    ASSERT_NE(maps->Get(*index), nullptr);
    EXPECT_EQ(maps->Get(*index)->id, colour) << *cmd;
  }
  EXPECT_FALSE(ShowcaseDirector::EnterCommand("purple"));
}

TEST(ShowcaseDirector, OnlyARowWhollyInsideTheListsViewIsClicked) {
  const ScreenRectF view{100, 100, 300, 400};
  struct Case {
    ScreenRectF row;
    bool inside;
  };
  // The view spans 100 to 400 across and 100 to 500 down. The first row spans 110 to 390 and 120
  // to 180 and fits; a row equal to the view counts as inside, so touching edges are allowed. The
  // third ends at 470 + 60 = 530, past 500.
  for (const Case& c : {Case{{110, 120, 280, 60}, true}, Case{{100, 100, 300, 400}, true},
                        Case{{110, 470, 280, 60}, false},   // cut at the bottom
                        Case{{110, 60, 280, 60}, false},    // cut at the top
                        Case{{110, 600, 280, 60}, false},   // below the view
                        Case{{90, 120, 280, 60}, false}})   // past the left edge
    EXPECT_EQ(ShowcaseDirector::WhollyInside(c.row, view), c.inside) << c.row.y;
}

}  // namespace
}  // namespace tdw
