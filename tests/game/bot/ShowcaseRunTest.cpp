// The showcase film's run on the filming bot (bot 1, "-showcase", drawing every frame at
// 1280 x 720) beside a "-loadtest -showcaseserver" world on the fake clock, filmed through the
// test encoder: the scene plan of "-scenes", the fake ranking, the ship scene filmed to its
// end with its outputs, and the failures outside the scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "game/bot/DrawingBots.h"
#include "game/panels/bot/ShowcaseDirector.h"
#include "game/common/GameMessages.h"
#include "game/data/LocalizationManager.h"
#include "game/load_test/ShowcaseServer.h"
#include "game/panels/invite/InvitePanelUI.h"
#include "game/shell/FogOfWar.h"
#include "game/shell/ScreenFrameManager.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

using test::BotRig;
using test::DrawingBot;

TEST(ShowcaseRun, TheScenesSwitchPlaysAllElevenOrTheNamedSeaAndShipScenesAsWritten) {
  const std::vector<std::string> all{"intro", "settings", "market", "ranking", "ship", "castle",
                                     "fleet", "quests",   "maps",   "chase",   "end"};
  const struct {
    const char* value;
    std::vector<std::string> plan;
  } cases[] = {
      {"all", all},
      {"ship,maps", {"ship", "maps"}},
      {"ship, maps", {"ship"}},
      {"Ship,chase", {"chase"}},
      {"maps,maps,intro,end", {"maps", "maps"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ShowcaseDirector::ScenePlan(c.value), c.plan) << '"' << c.value << '"';
}

TEST(ShowcaseRun, TheFakeRankingHasSixtyRowsWithTheHeroOnRowFortyFour) {
  const auto rows = ShowcaseDirector::FakeRanking();
  ASSERT_EQ(rows.size(), 60u);
  const auto& names = ShowcaseDirector::RankNames();
  EXPECT_EQ(rows[0].score, 9850000);
  const auto& hero = rows[43];
  EXPECT_EQ(hero.rank, 44);
  EXPECT_EQ(hero.accountId, 990000001);
  EXPECT_EQ(hero.playerName, "Saltvane");
  EXPECT_EQ(hero.score, 1284500);
  const int64_t step44 = (7919LL * 44) % 61000 + 95000;
  EXPECT_EQ(rows[44].score, 1284500 - step44);
  int64_t expect = 9850000;
  for (int r = 1; r <= 60; ++r) {
    const auto& row = rows[static_cast<size_t>(r - 1)];
    EXPECT_EQ(row.rank, r);
    if (r == 44) expect = 1284500;
    EXPECT_EQ(row.score, expect) << "row " << r;
    expect -= (7919LL * r) % 61000 + 95000;
    if (r == 44) continue;
    EXPECT_EQ(row.accountId, 970000000 + r);
    EXPECT_EQ(row.playerName, names[static_cast<size_t>(r < 44 ? r - 1 : r - 2)]) << "row " << r;
  }
}

struct FilmRig {
  BotRig rig{false};
  std::vector<std::unique_ptr<DrawingBot>> bots;
  FilmRig() { rig.StartServer({"-showcaseserver"}, false, true); }
  std::filesystem::path Film(const std::string& name) const { return rig.out() / name; }
  // The hero's client, with the player's own stored choices set before it starts.
  DrawingBot& Hero(const std::string& film, std::vector<std::string> extra) {
    std::vector<std::string> args{"-showcase", "-demoout", Film(film).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    if (std::find(extra.begin(), extra.end(), "-ffmpeg") == extra.end()) args.insert(args.end(), {"-ffmpeg", TDW_FAKE_ENCODER});
    bots.push_back(std::make_unique<DrawingBot>(
        rig, "1", args,
        test::DrawingBotOptions{.worldName = "hero_" + film,
                                .width = 1280,
                                .height = 720,
                                .drawEveryFrame = true,
                                .afterStart = [](engine::World& w) {
                                  w.prefs().SetInt(LocalizationManager::PrefsKey, 3);  // German
                                  w.prefs().SetInt(FogOfWar::PrefKey, 0);
                                  w.prefs().SetInt(ScreenFrameManager::PrefKey, 2);
                                  w.prefs().Save();
                                }}));
    return *bots.back();
  }
  // The rival's client: test bot 2, passive, steered by the server half.
  void Rival() { rig.AddBot("2", {"-showcaseidle"}); }
  // Steps the server, the rival if any and the hero until `done` or `seconds` of fake time.
  bool Until(DrawingBot& b, const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / rig.dt) && !done(); ++i) {
      rig.Step();
      if (!b.Quit()) b.driver->Frame();
    }
    return done();
  }
};

// The timeline's marks as (type, seconds), the meta line left out.
std::vector<std::pair<std::string, double>> TimedMarks(const std::filesystem::path& timeline) {
  std::vector<std::pair<std::string, double>> marks;
  for (const auto& line : BotRig::Lines(timeline)) {
    const auto at = line.find("\"type\":\"");
    if (at == std::string::npos) continue;
    std::string type = line.substr(at + 8, line.find('"', at + 8) - at - 8);
    if (type != "meta") marks.emplace_back(std::move(type), std::atof(line.c_str() + line.find(':') + 1));
  }
  return marks;
}

// "done.txt" names the frames the test encoder read: it wrote how many bytes, whole RGBA
// frames of w x h.
void ExpectDone(const std::filesystem::path& film, int w, int h) {
  const long long bytes = std::atoll(BotRig::Read(film / "raw.mp4").c_str());
  ASSERT_GT(bytes, 0);
  EXPECT_EQ(bytes % (1LL * w * h * 4), 0);
  EXPECT_EQ(BotRig::Read(film / "done.txt"), "ok frames=" + std::to_string(bytes / (1LL * w * h * 4)));
}

// The run log of a film with the ship scene: the start line, both skin lines, and none of the
// lines that say something went wrong.
void ExpectShipRunLog(const std::filesystem::path& film, std::initializer_list<const char*> absent) {
  const auto log = BotRig::Lines(film / "run_log.txt");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "start name=Saltvane");
  EXPECT_EQ(BotRig::CountPrefix(log, "skins visible: "), 1);
  EXPECT_EQ(BotRig::CountPrefix(log, "skins after category: "), 1);
  EXPECT_EQ(BotRig::CountPrefix(log, "ERR "), 0);
  for (const char* prefix : absent) EXPECT_EQ(BotRig::CountPrefix(log, prefix), 0) << prefix;
}

