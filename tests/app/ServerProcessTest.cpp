// Starts the real binary as the dedicated server and checks its start and clean stop.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <csignal>
#include <string>
#include <thread>

#include "engine/World.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

using tdw::test::ChildProcess;
using namespace std::chrono_literals;

namespace {
// A UDP port nothing holds right now, so parallel runs and other programs do not collide.
std::string FreeUdpPort() {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return "";
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  std::string port;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = std::to_string(ntohs(a.sin_port));
  close(fd);
  return port;
}
// The stop on a signal is bounded at 10 s (after 7 s the held step is named and the process
// exits 3); a wait allows that bound and the sanitizers' check at exit on a busy machine.
constexpr auto kStopWait = 30s;
// Only ends a start that hangs: a starved machine may take long to load the game.
constexpr auto kStartWait = 60s;
}  // namespace

TEST(ServerProcess, StartsHeadlessAndStopsCleanlyOnSigterm) {
  tdw::test::TempDir dir;
  {
    // Port 0 is refused with a clear message and a non-zero exit.
    ChildProcess bad(TDW_BINARY, {"-batchmode", "-nographics", "-port", "0", "-datadir", dir.path().string()});
    ASSERT_TRUE(bad.Started());
    EXPECT_NE(bad.Wait(10s), 0);
  }

  const std::string port = FreeUdpPort();
  ASSERT_FALSE(port.empty());
  ChildProcess c(TDW_BINARY, {"-batchmode", "-port", port, "-datadir", dir.path().string()});
  ASSERT_TRUE(c.Started());
  // Listening: the start is over, so the stop has only the frame loop to end.
  std::string out = c.ReadUntil("Sunucu başladı", kStartWait);
  ASSERT_NE(out.find("Sunucu başladı"), std::string::npos) << out;
  c.Signal(SIGTERM);
  // Well within a second on a quiet machine; one held at the bound exits 3.
  EXPECT_EQ(c.Wait(kStopWait), 0);
  out = c.ReadUntil("Sunucu durdu", 2s);
  EXPECT_NE(out.find("Sunucu durdu"), std::string::npos) << out;
}

// A file that never reaches the disk (the black market's first file goes through a pipe
// nobody reads, so writing it blocks) holds the server in its start: a stop signal still ends
// it within the bound, names the step it was held in and has the save writer's queue written.
TEST(ServerProcess, AStopThatHangsEndsWithinTheBoundAndNamesItsStep) {
  tdw::test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "blackmarket");
  ASSERT_EQ(mkfifo((dir.path() / "blackmarket" / "seeded.txt.tmp").c_str(), 0600), 0);
  const std::string port = FreeUdpPort();
  ASSERT_FALSE(port.empty());
  ChildProcess c(TDW_BINARY, {"-batchmode", "-port", port, "-datadir", dir.path().string()});
  ASSERT_TRUE(c.Started());
  std::string out = c.ReadUntil("Sunucu başlıyor", kStartWait);
  ASSERT_NE(out.find("Sunucu başlıyor"), std::string::npos) << out;
  c.Signal(SIGTERM);
  EXPECT_EQ(c.Wait(kStopWait), 3) << "ended by the stop watchdog";
  out += c.ReadUntil("zorla durduruldu", 2s);
  EXPECT_NE(out.find("Durdurma 7 sn içinde bitmedi; takılan adım: başlangıç"), std::string::npos) << out;
  EXPECT_NE(out.find("bekleyen kayıtlar yazıldı"), std::string::npos) << out;
}

TEST(ServerProcess, RefusesToStartWithBrokenWorldData) {
  tdw::test::TempDir dir;
  tdw::test::WriteText(dir / "data/world/maps.json", "{\"maps\": []}");
  const std::string port = FreeUdpPort();
  ASSERT_FALSE(port.empty());
  ChildProcess c(TDW_BINARY, {"-batchmode", "-port", port, "-datadir", (dir / "save").string()},
                 {{"TDW_DATA_ROOT", (dir / "data").string()}});
  ASSERT_TRUE(c.Started());
  std::string out = c.ReadUntil("sunucu açılmadı", kStartWait);
  EXPECT_EQ(c.Wait(kStopWait), 1);
  EXPECT_NE(out.find("world/maps.json: layout: eksik"), std::string::npos) << out;
  EXPECT_NE(out.find("world/islands.json: dosya yok"), std::string::npos) << out;
}

TEST(ServerProcess, RefusesToStartWithABrokenItemTable) {
  tdw::test::TempDir dir;
  std::filesystem::copy(tdw::engine::SourceDataDir(), dir / "data", std::filesystem::copy_options::recursive);
  tdw::test::WriteText(dir / "data/tables/items.json", R"({"items":[{"itemId":"powder","isToggleBuffItem":"yes"}]})");
  const std::string port = FreeUdpPort();
  ASSERT_FALSE(port.empty());
  ChildProcess c(TDW_BINARY, {"-batchmode", "-port", port, "-datadir", (dir / "save").string()},
                 {{"TDW_DATA_ROOT", (dir / "data").string()}});
  ASSERT_TRUE(c.Started());
  std::string out = c.ReadUntil("tablo yüklenmedi", kStartWait);
  EXPECT_NE(c.Wait(kStopWait), 0);
  EXPECT_NE(out.find("tables/items.json: items[0] (powder)"), std::string::npos) << out;
  EXPECT_NE(out.find("isToggleBuffItem"), std::string::npos) << out;
}
