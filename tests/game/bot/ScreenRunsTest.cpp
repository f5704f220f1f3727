// The bot's screen and layout runs on a bot client that draws in memory at the size under
// test, against a "-loadtest" server over the in-memory network: their rows in the event log
// and their pictures, kept for a person to look at.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ClientDriver.h"
#include "engine/Preferences.h"
#include "game/bot/BotRig.h"
#include "game/bot/DrawingBots.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/settings/LogbookPanelUI.h"
#include "game/panels/settings/UiScaleManager.h"
#include "game/shell/ScreenFrameManager.h"
#include "game/shell/SeaCameraController.h"
#include "render/Camera.h"
#include "net/MemoryTransport.h"
#include "net/NetworkManager.h"
#include "ui/Button.h"
#include "ui/Slider.h"

namespace tdw {
namespace {

using test::BotRig;

// A bot client with a graphics device of the given size, connected to the rig's server.
struct ScreenBot : test::DrawingBot {
  // Fifteen frames a second unless asked otherwise: the runs wait whole seconds, and every
  // frame is drawn.
  ScreenBot(BotRig& rig, std::vector<std::string> switches, int width, int height,
            const std::function<void(engine::World&)>& beforeStart = {}, double frameSeconds = 1.0 / 15)
      : DrawingBot(rig, "1", std::move(switches),
                   test::DrawingBotOptions{.width = width, .height = height, .frameSeconds = frameSeconds,
                                           .drawEveryFrame = true, .beforeStart = beforeStart,
                                           .stepServerBeside = true}) {}
  // Reads the event file again on every call, so a StepUntil condition built on it sees rows
  // written since the last frame. Matches keep the file's order, which lets tests index them and
  // compare neighbours.
  std::vector<std::string> Rows(const BotRig& rig, std::string_view prefix) const {
    std::vector<std::string> out;
    // With a start position of 0, rfind can match at the beginning of the line only, so this is a
    // starts-with test. Most callers end the prefix with a comma or "=", which closes the key and
    // leaves the value open.
    for (const auto& l : BotRig::Lines(rig.out() / "bot_001_events.csv"))
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  // Compares whole lines, unlike Rows: "uw_done,True" is not satisfied by a row that goes on after
  // "True".
  bool Has(const BotRig& rig, std::string_view line) const {
    for (const auto& l : BotRig::Lines(rig.out() / "bot_001_events.csv"))
      if (l == line) return true;
    return false;
  }
  std::string Dump(const BotRig& rig) const { return BotRig::Read(rig.out() / "bot_001_events.csv"); }
  // Steps frames until `done` (checked in the bot's world before each) or until `seconds` of
  // game time have passed: a busy machine makes the run slower, never shorter.
  bool StepUntil(const std::function<bool()>& done, double seconds) {
    // The limit counts from this call, so each wait in a test has its own allowance of game time,
    // however much the waits before it used.
    const double end = driver->elapsed() + seconds;
    while (true) {
      {
        // The scope covers the check alone and is closed before the next frame is stepped.
        // Conditions may therefore look up singletons such as ScreenFrameManager::Instance()
        // without opening a scope of their own.
        engine::World::Scope scope(*world);
        if (done()) return true;
      }
      // The deadline is looked at after the condition, so a result produced by the very last frame
      // still counts. With zero seconds the condition is checked once and no frame is stepped.
      if (driver->elapsed() >= end) return false;
      driver->Frame();
    }
  }
  // Copies the run's pictures where a person finds them.
  void Keep(const BotRig& rig, const std::string& folder) const {
    // The folder lies outside the rig's own output and is shared by later runs of the same name:
    // files with equal names are overwritten, others stay. Callers put the screen size in the name
    // where one test runs at several sizes.
    const auto kept = std::filesystem::temp_directory_path() / "tidewatch-bot" / folder;
    std::filesystem::create_directories(kept);
    for (const auto& e : std::filesystem::directory_iterator(rig.out()))
      if (e.path().extension() == ".png" || e.path().extension() == ".csv")
        std::filesystem::copy_file(e.path(), kept / e.path().filename(), std::filesystem::copy_options::overwrite_existing);
    std::printf("pictures: %s\n", kept.string().c_str());
  }
};

// Enters the world's scope itself, so tests can call it between frames as well as inside a wait.
// It gives null until the panel exists, which is what the first wait of the wide screen run relies
// on.
TopPanelUI* TopOf(engine::World& w) {
  engine::World::Scope s(w);
  return TopPanelUI::Find(w);
}

TEST(ScreenRuns, WideScreenRunMeasuresHudFramesAndEveryTopBarWindow) {
  // Each size builds its own rig and client, so the checks for exactly one row count the rows of
  // one size and not the sum of both.
  for (auto [width, height] : {std::pair{3440, 1440}, std::pair{1920, 1080}}) {
    SCOPED_TRACE(fmt::format("{}x{}", width, height));
    BotRig rig;
    ScreenBot bot(rig, {"-ultrawidetest"}, width, height);
    ASSERT_TRUE(bot.driver->ready());
    engine::World& w = *bot.world;
    // Both the player and the top panel must be there before the test goes on, because the next
    // statement reaches through the panel without a null check.
    ASSERT_TRUE(bot.StepUntil([&] { return BotRig::Me(w) && TopOf(w); }, 120));
    // The logbook's button shows nothing here: the walk opens the window through its toggle.
    TopOf(w)->logbookButton->onClick.RemoveAllListeners();
    {
      // The player had chosen the second frame; the run gives it back.
      engine::World::Scope s(w);
      // ApplyFrame counts from 0, so index 1 is the second of the four frames. It has to be
      // applied before the run begins its own frames, or the run would have another choice to give
      // back.
      ASSERT_NE(ScreenFrameManager::Instance(), nullptr);
      ScreenFrameManager::Instance()->ApplyFrame(1);
    }
    ASSERT_TRUE(bot.StepUntil([&] { return bot.Has(rig, "uw_done,True"); }, 240)) << bot.Dump(rig);
    bot.Keep(rig, fmt::format("uw_{}x{}", width, height));

    const auto screen = bot.Rows(rig, "uw_screen,");
    // A hard assertion, because the next check reads screen[0] and must not be reached with an
    // empty list.
    ASSERT_EQ(screen.size(), 1u);
    // The aspect is width over height to three decimals: 3440/1440 gives 2.389 and 1920/1080 gives
    // 1.778. The expected text stops at "dpi=", so the machine's own value does not matter.
    EXPECT_EQ(screen[0].rfind(fmt::format("uw_screen,{}x{} aspect={:.3f} mode=Windowed dpi=", width, height,
                                          double(width) / height),
                              0),
              0u)
        << screen[0];
    EXPECT_FALSE(bot.Rows(rig, "uw_canvas,").empty());
    ASSERT_EQ(bot.Rows(rig, "uw_camera,rect=(x:").size(), 1u) << bot.Dump(rig);
    EXPECT_EQ(bot.Rows(rig, "uw_hud_summary,groups=").size(), 1u);
    EXPECT_EQ(bot.Rows(rig, "uw_hud_clicks,ok=").size(), 1u);
    EXPECT_EQ(bot.Rows(rig, "uw_hud_coords_top,labels on screen=").size(), 1u) << bot.Dump(rig);
    EXPECT_TRUE(std::filesystem::exists(rig.out() / "uw_0_hud.png"));
    // The position in this list is the frame's index and goes into the picture's name with the
    // label: index 0 gives "uw_frame0_1024x768.png". The order must follow the frames' order.
    const char* labels[] = {"1024x768", "1280x1024", "1680x1050", "2475x1575"};
    for (int f = 0; f < 4; ++f) {
      EXPECT_EQ(bot.Rows(rig, fmt::format("uw_frame{}_coords_top,", f)).size(), 1u) << f;
      EXPECT_EQ(bot.Rows(rig, fmt::format("uw_frame{}_inside,view=", f)).size(), 1u) << f;
      EXPECT_TRUE(std::filesystem::exists(rig.out() / fmt::format("uw_frame{}_{}.png", f, labels[f]))) << f;
    }
    {
      engine::World::Scope s(w);
      auto* frames = ScreenFrameManager::Instance();
      ASSERT_NE(frames, nullptr);
      // The run goes through frames 0 to 3, so if it simply left the last one applied this would
      // read 3.
      EXPECT_EQ(frames->currentIndex, 1) << "the frame chosen before the run";
    }
    // Every window behind the top bar was opened and measured.
    for (const char* name : {"settings", "market", "logbook", "ship", "ranking", "guild", "mojo", "quest", "trophy"}) {
      EXPECT_EQ(bot.Rows(rig, fmt::format("uw_{}_panel,", name)).size(), 1u) << name << "\n" << bot.Dump(rig);
      EXPECT_TRUE(bot.Rows(rig, fmt::format("uw_{}_opened,", name)).empty()) << name;
    }
    // The button's listeners were removed above, so pressing it could open nothing; this row shows
    // that the run fell back on the toggle.
    EXPECT_TRUE(bot.Has(rig, "uw_logbook_direct,LogbookPanelUI.Toggle")) << bot.Dump(rig);
    EXPECT_TRUE(bot.Rows(rig, "uw_settings_direct,").empty()) << "its button opens it";
    {
      engine::World::Scope s(w);
      auto* logbook = w.FindObjectOfType<LogbookPanelUI>(true);
      ASSERT_NE(logbook, nullptr);
      // Closed means that the panel's own object is inactive, or its root is missing or inactive.
      // Only all of them present and active together count as open.
      EXPECT_FALSE(logbook->gameObject().activeInHierarchy() && logbook->root && logbook->root->activeInHierarchy())
          << "closed again through its toggle";
    }
  }
}

TEST(ScreenRuns, WideScreenFramesOnlyEndsAfterTheFrames) {
  BotRig rig;
  ScreenBot bot(rig, {"-ultrawidetest", "-uwframesonly"}, 1280, 720);
  ASSERT_TRUE(bot.driver->ready());
  ASSERT_TRUE(bot.StepUntil([&] { return bot.Has(rig, "uw_done,True"); }, 120)) << bot.Dump(rig);
  const auto rows = bot.Rows(rig, "uw_");
  // Needed before the index below: size() is unsigned, so with a single row size() - 2 would wrap
  // round to a huge number.
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows.back(), "uw_done,True");
  // The last frame's row stands directly before the closing row, so nothing else with the "uw_"
  // prefix was written between them.
  EXPECT_EQ(rows[rows.size() - 2].rfind("uw_frame3_inside,", 0), 0u) << rows[rows.size() - 2];
  EXPECT_TRUE(bot.Rows(rig, "uw_toppanel,").empty());
}

TEST(ScreenRuns, ScaleRunDragsTheSliderTo150And75AndLeaves100) {
  BotRig rig;
  // A player who had stored 120 %.
  ScreenBot bot(rig, {"-uiscaletest"}, 1600, 900, [](engine::World& w) { w.prefs().SetInt(UiScaleManager::PrefKey, 120); });
  ASSERT_TRUE(bot.driver->ready());
  // The closing row is the last key in the list checked below, so once it is there the other rows
  // can be read without further waiting.
  ASSERT_TRUE(bot.StepUntil([&] { return bot.Has(rig, "uiscale_done,True"); }, 180)) << bot.Dump(rig);
  bot.Keep(rig, "uiscale");
  const auto rows = bot.Rows(rig, "uiscale_");
  std::vector<std::string> keys;
  // Keeps the text before the first comma: "uiscale_2_applied_150,percent=150 ..." becomes
  // "uiscale_2_applied_150".
  for (const auto& r : rows) keys.push_back(r.substr(0, r.find(',')));
  // The comparison fixes both the set of rows and their order. Steps 2 and 3 occur twice, first
  // for 150 and then for 75, so the index checks below find the applied rows at 2 and 4, the
  // trophy rows at 3 and 5 and the reset at 6.
  EXPECT_EQ(keys, (std::vector<std::string>{"uiscale_0_start", "uiscale_1_trophy_100", "uiscale_2_applied_150",
                                            "uiscale_3_trophy_150", "uiscale_2_applied_75", "uiscale_3_trophy_75",
                                            "uiscale_4_reset", "uiscale_done"}))
      << bot.Dump(rig);
  // The start row already says 100 although 120 was stored before the client started: the run
  // measures from 100 and not from the player's value.
  EXPECT_EQ(rows[0].rfind("uiscale_0_start,screen=1600x900 percent=100 ref=(", 0), 0u) << rows[0];
  EXPECT_NE(rows[0].find(" slider="), std::string::npos) << rows[0];
  EXPECT_EQ(rows[2].rfind("uiscale_2_applied_150,percent=150 saved=150 ref=", 0), 0u) << rows[2];
  EXPECT_EQ(rows[4].rfind("uiscale_2_applied_75,percent=75 saved=75 ref=", 0), 0u) << rows[4];
  EXPECT_EQ(rows[6].rfind("uiscale_4_reset,percent=100 ", 0), 0u) << rows[6];
  engine::World::Scope s(*bot.world);
  // The stored value ends at 100, not at the player's 120. This run leaves a fixed scale behind,
  // while the wide screen run restores the earlier frame.
  EXPECT_EQ(bot.world->prefs().GetInt(UiScaleManager::PrefKey), 100);
  // The trophy room is drawn larger at 150 % than at 75 %.
  const auto width = [&](const std::string& row) { return std::stoi(row.substr(row.find(',') + 1)); };
  // The width is the number right after the row's first comma; stoi stops at the first character
  // that is not a digit, so text beginning "900x" would give 900.
  EXPECT_GT(width(rows[3]), width(rows[5])) << rows[3] << " / " << rows[5];
  for (const char* shot : {"ui_1_settings_100.png", "ui_2_trophy_100.png", "ui_3_settings_150.png", "ui_4_trophy_150.png",
                           "ui_3_settings_75.png", "ui_4_trophy_75.png"})
    EXPECT_TRUE(std::filesystem::exists(rig.out() / shot)) << shot;
}

TEST(ScreenRuns, TopBarDumpGoesOnOneFrameAfterAZeroWait) {
  BotRig rig;
  ScreenBot bot(rig, {"-topbardump", "-topbarwait", "0"}, 1920, 1080);
  ASSERT_TRUE(bot.driver->ready());
  auto* runner = BotRig::BotOf(*bot.world);
  ASSERT_NE(runner, nullptr);
  // StepUntil returns as soon as it sees the flag and steps no further frame. The test thus stands
  // right after the frame that started the dump, which the check for no rows yet depends on.
  ASSERT_TRUE(bot.StepUntil([&] { return runner->topBarStarted; }, 120));
  // Started in this frame with no wait: its layout rows come in the next one.
  EXPECT_TRUE(bot.Rows(rig, "topbar_rt,").empty());
  bot.driver->Frames(1);
  EXPECT_FALSE(bot.Rows(rig, "topbar_rt,").empty()) << bot.Dump(rig);
  ASSERT_TRUE(bot.StepUntil([&] { return bot.Has(rig, "topbar_done,True"); }, 30)) << bot.Dump(rig);
}

TEST(ScreenRuns, TopBarDumpMeasuresTheBarAndWatchesTheVisionZoom) {
  BotRig rig;
  ScreenBot bot(rig, {"-topbardump", "-topbarwait", "8", "-visionwatch"}, 1920, 1080);
  ASSERT_TRUE(bot.driver->ready());
  ASSERT_TRUE(bot.StepUntil([&] { return bot.Has(rig, "topbar_bar,barWidth=1920 screen=1920x1080 count=" ) ||
                                                 !bot.Rows(rig, "topbar_bar,").empty(); }, 120))
      << bot.Dump(rig);
  EXPECT_FALSE(bot.Rows(rig, "topbar_button,").empty()) << bot.Dump(rig);
  // The castle's vision bonus widens the sea camera's view, as a telescope's would.
  bot.driver->Frames(3);
  {
    engine::World::Scope s(*bot.world);
    auto* cam = render::Camera::Main(*bot.world);
    ASSERT_NE(cam, nullptr);
    auto* controller = cam->gameObject().GetComponent<SeaCameraController>();
    ASSERT_NE(controller, nullptr);
    // The bonus and the slider are both set between two frames, so the watching run meets them
    // together in its next frame.
    controller->SetVisionBonusPercent(9);
    controller->SetZoomFromSlider(0);
  }
  ASSERT_TRUE(bot.StepUntil([&] { return bot.Has(rig, "topbar_done,True"); }, 30)) << bot.Dump(rig);
  bot.Keep(rig, "topbar");
  const auto vision = bot.Rows(rig, "topbar_vision,orthoSize ");
  ASSERT_EQ(vision.size(), 1u) << bot.Dump(rig);
  // The row gives the change as a factor with three decimals, so a change too small to show in
  // them would fail as well.
  EXPECT_EQ(vision[0].find(" x1.000"), std::string::npos) << "the zoom changed: " << vision[0];
  EXPECT_NE(vision[0].find(" castleVision%="), std::string::npos) << vision[0];
  for (const char* shot : {"topbar_1920x1080.png", "vision_before.png", "vision_after.png"})
    EXPECT_TRUE(std::filesystem::exists(rig.out() / shot)) << shot;
}

TEST(ScreenRuns, InputModeRunWritesItsRowsAndQuits) {
  BotRig rig;
  ScreenBot bot(rig, {"-inputmodetest", "-mobiletest"}, 1600, 900);
  ASSERT_TRUE(bot.driver->ready());
  // Waits for the client's request to quit instead of a closing row; that "inputmode_done,True"
  // was written too is checked afterwards.
  ASSERT_TRUE(bot.StepUntil([&] { return bot.world->QuitRequested(); }, 180)) << bot.Dump(rig);
  bot.Keep(rig, "inputmode");
  for (const char* key : {"decide_idle_pc,Pointer", "sim_8_two_fingers,Touch (expected Touch)", "done,True"})
    EXPECT_TRUE(bot.Has(rig, std::string("inputmode_") + key)) << key << "\n" << bot.Dump(rig);
  const auto touch = bot.Rows(rig, "inputmode_1_touch,");
  ASSERT_EQ(touch.size(), 1u);
  EXPECT_NE(touch[0].find("enabled=True canvas=True slot0=M_"), std::string::npos) << touch[0];
  EXPECT_NE(touch[0].find(":Ammo/hollow_shot"), std::string::npos) << touch[0];
  const auto pc = bot.Rows(rig, "inputmode_2_pc,");
  ASSERT_EQ(pc.size(), 1u);
  EXPECT_NE(pc[0].find("enabled=False"), std::string::npos) << pc[0];
  // Equal to npos means the text is absent: in pointer mode slot0 must not show the "M_" entry
  // that the touch row had.
  EXPECT_EQ(pc[0].find("slot0=M_"), std::string::npos) << pc[0];
  EXPECT_EQ(bot.Rows(rig, "inputmode_3_touch_again,").size(), 1u);
  EXPECT_EQ(bot.Rows(rig, "inputmode_4_pc_hotkey_selects_ammo,slot1=").size(), 1u);
  for (const char* shot : {"mode_1_touch.png", "mode_2_pc.png", "mode_3_touch_again.png"})
    EXPECT_TRUE(std::filesystem::exists(rig.out() / shot)) << shot;
}

}  // namespace
}  // namespace tdw

