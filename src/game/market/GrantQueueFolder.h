#pragma once
// The web shop's grant folders: where a watcher looks, making the folder usable, the
// throttled alarm when it is not, and the ledger of applied files.
//
// The web shop writes one file per purchase; only the name carries the purchase. The folders
// are made 0770: the server's account and the web shop's group own them (the README says how
// to set that up). A folder other users may write, or a symbolic link in its place, is refused:
// anyone who can drop a file there could credit any account.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tdw::engine {
class World;
}

namespace tdw {

class GrantQueueFolder {
 public:
  static constexpr double WarnIntervalSeconds = 300.0;

  // A hand-entered folder (trimmed), else the application data folder joined with the label;
  // without an application data folder, the working directory joined with the label.
  static std::string Resolve(std::string_view configured, std::string_view defaultLeafName);
  static void EnsureRootCached();
  // The folder exists (created 0770 with its parents when missing) and is safe to read: a
  // directory, no symbolic link, not writable by other users. Otherwise Warn and false.
  static bool EnsureUsable(std::string_view label, const std::string& folder, double& nextWarnTime,
                           bool configuredByHand);
  // The throttled alarm: an error log and one audit alert "queue.unavailable" at most once per
  // WarnIntervalSeconds of real time.
  static void Warn(std::string_view label, const std::string& folder, bool configuredByHand, std::string_view error,
                   double& nextWarnTime);
  // The error text of a folder that exists but must not be read; empty when it is fine.
  static std::string UnsafeReason(const std::filesystem::path& folder);

  // The regular files of the folder whose names end in `extension`, in listing order; nothing
  // and `error` set when the listing failed.
  static std::vector<std::filesystem::path> ListGrantFiles(const std::string& folder, std::string_view extension,
                                                           std::string& error);
  // The name without its last extension split on `separator`, empty parts kept.
  static std::vector<std::string> SplitName(const std::filesystem::path& file, std::string_view separator);
  // The unique part of a split name: the parts from `first` on, joined with `separator`, and
  // trimmed; empty when there is none.
  static std::string UniquePart(const std::vector<std::string>& parts, size_t first, std::string_view separator);
  // A decimal 32-bit integer as the platform's parser reads it (blanks around, a sign).
  static std::optional<int32_t> ParseInt(std::string_view text);

  // Sets a file aside as "<name>.error", replacing an older one; failures are swallowed.
  static void MoveToError(const std::filesystem::path& file);
};

// The grants already applied, in "grant_ledger.txt" of the application data folder, keyed by
// what each file means (GrantQueueWatcher::LedgerKey); older entries hold raw file names.
// Checked before a file is applied and written right after, so a file that could be neither
// deleted nor set aside is never applied twice. Entries are kept 90 days.
class GrantLedger {
 public:
  static constexpr const char* FileName = "grant_ledger.txt";
  static constexpr int64_t KeepSeconds = 90LL * 86400;

  static bool Contains(std::string_view queue, std::string_view key);
  // Recorded in memory at once; Commit hands the file to the save writer (a scan commits after
  // each frame's files, so a backlog is not rewritten once per file).
  static void Add(std::string_view queue, std::string_view key);
  static void Commit();
  static std::filesystem::path Path();

  // One world's ledger.
  struct State {
    bool loaded = false;
    bool dirty = false;
    std::unordered_map<std::string, int64_t> applied;  // "<queue>/<name>" -> UTC seconds
    std::string text;  // the file's lines: those kept at the load, then one per name added
  };

 private:
  static State& Loaded();
  static void Write(State& s);
};

}  // namespace tdw
