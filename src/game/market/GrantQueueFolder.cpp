/*
 * Handles the disk side of the grant queues: it resolves and vets a folder, lists its files, takes
 * their names apart and remembers which grants were applied. The resolved root and the ledger
 * state are services of the current world, so each world has its own and code running without a
 * world gets fallbacks. A caller resolves a folder, passes it through EnsureUsable and only then
 * lists it. The ledger loads on first use, grows in memory through Add and goes to the save writer
 * in Commit, which does nothing when no entry is new.
 */
#include "game/market/GrantQueueFolder.h"

#include <sys/stat.h>

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <sstream>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/ServerAuditLog.h"
#include "util/Text.h"

namespace tdw {
namespace fs = std::filesystem;
namespace {

// The application data folder, read once per world.
struct GrantQueueRoot {
  bool cached = false;
  std::string root;
};

GrantQueueRoot* Root() {
  auto* w = engine::World::Current();
  return w ? &w->Service<GrantQueueRoot>() : nullptr;
}

double RealNow() {
  auto* w = engine::World::Current();
  return w ? w->time().realtimeSinceStartup() : 0;
}

}  // namespace

// `cached` is set before the read, so a path that throws is not tried again; the root then stays
// empty and Resolve falls back to the working directory.
void GrantQueueFolder::EnsureRootCached() {
  auto* r = Root();
  if (!r || r->cached) return;
  r->cached = true;
  try {
    r->root = engine::World::Current()->persistentDataPath().string();
  } catch (...) {
    r->root.clear();
  }
}

std::string GrantQueueFolder::Resolve(std::string_view configured, std::string_view defaultLeafName) {
  if (!util::IsNullOrWhiteSpace(configured)) return util::Trim(configured);
  EnsureRootCached();
  auto* r = Root();
  if (r && !r->root.empty()) return (fs::path(r->root) / std::string(defaultLeafName)).string();
  std::error_code ec;
  return (fs::current_path(ec) / std::string(defaultLeafName)).string();
}

// Looks at the entry itself through symlink_status, because a plain status call would follow a
// link and report its target. Write permission for the group is accepted; only the bit for other
// users is refused.
std::string GrantQueueFolder::UnsafeReason(const fs::path& folder) {
  std::error_code ec;
  const auto link = fs::symlink_status(folder, ec);
  if (ec) return ec.message();
  if (fs::is_symlink(link)) return "klasör bir sembolik bağlantı; güvenlik için okunmuyor";
  if (!fs::is_directory(link)) return "bir klasör değil";
  if ((link.permissions() & fs::perms::others_write) != fs::perms::none)
    return "klasöre başka kullanıcılar da yazabiliyor; güvenlik için okunmuyor";
  return {};
}

bool GrantQueueFolder::EnsureUsable(std::string_view label, const std::string& folder, double& nextWarnTime,
                                    bool configuredByHand) {
  std::error_code ec;
  const fs::path path(folder);
  // A dangling link counts as existing here, so no folder is created through it and UnsafeReason
  // gets to refuse it.
  if (!fs::exists(fs::symlink_status(path, ec))) {
    fs::create_directories(path, ec);
    // Set explicitly because the process umask narrows the mode a new directory gets. A folder
    // that already exists keeps its mode and is only checked.
    if (!ec) fs::permissions(path, fs::perms::owner_all | fs::perms::group_all, fs::perm_options::replace, ec);
    if (ec) {
      Warn(label, folder, configuredByHand, ec.message(), nextWarnTime);
      return false;
    }
  }
  if (std::string why = UnsafeReason(path); !why.empty()) {
    Warn(label, folder, configuredByHand, why, nextWarnTime);
    return false;
  }
  return true;
}

// The caller owns `nextWarnTime`, so each caller is throttled separately. A warning at second 10
// moves it to 310, and calls before that return without logging or moving it further.
void GrantQueueFolder::Warn(std::string_view label, const std::string& folder, bool configuredByHand,
                            std::string_view error, double& nextWarnTime) {
  const double now = RealNow();
  if (now < nextWarnTime) return;
  nextWarnTime = now + WarnIntervalSeconds;
  engine::Log::Error(
      "[{}] Kuyruk klasörü KULLANILAMIYOR: {} — {}. {}", label, folder, error,
      configuredByHand
          ? "Bu yol sahnede ELLE girilmiş. Site bu klasöre yazıyorsa, ödeme yapan oyuncular satın aldıklarını ALMIYOR "
            "demektir. Yolu sunucudaki gerçek klasörle eşleştir ya da alanı boşaltıp varsayılanı kullan."
          : "Varsayılan klasör oluşturulamadı — sunucu hesabının bu dizine yazma izni yok.");
  try {
    const std::string data = fmt::format(R"({{"queue":{},"folder":{},"configuredByHand":{}}})",
                                         ServerAuditLog::JsonString(label), ServerAuditLog::JsonString(folder),
                                         configuredByHand ? "true" : "false");
    ServerAuditLog::Signal("queue.unavailable", 0, std::string_view{},
                           fmt::format("{} kuyruk klasörü okunamıyor: {} — satın alımlar teslim EDİLMİYOR.", label, folder),
                           AuditSeverity::Alert, data);
  } catch (...) {
    // The log line above is the trace that must not be lost; the audit is best effort.
  }
}

// `error` is left untouched on success, so callers pass in an empty string and test it afterwards.
std::vector<fs::path> GrantQueueFolder::ListGrantFiles(const std::string& folder, std::string_view extension,
                                                       std::string& error) {
  std::vector<fs::path> out;
  std::error_code ec;
  fs::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The name must be longer than the extension: a file called just ".coin" is skipped. The match
    // is on the very end, so "a.coin.taken" or "a.coin.error" is not listed for ".coin".
    if (name.size() <= extension.size() ||
        name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
      continue;
    // Regular files only: a link or a folder named like a purchase is never applied.
    std::error_code st;
    // A separate error code, so one file that vanishes during the listing is skipped without
    // ending the loop.
    if (fs::is_regular_file(it->symlink_status(st)) && !st) out.push_back(it->path());
  }
  if (ec) {
    // A listing that breaks off halfway is dropped whole, so callers never work on a partial one.
    error = ec.message();
    out.clear();
  }
  return out;
}

std::vector<std::string> GrantQueueFolder::SplitName(const fs::path& file, std::string_view separator) {
  return util::Split(file.stem().string(), separator);
}

// The whole text has to be a number in range: " 12 " gives 12, while "12x" and "2147483648" give
// nothing.
std::optional<int32_t> GrantQueueFolder::ParseInt(std::string_view text) {
  std::string_view t = util::TrimAsciiBlanks(text);
  // from_chars accepts a minus sign but no plus, so the plus is removed first.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return std::nullopt;
  int32_t v = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc{} || ptr != t.data() + t.size()) return std::nullopt;
  return v;
}

