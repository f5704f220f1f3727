/*
 * Keeps each account's values in memory as one text with a hash table over it, and hands whole
 * accounts to a background writer. Reads and writes go through GetCache, which loads an account on
 * first use; a login can instead call BeginLoad and poll IsLoadReady while a reader thread does
 * the disk work. Changes mark the account dirty, Flush queues it, and a pump serialises the queue
 * late in the frame under an interval and a time budget. An account whose file can't be read is
 * locked against writing until it is released.
 */
#include "game/common/PlayerSaveUtility.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/ServerAuditLog.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/ValueTransaction.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {

using engine::Log;
using engine::World;

namespace {

bool IsBlank(std::string_view s) { return util::IsNullOrWhiteSpace(s); }

double SteadyMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Reads a whole file; an error message when it exists but can't be read.
bool ReadWholeFile(const std::string& path, std::string& out, std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  out.clear();
  char buf[65536];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

// The preferences store keeps typed values; an earlier version stored these as numbers.
std::optional<std::string> LegacyPrefText(const engine::Preferences& prefs, const std::string& key) {
  if (!prefs.HasKey(key)) return std::nullopt;
  // An answer that differs from the default offered must be the stored value. If the first probe
  // gets its own default back, the second offers another one: a stored minimum int still comes
  // back as the minimum, while a value that is no int falls through to the float test.
  constexpr int kIntProbeA = std::numeric_limits<int>::min(), kIntProbeB = std::numeric_limits<int>::max();
  int a = prefs.GetInt(key, kIntProbeA);
  if (a != kIntProbeA || prefs.GetInt(key, kIntProbeB) == kIntProbeA) return std::to_string(a);
  float fa = prefs.GetFloat(key, -1.0f);
  if (fa != -1.0f || prefs.GetFloat(key, 1.0f) == -1.0f) return PlayerSaveUtility::FloatText(fa);
  return prefs.GetString(key);
}

}  // namespace

// --- Account map ---

namespace {
// A short value (a number, a flag) gets room to grow a few digits in place.
constexpr uint32_t kMinValueRoom = 8;
// Left-behind room below this is never worth a pass over the text.
constexpr size_t kPackFloor = 512;
}  // namespace

// Linear probing from the hash's home slot to the key's slot, or to the free one where it belongs.
// The mask needs a power-of-two table, and the loop ends for an absent key only because Set keeps
// at least half the slots free.
size_t PlayerSaveUtility::Account::SlotOf(std::string_view key, size_t hash) const {
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    // Slots hold the entry's index plus one, which leaves 0 to mean free.
    const uint32_t at = slots_[i];
    if (at == 0 || KeyOf(entries_[at - 1]) == key) return i;
  }
}

void PlayerSaveUtility::Account::Rehash(size_t slotCount) {
  slots_.assign(slotCount, 0);
  const size_t mask = slotCount - 1;
  for (size_t e = 0; e < entries_.size(); ++e) {
    size_t i = std::hash<std::string_view>{}(KeyOf(entries_[e])) & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = static_cast<uint32_t>(e + 1);
  }
}

void PlayerSaveUtility::Account::Reserve(size_t count, size_t textBytes) {
  entries_.reserve(count);
  text_.reserve(textBytes);
  size_t slotCount = slots_.empty() ? 16 : slots_.size();
  while (slotCount < 2 * count) slotCount *= 2;
  if (slotCount != slots_.size()) Rehash(slotCount);
}

void PlayerSaveUtility::Account::Trim() {
  // Only a clear surplus is given back, so that a session's small changes never copy the text.
  auto surplus = [](size_t capacity, size_t size, size_t unit) { return (capacity - size) * unit > 256 + size * unit / 4; };
  // Memory goes back when the spare bytes exceed 256 plus a quarter of those used: a text of 4000
  // bytes shrinks only above 256 + 1000 = 1256 spare bytes.
  if (surplus(entries_.capacity(), entries_.size(), sizeof(Entry))) entries_.shrink_to_fit();
  if (surplus(text_.capacity(), text_.size(), 1)) text_.shrink_to_fit();
}

size_t PlayerSaveUtility::Account::HeapBytes() const {
  return entries_.capacity() * sizeof(Entry) + (text_.capacity() > 15 ? text_.capacity() + 1 : 0) +
         slots_.capacity() * sizeof(uint32_t);
}

// Writes key, value and padding as one run at the end of the text: key Hp with value 250 takes 2 +
// 8 bytes, five of them padding. Neither view may point into this text, because the first append
// may move it.
PlayerSaveUtility::Account::Entry PlayerSaveUtility::Account::Append(std::string_view key, std::string_view value) {
  const uint32_t room = std::max(kMinValueRoom, static_cast<uint32_t>(value.size()));
  Entry e{static_cast<uint32_t>(text_.size()), static_cast<uint32_t>(key.size()), static_cast<uint32_t>(value.size()), room};
  text_.append(key);
  text_.append(value);
  text_.append(room - value.size(), '\0');
  return e;
}

