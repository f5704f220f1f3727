#include "game/common/AtomicFileUtility.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <exception>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/PlayerSaveUtility.h"
#include "util/NumberFormat.h"
#include "util/PathLock.h"

namespace tdw {

using engine::Log;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

[[noreturn]] void ThrowErrno(int err, std::string_view what, std::string_view path) {
  throw std::system_error(err, std::generic_category(), fmt::format("{} '{}'", what, path));
}

// Closes a descriptor on every way out.
struct Fd {
  int fd = -1;
  Fd() = default;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Close(); }
  void Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

void WriteAll(int fd, std::string_view data, const std::string& path) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno, "write", path);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
}

// The folder entry of a rename reaches the device only when the folder itself is synced.
void SyncFolder(const fs::path& folder) {
  Fd d;
  d.fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d.fd >= 0) ::fsync(d.fd);
}

// One file on its way to the device: its new text lies in the locked temporary file.
// A write is staged (text in the temporary file, the device already writing it), synced,
// then committed (the renames, while the lock is held); the folders are synced last. The
// writer does each step for a batch of files before the next, so one sync of the device
// covers many files and one folder sync all their renames.
struct StagedFile {
  std::string dest, tmp;
  fs::path folder;
  Fd file;
};

// `knownFolder` is a folder this batch has already seen in place (or null).
void StageFile(StagedFile& s, const std::string& dest, std::string_view content, const fs::path* knownFolder = nullptr) {
  s.dest = dest;
  s.folder = fs::path(dest).parent_path();
  if (!s.folder.empty() && !(knownFolder && *knownFolder == s.folder)) {
    std::error_code ec;
    if (!fs::exists(s.folder, ec)) {
      fs::create_directories(s.folder, ec);
      if (ec) throw std::system_error(ec, fmt::format("create_directories '{}'", s.folder.string()));
    }
  }
  s.tmp = AtomicFileUtility::TmpPath(dest);
  // Not truncated before the lock is held: another writer may own the file right now.
  s.file.fd = ::open(s.tmp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (s.file.fd < 0) ThrowErrno(errno, "open", s.tmp);
  if (::flock(s.file.fd, LOCK_EX | LOCK_NB) != 0) ThrowErrno(errno, "lock (in use)", s.tmp);
  // Another writer may have renamed the locked file into place between our open and lock:
  // then this descriptor no longer names the temporary file.
  struct stat mine {}, named {};
  if (::fstat(s.file.fd, &mine) != 0) ThrowErrno(errno, "fstat", s.tmp);
  if (::stat(s.tmp.c_str(), &named) != 0 || mine.st_ino != named.st_ino || mine.st_dev != named.st_dev)
    ThrowErrno(EBUSY, "replaced while opening", s.tmp);
  // A fresh temporary file is empty already; truncating it anyway would be one more change
  // of the inode for the journal to commit.
  if (mine.st_size != 0 && ::ftruncate(s.file.fd, 0) != 0) ThrowErrno(errno, "truncate", s.tmp);
  WriteAll(s.file.fd, content, s.tmp);
  // Starts the device on it now, so the syncs of a batch wait for writes already under way.
  (void)::sync_file_range(s.file.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void SyncStaged(const StagedFile& s) {
  if (::fsync(s.file.fd) != 0) ThrowErrno(errno, "fsync", s.tmp);
}

void CommitStaged(StagedFile& s) {
  // The renames happen while the lock is held, so a second writer can't truncate the
  // file after it became the destination.
  // No file yet (its first write) is the one failure of the backup's rename that is fine.
  const std::string bak = AtomicFileUtility::BakPath(s.dest);
  if (::rename(s.dest.c_str(), bak.c_str()) != 0 && errno != ENOENT) ThrowErrno(errno, "rename to backup", s.dest);
  if (::rename(s.tmp.c_str(), s.dest.c_str()) != 0) ThrowErrno(errno, "rename into place", s.tmp);
  s.file.Close();
}

void WriteAtomicUnlocked(const std::string& dest, std::string_view content) {
  StagedFile s;
  StageFile(s, dest, content);
  SyncStaged(s);
  CommitStaged(s);
  SyncFolder(s.folder);
}

void NameThisThread(const char* name) { pthread_setname_np(pthread_self(), name); }

}  // namespace

// --- AutoResetEvent ---

void AutoResetEvent::Set() {
  {
    std::lock_guard lock(mu_);
    set_ = true;
  }
  cv_.notify_one();
}

bool AutoResetEvent::WaitFor(int timeoutMs) {
  std::unique_lock lock(mu_);
  bool got = cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return set_; });
  set_ = false;
  return got;
}

