// Batched preference saves: writers under a key, the earliest due time, an early flush on
// pause, focus loss and quit, failing writers, and the zoom slider's save.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/World.h"
#include "game/panels/common/DeferredPrefsSave.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

// Drives the batched saver through simulated time and checks both that the writers ran and that
// the file on disk changed. Each test builds its own world over a temporary folder, makes
// requests, steps in tenths of a second, and reads the file back through a fresh store. The folder
// is declared before the world so that it outlives it.
struct PrefsWorld {
  test::TempDir dir;
  std::unique_ptr<engine::World> w;
  PrefsWorld() {
    engine::WorldOptions o;
    o.name = "client";
    o.noGraphics = true;
    o.persistentDataPath = dir.path();
    w = std::make_unique<engine::World>(o);
    w->EnableLogCapture(true);
  }
  std::filesystem::path File() const { return w->prefs().File(); }
  // Whether the store on disk holds the key (a fresh store reads the file).
  bool Stored(const std::string& key) const { return engine::Preferences(File()).HasKey(key); }
  void Seconds(double s) {
    engine::World::Scope scope(*w);
    // The small tolerance absorbs rounding. Nine additions of 0.1 give slightly less than 0.9, so
    // without it Seconds(0.9) would take a tenth step and reach the due time one check too early.
    for (double t = 0; t < s - 1e-9; t += 0.1) w->Step(0.1);
  }
};

TEST(DeferredPrefsSave, ABurstIsSavedOnceAfterTheFirstRequestsDelay) {
  PrefsWorld p;
  engine::World::Scope scope(*p.w);
  int runs = 0;
  auto writer = [&](const char* key) {
    // The key is copied because the outer lambda's parameter is gone when the writer runs; the
    // counter and the world are reached by reference.
    return [&, key] {
      ++runs;
      p.w->prefs().SetInt(key, 1);
    };
  };
  DeferredPrefsSave::Request("a", writer("A"), 2);
  p.Seconds(0.5);
  DeferredPrefsSave::Request("b", writer("B"), 2);
  p.Seconds(0.5);
  DeferredPrefsSave::Request("c", writer("C"), 2);
  // The requests came at 0, 0.5 and 1.0 s. This stops at 1.9 s, just before the first one's due
  // time, and the next call reaches 2.1 s.
  p.Seconds(0.9);
  EXPECT_EQ(runs, 0);
  EXPECT_FALSE(std::filesystem::exists(p.File()));
  p.Seconds(0.2);
  EXPECT_EQ(runs, 3) << "all three at 2 s after the first";
  EXPECT_TRUE(p.Stored("A") && p.Stored("B") && p.Stored("C"));
  // With the file removed, a second save would create it again. The 3 s cover the times at which
  // the later two requests would have been due alone, 2.5 and 3.0 s.
  std::filesystem::remove(p.File());
  p.Seconds(3);
  EXPECT_FALSE(std::filesystem::exists(p.File())) << "one save for the burst";
  EXPECT_EQ(runs, 3);
}

TEST(DeferredPrefsSave, PauseFocusLossAndQuitSaveAtOnce) {
  const std::function<void(engine::World&)> events[] = {
      [](engine::World& w) { w.SetPaused(true); },
      [](engine::World& w) { w.SetFocused(false); },
      [](engine::World& w) { w.RunQuit(); },
  };
  for (const auto& event : events) {
    PrefsWorld p;
    engine::World::Scope scope(*p.w);
    DeferredPrefsSave::Request("k", [&] { p.w->prefs().SetString("K", "v"); }, 2);
    p.Seconds(0.3);
    EXPECT_FALSE(p.Stored("K"));
    event(*p.w);
    EXPECT_TRUE(p.Stored("K"));
    // -1 means nothing is scheduled, so the early flush also cancels the timed save.
    EXPECT_EQ(DeferredPrefsSave::Instance()->dueTime, -1);
  }
}

TEST(DeferredPrefsSave, WritersUnderOneKeyAndFailures) {
  PrefsWorld p;
  engine::World::Scope scope(*p.w);
  int first = 0, second = 0, other = 0;
  DeferredPrefsSave::Request("log", [&] { ++first; }, 1);
  DeferredPrefsSave::Request("log", [&] { ++second; }, 1);
  DeferredPrefsSave::Request("bad", [] { throw std::runtime_error("yazılamadı"); }, 1);
  DeferredPrefsSave::Request("zoom", [&] {
    ++other;
    p.w->prefs().SetFloat("Z", 0.5f);
  }, 1);
  p.Seconds(1.1);
  EXPECT_EQ(first, 0) << "replaced";
  EXPECT_EQ(second, 1);
  EXPECT_EQ(other, 1) << "a failing writer does not stop the others";
  EXPECT_TRUE(p.Stored("Z"));
  bool warned = false;
  // The exception's text is logged behind the class name in brackets.
  for (const auto& e : p.w->CapturedLogs()) warned |= e.message == "[DeferredPrefsSave] yazılamadı";
  EXPECT_TRUE(warned);
  p.Seconds(2);
  EXPECT_EQ(second, 1) << "runs once";
  // No key and no writer: only the save is scheduled, at the earliest time asked.
  p.w->prefs().SetInt("N", 3);
  DeferredPrefsSave::Request({}, {}, 5);
  // The earlier time wins although it is asked later: 1 s replaces 5 s, so the value is absent at
  // 0.9 s and stored at 1.1 s.
  DeferredPrefsSave::Request({}, {}, 1);
  EXPECT_TRUE(DeferredPrefsSave::Instance()->writers.empty());
  p.Seconds(0.9);
  EXPECT_FALSE(p.Stored("N"));
  p.Seconds(0.2);
  EXPECT_TRUE(p.Stored("N"));
  // The saver sits on an object found by its fixed name; the test never creates it, so a request
  // must.
  EXPECT_EQ(p.w->Find(DeferredPrefsSave::ObjectName), &DeferredPrefsSave::Instance()->gameObject());
}

}  // namespace
}  // namespace tdw