// Copies the live runs into a fresh text. Whole rooms are copied, so values can still grow in
// place, and the slots stay right because they name entries by index, not by text offset.
void PlayerSaveUtility::Account::Pack() {
  std::string packed;
  packed.reserve(text_.size() - leftBehind_);
  for (Entry& e : entries_) {
    const uint32_t at = static_cast<uint32_t>(packed.size());
    packed.append(text_, e.at, static_cast<size_t>(e.keyLength) + e.room);
    e.at = at;
  }
  text_ = std::move(packed);
  leftBehind_ = 0;
}

// The view points into the account's text, so the next Set may overwrite or move it; use or copy
// it before changing the account.
std::optional<std::string_view> PlayerSaveUtility::Account::Find(std::string_view key) const {
  if (slots_.empty()) return std::nullopt;
  const uint32_t at = slots_[SlotOf(key, std::hash<std::string_view>{}(key))];
  if (at == 0) return std::nullopt;
  return ValueOf(entries_[at - 1]);
}

bool PlayerSaveUtility::Account::Set(std::string_view key, std::string_view value) {
  // Grows before the lookup, since a slot found earlier would be wrong after a rehash. A ninth
  // entry in a table of 16 needs 2 * 9 = 18, so the table goes to 32.
  if (2 * (entries_.size() + 1) > slots_.size()) Rehash(slots_.empty() ? 16 : 2 * slots_.size());
  const size_t slot = SlotOf(key, std::hash<std::string_view>{}(key));
  if (const uint32_t at = slots_[slot]; at != 0) {
    Entry& e = entries_[at - 1];
    if (ValueOf(e) == value) return false;
    if (value.size() <= e.room) {
      // As many bytes go out as come in, so no other entry's offset moves; what remains of a
      // longer old value is hidden by valueLength.
      text_.replace(e.at + e.keyLength, value.size(), value);
      e.valueLength = static_cast<uint32_t>(value.size());
      return true;
    }
    // Outgrown: the entry moves to the end of the text (`value` may point into the text).
    const std::string copy(value);
    // The old run, key and full room, becomes dead text; it must be counted before e is
    // overwritten with its new place.
    leftBehind_ += static_cast<size_t>(e.keyLength) + e.room;
    const std::string ownKey(KeyOf(e));
    e = Append(ownKey, copy);
    // Packing waits until more than 512 dead bytes make up over half the text: 800 of 1500
    // qualifies (1600 > 1500), 600 of 1500 doesn't.
    if (leftBehind_ > kPackFloor && 2 * leftBehind_ > text_.size()) Pack();
    return true;
  }
  entries_.push_back(Append(key, value));
  slots_[slot] = static_cast<uint32_t>(entries_.size());
  return true;
}

// --- the login's reader thread ---

// Reads account files in the order asked, one at a time; the main thread takes what it finished.
class PlayerSaveUtility::LoadReader {
 public:
  struct Result {
    int accountId = 0;
    uint64_t ticket = 0;
    bool exists = false;  // the file or its backup was there
    bool ok = false;      // and it was read whole
    std::string text;
    std::string error;
  };

  ~LoadReader() {
    {
      std::lock_guard lock(mu_);
      // Set under the lock, so the reader can't test it, miss the change and then sleep through
      // the wake-up. Requests still queued are abandoned, but join waits for a file already being
      // read.
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  // Throws std::system_error when the thread can't be started (nothing is then asked).
  void Request(int accountId, uint64_t ticket, std::string path) {
    std::lock_guard lock(mu_);
    if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    requests_.push_back({accountId, ticket, std::move(path)});
    wake_.notify_one();
  }

  std::vector<Result> TakeDone() {
    std::lock_guard lock(mu_);
    return std::exchange(done_, {});
  }

  void SetHook(std::function<void(int)> hook) {
    std::lock_guard lock(mu_);
    hook_ = std::move(hook);
  }

  // True once nothing is queued or being read, false on timeout. The results are then ready for
  // TakeDone, since Loop stores each one before it clears busy_ under the same lock.
  bool WaitIdle(int timeoutMs) {
    std::unique_lock lock(mu_);
    return idle_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return requests_.empty() && !busy_; });
  }

 private:
  struct Ask {
    int accountId;
    uint64_t ticket;
    std::string path;
  };

