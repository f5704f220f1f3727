/*
 * Turns audit events into JSON lines, keeps the recent ones in a ring in memory and appends the
 * lines to daily files. The static functions forward to the Service of the current world. Record
 * collects lines in pending_ under gate_, HandOffLocked moves them as one chunk into writeQueue_
 * under queueGate_, and DrainQueue, run by the writer thread or by Flush, writes the chunks under
 * fileGate_. queueGate_ is taken inside either of the other two, never the other way round. Chunks
 * are queued only once EnsurePathsCached has found a folder.
 */
#include "game/common/ServerAuditLog.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>

#include <fmt/compile.h>
#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/World.h"
#include "util/DateFormat.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {

namespace fs = std::filesystem;
using engine::World;

namespace {

using SteadyClock = std::chrono::steady_clock;

// Steady rather than wall time, so setting the system clock neither shortens nor stretches a retry
// pause.
int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now().time_since_epoch()).count();
}

}  // namespace

// --- formats ---

std::string ServerAuditLog::Sanitize(std::string_view s, size_t max) { return util::TruncateUtf16(s, max); }

// Appends `text` as a quoted JSON string. Stretches without special bytes are copied in one go:
// `run` marks where the uncopied part starts and moves only when an escape is written.
void ServerAuditLog::JsonStringTo(std::string& out, std::string_view text) {
  // Broken bytes from a client would make the whole line unreadable JSON.
  std::string repaired;
  if (!util::IsValidUtf8(text)) {
    repaired = util::SanitizeUtf8(text);
    // The view now points into `repaired`, which is declared outside this block so that it lives
    // until the last append.
    text = repaired;
  }
  out.push_back('"');
  size_t run = 0;  // start of the stretch that needs no escaping, appended in one go
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    // 0xE2 is the first byte of U+2028 (E2 80 A8) and U+2029 (E2 80 A9), so it needs a closer
    // look. Other non-ASCII bytes pass unescaped.
    if (c >= 0x20 && c != '"' && c != '\\' && c != 0xE2) continue;
    const char* esc = nullptr;
    switch (c) {
      case '"': esc = "\\\""; break;
      case '\\': esc = "\\\\"; break;
      case '\b': esc = "\\b"; break;
      case '\t': esc = "\\t"; break;
      case '\n': esc = "\\n"; break;
      case '\f': esc = "\\f"; break;
      case '\r': esc = "\\r"; break;
      default: break;
    }
    if (c == 0xE2) {
      // Line and paragraph separators break line-oriented readers of the files.
      if (i + 2 >= text.size() || static_cast<unsigned char>(text[i + 1]) != 0x80) continue;
      auto last = static_cast<unsigned char>(text[i + 2]);
      // An en dash (E2 80 93) gets this far too. `run` is left alone, so it is copied with its
      // stretch.
      if (last != 0xA8 && last != 0xA9) continue;
      out.append(text.substr(run, i - run));
      out += last == 0xA8 ? "\\u2028" : "\\u2029";
      // Skips the two remaining bytes of the separator; the loop's own step then lands on the next
      // character.
      i += 2;
      run = i + 1;
      continue;
    }
    out.append(text.substr(run, i - run));
    if (esc) out += esc;
    else fmt::format_to(std::back_inserter(out), "\\u{:04x}", c);
    run = i + 1;
  }
  out.append(text.substr(run));
  out.push_back('"');
}

std::string ServerAuditLog::JsonString(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  JsonStringTo(out, s);
  return out;
}

namespace {
// An absent text is written as null, an empty one as "", so readers can tell them apart.
void OptJson(std::string& out, const std::optional<std::string>& s) {
  if (s) ServerAuditLog::JsonStringTo(out, *s);
  else out += "null";
}
}  // namespace

// Writes one event as one line. `dataJson` goes in as it is, so it must already be valid JSON
// without line breaks; Record prepares it. `unit` and `delta` are not written here and live only
// in the ring.
void ServerAuditLog::AppendJsonLine(std::string& b, const Entry& e) {
  fmt::format_to(std::back_inserter(b), FMT_COMPILE(R"({{"id":{},"t":{},"kind":)"), e.id, e.unixMs);
  JsonStringTo(b, e.kind);
  fmt::format_to(std::back_inserter(b), FMT_COMPILE(R"(,"sev":{},"acc":{},"name":)"), static_cast<int>(e.severity), e.accountId);
  OptJson(b, e.playerName);
  b += R"(,"actor":)";
  OptJson(b, e.actor);
  b += R"(,"msg":)";
  OptJson(b, e.message);
  b += R"(,"cat":)";
  JsonStringTo(b, e.category.empty() ? CategoryOf(e.kind) : e.category);
  if (e.dataJson && !e.dataJson->empty()) {
    b += R"(,"data":)";
    b += *e.dataJson;
  }
  b += "}\n";
}

