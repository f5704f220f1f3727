// The restart card and the countdown bar: their rules as tables, then as a logged-in client
// shows them when the server's restart manager calls, drawn headless to PNG for a person to
// look at: the card at 30:00, at 14:59 (orange), at 5:00 (red), without a timer and shutting
// down; the bar counting, in its last seconds and with a text of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ClientDriver.h"
#include "engine/GameObject.h"
#include "game/ranking/ServerRestartManager.h"
#include "game/ranking/view/RestartCountdownUI.h"
#include "game/ranking/view/RestartWarningUI.h"
#include "game/shell/CameraRig.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

// Compares colours with a tolerance of 0.001 per channel. One step of an 8-bit colour is about
// 0.004, so rounding is forgiven while neighbouring byte values still differ.
bool Same(render::Color a, render::Color b) {
  return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f &&
         std::abs(a.a - b.a) < 1e-3f;
}

TEST(RestartPanels, TheCardsRules) {
  struct Strip { const char* in; const char* out; };
  // Symbols and blanks are dropped up to the first letter, digit or tag. "<b>" stays because
  // cutting its bracket would break the markup, and "Ç" stays although it takes more than one
  // byte. Text made of symbols alone becomes empty.
  for (const Strip c : {Strip{"\u26A0\uFE0F Sunucu 5 dakika sonra yeniden başlıyor!", "Sunucu 5 dakika sonra yeniden başlıyor!"},
                        Strip{"<b>Dikkat</b> yarın", "<b>Dikkat</b> yarın"}, Strip{"  🔄 5 dk", "5 dk"},
                        Strip{"", ""}, Strip{"!!!", ""}, Strip{"Çok yakında", "Çok yakında"}})
    EXPECT_EQ(RestartWarningUI::StripLeadingSymbols(c.in), c.out) << c.in;
  struct State { int32_t s; render::Color colour; };
  // The limits belong to the more urgent colour: 900 s is already orange and 300 s already red.
  for (const State c : {State{1800, RestartWarningUI::CGold}, State{901, RestartWarningUI::CGold},
                        State{900, RestartWarningUI::COrange}, State{899, RestartWarningUI::COrange},
                        State{301, RestartWarningUI::COrange}, State{300, RestartWarningUI::CRed}, State{0, RestartWarningUI::CRed}})
    EXPECT_TRUE(Same(RestartWarningUI::StateColour(c.s), c.colour)) << c.s;
  struct Stage { int32_t s, current; };
  const std::vector<int32_t> chips{30, 15, 5};
  // The current chip is the smallest whose minutes still cover the time left, with one second of
  // slack. 901 s still counts as 15 minutes (900 + 1), while 902 s falls to the 30 chip. 1802 s is
  // beyond the largest chip and gives 0, meaning none.
  for (const Stage c : {Stage{1800, 30}, Stage{1801, 30}, Stage{1802, 0}, Stage{899, 15}, Stage{901, 15},
                        Stage{902, 30}, Stage{301, 5}, Stage{0, 5}})
    EXPECT_EQ(RestartWarningUI::CurrentStage(chips, c.s), c.current) << c.s;
  // The chips come from the list passed in, not from a fixed 30, 15 and 5.
  EXPECT_EQ(RestartWarningUI::CurrentStage({20, 10}, 1200), 20);
  // The time left divided by the largest warning in seconds, capped at 1: 900 / (30 * 60) = 0.5,
  // and 5000 s still gives a full ring.
  EXPECT_FLOAT_EQ(RestartWarningUI::RingFraction(1800, 30), 1);
  EXPECT_FLOAT_EQ(RestartWarningUI::RingFraction(900, 30), 0.5f);
  EXPECT_FLOAT_EQ(RestartWarningUI::RingFraction(1200, 20), 1) << "the ring is full at the largest warning";
  EXPECT_FLOAT_EQ(RestartWarningUI::RingFraction(5000, 30), 1);
}

