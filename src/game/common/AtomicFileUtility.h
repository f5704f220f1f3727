#pragma once
// Crash-safe replacement of server data files, and the background writer that does it
// off the main thread.
//
// A write goes to "<dest>.tmp", is forced to the device, the old file becomes "<dest>.bak"
// and the temporary file takes its place; a reader takes the file, or its backup when the
// file is missing. Queued writes keep only the newest text per path, so a file changed many
// times before a "SaveWriter" thread reaches it is written once. A few writer threads work
// the queue side by side, each taking a batch of files whose syncs it shares, so the waits
// for the device of different files overlap; a path is never in the hands of two of them at
// once, so its texts land in the order they came.
//
// A transaction is a set of texts that reach their files together or not at all (the debit
// and the credit of one move of value). Its temporary files are written and synced, then one
// intent record naming them (path, size, checksum) is written and synced in the journal
// folder, then the files are renamed into place and their folders synced, and the intent is
// cleared. At start the recovery renames into place what a complete intent names (a rename
// already done is found by its checksum and left), and drops an intent cut short: its files
// were never renamed. Queued texts of a path in a waiting transaction stay with it (two
// transactions sharing a path become one), so later plain saves of a path never split it.
//
// The writer's state belongs to a world (tests run several); the static operations act on
// the current world's writer. Without a current world a queued write is done at once.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace tdw::engine {
class World;
}

namespace tdw {

// Auto-reset signal: Set wakes one waiter (or the next one to wait), then resets itself.
class AutoResetEvent {
 public:
  void Set();
  // True when signalled within the time.
  bool WaitFor(int timeoutMs);

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool set_ = false;
};

// A text for a path, handed to the writer with others at once.
struct QueuedFileText {
  std::string path;
  std::string text;
};

// The steps of a transaction's commit, in order (tests stop a writer after one of them).
// Renamed is reported after each file's rename, with the file's position.
enum class CommitStep { Staged, Synced, IntentWritten, Renamed, FoldersSynced, IntentDropped };

// What the start-up recovery found in the journal folder.
struct JournalRecovery {
  int intents = 0;        // complete intent records read
  int rolledForward = 0;  // files renamed into place from them
  int torn = 0;           // records cut short (or damaged): dropped, nothing of them applied
};

class AtomicFileUtility {
 public:
  static constexpr int ShutdownDrainMs = 15000;

  // One world's queue and writer thread. Thread-safe; the static operations below use the
  // current world's instance.
  class Writer {
   public:
    static constexpr int WriterThreads = 8;
    // Texts a writer takes at once: their syncs to the device and of their folders are shared.
    static constexpr size_t BatchFiles = 16;

    Writer() = default;
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void WriteAtomicAsync(const std::string& dest, std::string content);
    // The same as WriteAtomicAsync for each text in order, under one hold of the queue's lock
    // (a frame's saves): the writers take the queue between frames, not between saves. Empties
    // `texts`.
    void WriteAtomicAsyncMany(std::vector<QueuedFileText>& texts);
    // Queues the texts as one transaction (empties `files`; a later text of a path wins).
    // `onDurable` runs on the main thread (DeliverDurable) once all of them are on disk.
    // While shutting down the transaction is written before the call returns.
    void Commit(std::vector<QueuedFileText>& files, std::function<void()> onDurable = {});
    // Runs the callbacks of transactions now on disk (main thread). With a poster (the
    // world's queue of work for its main thread) the writer asks for this itself.
    void DeliverDurable();
    void SetPoster(std::function<void(std::function<void()>)> post) { post_ = std::move(post); }
    // Where the intent records go (set once at start, before the first commit).
    void SetJournalDir(std::filesystem::path dir);
    const std::filesystem::path& JournalDir() const { return journalDir_; }
    // Called after each commit step of a transaction on the writing thread (tests only).
    void SetStepHook(std::function<void(CommitStep, size_t)> hook) { stepHook_ = std::move(hook); }
    bool TryGetPending(const std::string& dest, std::string& content) const;
    int PendingWriteCount() const;
    bool FlushPendingWrites(int timeoutMs);
    std::string WriterStatsJson() const;
    bool IsShuttingDown() const { return shuttingDown_.load(std::memory_order_acquire); }
    void BeginShutdown();
    // Clears the shutdown flag (start of a run).
    void ResetShutdown() { shuttingDown_.store(false, std::memory_order_release); }
    // Registers the quit handler with the world once.
    void HookQuit(engine::World& world);

    // Pause before a failed write is retried (tests shorten it).
    void SetRetryDelayMs(int ms) { retryDelayMs_ = ms; }
    // How long the shutdown waits for the queue (tests shorten it).
    void SetShutdownDrainMs(int ms) { drainMs_ = ms; }
    // While held, the writers take nothing new: queued text stays queued (tests look at it).
    void SetHeld(bool held);

