/*
 * Runs a program with its standard output and error joined in one pipe. The constructor forks, and
 * pid_ and fd_ stay -1 if the pipe or the fork fails. ReadUntil gathers output into out_, and Wait
 * or the destructor reaps the child.
 */
#include "support/ChildProcess.h"

#include <csignal>
#include <filesystem>
#include <sstream>
#include <cstdlib>
#include <sys/select.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tdw::test {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::pair<std::string, std::string>>& env) {
  int fds[2];
  if (pipe(fds) != 0) return;
  // Everything the child needs is prepared before fork.
  std::vector<std::string> copy;
  copy.push_back(program);
  copy.insert(copy.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers reach into the strings of copy, so copy must not change from here on.
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
    close(fds[1]);
    // A server started by a test takes a console port of its own unless the test names one.
    setenv("TDW_CONSOLE_PORT", "0", 0);
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and buffers inherited from the
    // test process.
    _exit(127);
  }
  // While the parent held a write end, read would never report the end of the output.
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return;
  }
  pid_ = pid;
  fd_ = fds[0];
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (fd_ >= 0) close(fd_);
}

const std::string& ChildProcess::ReadUntil(const std::string& needle, std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (fd_ >= 0 && std::chrono::steady_clock::now() < end && out_.find(needle) == std::string::npos) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd_, &set);
    // Waiting in slices of 50 ms lets the loop check the deadline even when the child is silent.
    timeval tv{0, 50'000};
    if (select(fd_ + 1, &set, nullptr, nullptr, &tv) > 0) {
      char buf[4096];
      ssize_t n = read(fd_, buf, sizeof buf);
      if (n <= 0) break;
      out_.append(buf, static_cast<size_t>(n));
    }
  }
  return out_;
}

int ChildProcess::Wait(std::chrono::milliseconds timeout) {
  if (pid_ <= 0) return -1;
  auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // Once reaped, the pid may be given to another process, so Signal and the destructor check
      // this flag before they kill.
      reaped_ = true;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  reaped_ = true;
  return -1;
}

void ChildProcess::Signal(int sig) {
  if (pid_ > 0 && !reaped_) kill(pid_, sig);
}

std::string FindProgram(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string d; std::getline(dirs, d, ':');) {
    const auto p = std::filesystem::path(d) / program;
    if (!d.empty() && access(p.c_str(), X_OK) == 0) return p.string();
  }
  return {};
}

}  // namespace tdw::test