  void Loop() {
    std::unique_lock lock(mu_);
    while (true) {
      wake_.wait(lock, [this] { return stop_ || !requests_.empty(); });
      if (stop_) return;
      Ask ask = std::move(requests_.front());
      requests_.pop_front();
      busy_ = true;
      std::function<void(int)> hook = hook_;
      lock.unlock();
      Result r;
      r.accountId = ask.accountId;
      r.ticket = ask.ticket;
      try {
        if (auto readPath = AtomicFileUtility::ResolveReadPath(ask.path)) {
          r.exists = true;
          r.ok = ReadWholeFile(*readPath, r.text, r.error);
        }
      } catch (const std::exception& e) {
        // An exception is reported as a file that exists but can't be read, so InstallLoads locks
        // the account. With exists = false it would pass for a new account and could later be
        // written over the file.
        r.exists = true;
        r.ok = false;
        r.error = e.what();
      }
      if (!r.ok) r.text.clear();
      // Runs on the reader thread before the result is visible, so a hook that blocks holds this
      // load in flight.
      if (hook) hook(ask.accountId);
      lock.lock();
      done_.push_back(std::move(r));
      busy_ = false;
      if (requests_.empty()) idle_.notify_all();
    }
  }

  std::mutex mu_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Ask> requests_;
  bool busy_ = false;
  std::vector<Result> done_;
  std::function<void(int)> hook_;
  bool stop_ = false;
  std::thread thread_;
};

PlayerSaveUtility::State::State() : budgetClockMs(SteadyMs) { serializeBuffer.reserve(32768); }
// Defined here, where LoadReader is complete, so that the owned reader can be destroyed.
PlayerSaveUtility::State::~State() = default;

// --- paths and keys ---

PlayerSaveUtility::State* PlayerSaveUtility::St() {
  World* w = World::Current();
  return w ? &w->Service<State>() : nullptr;
}

std::string PlayerSaveUtility::SaveDir() {
  World* w = World::Current();
  std::filesystem::path base = w ? w->persistentDataPath() : std::filesystem::path();
  return (base / "players").string();
}

std::string PlayerSaveUtility::FilePath(int accountId) {
  return (std::filesystem::path(SaveDir()) / fmt::format("player_{}.dat", accountId)).string();
}

std::string PlayerSaveUtility::AccountKey(int accountId, std::string_view category) {
  return fmt::format("{}_{}_{}", CurrentSaveSeason, accountId, category);
}

bool PlayerSaveUtility::ValidId(int accountId, std::string_view op) {
  if (accountId >= 1) return true;
  // Id 0 means the login has not finished; such a save would land in a shared file.
  Log::Warning("[PlayerSaveUtility] {}: geçersiz accountId={}, işlem yapılmadı.", op, accountId);
  return false;
}

void PlayerSaveUtility::SetBudgetClock(std::function<double()> nowMs) {
  if (State* s = St()) s->budgetClockMs = nowMs ? std::move(nowMs) : std::function<double()>(SteadyMs);
}

// --- encodings ---

namespace {
// Keeps a value on one line of the file. Backslashes are doubled so that UnescapeValue can tell an
// escape from text that looks like one. Tabs pass, because ParseInto splits at the first tab only;
// carriage returns are dropped and don't come back after a reload.
void AppendEscaped(std::string& out, std::string_view value) {
  for (char c : value) {
    if (c == '\n') out += "\\n";
    else if (c == '\\') out += "\\\\";
    else if (c == '\r') continue;
    else out.push_back(c);
  }
}
// A tab would end the key early and a line break would end the line, so these are removed rather
// than escaped.
void AppendCleanKey(std::string& out, std::string_view key) {
  for (char c : key)
    if (c != '\t' && c != '\n' && c != '\r') out.push_back(c);
}
}  // namespace

std::string PlayerSaveUtility::CleanSaveKey(std::string_view key) {
  std::string out;
  out.reserve(key.size());
  AppendCleanKey(out, key);
  return out;
}


std::string PlayerSaveUtility::EscapeValue(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 8);
  AppendEscaped(out, value);
  return out;
}

std::string PlayerSaveUtility::UnescapeValue(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    // Pairs are read left to right, so a doubled backslash followed by n gives a backslash and the
    // letter n, not a line break. A backslash before any other character, or at the end, is kept.
    if (c == '\\' && i + 1 < value.size()) {
      if (value[i + 1] == '\\') { out.push_back('\\'); ++i; continue; }
      if (value[i + 1] == 'n') { out.push_back('\n'); ++i; continue; }
    }
    out.push_back(c);
  }
  return out;
}

std::string PlayerSaveUtility::FloatText(float value) { return util::ToRoundTrip(value); }

bool PlayerSaveUtility::TryParseInt(std::string_view text, int64_t& out) {
  auto v = util::ParseLong(text);
  if (v) out = *v;
  return v.has_value();
}

bool PlayerSaveUtility::TryParseFloat(std::string_view text, float& out) {
  auto v = util::ParseFloat(text);
  if (v) out = *v;
  return v.has_value();
}

// Strips the separators of the amount map's text, so a key can't split an entry. Different keys
// can become equal this way, and a blank one comes back empty, which both dictionary calls skip.
std::string PlayerSaveUtility::CleanKey(std::string_view key) {
  if (IsBlank(key)) return {};
  std::string out;
  out.reserve(key.size());
  for (char c : key)
    if (c != '|' && c != ';' && c != '\t') out.push_back(c);
  return util::TruncateUtf16(util::Trim(out), MaxKeyLength);
}

