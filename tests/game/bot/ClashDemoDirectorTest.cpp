// The clash film's director on the filming bot (bot 1 started with "-clashdemo", drawing in
// memory) beside a load-test server, on the fake clock with the test encoder: when the clock
// starts, where the camera aims, the timeline's steps at their times, and the settings it
// gives back at the end, on an early quit and when the hero never reaches the arena.
#include <gtest/gtest.h>

#include <regex>

#include "game/admin_console/AdminConsoleActions.h"
#include "game/bot/DrawingBots.h"
#include "game/panels/bot/ClashDemoDirector.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/common/SettingsSoundUI.h"
#include "game/data/LocalizationManager.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/PlayerTargeting.h"
#include "game/maps/WorldBlocker.h"

namespace tdw {
namespace {

using engine::Vec3;
using test::BotRig;
using test::DrawingBot;
using test::DrawingBotOptions;
using Director = ClashDemoDirector;

TEST(ClashDemoDirectorRules, TheClockStartsOnlyWhenTheHeroComesIntoTheArenaFromElsewhere) {
  Director::ArenaEntry entry;
  struct Seen {
    int map, layer;
    bool starts;
  };
  // A hero that logs in on the arena waits; a map 0 (not known yet) and layer 2 of map 5 are
  // not the arena, and only a known map counts as elsewhere.
  for (const Seen& s : {Seen{5, 1, false}, Seen{0, 0, false}, Seen{5, 1, false}, Seen{5, 2, false},
                        Seen{5, 1, true}}) {
    EXPECT_EQ(entry.Enters(s.map, s.layer), s.starts) << s.map << "/" << s.layer;
  }
  Director::ArenaEntry fresh;
  EXPECT_FALSE(fresh.Enters(1, 1));
  EXPECT_TRUE(fresh.Enters(5, 1));
}

TEST(ClashDemoDirectorRules, EachShotAimsWhereTheScriptSays) {
  using S = Director::Shot;
  Director::ShotView v;
  v.hero = Vec3{10, 20, 0};
  for (int i = 1; i <= 14; ++i) v.bots[static_cast<size_t>(i)] = Vec3{static_cast<float>(i), 2.0f * i, 0};
  v.bots[1] = v.hero;
  v.now = 5;
  // Stack: the mean of bots 1..12 (not 13 and 14) plus the drift (0.11 t - 1.2, 0.3).
  v.shot = S::Stack;
  float sx = 10, sy = 20;
  for (int i = 2; i <= 12; ++i) sx += static_cast<float>(i), sy += 2.0f * i;
  Vec3 p = Director::ShotPoint(v);
  EXPECT_NEAR(p.x, sx / 12 + 0.55 - 1.2, 1e-4);
  EXPECT_NEAR(p.y, sy / 12 + 0.3, 1e-4);
  // Duel: between the hero and bot 13, the hero alone without it.
  v.shot = S::Duel;
  p = Director::ShotPoint(v);
  EXPECT_FLOAT_EQ(p.x, (10 + 13) / 2.0f);
  EXPECT_FLOAT_EQ(p.y, (20 + 26) / 2.0f);
  auto noRival = v;
  noRival.bots[13].reset();
  EXPECT_FLOAT_EQ(Director::ShotPoint(noRival).x, 10);
  // Sword: 45 % toward a sword the hero does not hold; once held, 40 % toward the dummy
  // within 9, else the hero.
  v.shot = S::Sword;
  v.sword = Vec3{20, 20, 0};
  EXPECT_FLOAT_EQ(Director::ShotPoint(v).x, 14.5f);
  v.heroHoldsSword = true;
  v.bots[14] = Vec3{15, 20, 0};
  EXPECT_FLOAT_EQ(Director::ShotPoint(v).x, 12);
  v.bots[14] = Vec3{19.5f, 20, 0};
  EXPECT_FLOAT_EQ(Director::ShotPoint(v).x, 10);
  v.shot = S::None;
  EXPECT_FLOAT_EQ(Director::ShotPoint(v).y, 20);
  // No hero ship counted and no bots: the stack aims at the hero.
  Director::ShotView empty;
  empty.shot = S::Stack;
  empty.hero = Vec3{3, 4, 0};
  EXPECT_NEAR(Director::ShotPoint(empty).x, 3 - 1.2, 1e-5);
}

// The filming bot alone: its player's own settings (sound off, German) are stored first.
struct LoneHero {
  BotRig rig;
  std::filesystem::path out = rig.dir().path() / "film";
  std::unique_ptr<DrawingBot> bot;
  explicit LoneHero(double frameSeconds = 0.05) {
    // No sound device: the film is recorded without sound.
    setenv("SDL_AUDIODRIVER", "none", 1);
    setenv("TDW_FAKE_ENCODER", "count", 1);  // the film's frames are counted, not kept
    DrawingBotOptions o;
    o.width = 320;
    o.height = 180;
    o.frameSeconds = frameSeconds;
    o.drawEveryFrame = true;
    o.stepServerBeside = true;
    // After the start, when the bot's own preferences file is the store.
    o.afterStart = [](engine::World& w) {
      w.prefs().SetInt(SettingsSoundUI::EffectsOnKey, 0);
      w.prefs().SetInt(SettingsSoundUI::AmbienceOnKey, 0);
      w.prefs().SetInt(LocalizationManager::PrefsKey, static_cast<int>(GameLanguage::German));
    };
    bot = std::make_unique<DrawingBot>(rig, "1",
                                       std::vector<std::string>{"-clashdemo", "-demoout", out.string(), "-ffmpeg",
                                                                TDW_FAKE_ENCODER},
                                       o);
    engine::World::Scope s(*bot->world);
    shownBefore = LocalizationManager::Instance()->CurrentLanguage();
  }
  GameLanguage shownBefore = GameLanguage::Turkish;
  Director* director() {
    auto* b = BotRig::BotOf(*bot->world);
    return b ? b->GetComponent<Director>() : nullptr;
  }
  bool Until(const std::function<bool()>& done, double seconds) {
    return bot->driver->WaitUntil(done, seconds);
  }
  bool Marked(const std::string& what) {
    auto* d = director();
    if (!d) return false;
    for (const auto& [t, m] : d->marks)
      if (m == what) return true;
    return false;
  }
  // Sends the hero as the server half would, once its login has registered it.
  void SendHeroTo(int map, int layer) {
    const auto send = [&] {
      engine::World::Scope s(*rig.server());
      const MapBox box = MapGridLayout::Instance()->GetMapBounds(map, layer);
      const auto w = WorldBlocker::GetNearestWater({box.center.x, box.center.y});
      return AdminConsoleOps::Teleport(LoadTestMode::BotAccountBase + 1, w.x, w.y, map, layer, "test").ok;
    };
    ASSERT_TRUE(Until(send, 60)) << "the hero's login did not finish";
  }
  // The player's settings as the film found them.
  void ExpectSettingsRestored() {
    engine::World& w = *bot->world;
    EXPECT_EQ(w.prefs().GetInt(SettingsSoundUI::EffectsOnKey, -1), 0);
    EXPECT_EQ(w.prefs().GetInt(SettingsSoundUI::AmbienceOnKey, -1), 0);
    engine::World::Scope s(w);
    EXPECT_EQ(LocalizationManager::Instance()->CurrentLanguage(), shownBefore);
    EXPECT_EQ(w.prefs().GetInt(LocalizationManager::PrefsKey, -1), static_cast<int>(GameLanguage::German));
  }
};

TEST(ClashDemoDirector, WithoutBotsOrSwordTheTimelineKeepsItsTimesAndTheFilmSaysSwordFalse) {
  LoneHero h;
  ASSERT_TRUE(h.Until([&] { return h.Marked("arena"); }, 60));
  {
    engine::World& w = *h.bot->world;
    EXPECT_EQ(w.prefs().GetInt(SettingsSoundUI::EffectsOnKey, -1), 1) << "sound on while filming";
    engine::World::Scope s(w);
    EXPECT_EQ(LocalizationManager::Instance()->CurrentLanguage(), GameLanguage::English);
  }
  // The hero waits on the map it logged in on until it is put into the arena, as the server
  // half does at its clock's zero (one that logs in on the arena waits to be sent away first:
  // the rule's own test above).
  h.SendHeroTo(1, 1);
  h.bot->driver->Frames(40);
  EXPECT_LT(h.director()->t0, 0);
  h.SendHeroTo(5, 1);
  ASSERT_TRUE(h.Until([&] { return h.director()->t0 >= 0; }, 10));
  ASSERT_TRUE(h.Until([&] { return h.director()->finished; }, 120));

  // Each step at its time: no bot to attack and no sword, so no step runs late.
  const std::pair<const char*, double> table[] = {
      {"title", 0},          {"attack 7", 3},        {"caption fleets", 4.2},  {"caption ammo", 8.4},
      {"attack 8", 12},      {"caption bonus", 13.4}, {"fade duel", 19.3},      {"shot duel", 20.6},
      {"attack 13", 22.5},   {"caption shots", 24.6}, {"caption sunk", 32.8},   {"fade sword", 35.2},
      {"shot sword", 36.6},  {"chapter sword", 37.4}, {"caption sword", 38.4},  {"sword step", 39},
      {"caption holder", 39.5}, {"attack 14", 47.5},  {"caption drop", 48.2},   {"end card", 53},
      {"fade end", 58.4}};
  Director* d = h.director();
  for (const auto& [what, at] : table) {
    auto it = std::find_if(d->marks.begin(), d->marks.end(), [&](const auto& m) { return m.second == what; });
    ASSERT_NE(it, d->marks.end()) << what;
    EXPECT_GE(it->first, at - 1e-6) << what;
    EXPECT_LT(it->first, at + 0.11) << what;  // within two frames
  }
  // The attack steps found no bot: no target, no attack.
  {
    engine::World::Scope s(*h.bot->world);
    auto* me = BotRig::Me(*h.bot->world);
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->GetComponent<PlayerTargeting>()->CurrentTarget(), nullptr);
    EXPECT_FALSE(me->GetComponent<PlayerCombatOnline>()->IsAutoAttacking());
  }
  const std::string done = test::ReadText(h.out / "done.txt");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(done, m, std::regex(R"(ok frames=(\d+) sword=False)"))) << done;
  EXPECT_GE(std::stoi(m[1].str()), 59 * 20) << "about a minute, a frame captured at each frame of 0.05 s";
  EXPECT_GT(std::filesystem::file_size(h.out / "raw.mp4"), 0u);
  EXPECT_FALSE(std::filesystem::exists(h.out / "audio.wav")) << "no sound device, no sound file";
  EXPECT_TRUE(h.bot->world->QuitRequested());
  EXPECT_EQ(h.bot->world->exitCode(), 0);
  h.ExpectSettingsRestored();
}

TEST(ClashDemoDirector, AnEarlyQuitAndAHeroThatNeverReachesTheArenaGiveTheSettingsBack) {
  {
    LoneHero h;
    ASSERT_TRUE(h.Until([&] { return h.Marked("arena"); }, 60));
    engine::World::Scope s(*h.bot->world);
    h.bot->world->RunQuit();
    h.ExpectSettingsRestored();
  }
  LoneHero h(1.0);
  ASSERT_TRUE(h.Until([&] { return h.director() && h.director()->finished; }, 700));
  EXPECT_NE(test::ReadText(h.out / "failed.txt").find("arena within 600 s"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(h.out / "done.txt"));
  EXPECT_FALSE(std::filesystem::exists(h.out / "raw.mp4")) << "the recorder never started";
  EXPECT_TRUE(h.bot->world->QuitRequested());
  EXPECT_EQ(h.bot->world->exitCode(), Director::ExitFailed);
  h.ExpectSettingsRestored();
}

}  // namespace
}  // namespace tdw
