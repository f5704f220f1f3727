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

#include "support/TempDir.h"

namespace {

struct Proc {
  pid_t pid = -1;
  int outFd = -1;
};

Proc Start(const std::vector<std::string>& args) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
    // No display in tests: SDL draws into memory.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<char*> argv;
    std::string bin = TDW_BINARY;
    argv.push_back(bin.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(bin.c_str(), argv.data());
    _exit(127);
  }
  close(fds[1]);
  return {pid, fds[0]};
}

std::string ReadFor(int fd, const std::string& needle, std::chrono::milliseconds timeout) {
  std::string out;
  auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end && out.find(needle) == std::string::npos) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    timeval tv{0, 50'000};
    if (select(fd + 1, &set, nullptr, nullptr, &tv) > 0) {
      char buf[4096];
      ssize_t n = read(fd, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
  }
  return out;
}

int Wait(pid_t pid, std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

uint32_t BigEndian(const unsigned char* p) { return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]; }

}  // namespace

TEST(ClientProcess, DrawsItsFirstSceneAndQuitsAfterTheGivenTime) {
  tdw::test::TempDir dir;
  auto shot = dir / "shot.png";
  Proc p = Start({"-quitafter", "0.5", "-screenshot", shot.string(), "-datadir", (dir / "data").string()});
  ASSERT_GT(p.pid, 0);
  std::string out = ReadFor(p.outFd, "İstemci kapandı", std::chrono::seconds(60));
  EXPECT_EQ(Wait(p.pid, std::chrono::seconds(10)), 0) << out;
  close(p.outFd);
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
  Proc p = Start({"-nographics", "-datadir", dir.path().string()});
  ASSERT_GT(p.pid, 0);
  std::string out = ReadFor(p.outFd, "İstemci başlıyor", std::chrono::seconds(60));
  ASSERT_NE(out.find("İstemci başlıyor"), std::string::npos) << out;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  kill(p.pid, SIGTERM);
  EXPECT_EQ(Wait(p.pid, std::chrono::seconds(10)), 0);
  out += ReadFor(p.outFd, "İstemci kapandı", std::chrono::seconds(2));
  EXPECT_NE(out.find("İstemci kapandı"), std::string::npos) << out;
  EXPECT_EQ(out.find("Pencere"), std::string::npos);  // no graphics device was opened
  close(p.outFd);

  // Bad switches are refused with a message.
  for (auto bad : {std::vector<std::string>{"-quitafter", "soon"}, std::vector<std::string>{"-quitframes", "0"}}) {
    bad.push_back("-datadir");
    bad.push_back(dir.path().string());
    Proc q = Start(bad);
    std::string msg = ReadFor(q.outFd, "needs", std::chrono::seconds(30));
    EXPECT_EQ(Wait(q.pid, std::chrono::seconds(10)), 2) << msg;
    close(q.outFd);
  }
}
