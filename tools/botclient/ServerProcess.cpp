/*
 * Runs a server binary as a child process and follows it through one pipe that carries its output.
 * Start forks and executes it, Pump reads what has arrived and cuts it into lines, OnLine sorts
 * each line into the logs, samples and flags, and Reap collects the exit status. No thread does
 * this in the background, so the caller has to keep calling Pump; otherwise the pipe fills up and
 * the child blocks on its own output. A positive pid_ means a child not yet reaped, and fd_ >= 0
 * an open read end. Cpu and Memory read Linux's /proc.
 */
#include "botclient/ServerProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <chrono>
#include <cstdio>
#include <thread>

namespace tdw::bot {

// Destruction can take up to five seconds while the server shuts down, after which it is killed.
ServerProcess::~ServerProcess() { Stop(5); }

// Binds a UDP socket to port 0, which makes the kernel choose a free port, and reads the choice
// back. The socket is closed again so that the server can bind the port itself. Returns 0 on
// failure.
uint16_t ServerProcess::FreeLoopbackPort() {
  int s = socket(AF_INET, SOCK_DGRAM, 0);
  if (s < 0) return 0;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  uint16_t port = 0;
  socklen_t len = sizeof a;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(s);
  return port;
}

bool ServerProcess::Start(const std::string& binary, uint16_t port, const std::string& dataDir,
                          const std::vector<std::string>& extra) {
  // A new process: nothing it says is known yet (a restart must not see the last run's state).
  listening_ = stopping_ = crashed_ = false;
  status_ = 0;
  partial_.clear();
  startedAt_ = std::chrono::steady_clock::now();
  // -1 marks a text as not seen in this run; the watched texts themselves stay registered across
  // restarts.
  for (Watched& w : watched_) w.seconds = -1;
  int fds[2];
  if (pipe(fds) != 0) return false;
  std::vector<std::string> args = {binary, "-batchmode", "-port", std::to_string(port), "-datadir", dataDir};
  args.insert(args.end(), extra.begin(), extra.end());
  pid_ = fork();
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    // Both streams go into the same pipe, so errors appear among the normal lines in the order
    // they were written.
    dup2(fds[1], STDOUT_FILENO);
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which must stay unchanged until execv; the list
    // has to end with a null pointer.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The console binds exactly its port: each server started here takes one of its own
    // unless the caller's environment names one.
    setenv("TDW_CONSOLE_PORT", "0", 0);
    execv(binary.c_str(), argv.data());
    // Reached only when execv failed. _exit skips the exit handlers and stdio buffers inherited
    // from the parent, and Reap sees the 127 as a crash.
    _exit(127);
  }
  // With the parent's copy of the write end still open, read would never report the end of the
  // output.
  close(fds[1]);
  fd_ = fds[0];
  // Non-blocking, so that Pump returns once the pipe is empty instead of waiting for the server.
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  return true;
}

namespace {
// utime + stime of a /proc stat file, in seconds, and the thread's name; false when unreadable.
bool ReadStat(const std::string& path, double& seconds, std::string& name) {
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return false;
  char buf[1024];
  const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  buf[n] = 0;
  // "pid (name) state ppid ..." : the name may hold spaces, so the fields start after the last ')'.
  const char* open = std::strchr(buf, '(');
  const char* close = std::strrchr(buf, ')');
  if (!open || !close || close < open) return false;
  name.assign(open + 1, close);
  unsigned long long utime = 0, stime = 0;
  // Fields 14 and 15 (utime, stime), counted from the state (field 3).
  if (std::sscanf(close + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2) return false;
  // The kernel counts in clock ticks: at 100 per second, 250 ticks are 2.5 seconds.
  seconds = static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
  return true;
}
}  // namespace

ServerProcess::CpuTimes ServerProcess::Cpu() const {
  CpuTimes t;
  if (pid_ <= 0) return t;
  const std::string base = "/proc/" + std::to_string(pid_);
  std::string name;
  if (!ReadStat(base + "/stat", t.total, name)) return {};
  // The main thread's id equals the process id, so its own times are found under that task.
  ReadStat(base + "/task/" + std::to_string(pid_) + "/stat", t.main, name);
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(base + "/task", ec)) {
    double s = 0;
    // A thread may end between the listing and the read; ReadStat then fails and the thread is
    // left out of the sum.
    if (ReadStat(e.path().string() + "/stat", s, name) && name == "tdw-net") t.network += s;
  }
  return t;
}