   private:
    struct Taken {
      std::string path;
      std::string text;
      uint64_t generation = 0;
      uint64_t group = 0;  // the transaction it belongs to (0: a plain write)
    };
    struct Group {
      std::vector<std::string> paths;
      std::vector<std::function<void()>> done;
    };
    struct TakenGroup {
      uint64_t id = 0;
      Group group;
    };
    struct Thread {
      std::atomic<bool> alive{false};
      std::jthread thread;
    };
    void EnsureWriterThreads();
    void WriterLoop(std::stop_token stop, Thread& self);
    // One turn of the loop; false when the thread should end.
    bool WriteNext(std::stop_token& stop);
    // The oldest queued paths that no other writer holds, a transaction's all at once;
    // writeGate_ held.
    void TakeBatchLocked(std::vector<Taken>& batch, std::vector<TakenGroup>& groups);
    // Moves the group's paths and callbacks into `into`; writeGate_ held.
    void MergeGroupLocked(uint64_t from, Group& into);
    // Queues a failed transaction again (a newer queued text of a path joins it).
    void RequeueGroupLocked(TakenGroup& g, std::vector<Taken>& batch);
    // Writes the intent record of the batch's transaction files; the journal's descriptor,
    // or -1 when it could not be written.
    int WriteIntent(const std::vector<Taken>& batch, const std::vector<bool>& live);
    void DropIntent(int fd);
    // Queues a text, or replaces the one queued for its path; writeGate_ held.
    void QueueLocked(const std::string& dest, std::string content);
    // Writes the taken texts, each unless a newer synchronous write of its path superseded
    // it; `errors` gets, per text, why it failed (empty when written or superseded).
    void WriteTakenBatch(std::vector<Taken>& batch, std::vector<std::string>& errors);

    mutable std::mutex writeGate_;
    std::unordered_map<std::string, std::string> pendingWrites_;
    std::unordered_map<std::string, std::string> inFlightWrites_;
    std::deque<std::string> writeOrder_;
    // Queued paths that belong to a waiting transaction, and the transactions.
    std::unordered_map<std::string, uint64_t> pendingGroupOf_;
    std::unordered_map<uint64_t, Group> groups_;
    uint64_t nextGroup_ = 1;
    std::vector<std::function<void()>> durable_;  // ready for the main thread
    int64_t statCommits_ = 0;
    int64_t statSyncs_ = 0;
    std::filesystem::path journalDir_;
    std::mutex journalMu_;
    std::vector<int> freeJournals_;  // journalMu_
    std::function<void(CommitStep, size_t)> stepHook_;
    std::function<void(std::function<void()>)> post_;
    // Asks the main thread for DeliverDurable when callbacks wait; writeGate_ not held.
    void PostDurable();
    // Paths written synchronously during shutdown, with a count that rises per such write:
    // an older text taken before it must never land after it.
    std::unordered_map<std::string, uint64_t> syncGeneration_;
    // Woken when a text is queued or a write ends (a path held by another writer may be free).
    std::condition_variable_any workChanged_;
    uint64_t workSeq_ = 0;
    // Batches whose landed transactions are being handed to the main thread's queue.
    size_t durablePosts_ = 0;
    int64_t statQueued_ = 0;
    int64_t statWritten_ = 0;
    int64_t statCoalesced_ = 0;
    int64_t statFailed_ = 0;
    double statWriteMsTotal_ = 0;
    double statWriteMsMax_ = 0;
    std::atomic<bool> shuttingDown_{false};
    bool held_ = false;  // writeGate_
    std::atomic<int> retryDelayMs_{1000};
    std::atomic<int> drainMs_{ShutdownDrainMs};
    bool quitHooked_ = false;
    Thread writers_[WriterThreads];  // last: joined before the state above goes
  };

  static std::string BakPath(std::string_view dest);
  static std::string TmpPath(std::string_view dest);
  // Synchronous atomic replacement. Throws std::system_error on any disk error; the current
  // file and backup are then untouched. Inside an open value transaction the text joins it
  // instead (see ValueTransaction).
  static void WriteAtomic(const std::string& dest, std::string_view content);
  // The path a reader should open: the file, else its backup (with a warning), else none.
  // The temporary file is never offered.
  static std::optional<std::string> ResolveReadPath(const std::string& dest);
  // What a reader sees of a file: the text of a write that has not landed yet (an open value
  // transaction's or the writer's queue), else the file, else its backup; none without any.
  // A read-modify-write goes through here, so a change still on its way is never lost by the
  // next one. Throws std::runtime_error when the file exists but cannot be read.
  static std::optional<std::string> ReadLatest(const std::string& dest);

  static void WriteAtomicAsync(const std::string& dest, std::string content);
  static void WriteAtomicAsyncMany(std::vector<QueuedFileText>& texts);
  // A transaction on the current world's writer (without a world: each file written now).
  static void Commit(std::vector<QueuedFileText>& files, std::function<void()> onDurable = {});
  static void DeliverDurable();
  // The journal folder of a world's stores.
  static std::filesystem::path JournalDirOf(const engine::World& world);
  // Applies what the journal folder's complete intents name and clears the folder. Safe to
  // run again (each step finds what is done already). Before any store is read.
  static JournalRecovery RecoverJournal(const std::filesystem::path& journalDir);
  static bool TryGetPending(const std::string& dest, std::string& content);
  static int PendingWriteCount();
  static bool FlushPendingWrites(int timeoutMs);
  static std::string WriterStatsJson();
  static bool IsShuttingDown();
  static void BeginShutdown();
  // Start-up hook: clears the shutdown flag and registers OnQuitting with the world's quit.
  static void HookQuit(engine::World& world);
  // A server's start, before any store is read: the journal's recovery, and the preferences'
  // saves handed to the writer (inside a move of value, to its transaction). Once a world.
  static void OpenServerStores(engine::World& world);
  static void OnQuitting();

  // The current world's writer, or nullptr without a current world.
  static Writer* Current();
  static Writer& For(engine::World& world);

};

}  // namespace tdw