// --- static, stateless ---

std::string AtomicFileUtility::BakPath(std::string_view dest) { return std::string(dest) + ".bak"; }
std::string AtomicFileUtility::TmpPath(std::string_view dest) { return std::string(dest) + ".tmp"; }

void AtomicFileUtility::WriteAtomic(const std::string& dest, std::string_view content) {
  std::lock_guard lock(util::PathLock::For(dest));
  WriteAtomicUnlocked(dest, content);
}

std::optional<std::string> AtomicFileUtility::ResolveReadPath(const std::string& dest) {
  std::error_code ec;
  if (fs::exists(dest, ec)) return dest;
  std::string bak = BakPath(dest);
  if (fs::exists(bak, ec)) {
    Log::Warning(
        "[AtomicFileUtility] '{}' bulunamadı, '.bak' yedeğinden kurtarılıyor. (Muhtemel sebep: bir önceki yazma "
        "tam ani bir kapanmaya denk geldi.)",
        dest);
    return bak;
  }
  return std::nullopt;
}

// --- static, on the current world's writer ---

AtomicFileUtility::Writer* AtomicFileUtility::Current() {
  engine::World* w = engine::World::Current();
  return w ? &w->Service<Writer>() : nullptr;
}

AtomicFileUtility::Writer& AtomicFileUtility::For(engine::World& world) { return world.Service<Writer>(); }

void AtomicFileUtility::WriteAtomicAsync(const std::string& dest, std::string content) {
  if (Writer* w = Current()) {
    w->WriteAtomicAsync(dest, std::move(content));
    return;
  }
  // No world to own a writer thread: write now rather than lose the text.
  if (dest.empty()) return;
  try {
    WriteAtomic(dest, content);
  } catch (const std::exception& e) {
    Log::Error("[AtomicFileUtility] Kapanış yazma hatası {}: {}", dest, e.what());
  }
}

void AtomicFileUtility::WriteAtomicAsyncMany(std::vector<QueuedFileText>& texts) {
  if (texts.empty()) return;  // a pump with nothing due takes no lock
  if (Writer* w = Current()) {
    w->WriteAtomicAsyncMany(texts);
    return;
  }
  for (QueuedFileText& t : texts) WriteAtomicAsync(t.path, std::move(t.text));
  texts.clear();
}

bool AtomicFileUtility::TryGetPending(const std::string& dest, std::string& content) {
  if (Writer* w = Current()) return w->TryGetPending(dest, content);
  content.clear();
  return false;
}

int AtomicFileUtility::PendingWriteCount() {
  Writer* w = Current();
  return w ? w->PendingWriteCount() : 0;
}

bool AtomicFileUtility::FlushPendingWrites(int timeoutMs) {
  Writer* w = Current();
  return w ? w->FlushPendingWrites(timeoutMs) : true;
}

std::string AtomicFileUtility::WriterStatsJson() {
  if (Writer* w = Current()) return w->WriterStatsJson();
  return Writer().WriterStatsJson();
}

bool AtomicFileUtility::IsShuttingDown() {
  Writer* w = Current();
  return w && w->IsShuttingDown();
}

