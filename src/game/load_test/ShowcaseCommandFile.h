#pragma once
// The showcase's command file, server side: the filming client appends one command a line
// ("showcase_cmd.txt" in the load-test output folder); the server consumes it by raw bytes up
// to the last line feed it has seen, so a line still being written waits for a later poll, a
// consumed line never runs again and bytes that are not UTF-8 never move the offset.
//
// Any local account could write such a file, so a poll takes commands only from a regular
// file (not a link) that belongs to this process's user and that others may not write.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tdw {

class ShowcaseCommandFile {
 public:
  enum class Status { Missing, Refused, Error, Read };
  struct Poll {
    Status status = Status::Missing;
    std::vector<std::string> lines;  // the consumed lines, trimmed, empty ones left out
    std::string why;                 // what was refused or failed
  };
  // Reads the bytes from `from` to the end of an open file; none on a read error.
  using Reader = std::function<std::optional<std::string>(int fd, int64_t from)>;

  explicit ShowcaseCommandFile(std::filesystem::path path) : path_(std::move(path)) {}

  // The file of an earlier run goes, so none of its commands is carried out.
  void DeleteLeftover();
  Poll Read();

  const std::filesystem::path& path() const { return path_; }
  int64_t offset() const { return offset_; }
  // Tests put a failing reader in to see the retry.
  Reader reader;

  // The consumable part of `bytes`: up to and without the last line feed; none without one.
  static std::optional<std::string> Consumable(const std::string& bytes);
  // The consumed text cut at line feeds, each piece trimmed of blanks, tabs and carriage
  // returns, empty pieces dropped.
  static std::vector<std::string> Lines(const std::string& consumed);

 private:
  std::filesystem::path path_;
  int64_t offset_ = 0;
};

}  // namespace tdw
