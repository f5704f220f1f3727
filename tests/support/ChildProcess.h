#pragma once
// Starts a program as a child process with its output captured, for tests that run the
// real binary.
#include <chrono>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace tdw::test {

class ChildProcess {
 public:
  // Starts `program` with `args`; `env` entries are set in the child only.
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::pair<std::string, std::string>>& env = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Reads output until it contains `needle` or the time is up; returns all read so far.
  const std::string& ReadUntil(const std::string& needle, std::chrono::milliseconds timeout);
  // Exit code, 128 for a signal, -1 when it did not end in time (it is then killed).
  int Wait(std::chrono::milliseconds timeout);
  void Signal(int sig);
  const std::string& Output() const { return out_; }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  bool reaped_ = false;
  std::string out_;
};

// The path of `program` on the search path (PATH), or "" where it is not installed.
std::string FindProgram(const std::string& program);

}  // namespace tdw::test