TEST(RestartPanels, TheBarsRules) {
  struct Case { int32_t s; const char* timer; bool alarm; bool throbs; };
  // Minutes are not carried into hours, so 3600 s reads "60:00", and a negative count is shown as
  // zero. The alarm colour and the throbbing both start at 10 s, with 10 included.
  for (const Case c : {Case{3600, "60:00", false, false}, Case{125, "02:05", false, false}, Case{11, "00:11", false, false},
                       Case{10, "00:10", true, true}, Case{0, "00:00", true, true}, Case{-4, "00:00", true, true}}) {
    EXPECT_EQ(RestartCountdownUI::TimerText(c.s), c.timer);
    const render::Color alarm{1, 0.15f, 0.15f, 1};
    EXPECT_EQ(Same(RestartCountdownUI::TimerColour(c.s, alarm), alarm), c.alarm) << c.s;
    EXPECT_EQ(RestartCountdownUI::Throbs(c.s, false), c.throbs) << c.s;
    EXPECT_FALSE(RestartCountdownUI::Throbs(c.s, true)) << "a text of its own never throbs";
  }
  struct Fill { int32_t s, start; float fraction; };
  // The seconds left over the starting seconds, at most 1. A start of 0 gives a full line, so
  // there is no division by zero.
  for (const Fill c : {Fill{60, 60, 1}, Fill{30, 60, 0.5f}, Fill{0, 1, 0}, Fill{120, 60, 1}, Fill{5, 0, 1}})
    EXPECT_FLOAT_EQ(RestartCountdownUI::FillFraction(c.s, c.start), c.fraction) << c.s << "/" << c.start;
}

// Runs the server and the drawn client in one process. The driver steps and draws the client, and
// its `beside` hook moves the server along. That hook captures the rig's address, so the rig must
// not be moved.
struct PanelsRig {
  test::CameraRig rig;
  RestartWarningUI* card = nullptr;
  RestartCountdownUI* bar = nullptr;
  ServerRestartManager* manager = nullptr;
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "tidewatch-restart-panels";
  // Declared last and so destroyed first, while the client it draws still exists.
  std::unique_ptr<clientdriver::ClientDriver> driver;

  PanelsRig() {
    rig.StartClient(1280, 720);
    // EXPECT rather than ASSERT, because an ASSERT returns from the function and cannot be used in
    // a constructor.
    EXPECT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
    {
      engine::World::Scope s(*rig.client);
      // The panels are hidden until the server calls, so the search has to take in inactive
      // objects.
      card = rig.client->FindObjectOfType<RestartWarningUI>(true);
      bar = rig.client->FindObjectOfType<RestartCountdownUI>(true);
    }
    {
      engine::World::Scope s(*rig.server);
      manager = ServerRestartManager::Instance();
    }
    std::filesystem::create_directories(dir);
    driver = std::make_unique<clientdriver::ClientDriver>(*rig.client,
                                                          clientdriver::DriverOptions{.width = 1280, .height = 720, .pictureDir = dir});
    // Steps the server by the same time as the client. The staff countdown is counted on the
    // server, so its updates would stop coming without this.
    driver->beside = [this](double dt) {
      engine::World::Scope s(*rig.server);
      rig.server->Step(dt);
    };
  }
  template <typename F>
  void OnServer(F&& f) {
    engine::World::Scope s(*rig.server);
    f();
  }
  std::string Shot(const std::string& name) {
    const auto path = driver->Shot(name);
    std::printf("picture: %s\n", path.string().c_str());
    return path.string();
  }
  std::string Text(const engine::Handle<ui::Text>& t) { return t.Get() ? t->text : "<none>"; }
  // Returns null when no chip has these minutes. The tests dereference the result, so ask only for
  // minutes that are on the card.
  ui::Image* Chip(int minutes) {
    for (auto& c : card->chips)
      if (c.minutes == minutes) return c.image.Get();
    return nullptr;
  }
};