int PlayerSaveUtility::ClampAmount(int value) { return std::clamp(value, 0, MaxDictionaryAmount); }

// --- loading ---

void PlayerSaveUtility::ParseInto(Account& map, std::string_view text) {
  // One entry a line: the list, the text and the table are sized once (a line's tab and end
  // make up for most of a short value's room).
  const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  map.Reserve(map.Count() + lines, text.size() + lines * (kMinValueRoom - 2));
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (end == std::string_view::npos) pos = text.size() + 1;
    else pos = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    if (IsBlank(line)) continue;
    size_t tab = line.find('\t');
    if (tab == std::string_view::npos || tab == 0) continue;
    // A key that occurs twice, or is already in the map, ends up with the value of the last line.
    map.Set(line.substr(0, tab), UnescapeValue(line.substr(tab + 1)));
  }
}

// Nothing is marked dirty here, so the migrated values reach a file only once the account is
// flushed.
void PlayerSaveUtility::MigrateLegacy(Account& map, int accountId) {
  World* w = World::Current();
  if (!w) return;
  const auto& prefs = w->prefs();
  const std::string base = fmt::format("Tidewatch_LastSession_{}_", accountId);
  if (!prefs.HasKey(base + "HasSave") || LegacyPrefText(prefs, base + "HasSave") != "1") return;
  auto copy = [&](const std::string& prefKey, const char* key) {
    if (auto v = LegacyPrefText(prefs, prefKey)) map.Set(key, *v);
  };
  copy(base + "HasSave", "HasSave");
  copy(base + "PosX", "PosX");
  copy(base + "PosY", "PosY");
  copy(base + "Hp", "Hp");
  copy(fmt::format("Player_Last_MapNumber_{}", accountId), "MapNumber");
  copy(fmt::format("Player_Last_MapLayer_{}", accountId), "MapLayer");
  if (!map.Find("HasSave")) map.Set("HasSave", "1");
}

// Finds an account in memory or loads it on the calling thread: first the text still waiting for
// the writer, which the file may not have yet, then the file, then the old preferences. After a
// failed read the result is the shared scratch account, so callers that store anything must check
// for that.
PlayerSaveUtility::Account& PlayerSaveUtility::GetCache(State& s, int accountId) {
  if (auto it = s.cache.find(accountId); it != s.cache.end()) return it->second;
  // A background read of this account may now bring older text than memory holds, so its result
  // must not be installed as it stands.
  TouchLoad(s, accountId);
  Account& map = s.cache[accountId];
  const std::string path = FilePath(accountId);
  std::string pending;
  if (AtomicFileUtility::TryGetPending(path, pending)) {
    ParseInto(map, pending);
    // A mark from an earlier failed read stays until the account is released: the values
    // the session started with may be defaults and must not be written over the file.
    return map;
  }
  auto readPath = AtomicFileUtility::ResolveReadPath(path);
  if (!readPath) {
    MigrateLegacy(map, accountId);
    return map;
  }
  std::string text, error;
  if (ReadWholeFile(*readPath, text, error)) {
    ParseInto(map, text);
    return map;
  }
  // Erases the cache entry, so `map` dangles from here on and must not be returned.
  MarkLoadFailed(s, accountId, error);
  // Emptied each time, so values meant for one failed account can't show up in another. As the
  // account isn't cached, the next access tries the file again; even if that works, the write lock
  // stays.
  s.orphan = Account{};
  return s.orphan;
}

void PlayerSaveUtility::MarkLoadFailed(State& s, int accountId, std::string_view error) {
  s.loadFailed.insert(accountId);
  s.cache.erase(accountId);
  Log::Error(
      "[PlayerSaveUtility] Dosya okuma hatası accountId={}: {} — bu hesap için kayıt YAZMA KİLİTLENDİ, diskteki veri "
      "korunuyor.",
      accountId, error);
}

// --- loading off the main thread ---

void PlayerSaveUtility::TouchLoad(State& s, int accountId) {
  if (s.loads.empty()) return;
  if (auto it = s.loads.find(accountId); it != s.loads.end()) it->second.touched = true;
}

namespace {
uint64_t CurrentFrame() {
  World* w = World::Current();
  return w ? w->time().frameCount : 0;
}
}  // namespace

