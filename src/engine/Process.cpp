#include "engine/Process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tdw::engine {

Process::~Process() {
  CloseInput();
  // The program is not killed: a finished recording must be allowed to write its file. Its
  // exit is collected when it has already ended, so no zombie stays behind.
  if (pid_ > 0 && !status_) Reap(false);
}

bool Process::Start(const std::string& program, const std::vector<std::string>& args,
                    const std::filesystem::path& stderrFile) {
  error_.clear();
  if (pid_ > 0) {
    error_ = "already started";
    return false;
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error_ = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  const std::string errPath = stderrFile.string();
  if (!errPath.empty())
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = -1;
  // posix_spawnp reports a program that cannot be executed (missing, not executable) as its
  // result, so the caller learns it here rather than from an exit status.
  const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[0]);
  if (rc != 0) {
    close(fds[1]);
    error_ = "cannot start " + program + ": " + std::strerror(rc);
    return false;
  }
  pid_ = pid;
  in_ = fds[1];
  return true;
}

bool Process::Write(const void* data, size_t size) {
  if (in_ < 0) return false;
  // SIGPIPE is held back on this thread while writing, and one raised by a closed pipe is
  // taken out again, so a program that exited early ends the write, not this process.
  sigset_t pipeSet, old;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
  const auto* p = static_cast<const unsigned char*>(data);
  bool ok = true;
  while (size > 0) {
    const ssize_t n = ::write(in_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  if (!ok && errno == EPIPE) {
    const timespec zero{0, 0};
    while (sigtimedwait(&pipeSet, nullptr, &zero) == SIGPIPE) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  if (!ok) CloseInput();
  return ok;
}

void Process::CloseInput() {
  if (in_ >= 0) {
    close(in_);
    in_ = -1;
  }
}

void Process::Reap(bool block) {
  if (pid_ <= 0 || status_) return;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == pid_) status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

bool Process::Exited() {
  Reap(false);
  return status_.has_value();
}

std::optional<int> Process::ExitStatus() {
  Reap(false);
  return status_;
}

}  // namespace tdw::engine