ServerProcess::Resident ServerProcess::Memory() const {
  Resident r;
  if (pid_ <= 0) return r;
  std::FILE* f = std::fopen(("/proc/" + std::to_string(pid_) + "/statm").c_str(), "r");
  if (!f) return r;
  unsigned long long size = 0, resident = 0, shared = 0;
  const int n = std::fscanf(f, "%llu %llu %llu", &size, &resident, &shared);
  std::fclose(f);
  if (n != 3) return r;
  // statm counts pages. With pages of 4096 bytes this is 4, so 1000 resident pages are 4000 KB.
  const uint64_t pageKb = static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) / 1024;
  r.totalKb = resident * pageKb;
  r.fileKb = shared * pageKb;
  return r;
}

std::string ServerProcess::Tail() const {
  std::string out;
  for (const auto& line : tail_) out += line + '\n';
  return out;
}

// Finds a text only if it is registered in watched_ with exactly this spelling. The time is
// written only on success and when a pointer was given.
const std::string* ServerProcess::Seen(const std::string& text, double* secondsAfterStart) const {
  for (const Watched& w : watched_)
    if (w.text == text && w.seconds >= 0) {
      if (secondsAfterStart) *secondsAfterStart = w.seconds;
      return &w.line;
    }
  return nullptr;
}

void ServerProcess::OnLine(const std::string& line) {
  if (log_.is_open()) log_ << line << '\n' << std::flush;  // readable while the server runs
  tail_.push_back(line);
  // Keeps the last 60 lines, whereas warnings_ below keeps the first 200.
  if (tail_.size() > 60) tail_.pop_front();
  for (Watched& w : watched_)
    if (w.seconds < 0 && line.find(w.text) != std::string::npos) {
      w.line = line;
      w.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt_).count();
    }
  LoadStatsSample s;
  // Sample lines stop here and never reach the listening and warning checks; they are already in
  // the log and the tail.
  if (LoadStatsSample::Parse(line, s)) {
    samples_.push_back(s);
    return;
  }
  if (line.find("[TidewatchNetworkManager] Web sitesi") != std::string::npos) listening_ = true;
  if ((line.find("[warning]") != std::string::npos || line.find("[error]") != std::string::npos) && warnings_.size() < 200)
    warnings_.push_back(line);
}

// A read may end in the middle of a line: after "ab\ncd" the line "ab" is delivered and "cd" waits
// in partial_ for its newline. Returns true while the child has not been reaped.
bool ServerProcess::Pump() {
  if (fd_ >= 0) {
    char buf[8192];
    for (;;) {
      ssize_t n = read(fd_, buf, sizeof buf);
      if (n > 0) {
        partial_.append(buf, static_cast<size_t>(n));
        size_t at;
        while ((at = partial_.find('\n')) != std::string::npos) {
          OnLine(partial_.substr(0, at));
          partial_.erase(0, at + 1);
        }
        continue;
      }
      if (n == 0) {
        close(fd_);
        fd_ = -1;
      }
      break;
    }
  }
  Reap(false);
  return pid_ > 0;
}

void ServerProcess::Reap(bool block) {
  if (pid_ <= 0) return;
  int st = 0;
  pid_t r = waitpid(pid_, &st, block ? 0 : WNOHANG);
  if (r != pid_) return;
  // Once reaped, the number may be given to another process, so it is forgotten and no later
  // signal can use it.
  pid_ = -1;
  status_ = st;
  // An exit nobody asked for counts as a crash even with code 0. After Stop, code 0 is a clean
  // end, while death by a signal or another code is not.
  crashed_ = crashed_ || !stopping_ || WIFSIGNALED(st) || (WIFEXITED(st) && WEXITSTATUS(st) != 0);
}

void ServerProcess::Stop(double seconds) {
  if (pid_ > 0) {
    stopping_ = true;
    kill(pid_, SIGTERM);
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (pid_ > 0 && std::chrono::steady_clock::now() < until) {
      // Reading goes on during the wait, so the server cannot get stuck writing its shutdown
      // messages to a full pipe.
      Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      // SIGKILL cannot be caught or ignored, so the blocking wait comes to an end.
      Reap(true);
      crashed_ = true;  // it did not stop when asked
    }
  }
  // Collects lines written between the last read and the child's exit.
  Pump();
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
}

void ServerProcess::Kill() {
  if (pid_ > 0) {
    stopping_ = true;
    kill(pid_, SIGKILL);
    Reap(true);
    // Reap has just recorded the death by signal as a crash; here the kill was intended, so the
    // flag is taken back.
    crashed_ = false;
  }
  Pump();
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
}

}  // namespace tdw::bot