// True when there is nothing to wait for (in memory, marked as failed, or loaded right here),
// false while a read is in flight. A false answer always leaves an entry in loads, which
// InstallLoads relies on.
bool PlayerSaveUtility::StartLoad(State& s, int accountId) {
  if (auto it = s.loads.find(accountId); it != s.loads.end()) {
    it->second.askedFrame = CurrentFrame();
    return false;
  }
  if (s.cache.contains(accountId) || s.loadFailed.contains(accountId)) return true;
  const std::string path = FilePath(accountId);
  std::string pending;
  if (AtomicFileUtility::TryGetPending(path, pending)) {
    // The writer's text is newer than the file: no read is needed.
    ParseInto(s.cache[accountId], pending);
    return true;
  }
  if (!s.reader) s.reader = std::make_unique<LoadReader>();
  const uint64_t ticket = s.nextLoadTicket++;
  try {
    s.reader->Request(accountId, ticket, path);
  } catch (const std::exception& e) {
    // No reader thread to be had: the load is done here rather than not at all.
    Log::Error("[PlayerSaveUtility] Okuma iş parçacığı başlatılamadı accountId={}: {}", accountId, e.what());
    GetCache(s, accountId);
    return true;
  }
  s.loads[accountId] = LoadInFlight{ticket, CurrentFrame(), false};
  // The pump's pass drops the loads no one waits for any more.
  EnsurePump(s);
  return false;
}

void PlayerSaveUtility::InstallLoads(State& s) {
  if (!s.reader) return;
  std::vector<LoadReader::Result> done = s.reader->TakeDone();
  for (LoadReader::Result& r : done) {
    const int id = r.accountId;
    auto it = s.loads.find(id);
    if (it == s.loads.end() || it->second.ticket != r.ticket) continue;  // dropped or asked again
    // Both are copied because the entry is erased before StartLoad, which would otherwise take
    // this finished load for one still running. The asked frame goes back on the new entry, so a
    // repeated read doesn't pass for a new question.
    const bool touched = it->second.touched;
    const uint64_t asked = it->second.askedFrame;
    s.loads.erase(it);
    // The account's own load came first: what is in memory is the truth.
    if (s.cache.contains(id) || s.loadFailed.contains(id)) continue;
    if (touched) {
      // Loaded, changed, written or released while the read was on its way: the text may be
      // older than the disk's now. The writer's text or a new read stands instead.
      if (!StartLoad(s, id)) s.loads[id].askedFrame = asked;
      continue;
    }
    std::string pending;
    if (AtomicFileUtility::TryGetPending(FilePath(id), pending)) {
      ParseInto(s.cache[id], pending);
      continue;
    }
    if (!r.exists) {
      // Indexing creates the entry even when there is nothing to migrate, so a new account counts
      // as loaded.
      MigrateLegacy(s.cache[id], id);
      continue;
    }
    if (r.ok) {
      ParseInto(s.cache[id], r.text);
      continue;
    }
    MarkLoadFailed(s, id, r.error);
  }
}

void PlayerSaveUtility::DropUnaskedLoads(State& s) {
  if (s.loads.empty()) return;
  // A waiter asks once a frame, after the late pass: two frames without a question mean its
  // login is gone. Its read, when it comes, is thrown away.
  const uint64_t frame = CurrentFrame();
  // A load last asked for in frame 10 survives frame 12 (12 < 12 is false) and goes in frame 13.
  std::erase_if(s.loads, [frame](const auto& kv) { return kv.second.askedFrame + 2 < frame; });
}

bool PlayerSaveUtility::BeginLoad(int accountId) {
  State* s = St();
  if (!s || accountId < 1) return true;
  InstallLoads(*s);
  return StartLoad(*s, accountId);
}

// Must be polled while waiting: the call installs finished reads and renews askedFrame. True only
// means that no read is in flight, so it also holds for a failed load or one never asked for;
// IsLoadFailed tells a failed one apart.
bool PlayerSaveUtility::IsLoadReady(int accountId) {
  State* s = St();
  if (!s) return true;
  InstallLoads(*s);
  auto it = s->loads.find(accountId);
  if (it == s->loads.end()) return true;
  it->second.askedFrame = CurrentFrame();
  return false;
}

bool PlayerSaveUtility::IsLoadInFlight(int accountId) {
  State* s = St();
  return s && s->loads.contains(accountId);
}

// Waits for the reader thread, not for the accounts: the results still have to be installed by
// BeginLoad, IsLoadReady or the pump.
bool PlayerSaveUtility::WaitForLoadReads(int timeoutMs) {
  State* s = St();
  return !s || !s->reader || s->reader->WaitIdle(timeoutMs);
}

void PlayerSaveUtility::SetLoadReadHook(std::function<void(int accountId)> hook) {
  State* s = St();
  if (!s) return;
  if (!s->reader) s->reader = std::make_unique<LoadReader>();
  s->reader->SetHook(std::move(hook));
}

// --- save and load ---

void PlayerSaveUtility::Write(int accountId, std::string_view category, std::string value) {
  State* s = St();
  if (!s || !ValidId(accountId, "Save")) return;
  Account& map = GetCache(*s, accountId);
  // An unchanged value doesn't mark the account, which saves a needless write. A change to the
  // scratch account is neither marked nor reported, since that account is never written.
  if (map.Set(CleanSaveKey(category), std::move(value)) && &map != &s->orphan) {
    s->dirty.insert(accountId);
    ValueTransaction::TouchAccount(accountId);
  }
}