void AtomicFileUtility::BeginShutdown() {
  if (Writer* w = Current()) w->BeginShutdown();
}

void AtomicFileUtility::HookQuit(engine::World& world) { For(world).HookQuit(world); }

void AtomicFileUtility::OnQuitting() {
  // Hand every queued account over first, so the drain below covers it.
  PlayerSaveUtility::PumpFlushes(true);
  BeginShutdown();
}

// --- Writer ---

AtomicFileUtility::Writer::~Writer() {
  // A stop request wakes a waiting writer by itself.
  for (Thread& t : writers_) t.thread.request_stop();
  for (Thread& t : writers_)
    if (t.thread.joinable()) t.thread.join();
}

void AtomicFileUtility::Writer::HookQuit(engine::World& world) {
  ResetShutdown();
  if (quitHooked_) return;
  quitHooked_ = true;
  world.AddQuitHook([] { AtomicFileUtility::OnQuitting(); });
}

void AtomicFileUtility::Writer::WriteAtomicAsync(const std::string& dest, std::string content) {
  if (dest.empty()) return;
  if (IsShuttingDown()) {
    FlushPendingWrites(drainMs_.load());
    {
      // This text is the newest for the path: whatever is still queued is dropped, and a
      // text the writer holds right now must not land after it.
      std::lock_guard lock(writeGate_);
      pendingWrites_.erase(dest);
      ++syncGeneration_[dest];
    }
    try {
      WriteAtomic(dest, content);
    } catch (const std::exception& e) {
      Log::Error("[AtomicFileUtility] Kapanış yazma hatası {}: {}", dest, e.what());
    }
    return;
  }
  {
    std::lock_guard lock(writeGate_);
    QueueLocked(dest, std::move(content));
    ++workSeq_;
    EnsureWriterThreads();
  }
  workChanged_.notify_one();
}

void AtomicFileUtility::Writer::WriteAtomicAsyncMany(std::vector<QueuedFileText>& texts) {
  if (IsShuttingDown()) {
    // Each one on disk before the call returns, as a single write does now.
    for (QueuedFileText& t : texts) WriteAtomicAsync(t.path, std::move(t.text));
    texts.clear();
    return;
  }
  size_t queued = 0;
  {
    std::lock_guard lock(writeGate_);
    for (QueuedFileText& t : texts) {
      if (t.path.empty()) continue;
      QueueLocked(t.path, std::move(t.text));
      ++queued;
    }
    if (queued > 0) {
      ++workSeq_;
      EnsureWriterThreads();
    }
  }
  texts.clear();
  // A writer for every batch it can take.
  for (size_t woken = 0; woken < queued; woken += BatchFiles) workChanged_.notify_one();
}

void AtomicFileUtility::Writer::QueueLocked(const std::string& dest, std::string content) {
  auto it = pendingWrites_.find(dest);
  if (it != pendingWrites_.end()) {
    ++statCoalesced_;
    it->second = std::move(content);
  } else {
    writeOrder_.push_back(dest);
    pendingWrites_.emplace(dest, std::move(content));
  }
  ++statQueued_;
}

void AtomicFileUtility::Writer::EnsureWriterThreads() {
  for (Thread& t : writers_) {
    if (t.thread.joinable() && t.alive.load(std::memory_order_acquire)) continue;
    if (t.thread.joinable()) t.thread.join();  // it has ended; start a new one
    t.alive.store(true, std::memory_order_release);
    t.thread = std::jthread([this, &t](std::stop_token st) { WriterLoop(st, t); });
  }
}

void AtomicFileUtility::Writer::SetHeld(bool held) {
  {
    std::lock_guard lock(writeGate_);
    held_ = held;
    ++workSeq_;
  }
  workChanged_.notify_all();
}

