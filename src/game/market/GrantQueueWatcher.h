#pragma once
// What the three web-shop folder watchers share: waiting for the server, the start line, the
// poll loop and one scan. Each watcher names its folder, its file pattern and how one file is
// applied; the grants themselves sit in each watcher's own source file, which the activity
// log reads for their source.
//
// A scan applies files in listing order. A backlog is spread over frames (a few milliseconds
// each), so a full folder never holds the main thread over a frame; the result is the one of
// a scan in a single pass.
//
// A file's grant, the account it credits and the ledger line that says it was applied reach
// the disk as one transaction. Until then the file waits beside the queue as
// "<name>.taken" (out of every scan) and goes once the transaction is on disk; the watcher's
// start (once the server runs) deletes a taken file that the ledger names and puts back one it does not (its
// grant never reached the disk), so a crash at any moment neither loses nor repeats a grant.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace tdw {

class GrantQueueWatcher : public engine::Component {
 public:
  static constexpr double ServerCheckSeconds = 1.0;
  static constexpr double FrameBudgetMs = 4.0;
  static constexpr const char* TakenSuffix = ".taken";

  std::string queueFolder;
  float pollIntervalSeconds = 5;
  double nextFolderWarn = 0;
  double nextLedgerWarn = 0;

  std::string ResolvedFolder() const;
  bool ConfiguredByHand() const;
  virtual std::string_view Label() const = 0;
  virtual std::string_view Extension() const = 0;

  // One scan in a single pass.
  void ProcessPendingGrants();
  // A scan as the poll loop runs it, spread over frames, starting now (out of turn).
  void StartScanNow() { StartRoutine(ScanSpread()); }
  // One file: checked against the ledger, applied, recorded, taken out of the queue (deleted
  // once its transaction is on disk); a failure sets it aside.
  void ProcessGrantFile(const std::filesystem::path& file);
  void TryMoveToError(const std::filesystem::path& file);

  // What a file's name means, as the ledger keys it: the parsed account, kind and amount
  // ("2_30", "+2_30" and "02_30" are one grant) and the name's unique part, empty when the
  // name has none. Nothing when the name does not parse (ApplyFile then refuses it).
  struct GrantMeaning {
    int accountId = 0;
    std::string what;
    std::string unique;
  };
  virtual std::optional<GrantMeaning> Meaning(const std::filesystem::path& file) const = 0;
  // The ledger key of a file: its meaning and unique part, or, without a unique part, its
  // meaning and the digest of its bytes (only a byte-for-byte repeat is the same purchase).
  // Empty when the name does not parse or the file cannot be read.
  std::string LedgerKey(const std::filesystem::path& file, const std::optional<GrantMeaning>& meaning) const;

  // The online buyer of an account: the first spawned object whose ship profile has that id.
  static engine::GameObject* FindOnlineBuyer(int accountId);

 protected:
  void Start() override;
  // Applies the purchase of a file whose name parsed; false when it was not applied (the file
  // has then been set aside or left, and nothing is recorded).
  virtual bool ApplyFile(const std::filesystem::path& file) = 0;
  // Whether the store of an offline account can take the grant: an account whose file exists
  // but could not be read refuses every write, so the grant would be lost. Otherwise the file
  // is set aside with an error and an audit alert, to be replayed.
  bool OfflineStoreUsable(int accountId, const std::filesystem::path& file);
  // A file that means a grant already applied: set aside as "<name>.duplicate" with a log line
  // and an audit event, never applied and never deleted.
  void SetAsideDuplicate(const std::filesystem::path& file, int accountId);

 private:
  engine::Routine WaitForServerThenPoll();
  engine::Routine ScanSpread();
  bool ServerActive() const;
  // Applies files from `next` on, in one transaction with the ledger, until the frame's budget
  // (none: all); the index of the first file left.
  size_t ProcessSome(const std::vector<std::filesystem::path>& files, size_t next, bool budget);
  // Taken files left by the last run: deleted when the ledger names them, else put back.
  void SettleTakenFiles(const std::string& folder);

  bool takenSettled_ = false;
  std::vector<std::filesystem::path> taken_;  // taken in the open transaction
};

}  // namespace tdw
