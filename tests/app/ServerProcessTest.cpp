// Starts the real binary as the dedicated server and checks its start and clean stop.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

using tdw::test::ChildProcess;
using namespace std::chrono_literals;

TEST(ServerProcess, StartsHeadlessAndStopsCleanlyOnSigterm) {
  tdw::test::TempDir dir;
  {
    // Port 0 is refused with a clear message and a non-zero exit.
    ChildProcess bad(TDW_BINARY, {"-batchmode", "-nographics", "-port", "0", "-datadir", dir.path().string()});
    ASSERT_TRUE(bad.Started());
    EXPECT_NE(bad.Wait(10s), 0);
  }

  ChildProcess c(TDW_BINARY, {"-batchmode", "-port", "17777", "-datadir", dir.path().string()});
  ASSERT_TRUE(c.Started());
  std::string out = c.ReadUntil("Sunucu başlıyor", 20s);
  ASSERT_NE(out.find("Sunucu başlıyor"), std::string::npos) << out;
  std::this_thread::sleep_for(200ms);
  auto t0 = std::chrono::steady_clock::now();
  c.Signal(SIGTERM);
  int code = c.Wait(5s);
  auto elapsed = std::chrono::steady_clock::now() - t0;
  EXPECT_EQ(code, 0);
  // Well within a second on a quiet machine; the margin keeps a loaded CI host from failing it.
  EXPECT_LT(elapsed, 3s);
  out = c.ReadUntil("Sunucu durdu", 2s);
  EXPECT_NE(out.find("Sunucu durdu"), std::string::npos) << out;
}

TEST(ServerProcess, RefusesToStartWithBrokenWorldData) {
  tdw::test::TempDir dir;
  tdw::test::WriteText(dir / "data/world/maps.json", "{\"maps\": []}");
  ChildProcess c(TDW_BINARY, {"-batchmode", "-port", "17778", "-datadir", (dir / "save").string()},
                 {{"TDW_DATA_ROOT", (dir / "data").string()}});
  ASSERT_TRUE(c.Started());
  std::string out = c.ReadUntil("sunucu açılmadı", 20s);
  EXPECT_EQ(c.Wait(5s), 1);
  EXPECT_NE(out.find("world/maps.json: layout: eksik"), std::string::npos) << out;
  EXPECT_NE(out.find("world/islands.json: dosya yok"), std::string::npos) << out;
}
