#include "game/common/AtomicFileUtility.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/PreferencesSink.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ValueTransaction.h"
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

// FNV-1a: the intent's check of a file's text and of itself (torn writes, not tampering).
uint64_t TextHash(std::string_view text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

constexpr std::string_view kIntentHead = "tdw-intent 1\n";

// "tdw-intent 1", the count, one "<hash> <size> <path>" line a file, then "end <hash of all
// before>": a record cut anywhere fails its last line.
std::string IntentText(const std::vector<std::pair<const std::string*, const std::string*>>& files) {
  std::string out(kIntentHead);
  out += fmt::format("{}\n", files.size());
  for (const auto& [path, text] : files) out += fmt::format("{:016x} {} {}\n", TextHash(*text), text->size(), *path);
  out += fmt::format("end {:016x}\n", TextHash(out));
  return out;
}

struct IntentEntry {
  uint64_t hash = 0;
  size_t size = 0;
  std::string path;
};

// The entries of a complete record, or nothing.
std::optional<std::vector<IntentEntry>> ParseIntent(std::string_view text) {
  if (!text.starts_with(kIntentHead) || text.empty() || text.back() != '\n') return std::nullopt;
  const size_t lastStart = text.rfind('\n', text.size() - 2);
  if (lastStart == std::string_view::npos) return std::nullopt;
  const std::string_view body = text.substr(0, lastStart + 1), last = text.substr(lastStart + 1);
  if (last != fmt::format("end {:016x}\n", TextHash(body))) return std::nullopt;
  std::vector<IntentEntry> out;
  size_t pos = kIntentHead.size();
  auto line = [&]() -> std::string_view {
    size_t end = body.find('\n', pos);
    if (end == std::string_view::npos) return {};
    std::string_view l = body.substr(pos, end - pos);
    pos = end + 1;
    return l;
  };
  const auto count = util::ParseLong(line());
  if (!count || *count < 0) return std::nullopt;
  for (int64_t i = 0; i < *count; ++i) {
    std::string_view l = line();
    const size_t a = l.find(' '), b = a == std::string_view::npos ? a : l.find(' ', a + 1);
    if (b == std::string_view::npos) return std::nullopt;
    IntentEntry e;
    const std::string hex(l.substr(0, a));
    char* endp = nullptr;
    e.hash = std::strtoull(hex.c_str(), &endp, 16);
    const auto size = util::ParseLong(l.substr(a + 1, b - a - 1));
    if (hex.size() != 16 || !endp || *endp != '\0' || !size || *size < 0) return std::nullopt;
    e.size = static_cast<size_t>(*size);
    e.path = std::string(l.substr(b + 1));
    out.push_back(std::move(e));
  }
  if (pos != body.size()) return std::nullopt;
  return out;
}

bool ReadFileText(const std::string& path, std::string& out) {
  Fd f;
  f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (f.fd < 0) return false;
  out.clear();
  char buf[65536];
  while (true) {
    ssize_t n = ::read(f.fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    out.append(buf, static_cast<size_t>(n));
  }
}

std::atomic<uint64_t> gIntentSeq{0};

struct ServerStoresOpened {
  bool done = false;
};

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
  if (ValueTransaction::IsOpen()) {
    // Part of a move of value: written with the rest of it.
    std::string text(content);
    ValueTransaction::AddFile(dest, text);
    return;
  }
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

std::optional<std::string> AtomicFileUtility::ReadLatest(const std::string& dest) {
  if (std::string pending; TryGetPending(dest, pending)) return pending;
  const auto path = ResolveReadPath(dest);
  if (!path) return std::nullopt;
  auto text = engine::ReadFileText(*path);
  if (!text) throw std::runtime_error("cannot read " + *path);
  return text;
}

// --- static, on the current world's writer ---

AtomicFileUtility::Writer* AtomicFileUtility::Current() {
  engine::World* w = engine::World::Current();
  return w ? &w->Service<Writer>() : nullptr;
}

AtomicFileUtility::Writer& AtomicFileUtility::For(engine::World& world) { return world.Service<Writer>(); }

void AtomicFileUtility::WriteAtomicAsync(const std::string& dest, std::string content) {
  if (!dest.empty() && ValueTransaction::AddFile(dest, content)) return;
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
  if (ValueTransaction::IsOpen()) {
    for (QueuedFileText& t : texts)
      if (!t.path.empty()) ValueTransaction::AddFile(t.path, t.text);
    texts.clear();
    return;
  }
  if (Writer* w = Current()) {
    w->WriteAtomicAsyncMany(texts);
    return;
  }
  for (QueuedFileText& t : texts) WriteAtomicAsync(t.path, std::move(t.text));
  texts.clear();
}

bool AtomicFileUtility::TryGetPending(const std::string& dest, std::string& content) {
  if (ValueTransaction::TryGetText(dest, content)) return true;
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

void AtomicFileUtility::HookQuit(engine::World& world) {
  Writer& w = For(world);
  if (w.JournalDir().empty()) w.SetJournalDir(JournalDirOf(world));
  w.SetPoster([&world](std::function<void()> fn) { world.Post(std::move(fn)); });
  w.HookQuit(world);
}

void AtomicFileUtility::OpenServerStores(engine::World& world) {
  Writer& w = For(world);
  auto& opened = world.Service<ServerStoresOpened>();
  if (opened.done) return;
  opened.done = true;
  // A transaction cut by the last stop is finished (or dropped) before any store is read;
  // the preferences were read when the world was made, so they are read again.
  const fs::path dir = JournalDirOf(world);
  const JournalRecovery r = RecoverJournal(dir);
  if (r.rolledForward > 0 && !world.prefs().File().empty()) world.prefs().Open(world.prefs().File());
  w.SetJournalDir(dir);
  // The preferences hold value too (guild banks, bids): their saves go to the writer.
  engine::SetPreferencesWriteSink(world.prefs(), [&world](std::vector<std::pair<std::string, std::string>>& texts) {
    ValueTransaction::SinkPreferences(world, texts);
  });
}

void AtomicFileUtility::Commit(std::vector<QueuedFileText>& files, std::function<void()> onDurable) {
  if (Writer* w = Current()) {
    // A world whose start did not hook the writer still keeps its journal beside its stores.
    if (w->JournalDir().empty()) w->SetJournalDir(JournalDirOf(*engine::World::Current()));
    w->Commit(files, std::move(onDurable));
    return;
  }
  for (QueuedFileText& t : files) WriteAtomicAsync(t.path, std::move(t.text));
  files.clear();
  if (onDurable) onDurable();
}

void AtomicFileUtility::DeliverDurable() {
  if (Writer* w = Current()) w->DeliverDurable();
}

fs::path AtomicFileUtility::JournalDirOf(const engine::World& world) { return world.persistentDataPath() / "journal"; }

JournalRecovery AtomicFileUtility::RecoverJournal(const fs::path& journalDir) {
  JournalRecovery r;
  std::error_code ec;
  if (journalDir.empty() || !fs::is_directory(journalDir, ec)) return r;
  std::vector<fs::path> records;
  for (const auto& e : fs::directory_iterator(journalDir, ec))
    if (e.path().extension() == ".log") records.push_back(e.path());
  std::sort(records.begin(), records.end());
  std::vector<fs::path> folders;
  for (const fs::path& rec : records) {
    std::string text;
    if (!ReadFileText(rec.string(), text) || text.empty()) continue;  // an empty record was cleared
    auto entries = ParseIntent(text);
    if (!entries) {
      ++r.torn;
      Log::Warning("[AtomicFileUtility] Yarım kalmış işlem kaydı atıldı: {}", rec.string());
      continue;
    }
    ++r.intents;
    for (const IntentEntry& e : *entries) {
      std::lock_guard lock(util::PathLock::For(e.path));
      const std::string tmp = TmpPath(e.path);
      std::string staged;
      // Only the text the intent names: a temporary file of a later write is not this one.
      if (!ReadFileText(tmp, staged) || staged.size() != e.size || TextHash(staged) != e.hash) continue;
      const std::string bak = BakPath(e.path);
      if (::rename(e.path.c_str(), bak.c_str()) != 0 && errno != ENOENT) {
        Log::Error("[AtomicFileUtility] Kurtarma: yedeğe alınamadı {}: {}", e.path, std::strerror(errno));
        continue;
      }
      if (::rename(tmp.c_str(), e.path.c_str()) != 0) {
        Log::Error("[AtomicFileUtility] Kurtarma: yerine konamadı {}: {}", e.path, std::strerror(errno));
        continue;
      }
      ++r.rolledForward;
      const fs::path folder = fs::path(e.path).parent_path();
      if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
  }
  for (const auto& f : folders) SyncFolder(f);
  // Every record is applied and its renames are on the device: the records go.
  for (const fs::path& rec : records) fs::remove(rec, ec);
  SyncFolder(journalDir);
  if (r.intents > 0 || r.torn > 0)
    Log::Info("[AtomicFileUtility] İşlem günlüğü: {} kayıt, {} dosya yerine kondu, {} yarım kayıt atıldı.", r.intents,
              r.rolledForward, r.torn);
  return r;
}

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
  for (int fd : freeJournals_) ::close(fd);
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

void AtomicFileUtility::Writer::SetJournalDir(fs::path dir) {
  std::lock_guard lock(journalMu_);
  journalDir_ = std::move(dir);
}

void AtomicFileUtility::Writer::MergeGroupLocked(uint64_t from, Group& into) {
  auto it = groups_.find(from);
  if (it == groups_.end()) return;
  for (std::string& p : it->second.paths) {
    if (std::find(into.paths.begin(), into.paths.end(), p) == into.paths.end()) into.paths.push_back(std::move(p));
  }
  for (auto& fn : it->second.done) into.done.push_back(std::move(fn));
  groups_.erase(it);
}

void AtomicFileUtility::Writer::Commit(std::vector<QueuedFileText>& files, std::function<void()> onDurable) {
  std::erase_if(files, [](const QueuedFileText& t) { return t.path.empty(); });
  if (files.empty()) {
    if (onDurable) {
      std::lock_guard lock(writeGate_);
      durable_.push_back(std::move(onDurable));
    }
    PostDurable();
    return;
  }
  if (IsShuttingDown()) {
    FlushPendingWrites(drainMs_.load());
    std::vector<Taken> batch;
    {
      std::lock_guard lock(writeGate_);
      for (QueuedFileText& t : files) {
        pendingWrites_.erase(t.path);
        const uint64_t gen = ++syncGeneration_[t.path];
        auto same = std::find_if(batch.begin(), batch.end(), [&](const Taken& b) { return b.path == t.path; });
        if (same != batch.end()) same->text = std::move(t.text);
        else batch.push_back({t.path, std::move(t.text), gen, 1});
      }
    }
    files.clear();
    std::vector<std::string> errors;
    WriteTakenBatch(batch, errors);
    for (size_t i = 0; i < batch.size(); ++i)
      if (!errors[i].empty()) Log::Error("[AtomicFileUtility] Kapanış yazma hatası {}: {}", batch[i].path, errors[i]);
    if (onDurable) onDurable();
    return;
  }
  {
    std::lock_guard lock(writeGate_);
    Group g;
    const uint64_t id = nextGroup_++;
    for (QueuedFileText& t : files) {
      if (auto other = pendingGroupOf_.find(t.path); other != pendingGroupOf_.end() && other->second != id)
        MergeGroupLocked(other->second, g);
      QueueLocked(t.path, std::move(t.text));
      if (std::find(g.paths.begin(), g.paths.end(), t.path) == g.paths.end()) g.paths.push_back(t.path);
    }
    for (const std::string& p : g.paths) pendingGroupOf_[p] = id;
    if (onDurable) g.done.push_back(std::move(onDurable));
    groups_.emplace(id, std::move(g));
    ++statCommits_;
    ++workSeq_;
    EnsureWriterThreads();
  }
  files.clear();
  workChanged_.notify_one();
}

void AtomicFileUtility::Writer::PostDurable() {
  {
    std::lock_guard lock(writeGate_);
    if (durable_.empty()) return;
  }
  if (post_) post_([this] { DeliverDurable(); });
}

void AtomicFileUtility::Writer::DeliverDurable() {
  std::vector<std::function<void()>> ready;
  {
    std::lock_guard lock(writeGate_);
    if (durable_.empty()) return;
    ready.swap(durable_);
  }
  for (auto& fn : ready)
    if (fn) fn();
}

void AtomicFileUtility::Writer::RequeueGroupLocked(TakenGroup& tg, std::vector<Taken>& batch) {
  Group g;
  const uint64_t id = nextGroup_++;
  for (const std::string& path : tg.group.paths) {
    auto taken = std::find_if(batch.begin(), batch.end(), [&](const Taken& t) { return t.path == path; });
    if (taken == batch.end()) continue;
    auto gen = syncGeneration_.find(path);
    if ((gen == syncGeneration_.end() ? 0 : gen->second) != taken->generation) continue;  // written since
    if (auto other = pendingGroupOf_.find(path); other != pendingGroupOf_.end()) MergeGroupLocked(other->second, g);
    if (!pendingWrites_.contains(path)) {
      pendingWrites_.emplace(path, taken->text);
      writeOrder_.push_back(path);
    }
    if (std::find(g.paths.begin(), g.paths.end(), path) == g.paths.end()) g.paths.push_back(path);
  }
  for (auto& fn : tg.group.done) g.done.push_back(std::move(fn));
  if (g.paths.empty()) {
    for (auto& fn : g.done) durable_.push_back(std::move(fn));
    return;
  }
  for (const std::string& p : g.paths) pendingGroupOf_[p] = id;
  groups_.emplace(id, std::move(g));
}

int AtomicFileUtility::Writer::WriteIntent(const std::vector<Taken>& batch, const std::vector<bool>& live) {
  std::vector<std::pair<const std::string*, const std::string*>> files;
  for (size_t i = 0; i < batch.size(); ++i)
    if (live[i] && batch[i].group != 0) files.emplace_back(&batch[i].path, &batch[i].text);
  const std::string text = IntentText(files);
  int fd = -1;
  fs::path journalDir;
  {
    std::lock_guard lock(journalMu_);
    journalDir = journalDir_;
    if (!freeJournals_.empty()) {
      fd = freeJournals_.back();
      freeJournals_.pop_back();
    }
  }
  try {
    if (fd < 0) {
      if (journalDir.empty()) throw std::runtime_error("no journal folder");
      std::error_code ec;
      fs::create_directories(journalDir, ec);
      const fs::path rec = journalDir / fmt::format("intent-{}-{}.log", ::getpid(), gIntentSeq.fetch_add(1));
      fd = ::open(rec.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0) ThrowErrno(errno, "open", rec.string());
      // The record's own name must survive a crash too.
      SyncFolder(journalDir);
    }
    const char* p = text.data();
    size_t left = text.size();
    off_t at = 0;
    while (left > 0) {
      ssize_t n = ::pwrite(fd, p, left, at);
      if (n < 0) {
        if (errno == EINTR) continue;
        ThrowErrno(errno, "write", "intent");
      }
      p += n;
      at += n;
      left -= static_cast<size_t>(n);
    }
    if (::ftruncate(fd, static_cast<off_t>(text.size())) != 0) ThrowErrno(errno, "truncate", "intent");
    if (::fdatasync(fd) != 0) ThrowErrno(errno, "fsync", "intent");
    return fd;
  } catch (const std::exception& e) {
    Log::Error("[AtomicFileUtility] İşlem kaydı yazılamadı: {}", e.what());
    if (fd >= 0) ::close(fd);
    return -1;
  }
}

void AtomicFileUtility::Writer::DropIntent(int fd) {
  // Not synced: a cleared record that comes back after a crash names renames already done,
  // which the recovery recognises.
  if (::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return;
  }
  std::lock_guard lock(journalMu_);
  freeJournals_.push_back(fd);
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

void AtomicFileUtility::Writer::TakeBatchLocked(std::vector<Taken>& batch, std::vector<TakenGroup>& groups) {
  if (held_) return;
  auto takeText = [&](const std::string& path, uint64_t group) {
    auto it = pendingWrites_.find(path);
    Taken out;
    out.text = std::move(it->second);
    pendingWrites_.erase(it);
    inFlightWrites_[path] = out.text;
    auto g = syncGeneration_.find(path);
    out.generation = g == syncGeneration_.end() ? 0 : g->second;
    out.group = group;
    out.path = path;
    batch.push_back(std::move(out));
  };
  for (auto at = writeOrder_.begin(); at != writeOrder_.end() && batch.size() < BatchFiles;) {
    if (!pendingWrites_.contains(*at)) {
      at = writeOrder_.erase(at);  // its text went another way (a shutdown write, its transaction)
      continue;
    }
    // Another writer still holds an older text of this path: the newer one waits for it.
    if (inFlightWrites_.contains(*at)) {
      ++at;
      continue;
    }
    auto member = pendingGroupOf_.find(*at);
    if (member == pendingGroupOf_.end()) {
      std::string path = std::move(*at);
      at = writeOrder_.erase(at);
      takeText(path, 0);
      continue;
    }
    // A transaction goes whole into one batch, once none of its paths is in another's hands.
    const uint64_t id = member->second;
    auto git = groups_.find(id);
    if (git == groups_.end()) {
      pendingGroupOf_.erase(member);  // not expected: taken as a plain write
      continue;
    }
    Group& g = git->second;
    // A path whose text went another way (a shutdown write) is no longer the group's.
    std::erase_if(g.paths, [&](const std::string& p) {
      if (pendingWrites_.contains(p)) return false;
      pendingGroupOf_.erase(p);
      return true;
    });
    const bool busy = std::any_of(g.paths.begin(), g.paths.end(),
                                  [&](const std::string& p) { return inFlightWrites_.contains(p); });
    if (busy || (!batch.empty() && batch.size() + g.paths.size() > BatchFiles)) {
      ++at;
      continue;
    }
    at = writeOrder_.erase(at);
    for (const std::string& p : g.paths) {
      pendingGroupOf_.erase(p);
      takeText(p, id);
    }
    groups.push_back({id, std::move(g)});
    groups_.erase(git);
  }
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
  const bool hasGroup = std::any_of(batch.begin(), batch.end(), [](const Taken& t) { return t.group != 0; });
  auto reach = [&](CommitStep at, size_t index = 0) {
    if (hasGroup && stepHook_) stepHook_(at, index);
  };
  // A transaction whose file failed a step is kept back whole: none of its files moves.
  auto holdBackBroken = [&]() {
    for (size_t i = 0; i < batch.size(); ++i) {
      if (batch[i].group == 0 || !errors[i].empty() || !live[i]) continue;
      for (size_t j = 0; j < batch.size(); ++j)
        if (batch[j].group == batch[i].group && !errors[j].empty()) {
          errors[i] = "a file of its transaction failed: " + errors[j];
          live[i] = false;
          staged[i].file.Close();
          break;
        }
    }
  };
  reach(CommitStep::Staged);
  step([&](size_t i) { SyncStaged(staged[i]); });
  int syncs = static_cast<int>(std::count(live.begin(), live.end(), true));
  holdBackBroken();
  reach(CommitStep::Synced);
  int intent = -1;
  size_t grouped = 0;
  for (size_t i = 0; i < batch.size(); ++i) grouped += live[i] && batch[i].group != 0;
  if (grouped > 1) {
    intent = WriteIntent(batch, live);
    ++syncs;
    if (intent < 0) {
      for (size_t i = 0; i < batch.size(); ++i)
        if (live[i] && batch[i].group != 0) {
          errors[i] = "its transaction's intent could not be written";
          live[i] = false;
          staged[i].file.Close();
        }
    }
    reach(CommitStep::IntentWritten);
  }
  bool renameFailed = false;
  for (size_t i = 0; i < batch.size(); ++i) {
    if (!live[i]) continue;
    try {
      CommitStaged(staged[i]);
    } catch (const std::exception& e) {
      errors[i] = e.what();
      live[i] = false;
      staged[i].file.Close();
      renameFailed = renameFailed || batch[i].group != 0;
    }
    if (batch[i].group != 0) reach(CommitStep::Renamed, i);
  }
  std::vector<fs::path> folders;
  for (size_t i = 0; i < batch.size(); ++i)
    if (live[i] && std::find(folders.begin(), folders.end(), staged[i].folder) == folders.end())
      folders.push_back(staged[i].folder);
  for (const auto& f : folders) SyncFolder(f);
  syncs += static_cast<int>(folders.size());
  reach(CommitStep::FoldersSynced);
  if (intent >= 0) {
    // A rename that failed after the intent leaves the record for the next start to finish.
    if (renameFailed) ::close(intent);
    else DropIntent(intent);
    reach(CommitStep::IntentDropped);
  }
  staged.clear();
  for (auto it = locks.rbegin(); it != locks.rend(); ++it) (*it)->unlock();
  std::lock_guard lock(writeGate_);
  statSyncs_ += syncs;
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
  std::vector<TakenGroup> groups;
  {
    std::unique_lock lock(writeGate_);
    TakeBatchLocked(batch, groups);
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
      if (t.group != 0) continue;  // with its transaction, below
      auto g = syncGeneration_.find(t.path);
      bool superseded = (g == syncGeneration_.end() ? 0 : g->second) != t.generation;
      if (!superseded && !pendingWrites_.contains(t.path) && !stop.stop_requested()) {
        pendingWrites_.emplace(t.path, std::move(t.text));
        writeOrder_.push_back(t.path);
      }
    }
    for (TakenGroup& g : groups) {
      const bool whole = std::all_of(batch.begin(), batch.end(),
                                     [&](const Taken& t) { return t.group != g.id || errors[&t - batch.data()].empty(); });
      if (whole) {
        for (auto& fn : g.group.done) durable_.push_back(std::move(fn));
      } else if (!stop.stop_requested()) {
        RequeueGroupLocked(g, batch);
      }
    }
    ++workSeq_;
    if (!groups.empty()) ++durablePosts_;
  }
  if (!groups.empty()) {
    // The main thread's queue holds the answers of the transactions that landed before a
    // flush may call the writer idle: whoever flushed and then steps the world hears them.
    PostDurable();
    std::lock_guard lock(writeGate_);
    --durablePosts_;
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
    const size_t count = pendingWrites_.size() + inFlightWrites_.size() + durablePosts_;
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
  return fmt::format(
      R"({{"queue":{},"queued":{},"written":{},"coalesced":{},"failed":{},"commits":{},"syncs":{},"writeMsAvg":{},"writeMsMax":{}}})",
      pendingWrites_.size() + inFlightWrites_.size(), statQueued_, statWritten_, statCoalesced_, statFailed_,
      statCommits_, statSyncs_, util::ToText(avg, "F1"), util::ToText(statWriteMsMax_, "F1"));
}

void AtomicFileUtility::Writer::BeginShutdown() {
  shuttingDown_.store(true, std::memory_order_release);
  FlushPendingWrites(drainMs_.load());
}

}  // namespace tdw