namespace tdw {
namespace {

TEST(ScreenRuns, ReleaseCheckAgainstItsServerHalf) {
  // Built with false and then started by hand, so that the server can be given the switch for its
  // half of the check.
  BotRig rig(false);
  rig.StartServer({"-v35server"});
  ScreenBot bot(rig, {"-v35client"}, 1280, 720);
  ASSERT_TRUE(bot.driver->ready());
  // The server half plays its duels with a second sailor, which stays connected and passive.
  engine::World& second = rig.AddBot("2", {"-showcaseidle"});
  // The server and then the second sailor are stepped by the same dt on each call, so the time of
  // these two worlds advances equally beside the bot's.
  bot.driver->beside = [&](double dt) {
    rig.server()->Step(dt);
    second.Step(dt);
  };
  ASSERT_TRUE(bot.StepUntil([&] { return bot.Has(rig, "v35_done,True"); }, 600)) << bot.Dump(rig);
  bot.Keep(rig, "v35");
  const auto rows = bot.Rows(rig, "v35_");
  EXPECT_TRUE(bot.Has(rig, "v35_settings_first_click,panel_open=True (fixed: True; old: False = first click closes it again)"))
      << bot.Dump(rig);
  EXPECT_EQ(bot.Rows(rig, "v35_boarding_row,found pos=").size(), 1u) << bot.Dump(rig);
  EXPECT_EQ(bot.Rows(rig, "v35_toship_corner,presses=8 frames_showing_outside_map=0 ").size(), 1u) << bot.Dump(rig);
  EXPECT_EQ(bot.Rows(rig, "v35_scout_on,showing=True cannon=").size(), 1u) << bot.Dump(rig);
  EXPECT_EQ(bot.Rows(rig, "v35_scout_off,showing=False buffSlotVisible=False").size(), 1u) << bot.Dump(rig);
  EXPECT_TRUE(bot.Has(rig, "v35_admin_first_click,panel_open=True (fixed: True)")) << bot.Dump(rig);
  EXPECT_EQ(bot.Rows(rig, "v35_admin_set_0,client_sees_limit=0 ").size(), 1u) << bot.Dump(rig);
  // The space after the number closes it: "client_sees_limit=30" would not pass as 3.
  EXPECT_EQ(bot.Rows(rig, "v35_admin_set_3,client_sees_limit=3 ").size(), 1u) << bot.Dump(rig);
  EXPECT_EQ(BotRig::Lines(rig.out() / "v35_panel.csv").at(0), "t_s,target_hp_text");
  for (const char* shot : {"v35_toship_frame.png", "v35_controls.png", "v35_scout_rings.png", "v35_admin_limit_row.png"})
    EXPECT_TRUE(std::filesystem::exists(rig.out() / shot)) << shot;
}

}  // namespace
}  // namespace tdw