void ExpectStoredChoicesKept(engine::World& w) {
  EXPECT_EQ(w.prefs().GetInt(LocalizationManager::PrefsKey, -1), 3);
  EXPECT_EQ(w.prefs().GetInt(FogOfWar::PrefKey, -1), 0);
  EXPECT_EQ(w.prefs().GetInt(ScreenFrameManager::PrefKey, -9), 2);
}

TEST(ShowcaseRun, AFailureOutsideTheScenesWritesFailedPutsTheChoicesBackAndQuitsWithAnError) {
  FilmRig f;
  f.rig.dt = 0.1;  // the waits before filming are long; their frames show nothing here
  const struct {
    const char* film;
    const char* encoder;  // TDW_FAKE_ENCODER's mode, or a program that does not exist
    const char* reason;
  } cases[] = {
      {"missing", nullptr, "encoder did not start"},
      // Leaves after its first megabyte with status 1: the rest of the film is never written.
      {"status1", "quit:1000000:1", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.film);
    if (c.encoder) setenv("TDW_FAKE_ENCODER", c.encoder, 1);
    else unsetenv("TDW_FAKE_ENCODER");
    std::vector<std::string> extra{"-scenes", "chase"};
    if (!c.encoder) extra = {"-scenes", "chase", "-ffmpeg", (f.Film(c.film) / "no-encoder").string()};
    DrawingBot& hero = f.Hero(c.film, extra);
    EXPECT_TRUE(f.Until(hero, [&] { return hero.Quit(); }, 240)) << "the run ends by itself";
    unsetenv("TDW_FAKE_ENCODER");
    EXPECT_NE(hero.world->exitCode(), 0);
    EXPECT_FALSE(std::filesystem::exists(f.Film(c.film) / "done.txt"));
    const std::string failed = BotRig::Read(f.Film(c.film) / "failed.txt");
    EXPECT_NE(failed.find(c.reason), std::string::npos) << failed;
    ExpectStoredChoicesKept(*hero.world);
    f.bots.clear();
  }
}