// Joining restores separators that belong to the unique part: "7__p__a__b.coin" splits at "__"
// into 7, p, a, b, and with `first` 2 the result is "a__b".
std::string GrantQueueFolder::UniquePart(const std::vector<std::string>& parts, size_t first,
                                         std::string_view separator) {
  if (parts.size() <= first) return {};
  std::vector<std::string> rest(parts.begin() + static_cast<std::ptrdiff_t>(first), parts.end());
  return util::Trim(util::Join(rest, separator));
}

// The added ending takes the file out of later listings. If the rename fails the file stays in the
// queue and the next scan meets it again.
void GrantQueueFolder::MoveToError(const fs::path& file) {
  std::error_code ec;
  fs::path target = file;
  target += ".error";
  fs::remove(target, ec);
  fs::rename(file, target, ec);
}

// ---- ledger ----

fs::path GrantLedger::Path() {
  auto* w = engine::World::Current();
  return (w ? w->persistentDataPath() : fs::path()) / FileName;
}

// Needs a current world, which Contains and Add check before calling. The file is read once per
// world; afterwards the state in memory is the one consulted.
GrantLedger::State& GrantLedger::Loaded() {
  State& s = engine::World::Current()->Service<State>();
  if (s.loaded) return s;
  s.loaded = true;
  std::string text;
  const std::string path = Path().string();
  // Text still waiting in the save writer is newer than the file on disk, so it is asked for
  // first.
  if (!AtomicFileUtility::TryGetPending(path, text)) {
    if (auto read = AtomicFileUtility::ResolveReadPath(path))
      if (auto t = engine::ReadFileText(*read)) text = std::move(*t);
  }
  // 90 days are 7,776,000 seconds: with the clock at 1,800,000,000, lines stamped before
  // 1,792,224,000 are dropped.
  const int64_t cutoff = engine::World::Current()->utc().UnixSeconds() - KeepSeconds;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    int64_t at = 0;
    auto [p, ec] = std::from_chars(line.data(), line.data() + tab, at);
    if (ec != std::errc{} || at < cutoff) continue;
    // The first line of a key wins, and `text` is rebuilt from the kept lines alone, so the next
    // write also shrinks the file.
    if (s.applied.emplace(line.substr(tab + 1), at).second) s.text += line + "\n";
  }
  return s;
}

bool GrantLedger::Contains(std::string_view queue, std::string_view fileName) {
  if (!engine::World::Current()) return false;
  return Loaded().applied.contains(fmt::format("{}/{}", queue, fileName));
}

void GrantLedger::Add(std::string_view queue, std::string_view fileName) {
  if (!engine::World::Current()) return;
  State& s = Loaded();
  const int64_t now = engine::World::Current()->utc().UnixSeconds();
  std::string key = fmt::format("{}/{}", queue, fileName);
  // The line is appended before the key is moved into the map, which leaves `key` unusable.
  s.text += fmt::format("{}\t{}\n", now, key);
  s.applied[std::move(key)] = now;
  s.dirty = true;
}

void GrantLedger::Commit() {
  auto* w = engine::World::Current();
  // FindService does not create the state, so a commit without any earlier ledger use costs
  // nothing.
  auto* s = w ? w->FindService<State>() : nullptr;
  if (!s || !s->dirty) return;
  s->dirty = false;
  Write(*s);
}

void GrantLedger::Write(State& s) {
  // Entries past 90 days were left out when the ledger was read; a long-running server keeps
  // what it added until its next start. Through the save writer, like the account file the
  // grant itself went to.
  AtomicFileUtility::WriteAtomicAsync(Path().string(), s.text);
}

}  // namespace tdw
