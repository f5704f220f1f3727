/*
 * Reads a file whole with its backup as second choice, and moves an unreadable one out of the way
 * under a time-stamped name. Read never moves anything: it reports `unreadable`, and the caller
 * then decides to call KeepUnreadable. Failures come back as values and error texts; the file
 * system queries use the error_code forms, which report through `ec` instead of throwing.
 */
#include "game/combat/KeptFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "game/common/AtomicFileUtility.h"
#include "util/DateFormat.h"

namespace tdw::KeptFile {

namespace fs = std::filesystem;
using engine::Log;

namespace {
// `out` is written only on success and `error` only on failure. An empty file counts as read and
// gives an empty text.
bool ReadOne(const std::string& path, std::string& out, std::string& error) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    error = path + ": not a readable file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be opened";
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) {
    error = path + ": read failed";
    return false;
  }
  out = std::move(s).str();
  return true;
}
}  // namespace

ReadResult Read(const std::string& path) {
  ReadResult r;
  std::error_code ec;
  const bool exists = fs::exists(path, ec);
  std::string text;
  if (exists) {
    if (ReadOne(path, text, r.error)) {
      r.text = std::move(text);
      return r;
    }
    // Kept aside even when the backup reads: the next write would otherwise turn the
    // unreadable file into the backup and lose the good one.
    r.unreadable = true;
  }
  // Reached when the file is missing or failed to read. With neither file there, the result has no
  // text, `unreadable` is false and the error stays empty.
  const std::string bak = AtomicFileUtility::BakPath(path);
  if (fs::exists(bak, ec)) {
    std::string bakError;
    if (ReadOne(bak, text, bakError)) {
      Log::Warning("[KeptFile] '{}' okunamadı, '.bak' yedeği kullanılıyor.", path);
      r.text = std::move(text);
      r.fromBackup = true;
      return r;
    }
    // The backup's error replaces the one from the main file.
    r.error = bakError;
  }
  return r;
}

std::optional<std::string> ReadBackup(const std::string& path) {
  std::string text, error;
  if (!ReadOne(AtomicFileUtility::BakPath(path), text, error)) return std::nullopt;
  return text;
}

std::optional<std::string> KeepUnreadable(const std::string& path, std::chrono::system_clock::time_point utc) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return std::nullopt;
  // Only a suffix is added, so the file stays in its own directory: "a.txt" becomes
  // "a.txt.unreadable-" plus the time.
  const std::string kept = path + ".unreadable-" + util::FormatUtc(utc, "yyyyMMdd_HHmmss");
  fs::rename(path, kept, ec);
  if (ec) {
    Log::Error("[KeptFile] okunamayan '{}' kenara alınamadı: {}", path, ec.message());
    return std::nullopt;
  }
  Log::Warning("[KeptFile] okunamayan '{}' '{}' olarak saklandı.", path, kept);
  return kept;
}

}  // namespace tdw::KeptFile
