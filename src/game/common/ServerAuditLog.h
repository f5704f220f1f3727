#pragma once
// The server's audit log: dotted events ("player.login", "save.rollback_blocked") with a
// severity, the account concerned and a short message. Each event gets an id and a UTC
// time, joins an in-memory ring of the latest 20000 (the console's live view: its room is
// taken whole with the first event and each slot's texts keep their room when a newer event
// takes the slot, so a busy server's ring stops growing once its texts have met their
// longest, instead of growing entry by entry for the first 20000 events) and becomes
// one JSON line appended, in batches, to "audit/audit-<UTC date>.jsonl" by the
// "AuditLogWriter" thread. A failing disk pauses writing for 60 s instead of slowing the
// game; nothing is ever thrown into the caller.
//
// Any thread may record. Lock order: diskScanGate before gate before queueGate; fileGate
// before queueGate; gate and fileGate are never held together.
//
// State belongs to a world (its data folder and clock); the static operations act on the
// current world's log. Without a current world nothing is recorded.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "game/common/AtomicFileUtility.h"

namespace tdw::engine {
class World;
}

namespace tdw {

enum class AuditSeverity { Info = 0, Notice = 1, Warn = 2, Alert = 3 };

class ServerAuditLog {
 public:
  using OptText = std::optional<std::string_view>;

  struct Entry {
    int64_t id = 0;
    int64_t unixMs = 0;
    std::string kind;
    AuditSeverity severity = AuditSeverity::Info;
    int accountId = 0;
    std::optional<std::string> playerName;
    std::optional<std::string> actor;
    std::optional<std::string> message;
    std::string category;
    std::optional<std::string> dataJson;
    std::optional<std::string> unit;
    int64_t delta = 0;
  };

  // An unset text field does not filter.
  struct Filter {
    AuditSeverity minSeverity = AuditSeverity::Info;
    std::string kind;
    int accountId = 0;
    std::string category;
    std::string name;
    std::string unit;
    int direction = 0;
    int64_t beforeMs = 0;
    bool Matches(const Entry& e) const;
  };

  struct ScanInfo {
    bool busy = false;
    bool truncated = false;
    int64_t scannedBytes = 0;
    int filesRead = 0;
    int64_t elapsedMs = 0;
  };

  struct EconomyRow {
    int acc = 0;
    std::string name;
    int64_t spent[5] = {};
    int64_t earned[5] = {};
    int count = 0;
    int64_t lastMs = 0;
    std::map<std::string, int64_t> spentBySrc;
  };

  struct KillCountRow {
    std::string name;
    int count = 0;
  };

  static constexpr size_t RingCapacity = 20000;
  static constexpr int FlushEveryEvents = 64;
  static constexpr double FlushEverySeconds = 1.0;
  static constexpr size_t MaxQueuedChunks = 2000;
  static constexpr int64_t MaxScanBytes = 805306368;
  static constexpr int64_t MaxScanMs = 8000;
  static constexpr int MaxHistoryDays = 31;
  static constexpr int64_t DiskRetryMs = 60000;

  // --- recording ---
  static void Log(std::string_view kind, AuditSeverity severity, int accountId, OptText playerName,
                  OptText message, OptText actor = std::nullopt, OptText dataJson = std::nullopt);
  static void LogTx(std::string_view kind, AuditSeverity severity, int accountId, OptText playerName,
                    OptText message, OptText actor, OptText dataJson, OptText unit, int64_t delta);
  // An event caused by the server itself (actor "system").
  static void Signal(std::string_view kind, int accountId, OptText playerName, OptText message,
                     AuditSeverity severity = AuditSeverity::Info, OptText dataJson = std::nullopt);
  static void Flush();
  static void Tick();
  static void EnsurePathsCached();
  static std::string LogDirectory();
  static int64_t TotalEvents();
  static std::string DiskStatusJson();

  // --- formats ---
  static std::string JsonString(std::string_view s);
  static void JsonStringTo(std::string& out, std::string_view s);
  static void AppendJsonLine(std::string& buffer, const Entry& e);
  static std::string CategoryOf(std::string_view kind);
  // The first max UTF-16 code units of a text, never splitting a character.
  static std::string Sanitize(std::string_view s, size_t max);
  static std::string DailyFileName(std::chrono::system_clock::time_point utc);

