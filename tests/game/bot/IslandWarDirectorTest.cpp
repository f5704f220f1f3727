// The island war film's director: its shot list and camera rules, the arena's start rule and
// the cards; then the whole film, the server half staging the battle and the hero's bot
// drawing offscreen into the test encoder, with pictures of three moments to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "ClientDriver.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/bot/BotRig.h"
#include "game/panels/bot/FrameRecorder.h"
#include "game/panels/bot/IslandWarDirector.h"
#include "game/panels/bot/LoadTestModeBot.h"
#include "game/guild/IslandTowerIdentity.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/load_test/IslandWarRules.h"
#include "game/maps/MapLocationOnline.h"
#include "net/NetworkIdentity.h"
#include "support/TempDir.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkManager.h"
#include "ui/Canvas.h"
#include "ui/Text.h"
#include "support/ChildProcess.h"

namespace tdw {
namespace {

using engine::Vec2;
using D = IslandWarDirector;

TEST(IslandWarDirector, AStallAcrossSeveralShotEndsCutsToTheCurrentShot) {
  D::ShotClock clock;
  const auto list = D::Shots();
  EXPECT_TRUE(clock.Advance(list, 0.0)) << "the first frame takes shot 0";
  EXPECT_EQ(clock.index, 0);
  EXPECT_FALSE(clock.Advance(list, 4.0));
  // One frame from 4 s to 16 s passes the ends at 4.2, 7.8, 11.2 and 15.
  EXPECT_TRUE(clock.Advance(list, 16.0));
  EXPECT_EQ(clock.index, 4);
  EXPECT_DOUBLE_EQ(clock.start, 15);
  EXPECT_FLOAT_EQ(clock.end, 18.6f);
  // The last row holds to the end of the film.
  EXPECT_TRUE(clock.Advance(list, 500));
  EXPECT_EQ(clock.index, 13);
  EXPECT_FALSE(clock.Advance(list, 900));
}

TEST(IslandWarDirector, CameraRules) {
  struct DriftCase {
    int k;
    double angle;
  } drifts[] = {{0, 0}, {1, 2.399}, {2, 4.798}, {3, std::fmod(3 * 2.399, 6.283)}, {13, std::fmod(13 * 2.399, 6.283)}};
  for (const auto& c : drifts) {
    const Vec2 d = D::DriftDir(c.k);
    EXPECT_NEAR(d.x, std::cos(c.angle), 1e-5) << c.k;
    EXPECT_NEAR(d.y, std::sin(c.angle), 1e-5) << c.k;
  }
  for (double now : {0.0, 1.0, 7.5, 59.0}) {
    const Vec2 w = D::Wobble(now);
    EXPECT_NEAR(w.x, 0.22 * std::sin(1.3 * now), 1e-5) << now;
    EXPECT_NEAR(w.y, 0.22 * std::cos(0.9 * now), 1e-5) << now;
  }
  for (double dt : {0.0, 1.0 / 60, 1.0 / 30, 0.25, 10.0})
    EXPECT_NEAR(D::FollowFactor(dt), 1 - std::exp(-3.5 * dt), 1e-6) << dt;
  struct SizeCase {
    double now, start, end;
    float expected;  // shot 2 of the island list goes from 6.2 to 5.4
  } sizes[] = {{4.2, 4.2, 7.8, 6.2f}, {6.0, 4.2, 7.8, 5.8f}, {7.8, 4.2, 7.8, 5.4f}, {9.0, 4.2, 7.8, 5.4f}, {3.0, 4.2, 7.8, 6.2f}};
  for (const auto& c : sizes)
    EXPECT_NEAR(D::SizeAt(D::Shots()[1], D::Progress(c.now, c.start, c.end)), c.expected, 1e-5) << c.now;
  EXPECT_FLOAT_EQ(D::Progress(5.05, 5.0, 5.0), 0.5f) << "a shot shorter than 0.1 s counts as 0.1 s";
}

TEST(IslandWarDirector, ModesPickTheirListsTitlesAndChapters) {
  struct Case {
    const char* mode;
    std::span<const D::Shot> list;
    const char* title;
    const char* chapter;
  } cases[] = {{"island", D::Shots(), "ISLAND WAR", "ISLAND CAPTURED"},
               {"sea", D::SeaShots(), "OPEN SEA WAR", "FLEET 300 RULES THE SEA"},
               {"ambush", D::AmbushShots(), "AMBUSH", "NO WAY OUT"},
               {"storm", D::Shots(), "ISLAND WAR", "ISLAND CAPTURED"},
               {"Sea", D::Shots(), "ISLAND WAR", "ISLAND CAPTURED"}};
  for (const auto& c : cases) {
    EXPECT_EQ(D::ShotsFor(c.mode).data(), c.list.data()) << c.mode;
    EXPECT_EQ(D::TitleText(c.mode), c.title) << c.mode;
    EXPECT_EQ(D::ChapterText(c.mode), c.chapter) << c.mode;
  }
  EXPECT_EQ(D::Shots().size(), 14u);
  EXPECT_EQ(D::SeaShots().size(), 13u);
  EXPECT_EQ(D::AmbushShots().size(), 13u);
  for (auto list : {D::Shots(), D::SeaShots(), D::AmbushShots()}) EXPECT_FLOAT_EQ(list.back().end, 99);
}

TEST(IslandWarDirector, AHeroLoggedInOnTheArenaStartsTheFilmOnlyAfterLeavingAndComingBack) {
  struct Case {
    std::vector<std::pair<int, int>> maps;
    bool ready;
  } cases[] = {
      {{{5, 1}, {5, 1}}, false},                  // logged in on the arena, never moved
      {{{5, 1}, {1, 1}, {5, 1}}, true},           // moved away by the server half and back
      {{{1, 1}, {5, 1}}, true},                   // came from another map
      {{{0, 0}, {5, 1}}, false},                  // no map yet is not another map
      {{{5, 2}, {5, 1}}, true},                   // the arena's other layer is another map
  };
  for (const auto& c : cases) {
    D::ArenaWatch watch;
    bool ready = false;
    for (auto [m, l] : c.maps) ready = watch.Ready(m, l);
    EXPECT_EQ(ready, c.ready) << c.maps.size() << " steps ending " << c.maps.back().first;
  }
}

// The overlay on a plain client world: its cards, and the end card, which stays up.
TEST(IslandWarDirector, TheEndCardHasNoFadeOutOfItsOwn) {
  engine::World w;
  engine::World::Scope s(w);
  auto* d = w.CreateObject("[LoadTest]")->AddComponent<D>();
  d->BuildOverlay();
  ASSERT_TRUE(d->endGroup && d->titleGroup && d->fade);
  EXPECT_EQ(w.Find(D::OverlayName)->GetComponent<ui::Canvas>()->sortingOrder, 32000);
  std::vector<std::string> texts;
  for (auto* t : d->endGroup->gameObject().GetComponentsInChildren<ui::Text>(true)) texts.push_back(t->text);
  EXPECT_EQ(texts, (std::vector<std::string>{"SALTVANE", "Massive fleet battles. Island wars. Real-time PvP.",
                                             "JOIN THE BATTLE"}));
  d->StartRoutine(d->ShowGroup(d->endGroup, 0.8f, 5.4f, 0));
  for (int i = 0; i < 600; ++i) w.Step(1.0 / 30);
  EXPECT_FLOAT_EQ(d->endGroup->alpha, 1) << "still up 20 s later";
  d->StartRoutine(d->ShowGroup(d->titleGroup, 0.2f, 2.2f, 0.4f));
  for (int i = 0; i < 120; ++i) w.Step(1.0 / 30);
  EXPECT_FLOAT_EQ(d->titleGroup->alpha, 0) << "the title card fades out";
}


// The hero's bot process for a whole film: the client program with "-bot 1 -islandwar",
// drawing every frame offscreen through the test client driver, which steps the server too.
struct HeroFilm {
  HeroFilm(test::BotRig& rig, std::vector<std::string> encoder, double frameSeconds = 1.0 / 30)
      : film(rig.dir().path() / "film"), server(*rig.server()), dt(frameSeconds) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::WorldOptions co;
    co.name = "hero";
    co.noGraphics = false;
    co.persistentDataPath = rig.dir().path() / co.name;
    std::vector<std::string> args{"-bot", "1", "-islandwar", "-loadtestlog", rig.out().string(), "-demoout", film.string()};
    args.insert(args.end(), encoder.begin(), encoder.end());
    co.args = engine::CommandLine(std::move(args));
    hero = std::make_unique<engine::World>(co);
    hero->utc().SetFixedUnixSeconds(test::BotRig::kStartUnix);
    {
      engine::World::Scope s(*hero);
      StartClient(*hero);
      hero->LoadSceneImmediate("Client");
      net::NetworkManager::Instance()->transport = rig.transport();
      hero->prefs().SetInt("Sound_EffectsOn", 0);
    }
    driver = std::make_unique<clientdriver::ClientDriver>(
        *hero, clientdriver::DriverOptions{.width = 320, .height = 180, .frameSeconds = dt, .pictureDir = film,
                                           .drawEveryFrame = true});
    driver->beside = [&rig](double dt) { rig.server()->Step(dt); };
  }
  // The director once its film clock has started (the server half put the hero on the arena).
  // Nothing is filmed before that, so the login and the server's set-up are stepped without
  // drawing; from then on the driver draws every frame.
  D* Started() {
    D* d = nullptr;
    for (int i = 0; i < static_cast<int>(600 / dt) && !(d && d->t0 >= 0); ++i) {
      server.Step(dt);
      engine::World::Scope s(*hero);
      hero->Step(dt);
      if (auto* bot = test::BotRig::BotOf(*hero)) d = bot->GetComponent<D>();
    }
    return d && d->t0 >= 0 ? d : nullptr;
  }
  bool Ended() { return driver->WaitUntil([&] { return hero->QuitRequested(); }, 900); }
  std::filesystem::path film;
  engine::World& server;
  double dt;
  std::unique_ptr<engine::World> hero;
  std::unique_ptr<clientdriver::ClientDriver> driver;
};

// The whole film: the server half stages the battle for the hero's bot, which draws every
// frame offscreen into the test encoder; three moments are saved as pictures to look at.
TEST(IslandWarDirector, TheWholeFilmIsRecordedWithItsSoundAndTheServerHalfsStory) {
  test::BotRig rig(false);
  rig.StartServer({"-islandwarserver"});
  // The test encoder counts the frames; the client draws 15 of them a second, which is what
  // the recorder then takes of its 30.
  setenv("TDW_FAKE_ENCODER", "count", 1);
  constexpr int kFps = 15;
  HeroFilm run(rig, {"-ffmpeg", TDW_FAKE_ENCODER}, 1.0 / kFps);
  ASSERT_TRUE(run.driver->ready());
  const auto& film = run.film;
  auto& driver = *run.driver;
  engine::World& hero = *run.hero;
  D* d = run.Started();
  ASSERT_NE(d, nullptr) << "the film starts when the server half puts the hero on the arena";
  // The moments: the opening shot under the title card, the battle as the staged sinkings
  // begin (ships hurt and healed around them), a tower falling, the capture card.
  struct Moment {
    double at;
    const char* file;
  } moments[] = {{1.6, "islandwar_opening.png"},
                 {9.2, "islandwar_sinking.png"},
                 {36.5, "islandwar_tower.png"},
                 {48.5, "islandwar_captured.png"}};
  for (const auto& m : moments) {
    ASSERT_TRUE(driver.WaitUntil([&] { return d->Now() >= m.at; }, 600)) << m.file;
    EXPECT_FALSE(driver.Shot(m.file).empty()) << m.file;
    if (std::string(m.file) == "islandwar_captured.png") {
      engine::World::Scope s(hero);
      EXPECT_EQ(d->chapterText->text, "ISLAND CAPTURED");
      EXPECT_GT(d->chapterGroup->alpha, 0.9f);
    }
  }
  ASSERT_TRUE(run.Ended());
  EXPECT_EQ(hero.exitCode(), 0) << test::BotRig::Read(film / "failed.txt");
  // The pictures stay for a person to look at.
  const auto kept = std::filesystem::temp_directory_path() / "tidewatch-islandwar-film";
  std::filesystem::create_directories(kept);
  for (const auto& m : moments)
    std::filesystem::copy_file(film / m.file, kept / m.file, std::filesystem::copy_options::overwrite_existing);
  std::printf("pictures: %s\n", kept.string().c_str());

  const std::string done = test::BotRig::Read(film / "done.txt");
  int frames = 0;
  ASSERT_EQ(std::sscanf(done.c_str(), "ok-mode frames=%d", &frames), 1) << done;
  // The video keeps the recorder's timeline whatever the drawing's pace: a picture for each
  // slot of about a minute, the slots between two drawn frames repeating the one before.
  EXPECT_GE(frames, TrophyDemoDirector::FrameRecorder::Fps * 59) << "about a minute of the recorder's timeline";
  EXPECT_LE(frames, TrophyDemoDirector::FrameRecorder::Fps * 62);
  // The sound beside it: a PCM WAV header and as many bytes as it says.
  const std::string wav = test::BotRig::Read(film / "audio.wav");
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  uint32_t dataBytes = 0;
  std::memcpy(&dataBytes, wav.data() + 40, 4);
  EXPECT_EQ(dataBytes, wav.size() - 44);
  EXPECT_GT(dataBytes, 0u);
  {
    // The player's sound switch is back.
    engine::World::Scope s(hero);
    EXPECT_EQ(hero.prefs().GetInt("Sound_EffectsOn", 1), 0);
  }

  // The server half's story, in order; its battle runs 62 s, past the film's end.
  const auto report = rig.dir().path() / "server_out" / "islandwar_server.csv";
  for (int i = 0; i < kFps * 10 && test::BotRig::Read(report).find("\ndone,") == std::string::npos; ++i)
    rig.server()->Step(1.0 / kFps);
  std::vector<std::string> keys;
  for (const auto& line : test::BotRig::Lines(report))
    keys.push_back(line.substr(0, line.find(',')));
  ASSERT_GE(keys.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 5),
            (std::vector<std::string>{"logged_in", "towers", "layout", "t0", "assault"}));
  EXPECT_EQ(keys.back(), "done");
  EXPECT_GT(std::count(keys.begin(), keys.end(), "tower_down"), 0);
  EXPECT_EQ(std::count(keys.begin() + 5, keys.end() - 1, "tower_down"), static_cast<long>(keys.size()) - 6);
}