TEST(ShowcaseRun, TheShipSceneIsFilmedToTheEndWithItsMarksLinesAndPictures) {
  FilmRig f;
  setenv("TDW_FAKE_ENCODER", "count", 1);  // the film's bytes are counted, not kept
  DrawingBot& hero = f.Hero("ship", {"-scenes", "ship"});
  engine::World& w = *hero.world;
  const auto film = f.Film("ship");
  // Pictures of the film, kept beside the test program for a person to look at: the design
  // page once the second skin line is written.
  std::error_code ec;
  const auto pictures = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "pictures" / "showcase";
  std::filesystem::create_directories(pictures, ec);
  bool pictured = false;
  EXPECT_TRUE(f.Until(
      hero,
      [&] {
        if (!pictured && BotRig::Read(film / "run_log.txt").find("skins after category") != std::string::npos) {
          hero.driver->Shot(pictures / "ship_design_page.png");
          pictured = true;
        }
        return hero.Quit();
      },
      400));
  unsetenv("TDW_FAKE_ENCODER");
  EXPECT_EQ(w.exitCode(), 0);
  ExpectDone(film, 1280, 720);
  std::vector<std::string> marks;
  for (const auto& [type, t] : TimedMarks(film / "timeline.jsonl")) marks.push_back(type);
  EXPECT_EQ(marks, (std::vector<std::string>{"ship", "chapter_SHIP_PANEL", "chapter_DEPOT_&_SUPPORTS", "end"}));
  ExpectShipRunLog(film, {"skin not found "});
  EXPECT_TRUE(pictured);
  ExpectStoredChoicesKept(w);
}

