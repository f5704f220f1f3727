#pragma once
// A program started from an argument vector, without a shell: its standard input is a pipe
// the caller writes to, its standard error goes to a file (or stays the caller's), and its
// exit status can be polled. Arguments reach the program exactly as given, so blanks or
// quotes inside one argument never split it. Writing to a program that has exited fails with
// an error instead of raising SIGPIPE, so the caller can stop and go on.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tdw::engine {

class Process {
 public:
  Process() = default;
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // Starts `program` (a name looked up on the search path, or a path) with `args`. With a
  // non-empty `stderrFile` the program's standard error is written there (created new).
  // False with the reason in error() when the program cannot be started.
  bool Start(const std::string& program, const std::vector<std::string>& args,
             const std::filesystem::path& stderrFile = {});

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  const std::string& error() const { return error_; }

  // Writes all bytes to the program's standard input; false (and the input closed) once the
  // program no longer reads it. Safe to call from another thread than the one that started it,
  // as long as one thread writes.
  bool Write(const void* data, size_t size);
  // Closes the program's standard input: it sees the end of its input.
  void CloseInput();

  // Whether the program has ended (never blocks).
  bool Exited();
  // The exit status once it has ended: its exit code, or 128 + the signal that ended it.
  std::optional<int> ExitStatus();

 private:
  void Reap(bool block);

  pid_t pid_ = -1;
  int in_ = -1;
  std::optional<int> status_;
  std::string error_;
};

}  // namespace tdw::engine
