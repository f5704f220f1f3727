#pragma once
// The real server binary as a child process on a loopback port: its log is read through a
// pipe, its figure lines and last lines kept, its end (clean stop or crash) reported.
#include <chrono>
#include <deque>
#include <fstream>
#include <string>
#include <sys/types.h>
#include <vector>

#include "game/load_test/ServerLoadStats.h"

namespace tdw::bot {

class ServerProcess {
 public:
  ~ServerProcess();
  // Starts `binary -batchmode -port P -datadir D` plus extra arguments (the swarm adds
  // "-loadtest").
  bool Start(const std::string& binary, uint16_t port, const std::string& dataDir, const std::vector<std::string>& extra);
  // Every line the server writes also goes to this file (none: only the figures and warnings are kept).
  void KeepLogIn(const std::string& path) { log_.open(path, std::ios::out | std::ios::trunc); }
  // Reads the log that arrived; false once the process has ended.
  bool Pump();
  // True once the server logged that it is listening.
  bool listening() const { return listening_; }
  // Asks it to stop (SIGTERM) and waits up to `seconds`; then kills it.
  void Stop(double seconds);
  // Ends it at once with SIGKILL, as a pulled plug does, and reaps it (not counted as a crash).
  void Kill();
  // Ended by a signal or with a non-zero status, before Stop asked for it.
  bool crashed() const { return crashed_; }
  int exitDescription() const { return status_; }
  const std::vector<LoadStatsSample>& samples() const { return samples_; }
  const std::vector<std::string>& warnings() const { return warnings_; }
  // Keeps the first line holding `text` that the server writes from now on, with the time it
  // came (seconds since Start).
  void Watch(const std::string& text) { watched_.push_back({text, {}, -1}); }
  // That line, or null while none came.
  const std::string* Seen(const std::string& text, double* secondsAfterStart = nullptr) const;
  // The last lines the server wrote (at most 60), one a line, for a failure's message.
  std::string Tail() const;

  // CPU time the process has used so far (user and system, every thread), and the share of
  // it of the main thread and of the network thread ("tdw-net"), read from /proc; all zero
  // when it cannot be read.
  struct CpuTimes {
    double total = 0, main = 0, network = 0;
  };
  CpuTimes Cpu() const;
  // The process's resident size and, of it, the pages mapped from files (its code and
  // libraries; the rest is its heap and stacks), in KiB, read from /proc; zero when it
  // cannot be read.
  struct Resident {
    uint64_t totalKb = 0, fileKb = 0;
  };
  Resident Memory() const;

  // A UDP port on 127.0.0.1 that was free a moment ago.
  static uint16_t FreeLoopbackPort();

 private:
  void OnLine(const std::string& line);
  std::ofstream log_;
  void Reap(bool block);

  pid_t pid_ = -1;
  int fd_ = -1;
  std::string partial_;
  bool listening_ = false;
  bool stopping_ = false;
  bool crashed_ = false;
  int status_ = 0;
  std::vector<LoadStatsSample> samples_;
  std::vector<std::string> warnings_;
  std::deque<std::string> tail_;
  struct Watched {
    std::string text;
    std::string line;
    double seconds;
  };
  std::vector<Watched> watched_;
  std::chrono::steady_clock::time_point startedAt_;
};

}  // namespace tdw::bot
