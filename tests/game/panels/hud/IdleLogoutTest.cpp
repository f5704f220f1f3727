// The idle logout watcher and the performance overlay: pointer moves that count, the watcher
// on the owner's client of a real server (attacking keeps a player, the first try at 300 s,
// retries every 5 s while under attack), and the overlay's ping colours, smoothing and the
// offline and host texts.
#include <gtest/gtest.h>

#include "game/panels/HudRigs.h"
#include "engine/GameObject.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/common/ServerGuard.h"
#include "game/network/HostWorld.h"
#include "game/panels/hud/GameHud.h"
#include "game/panels/hud/PerformanceStatsUI.h"
#include "game/panels/hud/PlayerAfkLogoutWatcher.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/player/PlayerStatsOnline.h"
#include "support/PlayerWorld.h"
#include "render/Input.h"
#include "render/Screen.h"
#include "support/TempDir.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

TEST(IdleLogout, PointerMovesCountOncePastTwoPixels) {
  test::HudWorld hud;
  engine::World::Scope s(hud.w());
  auto* watcher = hud.w().CreateObject("Watcher")->AddComponent<PlayerAfkLogoutWatcher>();
  auto& input = render::Input::Of(hud.w());
  std::vector<bool> counted;
  for (int px = 0; px <= 6; ++px) {
    input.QueueMouseMove({100.0f + static_cast<float>(px), 100});
    hud.w().Step(1.0 / 60);
    counted.push_back(watcher->InputThisFrame());
  }
  // The first frame only records; then 1 and 2 pixels away do not count, 3 does and is
  // recorded, and so on.
  EXPECT_EQ(counted, (std::vector<bool>{false, false, false, true, false, false, true}));
  input.QueueScroll({0, 1});
  hud.w().Step(1.0 / 60);
  EXPECT_TRUE(watcher->InputThisFrame()) << "the wheel";
  input.QueueKey(render::Key::W, true);
  hud.w().Step(1.0 / 60);
  EXPECT_TRUE(watcher->InputThisFrame()) << "a key held";
}

struct IdleWorld : ::testing::Test {
  test::PlayerWorld pw;
  test::PlayerWorld::Client* c = nullptr;
  TopPanelUI* top = nullptr;
  PlayerAfkLogoutWatcher* watcher = nullptr;
  void SetUp() override {
    c = &pw.AddClient(717, [](engine::World& cw) {
      render::Screen::Of(cw).width = 1920;
      render::Screen::Of(cw).height = 1080;
      BuildGameHud(cw);
    });
    top = TopPanelUI::Find(*c->world);
    watcher = test::Part<PlayerAfkLogoutWatcher>(c->localPlayer());
    ASSERT_EQ(watcher->topPanel.Get(), top);
    // Past the network clock's first 10 s, which count as "under attack" for a ship never hit.
    pw.StepSeconds(10.5);
  }
};

TEST_F(IdleWorld, AttackingKeepsAPlayerAndTheFirstTryComesAt300Seconds) {
  auto* combat = test::Part<PlayerCombatOnline>(c->localPlayer());
  combat->autoAttacking = true;  // the client's copy
  pw.StepSeconds(300, 0.5);
  EXPECT_FALSE(top->IsCountingDown()) << "watching the sea while attacking";
  EXPECT_EQ(watcher->idleTimer, 0);
  combat->autoAttacking = false;
  pw.StepSeconds(299, 0.5);
  EXPECT_FALSE(top->IsCountingDown());
  pw.StepSeconds(1.5, 0.5);
  EXPECT_TRUE(top->IsCountingDown()) << "tried at 300 s of idle time";
}

TEST_F(IdleWorld, UnderAttackTheWatcherRetriesEveryFiveSecondsWithoutWarnings) {
  watcher->afkSeconds = 20;
  watcher->idleTimer = 0;
  auto* stats = test::Part<PlayerStatsOnline>(pw.ServerShipOf(*c));
  pw.StepSeconds(17, 0.5);
  {
    engine::World::Scope s(pw.world());
    stats->lastDamageTime = NetworkTimeNow();  // under attack until idle time 27
  }
  pw.StepSeconds(12, 0.5);  // tries at 20 and 25 are refused
  EXPECT_FALSE(top->IsCountingDown());
  EXPECT_FALSE(top->logoutCountdownPanel->activeSelf()) << "no warning";
  pw.StepSeconds(1.5, 0.5);  // the try at 30
  EXPECT_TRUE(top->IsCountingDown());
}

TEST(PerformanceOverlay, PingColoursSmoothingAndTheLine) {
  struct Case {
    int ms;
    const char* colour;
  };
  for (Case k : {Case{0, "#4CAF50"}, Case{40, "#4CAF50"}, Case{41, "#FFC107"}, Case{90, "#FFC107"}, Case{91, "#F44336"}})
    EXPECT_STREQ(PerformanceStatsUI::PingColor(k.ms, 40, 90), k.colour) << k.ms;
  float s = PerformanceStatsUI::Smooth(-1, 100);
  EXPECT_EQ(s, 100);
  EXPECT_EQ(PerformanceStatsUI::Smooth(s, 20), 80);

  test::HudWorld hud;
  hud.Build();
  auto* overlay = hud.w().FindObjectOfType<PerformanceStatsUI>(true);
  ASSERT_NE(overlay, nullptr);
  overlay->smoothedPing = 55;
  hud.Step(30, 1.0 / 60);  // half a second
  EXPECT_EQ(overlay->statsText->text, "FPS: 60 | Ping: <color=#9AA0A6>offline</color>");
  EXPECT_EQ(overlay->smoothedPing, -1) << "offline resets the smoothing";
  auto* rt = ui::RectTransform::Of(overlay->statsText->Owner());
  EXPECT_EQ(rt->anchorMin.x, 0);
  EXPECT_EQ(rt->anchoredPosition.x, 14);
  EXPECT_EQ(rt->anchoredPosition.y, 12);

  test::TempDir dir;
  auto host = test::MakeHostWorld(dir.path());
  engine::World::Scope scope(*host);
  ASSERT_NE(test::StartTestHost(*host), nullptr);
  host->Step(1.0 / 60);
  auto* hostOverlay = host->CreateObject("Overlay")->AddComponent<PerformanceStatsUI>();
  hostOverlay->smoothedPing = 30;
  EXPECT_EQ(hostOverlay->PingText(), "<color=#9AA0A6>host</color>");
  EXPECT_EQ(hostOverlay->smoothedPing, -1);
}

}  // namespace
}  // namespace tdw