namespace tdw {
namespace {

// The scale run waits a minute of real time for its slider: one that comes at 59 s still gets
// the whole run, none by 60 s gives the error row alone.
TEST(ScreenRuns, ScaleRunWaitsAMinuteForItsSlider) {
  // Both passes are the same up to 59 s; only whether the slider is put back then differs.
  for (bool sliderComes : {true, false}) {
    SCOPED_TRACE(sliderComes ? "slider at 59 s" : "no slider");
    BotRig rig;
    // The minute is waited out at ten frames a second: nothing moves while the run waits.
    ScreenBot bot(rig, {"-uiscaletest"}, 1280, 720, {}, 0.1);
    ASSERT_TRUE(bot.driver->ready());
    engine::World& w = *bot.world;
    auto* runner = BotRig::BotOf(w);
    ASSERT_NE(runner, nullptr);
    // The settings page's slider is held back until the run is waiting for it.
    engine::Handle<ui::Slider> held;
    // The condition runs before every frame, so the slider is taken away as soon as it is seen
    // there. Once the field is empty the exchange is skipped, so later checks do not overwrite the
    // held handle with an empty one.
    ASSERT_TRUE(bot.StepUntil([&] {
      engine::World::Scope s(w);
      auto* m = UiScaleManager::Instance();
      if (m && m->slider) held = std::exchange(m->slider, {});
      return runner->uiScaleStarted;
    }, 120));
    ASSERT_TRUE(held) << "the slider existed before the run began waiting";
    const double started = w.time().realtimeSinceStartup();
    // At a tenth of a second a frame this takes about 590 frames and leaves the run just under a
    // second of its minute.
    ASSERT_TRUE(bot.StepUntil([&] { return w.time().realtimeSinceStartup() - started >= 59; }, 120));
    if (sliderComes) {
      engine::World::Scope s(w);
      UiScaleManager::Instance()->slider = held;
    }
    // Either outcome ends the wait, so a pass that takes the wrong branch fails at the checks
    // below instead of using up the whole allowance.
    ASSERT_TRUE(bot.StepUntil(
        [&] { return bot.Has(rig, "uiscale_done,True") || bot.Has(rig, "uiscale_error,slider not created"); }, 120));
    const auto rows = bot.Rows(rig, "uiscale_");
    if (sliderComes) {
      EXPECT_TRUE(bot.Has(rig, "uiscale_done,True")) << bot.Dump(rig);
      // Eight is the full list of the scale run: start, trophy at 100, two rows each for 150 and
      // 75, reset and done.
      EXPECT_EQ(rows.size(), 8u) << bot.Dump(rig);
    } else {
      // The error must be the only row with this prefix, so neither a start row nor a closing row
      // may accompany it.
      EXPECT_EQ(rows, std::vector<std::string>{"uiscale_error,slider not created"});
      EXPECT_LE(w.time().realtimeSinceStartup() - started, 61) << "written at the first look after the minute";
    }
  }
}

}  // namespace
}  // namespace tdw