// Loads the account on first use, which may mean a disk read on the calling thread. The view is
// good only until the account is changed or released.
std::optional<std::string_view> PlayerSaveUtility::Read(int accountId, std::string_view category) {
  State* s = St();
  if (!s || accountId < 1) return std::nullopt;
  return GetCache(*s, accountId).Find(category);
}

void PlayerSaveUtility::SaveInt(int accountId, std::string_view category, int value) {
  Write(accountId, category, std::to_string(value));
}
void PlayerSaveUtility::SaveLong(int accountId, std::string_view category, int64_t value) {
  Write(accountId, category, std::to_string(value));
}
void PlayerSaveUtility::SaveFloat(int accountId, std::string_view category, float value) {
  Write(accountId, category, FloatText(value));
}
void PlayerSaveUtility::SaveString(int accountId, std::string_view category, std::string_view value) {
  Write(accountId, category, std::string(value));
}

int PlayerSaveUtility::LoadInt(int accountId, std::string_view category, int defaultValue) {
  const auto v = Read(accountId, category);
  int64_t n = 0;
  // A stored number outside the int range counts as missing instead of being cut: 3000000000
  // written by SaveLong gives the default here.
  if (!v || !TryParseInt(*v, n) || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
    return defaultValue;
  return static_cast<int>(n);
}

int64_t PlayerSaveUtility::LoadLong(int accountId, std::string_view category, int64_t defaultValue) {
  const auto v = Read(accountId, category);
  int64_t n = 0;
  return v && TryParseInt(*v, n) ? n : defaultValue;
}

float PlayerSaveUtility::LoadFloat(int accountId, std::string_view category, float defaultValue) {
  const auto v = Read(accountId, category);
  float f = 0;
  return v && TryParseFloat(*v, f) ? f : defaultValue;
}

std::string PlayerSaveUtility::LoadString(int accountId, std::string_view category, std::string_view defaultValue) {
  const auto v = Read(accountId, category);
  return std::string(v ? *v : defaultValue);
}

bool PlayerSaveUtility::HasKey(int accountId, std::string_view category) { return Read(accountId, category).has_value(); }

// For values that may only rise: with 500 stored, 450 is refused and reported, while 500 or 600
// goes to SaveInt. A missing or unreadable value counts as 0, so a negative number is refused then
// too.
void PlayerSaveUtility::SaveIntGuarded(int accountId, std::string_view category, int newValue) {
  int existing = LoadInt(accountId, category, 0);
  if (newValue >= existing) {
    SaveInt(accountId, category, newValue);
    return;
  }
  ReportBlockedRollback(accountId, category, existing, newValue);
}

void PlayerSaveUtility::SaveLongGuarded(int accountId, std::string_view category, int64_t newValue) {
  int64_t existing = LoadLong(accountId, category, 0);
  if (newValue >= existing) {
    SaveLong(accountId, category, newValue);
    return;
  }
  ReportBlockedRollback(accountId, category, existing, newValue);
}

void PlayerSaveUtility::ReportBlockedRollback(int accountId, std::string_view category, int64_t existing,
                                              int64_t attempted) {
  Log::Warning(
      "[PlayerSaveUtility] ROLLBACK ENGELLENDİ: accountId={} category={} yeniDeğer={} < mevcutDeğer={} — mevcut değer "
      "korunuyor, üzerine yazılmadı.",
      accountId, category, attempted, existing);
  try {
    ServerAuditLog::Signal("save.rollback_blocked", accountId, "",
                           fmt::format("{}: {} -> {} yazılmak istendi, ENGELLENDİ", category, existing, attempted),
                           AuditSeverity::Warn,
                           fmt::format(R"({{"category":{},"existing":{},"attempted":{}}})",
                                       ServerAuditLog::JsonString(category), existing, attempted));
  } catch (...) {
    // The refusal itself already happened; a failing audit must not undo the caller's work.
  }
}

// --- amount maps ---

void PlayerSaveUtility::SaveIntDictionary(int accountId, std::string_view category,
                                          const std::vector<std::pair<std::string, int>>& pairs) {
  // Pieces keep the order given, and amounts of 0 or less are left out: (rum, 5), (map, 0) become
  // "rum|5;". An empty result is still written, so it replaces an older map.
  std::string text;
  int written = 0;
  for (const auto& [key, amount] : pairs) {
    if (written >= MaxDictionaryEntries) break;
    std::string k = CleanKey(key);
    if (IsBlank(k) || amount <= 0) continue;
    text += k;
    text += '|';
    text += std::to_string(std::min(amount, MaxDictionaryAmount));
    text += ';';
    ++written;
  }
  Write(accountId, category, std::move(text));
}

// Bad pieces are skipped one by one and the rest is kept: from "a|1;b|2|3;c|x;d|-4;" only a = 1
// comes back, as b has two bars, c no number and d an amount below 1.
std::map<std::string, int> PlayerSaveUtility::LoadIntDictionary(int accountId, std::string_view category) {
  std::map<std::string, int> out;
  const auto stored = Read(accountId, category);
  if (!stored || IsBlank(*stored)) return out;
  std::string_view text = *stored;
  int taken = 0;
  size_t pos = 0;
  while (pos <= text.size() && taken < MaxDictionaryEntries) {
    size_t end = text.find(';', pos);
    std::string_view piece = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() + 1 : end + 1;
    if (IsBlank(piece)) continue;
    size_t bar = piece.find('|');
    if (bar == std::string_view::npos || piece.find('|', bar + 1) != std::string_view::npos) continue;
    std::string key = CleanKey(piece.substr(0, bar));
    if (key.empty()) continue;
    int64_t n = 0;
    if (!TryParseInt(piece.substr(bar + 1), n) || n < std::numeric_limits<int>::min() ||
        n > std::numeric_limits<int>::max())
      continue;
    int amount = ClampAmount(static_cast<int>(n));
    if (n > 0) {
      // A repeated key takes the later amount, yet both count toward MaxDictionaryEntries.
      out[key] = amount;
      ++taken;
    }
  }
  return out;
}

// --- flushing ---

void PlayerSaveUtility::SerializeAndQueue(State& s, int accountId, std::vector<QueuedFileText>* batch) {
  auto it = s.cache.find(accountId);
  // A locked account stops here whoever asked, which is what keeps the unreadable file on disk
  // from being replaced.
  if (it == s.cache.end() || s.loadFailed.contains(accountId)) return;
  TouchLoad(s, accountId);
  try {
    std::string& buf = s.serializeBuffer;
    buf.clear();
    it->second.ForEach([&buf](std::string_view key, std::string_view value) {
      AppendCleanKey(buf, key);
      buf += '\t';
      AppendEscaped(buf, value);
      buf += '\n';
    });
    // What the account's changes since the last write left unused goes back.
    it->second.Trim();
    // With a batch the text is only collected and the caller must pass it to the writer; without
    // one it goes there at once.
    if (batch) batch->push_back({FilePath(accountId), buf});
    else AtomicFileUtility::WriteAtomicAsync(FilePath(accountId), buf);
    // Cleared once the text is handed over, not once it is on disk. If something above throws, the
    // mark stays, so a forced pump or ReleaseFromMemory still finds the change.
    s.dirty.erase(accountId);
  } catch (const std::exception& e) {
    Log::Error("[PlayerSaveUtility] Flush hatası accountId={}: {}", accountId, e.what());
  }
}

void PlayerSaveUtility::RemoveFromQueue(State& s, int accountId) {
  if (s.flushQueued.erase(accountId) == 0) return;
  auto it = std::find(s.flushQueue.begin(), s.flushQueue.end(), accountId);
  if (it != s.flushQueue.end()) s.flushQueue.erase(it);
}

void PlayerSaveUtility::EnsurePump(State& s) {
  if (s.pump) return;
  World* w = World::Current();
  if (!w) return;
  engine::GameObject* go = w->CreateObject("[PlayerSaveFlushPump]");
  w->DontDestroyOnLoad(go);
  s.pump = go->AddComponent<FlushPump>();
}

// Asks for a write in a later pump pass; several calls before that end in one write. The dirty
// mark isn't looked at, so an unchanged account is written too.
void PlayerSaveUtility::Flush(int accountId) {
  State* s = St();
  if (!s || !s->cache.contains(accountId)) return;
  if (s->loadFailed.contains(accountId)) {
    Log::Error(
        "[PlayerSaveUtility] accountId={} için kayıt YAZILMADI: dosya daha önce okunamamıştı, bellekteki durum eksik "
        "olabilir. Diskteki kayıt korundu.",
        accountId);
    return;
  }
  if (AtomicFileUtility::IsShuttingDown()) {
    FlushNow(accountId);
    return;
  }
  if (s->flushQueued.insert(accountId).second) {
    s->flushQueue.push_back(accountId);
    EnsurePump(*s);
  }
}

// Skips the interval and the budget. The account leaves the queue first, so the pump doesn't write
// the same state a second time.
void PlayerSaveUtility::FlushNow(int accountId) {
  State* s = St();
  if (!s) return;
  RemoveFromQueue(*s, accountId);
  SerializeAndQueue(*s, accountId);
}

void PlayerSaveUtility::PumpFlushes(bool force) {
  State* s = St();
  if (!s) return;
  if (force) {
    // A stop must not lose a change whose owner never asked for a flush.
    for (int id : s->dirty)
      if (!s->loadFailed.contains(id) && s->flushQueued.insert(id).second) s->flushQueue.push_back(id);
  }
  if (s->flushQueue.empty()) return;
  World* w = World::Current();
  const double now = w ? w->time().realtimeSinceStartup() : 0.0;
  // The due accounts are copied out because RemoveFromQueue changes flushQueue while the loop
  // below runs.
  s->pumpScratch.clear();
  for (int id : s->flushQueue) {
    auto last = s->lastSerialize.find(id);
    // An account serialised too recently stays queued and gets its turn in a later pass.
    if (force || last == s->lastSerialize.end() || now - last->second >= MinSerializeInterval)
      s->pumpScratch.push_back(id);
  }
  // The saves go to the writer together, after the loop.
  std::vector<QueuedFileText> texts;
  const double start = s->budgetClockMs();
  for (size_t i = 0; i < s->pumpScratch.size(); ++i) {
    // The first account is exempt from the budget, so every pass with a due account makes
    // progress; those left over keep their place in the queue.
    if (!force && i > 0 && s->budgetClockMs() - start > PumpBudgetMs) break;
    int id = s->pumpScratch[i];
    RemoveFromQueue(*s, id);
    s->lastSerialize[id] = now;
    SerializeAndQueue(*s, id, &texts);
  }
  AtomicFileUtility::WriteAtomicAsyncMany(texts);
}

bool PlayerSaveUtility::FlushAllAndWait(int timeoutMs) {
  PumpFlushes(true);
  return AtomicFileUtility::FlushPendingWrites(timeoutMs);
}

// Writes before it forgets: FlushNow needs the cached account, so the erasures come after. For a
// locked account FlushNow writes nothing, and the session's changes go with the cache while the
// file stays.
void PlayerSaveUtility::ReleaseFromMemory(int accountId) {
  State* s = St();
  if (!s) return;
  if (s->flushQueued.contains(accountId)) {
    FlushNow(accountId);
  } else if (s->dirty.contains(accountId)) {
    Log::Warning(
        "[PlayerSaveUtility] accountId={} bellekten bırakılırken kaydedilmemiş değişiklik vardı — kaybolmaması için "
        "diske yazılıyor.",
        accountId);
    FlushNow(accountId);
  }
  TouchLoad(*s, accountId);
  s->cache.erase(accountId);
  s->dirty.erase(accountId);
  // Lifts the write lock, so the next login gets a fresh try at the file.
  s->loadFailed.erase(accountId);
  RemoveFromQueue(*s, accountId);
  s->lastSerialize.erase(accountId);
}

// Copies a whole account into an empty one and hands it to the writer at once. Refuses equal or
// non-positive ids, an empty or unreadable source, and a target that can't be read or already
// holds values.
bool PlayerSaveUtility::CopyAccount(int fromId, int toId) {
  State* s = St();
  if (!s || fromId == toId || fromId <= 0 || toId <= 0) return false;
  Account& from = GetCache(*s, fromId);
  // Checked after GetCache, because that call may be what sets the mark.
  if (s->loadFailed.contains(fromId) || from.Empty()) return false;
  Account copy = from;  // the target's load below may reuse the scratch map
  Account& to = GetCache(*s, toId);
  if (s->loadFailed.contains(toId) || !to.Empty()) return false;
  to = std::move(copy);
  s->dirty.insert(toId);
  FlushNow(toId);
  return true;
}

// --- queries ---

bool PlayerSaveUtility::IsLoadFailed(int accountId) {
  State* s = St();
  return s && s->loadFailed.contains(accountId);
}
bool PlayerSaveUtility::SaveFileExists(int accountId) {
  if (accountId < 1) return false;
  try {
    const std::string path = FilePath(accountId);
    std::string pending;
    // A save still waiting for the writer counts, though its file may not be there yet.
    if (AtomicFileUtility::TryGetPending(path, pending)) return true;
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && !ec;
  } catch (const std::exception&) {
    return false;
  }
}

bool PlayerSaveUtility::IsLoaded(int accountId) {
  State* s = St();
  return s && s->cache.contains(accountId);
}
bool PlayerSaveUtility::IsDirty(int accountId) {
  State* s = St();
  return s && s->dirty.contains(accountId);
}
bool PlayerSaveUtility::IsQueued(int accountId) {
  State* s = St();
  return s && s->flushQueued.contains(accountId);
}
size_t PlayerSaveUtility::QueuedCount() {
  State* s = St();
  return s ? s->flushQueue.size() : 0;
}

// --- pump ---

void PlayerSaveUtility::FlushPump::LateUpdate() {
  PumpFlushes(false);
  if (State* s = St()) {
    // Comes before InstallLoads, so that a finished read nobody waits for any more is thrown away
    // instead of being kept in memory.
    DropUnaskedLoads(*s);
    InstallLoads(*s);
  }
}

void PlayerSaveUtility::FlushPump::OnApplicationQuit() {
  // Hands over each dirty account that isn't locked before shutdown begins; once IsShuttingDown
  // reports it, Flush no longer relies on the pump.
  PumpFlushes(true);
  AtomicFileUtility::BeginShutdown();
}

void PlayerSaveUtility::FlushPump::OnDestroy() {
  // Only the registered pump clears the handle; once it is cleared, EnsurePump can create another.
  if (State* s = St(); s && s->pump.Get() == this) s->pump.Reset();
}

}  // namespace tdw