// The first match wins, so the order of the tests matters: "money.throttled" is money, while
// "chat.throttled" falls through to the suffix test and becomes security. Prefixes include the
// dot; a bare "money" is "other".
std::string ServerAuditLog::CategoryOf(std::string_view k) {
  if (k.empty()) return "other";
  auto starts = [&](std::string_view p) { return k.starts_with(p); };
  if (starts("money.")) return "money";
  if (starts("item.")) return "items";
  if (starts("staff.") || starts("admin.")) return "staff";
  if (starts("guild.")) return "guild";
  if (starts("pvp.") || starts("combat.")) return "combat";
  // The exact "console.start" has to be tested before the "console." prefix below, which would
  // make it security.
  if (starts("server.") || k == "console.start") return "system";
  if (starts("player.")) return "player";
  if (starts("login.") || starts("console.") || starts("security.") || starts("save.") || starts("queue.") ||
      starts("bot."))
    return "security";
  if (k.ends_with(".throttled")) return "security";
  return "other";
}

std::string ServerAuditLog::DailyFileName(std::chrono::system_clock::time_point utc) {
  return "audit-" + util::FormatUtc(utc, "yyyy-MM-dd") + ".jsonl";
}

// --- static front ---

ServerAuditLog::Service* ServerAuditLog::Current() {
  World* w = World::Current();
  return w ? &For(*w) : nullptr;
}

// Binds on every lookup; after the first time Bind returns without taking the lock.
ServerAuditLog::Service& ServerAuditLog::For(World& world) {
  Service& s = world.Service<Service>();
  s.Bind(world);
  return s;
}

void ServerAuditLog::Log(std::string_view kind, AuditSeverity severity, int accountId, OptText playerName,
                         OptText message, OptText actor, OptText dataJson) {
  LogTx(kind, severity, accountId, playerName, message, actor, dataJson, std::nullopt, 0);
}

void ServerAuditLog::LogTx(std::string_view kind, AuditSeverity severity, int accountId, OptText playerName,
                           OptText message, OptText actor, OptText dataJson, OptText unit, int64_t delta) {
  if (Service* s = Current()) s->Record(kind, severity, accountId, playerName, message, actor, dataJson, unit, delta);
}

void ServerAuditLog::Signal(std::string_view kind, int accountId, OptText playerName, OptText message,
                            AuditSeverity severity, OptText dataJson) {
  LogTx(kind, severity, accountId, playerName, message, "system", dataJson, std::nullopt, 0);
}

void ServerAuditLog::Flush() {
  if (Service* s = Current()) s->Flush();
}
void ServerAuditLog::Tick() {
  if (Service* s = Current()) s->Tick();
}
void ServerAuditLog::EnsurePathsCached() {
  if (Service* s = Current()) s->EnsurePathsCached();
}
std::string ServerAuditLog::LogDirectory() {
  Service* s = Current();
  return s ? s->LogDirectory() : std::string();
}
int64_t ServerAuditLog::TotalEvents() {
  Service* s = Current();
  return s ? s->TotalEvents() : 0;
}
std::string ServerAuditLog::DiskStatusJson() {
  if (Service* s = Current()) return s->DiskStatusJson();
  // Without a world a temporary, unbound service answers, so callers get the same JSON fields.
  return Service().DiskStatusJson();
}

// --- service ---

ServerAuditLog::Service::Service() : retryClockMs_(SteadyMs) {
  pending_.reserve(16384);
}

ServerAuditLog::Service::~Service() {
  // Whatever was recorded reaches its file before the world goes.
  if (world_) Flush();
  // Checked after the flush, which may itself have started the writer. The signal cuts the
  // writer's wait short, and the writer drains once more before it ends.
  if (writerThread_.joinable()) {
    writerThread_.request_stop();
    writeSignal_.Set();
    writerThread_.join();
  }
}