// The same film through Debian's encoder with its software codec: a video of about a minute
// with its sound beside it.
TEST(IslandWarDirector, TheFilmThroughTheRealEncoderPlaysForAMinute) {
  const std::string ffprobe = test::FindProgram("ffprobe");
  if (test::FindProgram("ffmpeg").empty() || ffprobe.empty()) GTEST_SKIP() << "ffmpeg is not installed: no real recording";
  test::BotRig rig(false);
  rig.StartServer({"-islandwarserver"});
  HeroFilm run(rig, {"-democodec", "x264"});
  ASSERT_TRUE(run.driver->ready());
  ASSERT_NE(run.Started(), nullptr);
  ASSERT_TRUE(run.Ended());
  EXPECT_EQ(run.hero->exitCode(), 0) << test::BotRig::Read(run.film / "failed.txt");
  EXPECT_EQ(test::BotRig::Read(run.film / "done.txt").rfind("ok-mode frames=", 0), 0u);
  test::ChildProcess probe(ffprobe, {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0",
                                     (run.film / "raw.mp4").string()});
  probe.ReadUntil("\x04never", std::chrono::seconds(60));
  ASSERT_EQ(probe.Wait(std::chrono::seconds(60)), 0) << probe.Output();
  const double seconds = std::atof(probe.Output().c_str());
  EXPECT_GT(seconds, 58) << probe.Output();
  EXPECT_LT(seconds, 63) << probe.Output();
  EXPECT_GT(std::filesystem::file_size(run.film / "audio.wav"), 44u);
}