TEST(ShowcaseRun, TheWholeFilmPlaysItsElevenScenesInOrderWithTheChaseToItsEndAndTheEndCard) {
  FilmRig f;
  // A longer frame on both halves keeps the three-minute film within CI's time; the scenes'
  // waits and deadlines are the film's own.
  f.rig.dt = 0.1;
  f.Rival();
  setenv("TDW_FAKE_ENCODER", "count", 1);
  DrawingBot& hero = f.Hero("all", {});
  const auto film = f.Film("all");
  // A picture of each scene a moment after its mark, kept beside the test program.
  std::error_code ec;
  const auto pictures = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "pictures" / "showcase_all";
  std::filesystem::create_directories(pictures, ec);
  struct Picture {
    std::string after;  // the run log line it follows
    double delay;       // seconds of fake time after that line
    std::string name;
    double at = -1;
    bool taken = false;
  };
  std::vector<Picture> wanted{
      {"mark intro", 1.5, "01_intro"},          {"mark chapter_SETTINGS", 3, "02_settings"},
      {"mark chapter_MARKET", 3, "03_market"},  {"mark chapter_RANKINGS", 4, "04_ranking"},
      {"skins after category", 0.2, "05_ship_designs"}, {"mark chapter_CASTLES", 2.5, "06_castle"},
      {"mark chapter_TROPHY_ROOM", 2.5, "07_trophy"}, {"mark chapter_FLEETS", 3, "08_fleet"},
      {"mark chapter_QUESTS", 2, "09_quests"},  {"mark chapter_WORLD_MAP", 2, "10_world_map"},
      {"mark chapter_RED_MAP", 4, "11_red_map"}, {"mark chapter_PVP", 9, "12_chase"},
      {"mark cmd_fight", 6, "13_chase_late"},   {"mark endcard", 2.5, "14_end_card"},
  };
  double now = 0;
  int step = 0;
  EXPECT_TRUE(f.Until(
      hero,
      [&] {
        now += f.rig.dt;
        if (++step % 5 == 0) {
          const std::string log = BotRig::Read(film / "run_log.txt");
          for (auto& p : wanted)
            if (p.at < 0 && log.find(p.after) != std::string::npos) p.at = now + p.delay;
        }
        for (auto& p : wanted)
          if (!p.taken && p.at >= 0 && now >= p.at) {
            hero.driver->Shot(pictures / (p.name + ".png"));
            p.taken = true;
            // The invite prompt a new account gets is never over the film.
            auto* invite = hero.world->GetSingleton<InvitePanelUI>();
            EXPECT_TRUE(invite && !invite->IsOpen()) << p.name;
          }
        return hero.Quit();
      },
      600));
  unsetenv("TDW_FAKE_ENCODER");
  EXPECT_EQ(hero.world->exitCode(), 0);
  for (const auto& p : wanted) EXPECT_TRUE(p.taken) << p.name;

  ExpectDone(film, 1280, 720);

  const auto timed = TimedMarks(film / "timeline.jsonl");
  std::vector<std::string> marks;
  for (const auto& [type, t] : timed) marks.push_back(type);
  // The red map is entered by its row when the row is wholly shown in the bag, else by the
  // command naming the red map's index in the table ("enter:2": the table lists green, blue,
  // red); either way the blue and green maps follow by their own indexes.
  const bool redByCommand = std::find(marks.begin(), marks.end(), "cmd_enter_2") != marks.end();
  if (redByCommand) {
    const auto red = std::find(marks.begin(), marks.end(), "chapter_RED_MAP");
    ASSERT_NE(red, marks.end());
    EXPECT_EQ(*(red - 1), "cmd_enter_2") << "the command comes before the red map's chapter";
    marks.erase(red - 1);
  }
  const std::vector<std::string> expected{
      "intro",   "settings", "chapter_SETTINGS", "market",  "chapter_MARKET",  "ranking",
      "chapter_RANKINGS",   "chapter_BATTLE_POINTS",      "ship",    "chapter_SHIP_PANEL",
      "chapter_DEPOT_&_SUPPORTS", "castle", "chapter_CASTLES", "chapter_TROPHY_ROOM", "fleet",
      "chapter_FLEETS", "quests", "chapter_QUESTS", "maps", "chapter_WORLD_MAP", "chapter_BONUS_MAPS",
      "chapter_RED_MAP", "cmd_leave", "cmd_enter_1", "chapter_BLUE_MAP", "cmd_leave", "cmd_enter_0",
      "chapter_GREEN_MAP", "cmd_leave", "chase", "cmd_chase", "chapter_PVP", "cmd_fight", "cmd_end",
      "endcard", "end"};
  EXPECT_EQ(marks, expected);
  // The chase keeps its rival for its whole 17 s: the attack starts a few seconds after the
  // chapter card and ends 17 s later.
  const auto at = [&](const std::string& type) {
    for (const auto& [m, t] : timed)
      if (m == type) return t;
    return -1.0;
  };
  EXPECT_GE(at("cmd_end") - at("chapter_PVP"), 17.0);
  EXPECT_GE(at("cmd_fight") - at("chapter_PVP"), 4.5);

  ExpectShipRunLog(film, {"skin not found ", "no rival"});

  // The server half carried out the film's commands in the film's order.
  std::vector<std::string> cmds;
  for (const auto& line : BotRig::Lines(f.rig.out() / ShowcaseServer::ReportFile))
    if (const auto c = line.find(",cmd,"); c != std::string::npos) cmds.push_back(line.substr(c + 5));
  std::vector<std::string> expectedCmds{"leave", "enter:1", "leave", "enter:0", "leave", "chase", "fight", "end"};
  if (redByCommand) expectedCmds.insert(expectedCmds.begin(), "enter:2");
  EXPECT_EQ(cmds, expectedCmds);
  ExpectStoredChoicesKept(*hero.world);
}

}  // namespace
}  // namespace tdw