// The first world bound stays; later calls change nothing. The second check under the lock stops
// two threads from both binding, and the pointer is stored last so that whoever sees it also sees
// lastFlushUtc_ set.
void ServerAuditLog::Service::Bind(World& world) {
  if (world_.load(std::memory_order_acquire)) return;  // every recording passes here
  std::lock_guard lock(gate_);
  if (world_.load(std::memory_order_relaxed)) return;
  lastFlushUtc_ = world.utc().Now();
  world_.store(&world, std::memory_order_release);
}

std::chrono::system_clock::time_point ServerAuditLog::Service::UtcNow() const {
  World* w = world_.load(std::memory_order_acquire);
  return w ? w->utc().Now() : std::chrono::system_clock::now();
}

// An empty function restores the steady clock.
void ServerAuditLog::Service::SetRetryClock(std::function<int64_t()> nowMs) {
  std::lock_guard lock(clockMu_);
  retryClockMs_ = nowMs ? std::move(nowMs) : std::function<int64_t()>(SteadyMs);
}

// Runs the clock with clockMu_ held, so SetRetryClock cannot replace it in the middle of a call.
int64_t ServerAuditLog::Service::RetryNow() {
  std::lock_guard lock(clockMu_);
  return retryClockMs_();
}

// Builds the entry outside the lock and takes gate_ only to number and store it, which keeps ids
// in the same order as the lines. The time is read before the lock, so of two threads the one with
// the higher id may carry the slightly earlier time.
void ServerAuditLog::Service::Record(std::string_view kind, AuditSeverity severity, int accountId, OptText playerName,
                                     OptText message, OptText actor, OptText dataJson, OptText unit, int64_t delta) {
  try {
    Entry e;
    auto now = UtcNow();
    e.unixMs = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    e.kind = Sanitize(kind, 48);
    e.severity = severity;
    e.accountId = accountId;
    if (playerName) e.playerName = Sanitize(*playerName, 40);
    if (actor) e.actor = Sanitize(*actor, 40);
    if (message) e.message = Sanitize(*message, 400);
    if (dataJson && !dataJson->empty()) {
      // Data that isn't a JSON object would make the whole line unreadable; keep it as a
      // string. Callers build their objects with JsonString, so the cheap shape test suffices
      // on this path that runs for every event.
      std::string_view d = *dataJson;
      while (!d.empty() && (d.front() == ' ' || d.front() == '\t')) d.remove_prefix(1);
      while (!d.empty() && (d.back() == ' ' || d.back() == '\t')) d.remove_suffix(1);
      // Tests only the outer shape: {"a":1} goes in as it is, [1,2] becomes the string "[1,2]".
      // Line breaks are ruled out because each event must stay on one line.
      const bool objectShape = d.size() >= 2 && d.front() == '{' && d.back() == '}' &&
                               d.find('\n') == std::string_view::npos && d.find('\r') == std::string_view::npos;
      e.dataJson = objectShape ? std::string(*dataJson) : JsonString(*dataJson);
    } else if (dataJson) {
      // Empty data stays distinct from absent data in the ring; the written line has no "data" key
      // in either case.
      e.dataJson = std::string();
    }
    if (unit) e.unit = std::string(*unit);
    e.delta = delta;
    e.category = CategoryOf(e.kind);

    std::lock_guard lock(gate_);
    e.id = nextId_++;
    AppendJsonLine(pending_, e);
    RingPush(e);
    ++pendingCount_;
    // The age is looked at only when an event arrives; Tick covers the quiet time after the last
    // one.
    if (pendingCount_ >= FlushEveryEvents ||
        std::chrono::duration<double>(now - lastFlushUtc_).count() >= FlushEverySeconds)
      HandOffLocked();
  } catch (...) {
    // Recording never fails its caller.
  }
}

namespace {

// Assigns into the slot's own string, so its room is kept when the new text fits.
void AssignText(std::optional<std::string>& slot, const std::optional<std::string>& text) {
  if (!text) slot.reset();
  else if (slot) slot->assign(*text);
  else slot.emplace(*text);
}

}  // namespace