bool AtomicFileUtility::Writer::TakeNextLocked(Taken& out) {
  if (held_) return false;
  for (auto at = writeOrder_.begin(); at != writeOrder_.end();) {
    auto it = pendingWrites_.find(*at);
    if (it == pendingWrites_.end()) {
      at = writeOrder_.erase(at);  // its text went another way (a shutdown write)
      continue;
    }
    // Another writer still holds an older text of this path: the newer one waits for it.
    if (inFlightWrites_.contains(*at)) {
      ++at;
      continue;
    }
    std::string path = std::move(*at);
    writeOrder_.erase(at);
    out.text = std::move(it->second);
    pendingWrites_.erase(it);
    inFlightWrites_[path] = out.text;
    auto g = syncGeneration_.find(path);
    out.generation = g == syncGeneration_.end() ? 0 : g->second;
    out.path = std::move(path);
    return true;
  }
  return false;
}

void AtomicFileUtility::Writer::WriteTakenBatch(std::vector<Taken>& batch, std::vector<std::string>& errors) {
  errors.assign(batch.size(), std::string());
  // The path locks of the whole batch, taken in one order by every writer (paths can share
  // a lock, and a synchronous writer holds one at a time), so no two threads wait on each
  // other.
  std::vector<std::mutex*> locks;
  for (const Taken& t : batch) locks.push_back(&util::PathLock::For(t.path));
  std::sort(locks.begin(), locks.end());
  locks.erase(std::unique(locks.begin(), locks.end()), locks.end());
  for (std::mutex* m : locks) m->lock();
  std::vector<StagedFile> staged(batch.size());
  std::vector<bool> live(batch.size(), false);
  {
    std::lock_guard lock(writeGate_);
    for (size_t i = 0; i < batch.size(); ++i) {
      auto g = syncGeneration_.find(batch[i].path);
      live[i] = (g == syncGeneration_.end() ? 0 : g->second) == batch[i].generation;  // else superseded
    }
  }
  auto step = [&](auto&& fn) {
    for (size_t i = 0; i < batch.size(); ++i) {
      if (!live[i]) continue;
      try {
        fn(i);
      } catch (const std::exception& e) {
        errors[i] = e.what();
        live[i] = false;
        staged[i].file.Close();  // unlocks it
      }
    }
  };
  step([&](size_t i) {
    const fs::path* known = i > 0 && live[i - 1] ? &staged[i - 1].folder : nullptr;
    StageFile(staged[i], batch[i].path, batch[i].text, known);
  });
  step([&](size_t i) { SyncStaged(staged[i]); });
  step([&](size_t i) { CommitStaged(staged[i]); });
  std::vector<fs::path> folders;
  for (size_t i = 0; i < batch.size(); ++i)
    if (live[i] && std::find(folders.begin(), folders.end(), staged[i].folder) == folders.end())
      folders.push_back(staged[i].folder);
  for (const auto& f : folders) SyncFolder(f);
  staged.clear();
  for (auto it = locks.rbegin(); it != locks.rend(); ++it) (*it)->unlock();
}

