/*
 * Keeps timed chat mutes by client address in a map that mirrors a text file. The static functions
 * find the current world's table and forward to it. There each operation takes the lock, loads the
 * file if that has not been tried yet, works on the map and saves the whole of it when something
 * changed. The methods ending in Locked expect the lock to be held already.
 */
#include "game/chat/ChatIpMute.h"

#include <algorithm>
#include <exception>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/common/AtomicFileUtility.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {
namespace {
constexpr std::string_view kBom = "\xEF\xBB\xBF";
}

// A tab or line break inside a reason or name would split the row when it is read back, so Mute
// passes both texts through here.
std::string ChatIpMute::Clean(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return out;
}

ChatIpMute::Table& ChatIpMute::For(engine::World& world) {
  Table& t = world.Service<Table>();
  if (!t.world) {
    t.world = &world;
    t.filePath = world.persistentDataPath() / kFileName;
  }
  return t;
}

int64_t ChatIpMute::Table::Now() const {
  return world ? world->utc().UnixSeconds() : 0;
}

void ChatIpMute::Table::LoadLocked() {
  if (loaded_) return;
  // Set before reading, so a missing or unreadable file is tried once and the table then starts
  // empty.
  loaded_ = true;
  entries_.clear();
  const std::optional<std::string> path = AtomicFileUtility::ResolveReadPath(filePath.string());
  if (!path) return;
  const std::optional<std::string> text = engine::ReadFileText(*path);
  if (!text) {
    engine::Log::Warning("[ChatIpMute] okunamadı: {} açılamadı", *path);
    return;
  }
  std::string_view all = *text;
  if (all.starts_with(kBom)) all.remove_prefix(kBom.size());
  const int64_t now = Now();
  for (std::string line : util::Split(all, '\n')) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> f = util::Split(line, '\t');
    // The first five fields are required; the sixth, the alternates, may be absent. Short rows and
    // rows whose end is unreadable or past are skipped.
    if (f.size() < 5) continue;
    const std::optional<int64_t> until = util::ParseLong(f[1]);
    if (!until || *until <= now) continue;
    Entry e;
    e.ip = f[0];
    e.until = *until;
    e.sourceAccount = util::ParseInt(f[2]).value_or(0);
    e.reason = f[3];
    e.by = f[4];
    if (f.size() > 5)
      for (const std::string& part : util::Split(f[5], ','))
        if (auto id = util::ParseInt(part); id && *id > 0) e.alts.push_back(*id);
    // If an address occurs twice, the later row wins.
    entries_[e.ip] = std::move(e);
  }
}

void ChatIpMute::Table::SaveLocked() {
  const int64_t now = Now();
  std::string text(kBom);
  for (const auto& [ip, e] : entries_) {
    // Ended mutes are left out of the file but stay in the map until IsMuted meets them or the
    // process ends.
    if (e.until <= now) continue;
    text += e.ip;
    text += '\t';
    text += util::ToText(e.until);
    text += '\t';
    text += util::ToText(e.sourceAccount);
    text += '\t';
    text += e.reason;
    text += '\t';
    text += e.by;
    text += '\t';
    for (size_t i = 0; i < e.alts.size(); ++i) {
      if (i) text += ',';
      text += util::ToText(e.alts[i]);
    }
    text += '\n';
  }
  try {
    AtomicFileUtility::WriteAtomicAsync(filePath.string(), text);
  } catch (const std::exception& ex) {
    // A failed write is only logged. The map keeps the change, and the next save writes it again
    // with the rest.
    engine::Log::Warning("[ChatIpMute] yazılamadı: {}", ex.what());
  }
}

void ChatIpMute::Table::Mute(std::string_view ip, int64_t until, int32_t sourceAccount, std::string_view reason,
                             std::string_view by) {
  if (ip.empty() || until <= Now()) return;
  std::lock_guard lock(gate_);
  LoadLocked();
  auto it = entries_.find(ip);
  // A mute can be lengthened but not shortened: with an end of 2000 stored, a new end of 1500 or
  // 2000 changes nothing. A longer one replaces the entry, whose alternates then start empty.
  if (it != entries_.end() && it->second.until >= until) return;
  Entry e;
  e.ip = std::string(ip);
  e.until = until;
  e.sourceAccount = sourceAccount;
  e.reason = Clean(reason);
  e.by = Clean(by);
  entries_[e.ip] = std::move(e);
  SaveLocked();
}

std::optional<ChatIpMute::Entry> ChatIpMute::Table::IsMuted(std::string_view ip) {
  if (ip.empty()) return std::nullopt;
  std::lock_guard lock(gate_);
  LoadLocked();
  auto it = entries_.find(ip);
  if (it == entries_.end()) return std::nullopt;
  // A mute whose end equals the current second is already over. The entry is returned as a copy,
  // so the caller can use it after the lock is released.
  if (it->second.until > Now()) return it->second;
  entries_.erase(it);
  SaveLocked();
  return std::nullopt;
}

void ChatIpMute::Table::AddAlt(std::string_view ip, int32_t accountId) {
  if (accountId <= 0 || ip.empty()) return;
  std::lock_guard lock(gate_);
  LoadLocked();
  auto it = entries_.find(ip);
  if (it == entries_.end()) return;
  Entry& e = it->second;
  if (e.sourceAccount == accountId || std::find(e.alts.begin(), e.alts.end(), accountId) != e.alts.end()) return;
  e.alts.push_back(accountId);
  SaveLocked();
}

std::vector<int32_t> ChatIpMute::Table::UnmuteBySource(int32_t accountId) {
  std::vector<int32_t> alts;
  if (accountId <= 0) return alts;
  std::lock_guard lock(gate_);
  LoadLocked();
  bool removed = false;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.sourceAccount != accountId) {
      ++it;
      continue;
    }
    alts.insert(alts.end(), it->second.alts.begin(), it->second.alts.end());
    // erase returns the next valid iterator, so the loop must not advance it again. The alternates
    // are copied out first, because they go with the entry.
    it = entries_.erase(it);
    removed = true;
  }
  if (removed) SaveLocked();
  return alts;
}

void ChatIpMute::Mute(std::string_view ip, int64_t until, int32_t sourceAccount, std::string_view reason,
                      std::string_view by) {
  if (auto* w = engine::World::Current()) For(*w).Mute(ip, until, sourceAccount, reason, by);
}

std::optional<ChatIpMute::Entry> ChatIpMute::IsMuted(std::string_view ip) {
  auto* w = engine::World::Current();
  return w ? For(*w).IsMuted(ip) : std::nullopt;
}

void ChatIpMute::AddAlt(std::string_view ip, int32_t accountId) {
  if (auto* w = engine::World::Current()) For(*w).AddAlt(ip, accountId);
}

std::vector<int32_t> ChatIpMute::UnmuteBySource(int32_t accountId) {
  auto* w = engine::World::Current();
  return w ? For(*w).UnmuteBySource(accountId) : std::vector<int32_t>{};
}

}  // namespace tdw
