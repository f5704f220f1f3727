#pragma once
// The per-account save store: every persistent value of an account, by name, in one text
// file "players/player_<id>.dat" of lines "key<TAB>escaped value".
//
// Saves change only the account's in-memory map. Flush queues the account; the flush pump
// serialises queued accounts late in a frame (2 ms budget, at most twice a second per
// account) and hands the text to the background writer, which replaces the file atomically.
// Loads consult the writer's pending text first, so a released account loaded again at once
// sees its newest values. An account whose file exists but can't be read is locked against
// writes for the rest of its time in memory, so a failed read never becomes an overwrite.
//
// A login reads its account's file on the save state's reader thread (BeginLoad, then
// IsLoadReady each frame); the text is parsed into the cache on the main thread. A read that an
// account's own load, change or write overtook while it was on its way is thrown away, so a
// stale text never stands in for a newer one.
//
// Main thread only (the reader thread aside). The state belongs to the current world (one
// server world per process in play; tests run several).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace tdw {

struct QueuedFileText;

class PlayerSaveUtility {
 public:
  static constexpr const char* CurrentSaveSeason = "S1_WIPE_2026_05_06";
  static constexpr int MaxDictionaryEntries = 200;
  static constexpr int MaxDictionaryAmount = 100000000;
  static constexpr size_t MaxKeyLength = 64;
  static constexpr double MinSerializeInterval = 0.5;
  static constexpr double PumpBudgetMs = 2.0;

  // Late in every frame: an unforced pump pass. At quit: a forced pass, then the writer's
  // shutdown drain.
  class FlushPump : public engine::Component {
   protected:
    void LateUpdate() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;
  };

  static std::string SaveDir();
  static std::string FilePath(int accountId);
  static std::string AccountKey(int accountId, std::string_view category);
  // The account has played here: its file is on disk or a write of it is still queued. Any
  // error answers false.
  static bool SaveFileExists(int accountId);

  static void SaveInt(int accountId, std::string_view category, int value);
  static void SaveLong(int accountId, std::string_view category, int64_t value);
  static void SaveFloat(int accountId, std::string_view category, float value);
  static void SaveString(int accountId, std::string_view category, std::string_view value);
  // Store only when not lower than the stored value; a refused lower value is logged and
  // written to the audit log as "save.rollback_blocked".
  static void SaveIntGuarded(int accountId, std::string_view category, int newValue);
  static void SaveLongGuarded(int accountId, std::string_view category, int64_t newValue);

  static int LoadInt(int accountId, std::string_view category, int defaultValue);
  static int64_t LoadLong(int accountId, std::string_view category, int64_t defaultValue);
  static float LoadFloat(int accountId, std::string_view category, float defaultValue);
  static std::string LoadString(int accountId, std::string_view category, std::string_view defaultValue);
  static bool HasKey(int accountId, std::string_view category);

  static void SaveIntDictionary(int accountId, std::string_view category,
                                const std::vector<std::pair<std::string, int>>& pairs);
  static std::map<std::string, int> LoadIntDictionary(int accountId, std::string_view category);
  static std::string CleanKey(std::string_view key);
  static int ClampAmount(int value);

  static void Flush(int accountId);
  static void FlushNow(int accountId);
  // Serialises every queued or changed account, then waits for the writer. True when the
  // writer's queue emptied within the time.
  static bool FlushAllAndWait(int timeoutMs);
  static void PumpFlushes(bool force);
  static void ReleaseFromMemory(int accountId);
  static bool CopyAccount(int fromId, int toId);

  // True while the account's file was found unreadable: nothing is written for it until it
  // is released from memory. The login refuses such an account.
  static bool IsLoadFailed(int accountId);
  static bool IsLoaded(int accountId);

  // Starts the account's load without waiting for the disk. True when it is ready at once:
  // the account is in memory, its newest text is still on its way to the disk, or its file was
  // found unreadable. Otherwise the reader thread reads the file; IsLoadReady answers true once
  // the text is in memory (or the read failed, as a synchronous load would have).
  static bool BeginLoad(int accountId);
  // Installs what the reader finished; true when the account's load no longer waits for it.
  static bool IsLoadReady(int accountId);
  static bool IsLoadInFlight(int accountId);
  // Waits until the reader has nothing left to read; true when it got there within the time.
  // Its results are installed by the next BeginLoad, IsLoadReady or pump pass (tests).
  static bool WaitForLoadReads(int timeoutMs);
  // Runs on the reader thread after each read, before its result is handed back (tests only).
  static void SetLoadReadHook(std::function<void(int accountId)> hook);
  static bool IsDirty(int accountId);
  static bool IsQueued(int accountId);
  static size_t QueuedCount();

  // Text encodings of the file format.
  static std::string CleanSaveKey(std::string_view key);
  static std::string EscapeValue(std::string_view value);
  static std::string UnescapeValue(std::string_view value);
  static std::string FloatText(float value);
  static bool TryParseInt(std::string_view text, int64_t& out);
  static bool TryParseFloat(std::string_view text, float& out);