void AtomicFileUtility::Writer::WriterLoop(std::stop_token stop, Thread& self) {
  NameThisThread("SaveWriter");
  while (true) {
    try {
      if (!WriteNext(stop)) break;
    } catch (const std::exception& e) {
      // Nothing may escape the thread; the text stays queued or in flight for the next turn.
      Log::Error("[AtomicFileUtility] Arka plan yazma hatası (tekrar denenecek): {}", e.what());
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  self.alive.store(false, std::memory_order_release);
}

bool AtomicFileUtility::Writer::WriteNext(std::stop_token& stop) {
  std::vector<Taken> batch;
  {
    std::unique_lock lock(writeGate_);
    Taken t;
    while (batch.size() < BatchFiles && TakeNextLocked(t)) batch.push_back(std::move(t));
    if (batch.empty()) {
      if (stop.stop_requested()) return false;
      const uint64_t seen = workSeq_;
      workChanged_.wait_for(lock, stop, std::chrono::seconds(1), [&] { return workSeq_ != seen; });
      return true;
    }
  }
  auto start = Clock::now();
  std::vector<std::string> errors;
  WriteTakenBatch(batch, errors);
  const double ms = MsSince(start);
  bool failed = false;
  {
    std::lock_guard lock(writeGate_);
    for (size_t i = 0; i < batch.size(); ++i) {
      Taken& t = batch[i];
      inFlightWrites_.erase(t.path);
      if (errors[i].empty()) {
        ++statWritten_;
        statWriteMsTotal_ += ms;
        if (ms > statWriteMsMax_) statWriteMsMax_ = ms;
        continue;
      }
      failed = true;
      Log::Error("[AtomicFileUtility] Arka plan yazma hatası (tekrar denenecek) {}: {}", t.path, errors[i]);
      ++statFailed_;
      auto g = syncGeneration_.find(t.path);
      bool superseded = (g == syncGeneration_.end() ? 0 : g->second) != t.generation;
      if (!superseded && !pendingWrites_.contains(t.path) && !stop.stop_requested()) {
        pendingWrites_.emplace(t.path, std::move(t.text));
        writeOrder_.push_back(t.path);
      }
    }
    ++workSeq_;
  }
  workChanged_.notify_all();
  if (!failed || stop.stop_requested()) return true;  // the world is going: one try per text, then out
  // Sleeps the retry pause, but wakes for the world's end.
  std::mutex m;
  std::condition_variable_any cv;
  std::unique_lock lk(m);
  cv.wait_for(lk, stop, std::chrono::milliseconds(retryDelayMs_.load()), [] { return false; });
  return true;
}

bool AtomicFileUtility::Writer::TryGetPending(const std::string& dest, std::string& content) const {
  std::lock_guard lock(writeGate_);
  if (auto it = pendingWrites_.find(dest); it != pendingWrites_.end()) {
    content = it->second;
    return true;
  }
  if (auto it = inFlightWrites_.find(dest); it != inFlightWrites_.end()) {
    content = it->second;
    return true;
  }
  content.clear();
  return false;
}

int AtomicFileUtility::Writer::PendingWriteCount() const {
  std::lock_guard lock(writeGate_);
  return static_cast<int>(pendingWrites_.size() + inFlightWrites_.size());
}

bool AtomicFileUtility::Writer::FlushPendingWrites(int timeoutMs) {
  auto start = Clock::now();
  std::unique_lock lock(writeGate_);
  while (true) {
    const size_t count = pendingWrites_.size() + inFlightWrites_.size();
    if (count == 0) return true;
    const double left = timeoutMs - MsSince(start);
    if (left < 0) {
      Log::Error("[AtomicFileUtility] Kapanışta {} dosya diske yazılamadı (zaman aşımı).", count);
      return false;
    }
    // Every writer signals the end of its batch, so this wakes as the last file lands; the
    // short slice also nudges a writer that is waiting for work.
    workChanged_.notify_all();
    workChanged_.wait_for(lock, std::chrono::duration<double, std::milli>(std::min(left + 1, 5.0)));
  }
}

std::string AtomicFileUtility::Writer::WriterStatsJson() const {
  std::lock_guard lock(writeGate_);
  double avg = statWritten_ > 0 ? statWriteMsTotal_ / static_cast<double>(statWritten_) : 0.0;
  return fmt::format(R"({{"queue":{},"queued":{},"written":{},"coalesced":{},"failed":{},"writeMsAvg":{},"writeMsMax":{}}})",
                     pendingWrites_.size() + inFlightWrites_.size(), statQueued_, statWritten_, statCoalesced_,
                     statFailed_, util::ToText(avg, "F1"), util::ToText(statWriteMsMax_, "F1"));
}

void AtomicFileUtility::Writer::BeginShutdown() {
  shuttingDown_.store(true, std::memory_order_release);
  FlushPendingWrites(drainMs_.load());
}

}  // namespace tdw
