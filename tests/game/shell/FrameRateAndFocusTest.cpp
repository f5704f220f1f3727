// Target frame rates in foreground, background and on servers; the typing flag.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/player/MobileSession.h"
#include "game/shell/BackgroundRunManager.h"
#include "game/shell/InputBlocker.h"
#include "net/NetworkServer.h"
#include "render/Graphics.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

TEST(BackgroundRunManager, ForegroundRateRule) {
  struct Case {
    bool phone, server;
    int enabled, limit, want;
  };
  const Case cases[] = {
      {false, false, 1, 20, 240},  // desktops ignore the phone limit
      {true, false, 0, 20, 60},    // limit off: the phone default
      {true, false, 2, 20, 60},    // only 1 counts as on
      {true, false, 1, 20, 30},    {true, false, 1, 500, 240}, {true, false, 1, 45, 45},
      {true, true, 1, 45, 240},    // a server process always runs at the high rate
  };
  for (const auto& c : cases)
    EXPECT_EQ(BackgroundRunManager::ForegroundFpsFor(c.phone, c.server, 240, c.enabled, c.limit), c.want)
        << c.phone << c.server << c.enabled << " " << c.limit;
}

TEST(BackgroundRunManager, DesktopClientDropsToThirtyInTheBackground) {
  engine::World w;
  auto* m = BackgroundRunManager::Boot(w);
  EXPECT_EQ(BackgroundRunManager::Boot(w), m);
  EXPECT_TRUE(w.runInBackground());
  EXPECT_EQ(w.targetFrameRate(), 240);
  w.SetFocused(false);
  EXPECT_EQ(w.targetFrameRate(), 30);
  w.SetFocused(true);
  EXPECT_EQ(w.targetFrameRate(), 240);
  w.SetPaused(true);
  EXPECT_EQ(w.targetFrameRate(), 30);
  w.SetPaused(false);
  EXPECT_EQ(w.targetFrameRate(), 240);
}

TEST(BackgroundRunManager, PhoneUsesThePlayersLimit) {
  engine::World w;
  MobileSession::StateOf(w).mobilePlatform = true;
  w.prefs().SetInt(BackgroundRunManager::kFpsLimitEnabledKey, 1);
  w.prefs().SetInt(BackgroundRunManager::kFpsLimitKey, 20);
  BackgroundRunManager::Boot(w);
  EXPECT_EQ(w.targetFrameRate(), 30);
  w.SetFocused(false);
  EXPECT_EQ(w.targetFrameRate(), 30);
  w.prefs().SetInt(BackgroundRunManager::kFpsLimitKey, 45);
  w.SetFocused(true);
  EXPECT_EQ(w.targetFrameRate(), 45);
}

// The player's stored vertical sync and limit hold from the client's start, before the
// graphics page is ever opened.
TEST(BackgroundRunManager, AClientStartsWithTheStoredVsyncAndLimit) {
  struct Case {
    int enabled, limit, vsync;
    bool phone;
    int wantFps;
    bool wantVsync;
  };
  const Case cases[] = {
      {1, 75, 1, false, 75, true},  {1, 500, 0, false, 240, false},  // brought into the slider's range
      {1, 10, 0, false, 30, false}, {0, 75, 1, false, 240, true},    // limit off: the foreground rate
      {2, 75, 0, false, 240, false},                                  // only 1 counts as on
      {1, 45, 1, true, 45, true},   {0, 45, 0, true, 60, false},      // phones as before
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    engine::World w(engine::WorldOptions{.persistentDataPath = dir.path()});
    engine::World::Scope scope(w);
    auto* g = render::Graphics::Open(w, {.width = 64, .height = 64, .headless = true});
    ASSERT_NE(g, nullptr);
    g->SetVsync(!c.wantVsync);
    MobileSession::StateOf(w).mobilePlatform = c.phone;
    w.prefs().SetInt(BackgroundRunManager::kFpsLimitEnabledKey, c.enabled);
    w.prefs().SetInt(BackgroundRunManager::kFpsLimitKey, c.limit);
    w.prefs().SetInt(BackgroundRunManager::kVsyncKey, c.vsync);
    BackgroundRunManager::Boot(w);
    EXPECT_EQ(w.targetFrameRate(), c.wantFps) << c.enabled << " " << c.limit << " phone " << c.phone;
    EXPECT_EQ(g->vsync(), c.wantVsync) << c.vsync;
  }
}

TEST(BackgroundRunManager, ServerKeepsItsRateWhateverHappens) {
  engine::World w(engine::WorldOptions{.batchMode = true});
  ASSERT_TRUE(net::NetworkServer::For(w).Listen(nullptr, 0));  // a running server (local clients only)
  BackgroundRunManager::Boot(w);
  EXPECT_EQ(w.targetFrameRate(), 240);
  w.SetFocused(false);
  w.SetPaused(true);
  EXPECT_EQ(w.targetFrameRate(), 240);
  w.SetTargetFrameRate(12);
  w.Step(0.016);
  EXPECT_EQ(w.targetFrameRate(), 240);
}

TEST(BackgroundRunManager, DedicatedServerRunsAtItsStartUpRate) {
  // What the headless program passes from -framerate (default 60).
  for (int fps : {60, 30}) {
    engine::World w(engine::WorldOptions{.batchMode = true, .frameRate = fps});
    ASSERT_TRUE(net::NetworkServer::For(w).Listen(nullptr, 0));
    BackgroundRunManager::Boot(w);
    EXPECT_EQ(w.targetFrameRate(), fps);
    w.SetFocused(false);
    EXPECT_EQ(w.targetFrameRate(), fps);
    w.SetTargetFrameRate(240);
    w.Step(0.016);
    EXPECT_EQ(w.targetFrameRate(), fps);
  }
}

TEST(InputBlocker, TypingFlagIsPerWorld) {
  engine::World a, b;
  EXPECT_FALSE(InputBlocker::IsTyping());  // no world current
  InputBlocker::SetTyping(true);           // ... and nothing to set
  {
    engine::World::Scope scope(a);
    EXPECT_FALSE(InputBlocker::IsTyping());
    InputBlocker::SetTyping(true);
    EXPECT_TRUE(InputBlocker::IsTyping());
  }
  engine::World::Scope scope(b);
  EXPECT_FALSE(InputBlocker::IsTyping());
  EXPECT_TRUE(InputBlocker::IsTypingIn(a));
  InputBlocker::SetTypingIn(a, false);
  EXPECT_FALSE(InputBlocker::IsTypingIn(a));
}

}  // namespace
}  // namespace tdw