// The player's sound switches come back however the film ends: on an early quit, and when the
// hero never reaches the arena within 600 s, which also leaves "failed.txt" and a failing exit.
TEST(IslandWarDirector, ThePlayersSoundSettingsComeBackOnAnEarlyQuitAndAfterTheArenaDeadline) {
  for (const bool quitEarly : {true, false}) {
    SCOPED_TRACE(quitEarly ? "quit early" : "arena deadline");
    test::TempDir dir;
    engine::WorldOptions o;
    o.persistentDataPath = dir.path();
    o.args = engine::CommandLine({"-demoout", (dir.path() / "film").string()});
    engine::World w(o);
    engine::World::Scope s(w);
    w.prefs().SetInt("Sound_EffectsOn", 0);
    w.prefs().SetInt("Sound_AmbienceOn", 0);
    // A hero that stays off every map.
    engine::GameObject* ship = w.CreateObject("Hero");
    auto* identity = ship->AddComponent<net::NetworkIdentity>();
    ship->AddComponent<MapLocationOnline>();
    auto* d = w.CreateObject("[LoadTest]")->AddComponent<D>();
    d->Begin(identity);
    for (int i = 0; i < 30; ++i) w.Step(1.0 / 30);
    EXPECT_EQ(w.prefs().GetInt("Sound_EffectsOn", 0), 1) << "sound on while filming";
    EXPECT_EQ(w.prefs().GetInt("Sound_AmbienceOn", 0), 1);
    if (quitEarly) {
      w.RunQuit();
    } else {
      for (int i = 0; i < 700 && !w.QuitRequested(); ++i) w.Step(1.0);
      EXPECT_TRUE(w.QuitRequested());
      EXPECT_EQ(w.exitCode(), D::ExitFailed);
      EXPECT_EQ(test::BotRig::Read(dir.path() / "film" / "failed.txt"), "arena never reached\n");
      EXPECT_GE(w.time().unscaledTime, D::ArenaWaitSeconds);
    }
    EXPECT_EQ(w.prefs().GetInt("Sound_EffectsOn", 1), 0);
    EXPECT_EQ(w.prefs().GetInt("Sound_AmbienceOn", 1), 0);
  }
}

}  // namespace
}  // namespace tdw
