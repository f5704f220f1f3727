#pragma once
// Reading a server data file that must not be lost to defaults: the file, else its ".bak"
// when the file is missing or cannot be read. When the file exists but neither copy reads,
// the caller keeps it aside (KeepUnreadable) before its next write replaces it, so an
// operator can still look at what was there.
#include <chrono>
#include <optional>
#include <string>

namespace tdw::KeptFile {

struct ReadResult {
  std::optional<std::string> text;  // none: nothing could be read (or nothing is there)
  bool unreadable = false;          // the file exists and neither it nor its backup reads
  std::string error;                // why the last attempt failed
};

ReadResult Read(const std::string& path);
// Moves an unreadable file to "<path>.unreadable-yyyyMMdd_HHmmss" (UTC); returns the new
// name, or none when there was nothing to move or the move failed (logged).
std::optional<std::string> KeepUnreadable(const std::string& path, std::chrono::system_clock::time_point utc);

}  // namespace tdw::KeptFile
