// The showcase film's run on the filming bot (bot 1, "-showcase", drawing every frame at
// 1280 x 720) beside a "-loadtest -showcaseserver" world on the fake clock, filmed through the
// test encoder: the scene plan of "-scenes", the fake ranking, the ship scene filmed to its
// end with its outputs, and the failures outside the scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "game/bot/DrawingBots.h"
#include "game/bot/view/ShowcaseDirector.h"
#include "game/common/GameMessages.h"
#include "game/data/LocalizationManager.h"
#include "game/load_test/ShowcaseServer.h"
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
  bool Until(DrawingBot& b, const std::function<bool()>& done, double seconds) {
    return test::StepBots(rig, {&b}, done, seconds);
  }
};

void ExpectStoredChoicesKept(engine::World& w) {
  EXPECT_EQ(w.prefs().GetInt(LocalizationManager::PrefsKey, -1), 3);
  EXPECT_EQ(w.prefs().GetInt(FogOfWar::PrefKey, -1), 0);
  EXPECT_EQ(w.prefs().GetInt(ScreenFrameManager::PrefKey, -9), 2);
}

TEST(ShowcaseRun, AFailureOutsideTheScenesWritesFailedPutsTheChoicesBackAndQuitsWithAnError) {
  FilmRig f;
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
  const std::string done = BotRig::Read(film / "done.txt");
  // The test encoder wrote how many bytes it read: whole RGBA frames of 1280 x 720.
  const long long bytes = std::atoll(BotRig::Read(film / "raw.mp4").c_str());
  ASSERT_GT(bytes, 0);
  EXPECT_EQ(bytes % (1280LL * 720 * 4), 0);
  EXPECT_EQ(done, "ok frames=" + std::to_string(bytes / (1280LL * 720 * 4)));

  std::vector<std::string> marks;
  for (const auto& line : BotRig::Lines(film / "timeline.jsonl")) {
    const auto at = line.find("\"type\":\"");
    if (at != std::string::npos) marks.push_back(line.substr(at + 8, line.find('"', at + 8) - at - 8));
  }
  EXPECT_EQ(marks, (std::vector<std::string>{"ship", "chapter_SHIP_PANEL", "chapter_DEPOT_&_SUPPORTS", "end"}));

  const auto log = BotRig::Lines(film / "run_log.txt");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "start name=Saltvane");
  EXPECT_EQ(BotRig::CountPrefix(log, "skins visible: "), 1);
  EXPECT_EQ(BotRig::CountPrefix(log, "skins after category: "), 1);
  EXPECT_EQ(BotRig::CountPrefix(log, "ERR "), 0);
  EXPECT_EQ(BotRig::CountPrefix(log, "skin not found "), 0);
  EXPECT_TRUE(pictured);
  ExpectStoredChoicesKept(w);
}

}  // namespace
}  // namespace tdw
