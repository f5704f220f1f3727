// Starts the real binary as the game client and checks that it shows its first scene and
// closes cleanly.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

using tdw::test::ChildProcess;

// No display in tests: SDL draws into memory.
ChildProcess StartClient(const std::vector<std::string>& args) {
  return ChildProcess(TDW_BINARY, args, {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}});
}

uint32_t BigEndian(const unsigned char* p) { return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]; }

}  // namespace

TEST(ClientProcess, DrawsItsFirstSceneAndQuitsAfterTheGivenTime) {
  tdw::test::TempDir dir;
  auto shot = dir / "shot.png";
  ChildProcess p = StartClient({"-quitafter", "0.5", "-screenshot", shot.string(), "-datadir", (dir / "data").string()});
  ASSERT_TRUE(p.Started());
  std::string out = p.ReadUntil("İstemci kapandı", std::chrono::seconds(60));
  EXPECT_EQ(p.Wait(std::chrono::seconds(10)), 0) << out;
  EXPECT_NE(out.find("İstemci kapandı"), std::string::npos) << out;
  // A PNG of the window's size.
  std::ifstream f(shot, std::ios::binary);
  ASSERT_TRUE(f) << out;
  unsigned char head[24] = {};
  f.read(reinterpret_cast<char*>(head), sizeof head);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(head) + 1, 3), "PNG");
  EXPECT_EQ(BigEndian(head + 16), 1280u);
  EXPECT_EQ(BigEndian(head + 20), 720u);
}

TEST(ClientProcess, RunsWithoutGraphicsAndStopsOnSignal) {
  tdw::test::TempDir dir;
  ChildProcess p = StartClient({"-nographics", "-datadir", dir.path().string()});
  ASSERT_TRUE(p.Started());
  std::string out = p.ReadUntil("İstemci başlıyor", std::chrono::seconds(60));
  ASSERT_NE(out.find("İstemci başlıyor"), std::string::npos) << out;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  p.Signal(SIGTERM);
  EXPECT_EQ(p.Wait(std::chrono::seconds(10)), 0);
  out = p.ReadUntil("İstemci kapandı", std::chrono::seconds(2));
  EXPECT_NE(out.find("İstemci kapandı"), std::string::npos) << out;
  EXPECT_EQ(out.find("Pencere"), std::string::npos);  // no graphics device was opened

  // Bad switches are refused with a message.
  for (auto bad : {std::vector<std::string>{"-quitafter", "soon"}, std::vector<std::string>{"-quitframes", "0"}}) {
    bad.push_back("-datadir");
    bad.push_back(dir.path().string());
    ChildProcess q = StartClient(bad);
    std::string msg = q.ReadUntil("needs", std::chrono::seconds(30));
    EXPECT_EQ(q.Wait(std::chrono::seconds(10)), 2) << msg;
  }
}

// "-window WxH" sizes the frame; a bot that ends itself returns its exit code.
TEST(ClientProcess, TakesTheWindowSizeAndReturnsTheQuitsExitCode) {
  tdw::test::TempDir dir;
  auto shot = dir / "small.png";
  ChildProcess p = StartClient({"-window", "800x600", "-quitafter", "0.5", "-screenshot", shot.string(), "-datadir",
                                (dir / "data").string()});
  ASSERT_TRUE(p.Started());
  std::string out = p.ReadUntil("İstemci kapandı", std::chrono::seconds(60));
  EXPECT_EQ(p.Wait(std::chrono::seconds(10)), 0) << out;
  std::ifstream f(shot, std::ios::binary);
  ASSERT_TRUE(f) << out;
  unsigned char head[24] = {};
  f.read(reinterpret_cast<char*>(head), sizeof head);
  EXPECT_EQ(BigEndian(head + 16), 800u);
  EXPECT_EQ(BigEndian(head + 20), 600u);

  ChildProcess bad = StartClient({"-window", "800by600", "-nographics", "-datadir", (dir / "data").string()});
  EXPECT_EQ(bad.Wait(std::chrono::seconds(30)), 2) << "a window size that does not read is refused";

  // A web-login bot whose account file has no line for it quits with the login's exit code.
  ChildProcess bot = StartClient({"-bot", "4", "-nographics", "-botcreds", (dir / "missing.txt").string(), "-datadir",
                                  (dir / "bot").string()});
  ASSERT_TRUE(bot.Started());
  const std::string botOut = bot.ReadUntil("İstemci kapandı", std::chrono::seconds(60));
  EXPECT_EQ(bot.Wait(std::chrono::seconds(10)), 3) << botOut;
}