  // Milliseconds of a monotonic clock used for the pump's budget (tests replace it).
  static void SetBudgetClock(std::function<double()> nowMs);

  // One account's values, in the order keys first entered the map. Every online account is
  // held for its whole session, so it is kept compact: every key and its value side by side in
  // one text, an entry of four numbers each (where the key starts, the key's and the value's
  // lengths, the value's room), and an open-addressed table of entry positions (four bytes a
  // slot, at most half full) for the lookup. A value that outgrows its room moves to the end of
  // the text; the text is packed again once half of it is such left-behind room.
  struct Account {
    // The value, valid until the next change of this account.
    std::optional<std::string_view> Find(std::string_view key) const;
    // True when the stored text changed.
    bool Set(std::string_view key, std::string_view value);
    bool Empty() const { return entries_.empty(); }
    size_t Count() const { return entries_.size(); }
    // Room for `count` entries and `textBytes` of keys and values without growing.
    void Reserve(size_t count, size_t textBytes = 0);
    // Gives back the room the growth left unused (the first save of a new account adds many
    // entries one by one); cheap when there is none to give back.
    void Trim();
    // Every entry in order: f(key, value).
    template <typename F>
    void ForEach(F&& f) const {
      for (const Entry& e : entries_) f(KeyOf(e), ValueOf(e));
    }
    // The bytes it holds, its own size aside.
    size_t HeapBytes() const;

   private:
    struct Entry {
      uint32_t at;        // where the key starts in text_; the value follows it
      uint32_t keyLength;
      uint32_t valueLength;
      uint32_t room;      // the value's room, at least its length
    };
    std::string_view KeyOf(const Entry& e) const { return {text_.data() + e.at, e.keyLength}; }
    std::string_view ValueOf(const Entry& e) const { return {text_.data() + e.at + e.keyLength, e.valueLength}; }
    // Adds key and value at the end of the text; the entry's new place.
    Entry Append(std::string_view key, std::string_view value);
    void Pack();

    std::vector<Entry> entries_;
    std::string text_;
    size_t leftBehind_ = 0;  // bytes of text_ no entry uses
    // Positions + 1; 0 is an empty slot. The size is 0 or a power of two.
    std::vector<uint32_t> slots_;
    // The slot holding `key`, or the empty slot where it would go.
    size_t SlotOf(std::string_view key, size_t hash) const;
    void Rehash(size_t slotCount);
  };

  // The reader thread of the state's logins and what it has finished.
  class LoadReader;
  struct LoadInFlight {
    uint64_t ticket = 0;
    // The frame of the last BeginLoad or IsLoadReady for it: a load no one asks after any more
    // (its connection left) is dropped.
    uint64_t askedFrame = 0;
    // The account was loaded, changed, written or released since the read began: the text
    // the reader brings back may be older than what the disk or the writer now holds.
    bool touched = false;
  };

  // Per-world state of the store.
  struct State {
    State();
    ~State();
    std::unordered_map<int, Account> cache;
    std::unordered_set<int> loadFailed;
    std::unordered_set<int> dirty;
    std::vector<int> flushQueue;  // queued accounts, oldest request first
    std::unordered_set<int> flushQueued;
    std::unordered_map<int, double> lastSerialize;
    std::vector<int> pumpScratch;
    std::string serializeBuffer;
    Account orphan;  // handed out when a read failed: changes there are never written
    engine::Handle<FlushPump> pump;
    std::function<double()> budgetClockMs;
    std::unordered_map<int, LoadInFlight> loads;
    uint64_t nextLoadTicket = 1;
    std::unique_ptr<LoadReader> reader;  // last: its thread is joined before the rest goes
  };

 private:
  static State* St();
  static Account& GetCache(State& s, int accountId);
  static void Write(int accountId, std::string_view category, std::string value);
  static std::optional<std::string_view> Read(int accountId, std::string_view category);
  static void ParseInto(Account& map, std::string_view text);
  // Marks a load on its way as overtaken by the account's own load, change, write or release.
  static void TouchLoad(State& s, int accountId);
  // Installs the reader's finished results (main thread).
  static void InstallLoads(State& s);
  // BeginLoad without installing first.
  static bool StartLoad(State& s, int accountId);
  static void DropUnaskedLoads(State& s);
  static void MarkLoadFailed(State& s, int accountId, std::string_view error);
  static void MigrateLegacy(Account& map, int accountId);
  // Queues the account's text, or adds it to `batch` for the caller to hand over.
  static void SerializeAndQueue(State& s, int accountId, std::vector<QueuedFileText>* batch = nullptr);
  static void EnsurePump(State& s);
  static void RemoveFromQueue(State& s, int accountId);
  static void ReportBlockedRollback(int accountId, std::string_view category, int64_t existing, int64_t attempted);
  static bool ValidId(int accountId, std::string_view op);
};

}  // namespace tdw
