// Starts the real binary and checks its start and clean stop.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/TempDir.h"

namespace {

struct Child {
  pid_t pid = -1;
  int outFd = -1;
};

Child Spawn(const std::vector<std::string>& args) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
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

std::string ReadUntil(int fd, const std::string& needle, std::chrono::milliseconds timeout) {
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

// Waits for the child; -1 when it did not end in time.
int WaitExit(pid_t pid, std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

}  // namespace

TEST(ServerProcess, StartsHeadlessAndStopsCleanlyOnSigterm) {
  tdw::test::TempDir dir;
  Child c = Spawn({"-batchmode", "-nographics", "-port", "0", "-datadir", dir.path().string()});
  ASSERT_GT(c.pid, 0);
  // Port 0 is refused with a clear message and a non-zero exit.
  EXPECT_NE(WaitExit(c.pid, std::chrono::seconds(10)), 0);
  close(c.outFd);

  c = Spawn({"-batchmode", "-port", "17777", "-datadir", dir.path().string()});
  ASSERT_GT(c.pid, 0);
  std::string out = ReadUntil(c.outFd, "Sunucu başlıyor", std::chrono::seconds(20));
  ASSERT_NE(out.find("Sunucu başlıyor"), std::string::npos) << out;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  auto t0 = std::chrono::steady_clock::now();
  kill(c.pid, SIGTERM);
  int code = WaitExit(c.pid, std::chrono::seconds(5));
  auto elapsed = std::chrono::steady_clock::now() - t0;
  EXPECT_EQ(code, 0);
  EXPECT_LT(elapsed, std::chrono::seconds(1));
  out += ReadUntil(c.outFd, "Sunucu durdu", std::chrono::seconds(2));
  EXPECT_NE(out.find("Sunucu durdu"), std::string::npos) << out;
  close(c.outFd);
}

TEST(ServerProcess, RefusesToStartWithBrokenWorldData) {
  tdw::test::TempDir dir;
  tdw::test::WriteText(dir / "data/world/maps.json", "{\"maps\": []}");
  setenv("TDW_DATA_ROOT", (dir / "data").string().c_str(), 1);
  Child c = Spawn({"-batchmode", "-port", "17778", "-datadir", (dir / "save").string()});
  unsetenv("TDW_DATA_ROOT");
  ASSERT_GT(c.pid, 0);
  std::string out = ReadUntil(c.outFd, "sunucu açılmadı", std::chrono::seconds(20));
  EXPECT_EQ(WaitExit(c.pid, std::chrono::seconds(5)), 1);
  EXPECT_NE(out.find("world/maps.json: layout: eksik"), std::string::npos) << out;
  EXPECT_NE(out.find("world/islands.json: dosya yok"), std::string::npos) << out;
  close(c.outFd);
}