// Needs gate_ held. ringHead_ is the oldest entry and ringCount_ the number in use.
void ServerAuditLog::Service::RingPush(const Entry& e) {
  // The whole room at once: a ring that is full on any busy server, taken before its server
  // warms rather than entry by entry over the first 20000 events.
  if (ring_.empty()) ring_.resize(RingCapacity);
  size_t slot;
  if (ringCount_ < RingCapacity) {
    // While there is room, the new entry goes just behind the newest one.
    slot = (ringHead_ + ringCount_) % RingCapacity;
    ++ringCount_;
  } else {
    // Once full, the oldest entry is overwritten and the next oldest becomes the head: with a
    // capacity of 4 and the head at 1, slot 1 is reused and the head moves to 2.
    slot = ringHead_;
    ringHead_ = (ringHead_ + 1) % RingCapacity;
  }
  Entry& s = ring_[slot];
  // A field added to Entry must be copied here too, or the slot keeps the value of the event it
  // replaces.
  s.id = e.id;
  s.unixMs = e.unixMs;
  s.kind.assign(e.kind);
  s.severity = e.severity;
  s.accountId = e.accountId;
  AssignText(s.playerName, e.playerName);
  AssignText(s.actor, e.actor);
  AssignText(s.message, e.message);
  s.category.assign(e.category);
  AssignText(s.dataJson, e.dataJson);
  AssignText(s.unit, e.unit);
  s.delta = e.delta;
}

// Needs gate_ held. Moves all pending lines into one chunk for the writer and does no disk work
// itself. The count and the flush time are reset first, so they start afresh whatever becomes of
// the text.
void ServerAuditLog::Service::HandOffLocked() {
  auto now = UtcNow();
  pendingCount_ = 0;
  lastFlushUtc_ = now;
  if (pending_.empty()) return;
  std::string text;
  // The swap takes the buffer along with the text, so pending_ needs its room reserved again.
  text.swap(pending_);
  pending_.reserve(16384);
  if (cachedLogDir_.empty()) return;  // no server folder: the ring still serves live queries
  // The file is chosen by the time of the hand-off, not of the events: a line recorded just before
  // midnight UTC can land in the next day's file.
  Chunk c{(fs::path(cachedLogDir_) / DailyFileName(now)).string(), std::move(text)};
  {
    std::lock_guard q(queueGate_);
    // Bounds the memory used while the disk fails. The newest chunk is the one given up and
    // counted; those already queued stay.
    if (writeQueue_.size() >= MaxQueuedChunks) {
      droppedChunks_.fetch_add(1);
      return;
    }
    writeQueue_.push_back(std::move(c));
    EnsureWriter();
  }
  writeSignal_.Set();
}

// Needs queueGate_ held, so that two hand-offs cannot both start a thread. The writer starts with
// the first queued chunk.
void ServerAuditLog::Service::EnsureWriter() {
  if (writerThread_.joinable()) return;
  writerThread_ = std::jthread([this](std::stop_token st) { WriterLoop(st); });
}

void ServerAuditLog::Service::WriterLoop(std::stop_token stop) {
  // Linux takes at most 15 characters for a thread name; a longer one makes the call fail.
  pthread_setname_np(pthread_self(), "AuditLogWriter");
  while (!stop.stop_requested()) {
    // The timeout matters as well as the signal: chunks left over from a failed write are tried
    // again even if nothing new is queued.
    writeSignal_.WaitFor(1000);
    try {
      DrainQueue();
    } catch (...) {
      // The loop goes on; a chunk that failed stays queued.
    }
  }
  // Takes along what was queued after the last round and before the stop.
  try {
    DrainQueue();
  } catch (...) {
  }
}

// Holds fileGate_ for the whole run, so the writer thread and a caller of Flush never write at the
// same time and chunks reach the disk in queue order. queueGate_ is released during the write, so
// hand-offs go on meanwhile.
void ServerAuditLog::Service::DrainQueue() {
  std::lock_guard files(fileGate_);
  while (true) {
    const Chunk* first = nullptr;
    {
      std::lock_guard q(queueGate_);
      if (writeQueue_.empty()) return;
      // Only drainers pop, and they hold fileGate: the reference stays valid.
      first = &writeQueue_.front();
    }
    // During the pause after a failure nothing is tried, not even for Flush, which then returns
    // with chunks still queued.
    if (diskDisabled_.load() && RetryNow() < diskRetryAtMs_.load()) return;
    // A failed chunk stays at the front, so later ones cannot overtake it.
    if (!AppendChunk(*first)) return;
    std::lock_guard q(queueGate_);
    writeQueue_.pop_front();
  }
}