  // --- queries ---
  static std::vector<Entry> Latest(int limit, const Filter* filter = nullptr);
  static std::vector<Entry> Since(int64_t sinceId, int limit, const Filter* filter = nullptr);
  static std::vector<Entry> Since(int64_t sinceId, int limit, AuditSeverity minSeverity, std::string_view kindFilter,
                                  int accountFilter);
  static std::vector<Entry> ForAccount(int accountId, int limit);
  static std::vector<Entry> SearchDisk(const Filter& filter, int days, int limit, ScanInfo& info);
  // JSON text of the summary, or "null" when another file search runs.
  static std::string EconomySummaryJson(int days, std::string_view sortCur, int accountId, std::string_view nameFilter,
                                        int limit, ScanInfo& info);
  static std::map<int, KillCountRow> CountPlayerKills(int days, int64_t beforeMs);
  static std::vector<std::string> FilesForDays(int days);
  static bool TryParseLine(std::string_view line, Entry& e);
  static int CurIndex(std::string_view unit);

  // One world's log. Thread-safe.
  class Service {
   public:
    Service();
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Binds the log to its world (clock and data folder); done on first use.
    void Bind(engine::World& world);
    void Record(std::string_view kind, AuditSeverity severity, int accountId, OptText playerName, OptText message,
                OptText actor, OptText dataJson, OptText unit, int64_t delta);
    void Flush();
    void Tick();
    void EnsurePathsCached();
    std::string LogDirectory() const;
    int64_t TotalEvents() const;
    std::string DiskStatusJson() const;

    std::vector<Entry> Latest(int limit, const Filter* filter) const;
    std::vector<Entry> Since(int64_t sinceId, int limit, const Filter* filter) const;
    std::vector<Entry> SearchDisk(const Filter& filter, int days, int limit, ScanInfo& info);
    std::string EconomySummaryJson(int days, std::string_view sortCur, int accountId, std::string_view nameFilter,
                                   int limit, ScanInfo& info);
    std::map<int, KillCountRow> CountPlayerKills(int days, int64_t beforeMs);
    std::vector<std::string> FilesForDays(int days) const;

    // Monotonic milliseconds for the disk's retry pause (tests replace it; called from the
    // writer thread too, so it must be thread-safe).
    void SetRetryClock(std::function<int64_t()> nowMs);
    size_t QueuedChunks() const;
    // Lines recorded since the last hand-off.
    int PendingLines() const;
    bool DiskOk() const;

   private:
    struct Chunk {
      std::string path;
      std::string text;
    };
    std::chrono::system_clock::time_point UtcNow() const;
    void HandOffLocked();
    void EnsureWriter();
    void WriterLoop(std::stop_token stop);
    void DrainQueue();
    bool AppendChunk(const Chunk& c);
    // Hands pending lines over and writes the queue, so a file search sees every event.
    void HandOverAndDrain();
    using LineStep = std::function<void(std::string_view)>;
    bool ScanFile(const std::string& path, ScanInfo& info, std::chrono::steady_clock::time_point start,
                  const LineStep& step, bool unlimited);

    std::atomic<engine::World*> world_{nullptr};

    // The ring's slot for the i-th oldest entry held.
    const Entry& RingAt(size_t i) const { return ring_[(ringHead_ + i) % RingCapacity]; }
    // Copies e into the ring's next slot (the oldest once full), keeping that slot's texts' room.
    void RingPush(const Entry& e);

    mutable std::mutex gate_;
    std::vector<Entry> ring_;  // RingCapacity slots once the first event came
    size_t ringHead_ = 0;      // the oldest entry's slot
    size_t ringCount_ = 0;
    std::string pending_;
    int64_t nextId_ = 1;
    int pendingCount_ = 0;
    std::chrono::system_clock::time_point lastFlushUtc_{};
    bool lastFlushSet_ = false;
    std::string cachedLogDir_;  // empty: unresolved

    mutable std::mutex queueGate_;
    std::deque<Chunk> writeQueue_;

    std::mutex fileGate_;
    AutoResetEvent writeSignal_;
    std::atomic<bool> diskDisabled_{false};
    std::atomic<int64_t> diskRetryAtMs_{0};
    std::atomic<int64_t> droppedChunks_{0};
    std::atomic<int64_t> writtenBytes_{0};
    std::atomic<double> lastWriteMs_{0};
    std::mutex clockMu_;
    std::function<int64_t()> retryClockMs_;
    int64_t RetryNow();

    std::mutex diskScanGate_;
    std::jthread writerThread_;  // last: joined before the state above goes
  };

  static Service* Current();
  static Service& For(engine::World& world);
};

}  // namespace tdw