TEST(RestartPanels, TheCardAsTheDailyWarningsAndTheShutdownOpenIt) {
  PanelsRig r;
  ASSERT_TRUE(r.card && r.bar && r.manager) << "the client scene holds both panels";
  EXPECT_FALSE(r.card->Shown()) << "hidden until a warning";
  // Calls the manager's RPC directly instead of waiting for the day's plan. The minutes travel
  // beside the text and set the timer.
  auto warn = [&](int minutes) {
    r.OnServer([&] { r.manager->RpcShowRestartWarning(
                         "\u26A0\uFE0F Sunucu " + std::to_string(minutes) + " dakika sonra yeniden başlıyor!", minutes); });
    // Long enough for the call to arrive and the card to open, yet under a second: the timer
    // rounds up, so it still reads the full minutes.
    r.driver->Seconds(0.4);
  };
  warn(30);
  ASSERT_TRUE(r.card->Shown());
  EXPECT_EQ(r.Text(r.card->timeText), "30:00");
  EXPECT_EQ(r.card->messageText->text, "Sunucu 30 dakika sonra yeniden başlıyor!") << "without its warning symbol";
  EXPECT_TRUE(Same(r.card->ringFill->color, RestartWarningUI::CGold));
  EXPECT_FLOAT_EQ(r.card->ringFill->fillAmount, 1);
  EXPECT_TRUE(Same(r.Chip(30)->color, RestartWarningUI::CGold)) << "the 30 chip is current";
  EXPECT_TRUE(Same(r.Chip(15)->color, render::Color(0, 0, 0, 0.45f))) << "15 is still to come";
  EXPECT_TRUE(r.card->okButton->Owner()->activeInHierarchy());
  r.Shot("restart-card-30min.png");

  warn(15);
  // With the 0.4 s inside warn() about 1.4 s have passed. 900 - 1.4 = 898.6, which rounds up to
  // 899 s and reads "14:59".
  r.driver->Seconds(1.0);
  EXPECT_EQ(r.Text(r.card->timeText), "14:59");
  EXPECT_TRUE(Same(r.card->ringFill->color, RestartWarningUI::COrange));
  EXPECT_TRUE(Same(r.Chip(15)->color, RestartWarningUI::COrange)) << "at 899 s the 15 chip is current";
  // Chips that are over and chips still to come have different colours: faint white here, dark for
  // the 15 chip above.
  EXPECT_TRUE(Same(r.Chip(30)->color, render::Color(1, 1, 1, 0.10f))) << "and the 30 chip passed";
  r.Shot("restart-card-899s.png");

  warn(5);
  EXPECT_EQ(r.Text(r.card->timeText), "05:00");
  EXPECT_TRUE(Same(r.card->ringFill->color, RestartWarningUI::CRed));
  r.Shot("restart-card-300s.png");

  // Zero minutes means a warning without a time: the card shows "!" with a full ring instead of
  // "00:00".
  warn(0);
  EXPECT_EQ(r.Text(r.card->timeText), "!");
  EXPECT_FLOAT_EQ(r.card->ringFill->fillAmount, 1);
  EXPECT_FALSE(r.card->chipRow->gameObject().activeInHierarchy()) << "no chips without a timer";
  EXPECT_EQ(r.Text(r.card->hintText), "İlerlemen otomatik kaydedilir.");
  r.Shot("restart-card-no-timer.png");

  // Arrives while the card is still open from the last warning, so the notice has to replace what
  // is shown there.
  r.OnServer([&] { r.manager->RpcServerShuttingDown(); });
  r.driver->Seconds(0.4);
  EXPECT_EQ(r.Text(r.card->titleText), "YENİDEN BAŞLATILIYOR");
  EXPECT_EQ(r.Text(r.card->timeText), "· · ·");
  EXPECT_FALSE(r.card->okButton->Owner()->activeInHierarchy()) << "no OK while shutting down";
  // The leading symbol is stripped here too, while the line break inside the text stays.
  EXPECT_EQ(r.card->messageText->text, "Sunucu yeniden başlatılıyor...\nLütfen bekleyin.");
  r.Shot("restart-card-shutting-down.png");
}

