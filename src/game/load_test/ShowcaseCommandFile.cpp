/*
 * Polls a command file for new whole lines and remembers in offset_ how far it has got. Read
 * checks the file first, then takes the bytes from offset_ on, cuts them at the last line feed
 * with Consumable and splits that part with Lines. The offset moves only after a successful read
 * that holds a line feed, so a failed poll can simply be repeated.
 */
#include "game/load_test/ShowcaseCommandFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace tdw {

namespace {

// Closes the descriptor on every way out of a poll.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

std::optional<std::string> ReadFrom(int fd, int64_t from) {
  if (::lseek(fd, static_cast<off_t>(from), SEEK_SET) < 0) return std::nullopt;
  std::string out;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      // A signal may interrupt the read before any byte arrives; trying again keeps the bytes
      // gathered so far.
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) return out;
    out.append(buf, static_cast<size_t>(n));
  }
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\n'; }

}  // namespace

void ShowcaseCommandFile::DeleteLeftover() {
  std::error_code ec;
  std::filesystem::remove(path_, ec);
  offset_ = 0;
}

std::optional<std::string> ShowcaseCommandFile::Consumable(const std::string& bytes) {
  const size_t lf = bytes.rfind('\n');
  if (lf == std::string::npos) return std::nullopt;
  return bytes.substr(0, lf);
}

std::vector<std::string> ShowcaseCommandFile::Lines(const std::string& consumed) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= consumed.size()) {
    size_t end = consumed.find('\n', start);
    if (end == std::string::npos) end = consumed.size();
    size_t a = start, b = end;
    while (a < b && Blank(consumed[a])) ++a;
    while (b > a && Blank(consumed[b - 1])) --b;
    // Blank pieces are dropped: " enter:1\r\n\nfight" gives "enter:1" and "fight".
    if (b > a) out.push_back(consumed.substr(a, b - a));
    start = end + 1;
  }
  return out;
}

ShowcaseCommandFile::Poll ShowcaseCommandFile::Read() {
  Poll poll;
  // lstat sees a link itself, not its target, so a link can be reported as refused below even
  // where open fails with another error.
  struct stat link {};
  if (::lstat(path_.c_str(), &link) != 0) {
    if (errno == ENOENT) return poll;
    poll.status = Status::Error;
    poll.why = std::strerror(errno);
    return poll;
  }
  // The checks run on the opened file itself, so a swap between check and read changes nothing.
  Fd f{::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
  struct stat st {};
  if (f.fd < 0 || ::fstat(f.fd, &st) != 0) {
    if (errno == ELOOP || S_ISLNK(link.st_mode)) {
      poll.status = Status::Refused;
      poll.why = "link";
    } else {
      poll.status = Status::Error;
      poll.why = std::strerror(errno);
    }
    return poll;
  }
  if (!S_ISREG(st.st_mode)) poll.why = "not a regular file";
  else if (st.st_uid != ::geteuid()) poll.why = "owned by another user";
  else if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) poll.why = "writable by others";
  if (!poll.why.empty()) {
    poll.status = Status::Refused;
    return poll;
  }
  poll.status = Status::Read;
  if (st.st_size <= offset_) return poll;
  const std::optional<std::string> bytes = reader ? reader(f.fd, offset_) : ReadFrom(f.fd, offset_);
  if (!bytes) {
    poll.status = Status::Error;
    poll.why = "read failed";
    return poll;
  }
  const std::optional<std::string> consumed = Consumable(*bytes);
  if (!consumed) return poll;
  // The extra 1 skips the line feed that Consumable left out. With "end\nfi" unread, "end" is
  // consumed and the offset grows by 4, so the next poll starts at "fi".
  offset_ += static_cast<int64_t>(consumed->size()) + 1;
  poll.lines = Lines(*consumed);
  return poll;
}

}  // namespace tdw