// Called with fileGate_ held. Opens and closes the file for each chunk, so a change of day needs
// no special step: the new chunk simply carries another path.
bool ServerAuditLog::Service::AppendChunk(const Chunk& c) {
  auto start = SteadyClock::now();
  std::string error;
  bool ok = false;
  {
    std::error_code ec;
    fs::path folder = fs::path(c.path).parent_path();
    if (!folder.empty() && !fs::exists(folder, ec)) fs::create_directories(folder, ec);
    if (ec) {
      error = ec.message();
    } else {
      int fd = ::open(c.path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
      if (fd < 0) {
        error = std::strerror(errno);
      } else {
        const char* p = c.text.data();
        size_t left = c.text.size();
        ok = true;
        while (left > 0) {
          // write may take fewer bytes than asked, so the loop goes on from where it stopped.
          // EINTR is no failure and is simply repeated.
          ssize_t n = ::write(fd, p, left);
          if (n < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            ok = false;
            break;
          }
          p += n;
          left -= static_cast<size_t>(n);
        }
        // close can report a write error that came late. An earlier error is kept, being the one
        // that explains the failure.
        if (::close(fd) != 0 && ok) {
          error = std::strerror(errno);
          ok = false;
        }
      }
    }
  }
  if (ok) {
    lastWriteMs_.store(std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count());
    diskDisabled_.store(false);
    writtenBytes_.fetch_add(static_cast<int64_t>(c.text.size()));
    return true;
  }
  // Warns only on the change from working to failing, so a long outage gives one warning rather
  // than one per retry.
  if (!diskDisabled_.load())
    engine::Log::Warning("[ServerAuditLog] Diske yazılamıyor, 60 sn sonra yeniden denenecek: {}", error);
  diskDisabled_.store(true);
  diskRetryAtMs_.store(RetryNow() + DiskRetryMs);
  return false;
}

// Writes on the calling thread. gate_ is released before the disk work, so other threads can keep
// recording during a slow write.
void ServerAuditLog::Service::Flush() {
  {
    std::lock_guard lock(gate_);
    HandOffLocked();
  }
  DrainQueue();
}

void ServerAuditLog::Service::HandOverAndDrain() { Flush(); }

// Has to be called regularly, or the last events before a quiet spell wait for the next one. It
// only hands off; the writer thread does the writing.
void ServerAuditLog::Service::Tick() {
  std::lock_guard lock(gate_);
  if (pendingCount_ > 0 && std::chrono::duration<double>(UtcNow() - lastFlushUtc_).count() >= FlushEverySeconds)
    HandOffLocked();
}

void ServerAuditLog::Service::EnsurePathsCached() {
  std::lock_guard lock(gate_);
  World* w = world_.load(std::memory_order_acquire);
  // Can be called again and again: it does nothing until a world with a data path is bound, and a
  // folder once set is never changed.
  if (!cachedLogDir_.empty() || !w || w->persistentDataPath().empty()) return;
  cachedLogDir_ = (w->persistentDataPath() / "audit").string();
}

std::string ServerAuditLog::Service::LogDirectory() const {
  std::lock_guard lock(gate_);
  return cachedLogDir_;
}

int64_t ServerAuditLog::Service::TotalEvents() const {
  std::lock_guard lock(gate_);
  // nextId_ is the id the next event will get, so this is the last one handed out.
  return nextId_ - 1;
}

size_t ServerAuditLog::Service::QueuedChunks() const {
  std::lock_guard q(queueGate_);
  return writeQueue_.size();
}

int ServerAuditLog::Service::PendingLines() const {
  std::lock_guard lock(gate_);
  return pendingCount_;
}

// Tells how the latest write attempt went; after a failure it stays false until a write succeeds.
bool ServerAuditLog::Service::DiskOk() const { return !diskDisabled_.load(); }

// Takes the two locks one after the other, never together, so the counts may come from slightly
// different moments.
std::string ServerAuditLog::Service::DiskStatusJson() const {
  size_t queued = QueuedChunks();
  size_t ring = 0;
  {
    std::lock_guard lock(gate_);
    ring = ringCount_;
  }
  // Bytes become megabytes with one decimal: 1572864 / 1048576 gives 1.5.
  return fmt::format(R"({{"ring":{},"ringCapacity":{},"queued":{},"dropped":{},"diskOk":{},"writtenMB":{},"lastWriteMs":{}}})",
                     ring, RingCapacity, queued, droppedChunks_.load(), DiskOk() ? "true" : "false",
                     util::ToText(static_cast<double>(writtenBytes_.load()) / 1048576.0, "F1"),
                     util::ToText(lastWriteMs_.load(), "F1"));
}

}  // namespace tdw
