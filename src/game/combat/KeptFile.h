#pragma once
// Reading a server data file that must not be lost to defaults: the file, else its ".bak"
// when the file is missing or cannot be read. A file that exists but cannot be read is kept
// aside by the caller (KeepUnreadable) before its next write replaces it, so an operator can
// still look at what was there and the good backup is not rotated away.
#include <chrono>
#include <optional>
#include <string>

namespace tdw::KeptFile {

struct ReadResult {
  std::optional<std::string> text;  // none: nothing could be read (or nothing is there)
  bool unreadable = false;          // the file exists and cannot be read
  std::string error;                // why the last attempt failed
  bool fromBackup = false;          // the text is the backup's
};

ReadResult Read(const std::string& path);
// The backup alone (a file that reads but does not parse falls back to it).
std::optional<std::string> ReadBackup(const std::string& path);
// Moves an unreadable file to "<path>.unreadable-yyyyMMdd_HHmmss" (UTC); returns the new
// name, or none when there was nothing to move or the move failed (logged).
std::optional<std::string> KeepUnreadable(const std::string& path, std::chrono::system_clock::time_point utc);

}  // namespace tdw::KeptFile