TEST(RestartPanels, TheBarCountsTheStaffRestartDownAndTakesATextOfItsOwn) {
  PanelsRig r;
  ASSERT_TRUE(r.card && r.bar && r.manager);
  EXPECT_FALSE(r.bar->Shown());
  r.OnServer([&] { EXPECT_TRUE(r.manager->ServerStartManualRestart(60, "Staff")); });
  // After 15 full seconds 60 - 15 = 45 are left. The extra 0.2 s gives that update time to reach
  // the client.
  r.driver->Seconds(15.2);
  ASSERT_TRUE(r.bar->Shown());
  EXPECT_EQ(r.bar->startSeconds, 60);
  EXPECT_EQ(r.Text(r.bar->timerText), "00:45");
  EXPECT_TRUE(Same(r.bar->timerText->color, render::Color::FromBytes(255, 214, 110, 255))) << "gold above 10 s";
  // The line's length is set through its right anchor rather than a fill amount, so the anchor is
  // what gets measured: 45 / 60 = 0.75.
  auto* fill = ui::RectTransform::Of(&r.bar->fill->gameObject());
  EXPECT_NEAR(fill->anchorMax.x, 0.75f, 1e-4f);
  EXPECT_EQ(r.bar->countdownText->text, "SUNUCU YENİDEN BAŞLIYOR");
  r.Shot("restart-bar-45s.png");

  // Wait for the update rather than a time: on a loaded machine two seconds of the countdown
  // can reach the client in one frame, so any of the last few seconds will do. The bound only
  // ends a hung run: the countdown's last 37 s are some two thousand drawn frames, which a
  // loaded machine may take minutes over.
  ASSERT_TRUE(r.driver->WaitUntil([&] { return r.bar->lastSeconds <= 8; }, 600));
  // Leaves a few seconds for the picture and for the cancel, which is refused once the shutdown
  // has begun.
  ASSERT_GE(r.bar->lastSeconds, 3) << "caught before the end";
  // Compared with the second the bar holds, because the wait may end on any value from 8 down to
  // 3.
  EXPECT_EQ(r.Text(r.bar->timerText), RestartCountdownUI::TimerText(r.bar->lastSeconds));
  EXPECT_TRUE(Same(r.bar->timerText->color, r.bar->textColor)) << "the alarm colour from 10 s";
  EXPECT_TRUE(RestartCountdownUI::Throbs(r.bar->lastSeconds, false));
  r.Shot("restart-bar-8s.png");

  r.OnServer([&] { EXPECT_TRUE(r.manager->ServerCancelManualRestart()); });
  r.driver->Seconds(0.3);
  EXPECT_FALSE(r.bar->Shown()) << "cancel hides the bar";

  // A world event's closing countdown reuses the bar with its own text.
  {
    // The bar is called directly here and not through the server, so the client's world must be in
    // scope.
    engine::World::Scope s(*r.rig.client);
    r.bar->Show(0);
    // The start is raised to 1 because the line's length is a fraction of it.
    EXPECT_EQ(r.bar->startSeconds, 1) << "Show(0) counts from 1";
    r.bar->Show(30, std::string("HARİTA {0} SANİYE İÇİNDE KAPANIYOR"));
  }
  r.driver->Seconds(0.3);
  // The {0} in the text was replaced by the seconds, which is why no separate timer is needed.
  EXPECT_EQ(r.bar->countdownText->text, "HARİTA 30 SANİYE İÇİNDE KAPANIYOR");
  EXPECT_FALSE(r.bar->timerText->gameObject().activeSelf()) << "no timer beside a text of its own";
  {
    engine::World::Scope s(*r.rig.client);
    // More than the 30 s the bar started with. The start follows up to 120, so the line is full
    // again and later counts are measured against the new value.
    r.bar->UpdateSeconds(120);
  }
  EXPECT_EQ(r.bar->startSeconds, 120) << "a larger count raises the full line";
  r.Shot("restart-bar-custom-text.png");
}

}  // namespace
}  // namespace tdw
