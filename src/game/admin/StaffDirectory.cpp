/*
 * Keeps what the server knows about its staff and answers role questions from two text files in
 * the persistent data folder. Staff queries go through StaffList, which stats the file each time
 * and keeps the parsed entries while its time and size stay the same; Lists puts an index by
 * account id on top, and Upsert rewrites the file and makes the next query read again. A changed
 * list is announced through StaffQuery::NotifyChanged. The routines DropAfter and
 * DeniedSummaryAfter finish later and write through pointers into this object, so the directory
 * has to outlive them.
 */
#include "game/admin/StaffDirectory.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <exception>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/World.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/ServerAuditLog.h"
#include "game/common/StaffQuery.h"
#include "net/NetworkConnection.h"
#include "net/NetworkServer.h"
#include "util/Text.h"

namespace tdw {

using engine::Log;

namespace {

// Accepts a whole integer with blanks around it and nothing else: " 12 " gives 12, while "12x"
// fails because parsing stops before the end. A value too large for an int fails too. Use `out`
// only after a true return, since "12x" has already stored 12 in it.
bool ParseInt(std::string_view raw, int& out) {
  const std::string trimmed = util::Trim(raw);
  std::string_view text = trimmed;
  if (text.empty()) return false;
  // std::from_chars takes a minus sign but no plus, so the plus is dropped by hand. A lone "+"
  // leaves nothing to parse and fails.
  if (text.front() == '+') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}

// The returned views point into `text`, which must outlive them. A final line break adds no empty
// line: "a\r\nb\n" gives "a" and "b", and empty text gives no lines at all.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

// Keeps empty fields and returns at least one: "7||2" gives three fields with an empty middle one,
// and an empty line gives one empty field. Callers rely on this when they count fields.
std::vector<std::string_view> SplitBars(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const size_t bar = line.find('|');
    fields.push_back(line.substr(0, bar));
    if (bar == std::string_view::npos) break;
    line.remove_prefix(bar + 1);
  }
  return fields;
}

bool ReadText(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  // An empty file counts as read: inserting nothing sets the fail state on `ss`, not on `in`, and
  // only a real read error on `in` is a failure. `out` is written on success alone.
  if (in.bad()) return false;
  out = ss.str();
  return true;
}

// Carries the connection's id instead of a pointer, because the connection may be gone by the time
// the wait ends; it is looked up afresh then. The id leaves the set in either case, so it does not
// stay refused after the drop.
engine::Routine DropAfter(engine::World* world, int connectionId, double seconds, std::unordered_set<int>* leaving) {
  auto wait = engine::WaitSeconds(seconds);
  co_await wait;
  leaving->erase(connectionId);
  if (auto* conn = net::NetworkServer::For(*world).FindConnection(connectionId)) conn->Disconnect();
}

engine::Routine DeniedSummaryAfter(double seconds, int written, int* suppressed, int accountId, std::string name) {
  auto wait = engine::WaitSeconds(seconds);
  co_await wait;
  // The count is taken and cleared before the entry is written. AdmitDeniedEntry starts a new
  // summary only when it finds 0 here, so without the reset later refusals would be counted and
  // never reported.
  const int count = *suppressed;
  *suppressed = 0;
  if (count < 1) co_return;
  ServerAuditLog::Log("security.staff_denied", AuditSeverity::Alert, accountId, std::string_view(name),
                      std::string_view(fmt::format("YETKİSİZ yetkili komutu denemesi: bir dakikada {} deneme daha "
                                                   "(ilk {} ayrı kayıtta)",
                                                   count, written)),
                      "system", std::string_view(fmt::format("{{\"suppressed\":{}}}", count)));
}

}  // namespace

StaffDirectory& StaffDirectory::For(engine::World& world) { return world.Service<StaffDirectory>(); }

std::filesystem::path StaffDirectory::PathOf(engine::World& world, const char* file) const {
  return world.persistentDataPath() / file;
}

// --- default admins ---

std::vector<int> StaffDirectory::ParseDefaultAdminIds(std::string_view text) {
  std::vector<int> ids;
  for (std::string_view line : SplitLines(text)) {
    int id = 0;
    if (ParseInt(line, id) && id > 0) ids.push_back(id);
  }
  return ids;
}

bool StaffDirectory::IsListedDefaultAdmin(engine::World& world, int accountId) {
  if (accountId < 1) return false;
  if (!defaultAdminsRead_) {
    // Read once for the life of the server; the operator restarts it after a change.
    defaultAdminsRead_ = true;
    // The read flag is already set at this point, so a file that could not be read leaves an empty
    // list and is not tried again. A missing file is a normal state and gives no warning.
    const std::filesystem::path path = PathOf(world, DefaultAdminsFile);
    std::error_code ec;
    std::string text;
    if (std::filesystem::exists(path, ec) && !ReadText(path, text))
      Log::Warning("[StaffDirectory] {} okunamadı; varsayılan admin yok.", path.string());
    defaultAdmins_ = ParseDefaultAdminIds(text);
  }
  for (int id : defaultAdmins_)
    if (id == accountId) return true;
  return false;
}

// --- staff list ---

std::string StaffDirectory::CleanName(std::string_view name) {
  // A bar or line break inside a name would add fields or lines to the staff file, so each becomes
  // a space: "Ann|2" is stored as "Ann 2".
  std::string out(name);
  for (char& c : out)
    if (c == '|' || c == '\r' || c == '\n') c = ' ';
  return std::string(util::Trim(out));
}

// Fields after the third are ignored, and an account listed twice yields two entries; Lists
// combines them.
std::vector<StaffDirectory::Entry> StaffDirectory::ParseStaffList(std::string_view text) {
  std::vector<Entry> entries;
  for (std::string_view line : SplitLines(text)) {
    const auto fields = SplitBars(line);
    if (fields.size() < 3) continue;
    Entry e;
    if (!ParseInt(fields[0], e.accountId) || !ParseInt(fields[2], e.role)) continue;
    e.name = std::string(fields[1]);
    entries.push_back(std::move(e));
  }
  return entries;
}

const std::vector<StaffDirectory::Entry>& StaffDirectory::StaffList(engine::World& world) {
  const std::filesystem::path path = PathOf(world, StaffListFile);
  // One stat a query: the rankings ask for every row of a table.
  struct ::stat st {};
  const bool found = ::stat(path.c_str(), &st) == 0;
  const bool exists = found && S_ISREG(st.st_mode);
  std::error_code ec;
  // A missing file is an ordinary answer, but any other stat error sets `ec`, which keeps this
  // result from being cached and makes the next query look again.
  if (!found && errno != ENOENT) ec = std::error_code(errno, std::generic_category());
  const int64_t time = exists ? static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec : 0;
  const std::uintmax_t size = exists ? static_cast<std::uintmax_t>(st.st_size) : 0;
  // A change still on its way to the disk is the list; the file is looked at again once it lands.
  if (std::string pending; AtomicFileUtility::TryGetPending(path.string(), pending)) {
    const std::vector<Entry> parsed = ParseStaffList(pending);
    // The pending text is parsed on each query until it lands, so the comparison keeps the index
    // and the rankings from being refreshed when nothing differs.
    if (parsed != staffList_) {
      staffList_ = parsed;
      listedFresh_ = false;
      StaffQuery::NotifyChanged(world);
    }
    staffListKnown_ = false;
    return staffList_;
  }
  // A hand edit changes the file's time or size: read again only then.
  if (staffListKnown_ && !ec && exists == staffListExisted_ && time == staffListTime_ && size == staffListSize_)
    return staffList_;
  const std::vector<Entry> before = std::move(staffList_);
  staffList_.clear();
  staffListKnown_ = false;
  listedFresh_ = false;
  // A hand edit: answers the rankings kept are asked again.
  struct NotifyWhenChanged {
    engine::World& world;
    const std::vector<Entry>& before;
    const std::vector<Entry>& after;
    // Runs at whichever return below is taken, once staffList_ has its final content. `before` is
    // declared earlier than `notify`, so it is still alive here.
    ~NotifyWhenChanged() {
      if (before != after) StaffQuery::NotifyChanged(world);
    }
  } notify{world, before, staffList_};
  if (!exists) {
    // A write that has not landed, or only the backup of the last one.
    if (auto readPath = AtomicFileUtility::ResolveReadPath(path.string())) {
      std::string text;
      if (ReadText(*readPath, text)) staffList_ = ParseStaffList(text);
      return staffList_;
    }
  } else {
    std::string text;
    if (!ReadText(path, text)) {
      Log::Error("[StaffDirectory] {} okunamadı; yetkili listesi boş sayıldı.", path.string());
      return staffList_;
    }
    staffList_ = ParseStaffList(text);
  }
  // The time and size kept are those from before the read. If the file is edited between the stat
  // and the read, the next stat differs and the list is read again.
  if (!ec) {
    staffListKnown_ = true;
    staffListExisted_ = exists;
    staffListTime_ = time;
    staffListSize_ = size;
  }
  return staffList_;
}

// StaffList has to be called first, because it clears listedFresh_ when the list changes. The bits
// of duplicate lines are joined: role 1 gives 1, role 2 gives 1|2 = 3, and a role of 0 or below
// gives 0. A role above 2 counts as staff but not as admin.
bool StaffDirectory::Lists(engine::World& world, int accountId, bool adminOnly) {
  const std::vector<Entry>& list = StaffList(world);
  if (!listedFresh_) {
    listedById_.clear();
    for (const Entry& e : list) listedById_[e.accountId] |= (e.role > 0 ? 1 : 0) | (e.role == 2 ? 2 : 0);
    listedFresh_ = true;
  }
  auto it = listedById_.find(accountId);
  return it != listedById_.end() && (it->second & (adminOnly ? 2 : 1)) != 0;
}

// Carries the other lines over as text and puts the account's line at the end. With "5|Ann|1" and
// "7|Bo|2" stored, a blank name and role 2 for account 5 give "7|Bo|2", then "5|Ann|2". Lines with
// fewer than three fields are not carried over.
bool StaffDirectory::Upsert(engine::World& world, int accountId, std::string_view name, int role) {
  const std::filesystem::path path = PathOf(world, StaffListFile);
  std::vector<std::string> lines;
  std::string storedName;
  std::string text;
  {
    // A line written a moment ago may still be on its way to the disk: it is read as it will land.
    try {
      text = AtomicFileUtility::ReadLatest(path.string()).value_or("");
    } catch (const std::exception&) {
      // Rewriting from nothing would drop every other staff line.
      Log::Error("[StaffDirectory] {} okunamadı; hesap {} için satır yazılmadı.", path.string(), accountId);
      return false;
    }
    for (std::string_view line : SplitLines(text)) {
      const auto fields = SplitBars(line);
      if (fields.size() < 3) continue;
      int id = 0;
      if (ParseInt(fields[0], id) && id == accountId) {
        storedName = std::string(fields[1]);
        // The search goes on after a match, so duplicate lines of the account are all removed and
        // the name of the last one is kept.
        continue;
      }
      lines.emplace_back(line);
    }
  }
  const std::string shown = CleanName(util::IsNullOrWhiteSpace(name) ? std::string_view(storedName) : name);
  if (role != 0) lines.push_back(fmt::format("{}|{}|{}", accountId, shown, role));
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  // A staff member's every login refreshes its line: a file that would not change is left alone.
  if (out == text) return true;
  try {
    AtomicFileUtility::WriteAtomic(path.string(), out);
  } catch (const std::exception& e) {
    Log::Error("[StaffDirectory] {} yazılamadı (hesap {}, rol {}): {}", path.string(), accountId, role, e.what());
    return false;
  }
  staffListKnown_ = false;  // the next query reads what was written
  // Answers the rankings kept are asked again.
  StaffQuery::NotifyChanged(world);
  return true;
}

// --- staff online ---

void StaffDirectory::SetStaffOnline(AdminSystem* admin, bool staff) {
  // The set holds plain pointers it does not own, so an AdminSystem must be taken out before it is
  // destroyed.
  if (staff) staffOnline_.insert(admin);
  else staffOnline_.erase(admin);
}

// --- connections being dropped ---

void StaffDirectory::DisconnectAfterDelay(engine::World& world, net::NetworkConnection* conn, double seconds) {
  if (!conn) return;
  const int id = conn->connectionId();
  // A second call for the same id changes nothing, even with a shorter delay: the first routine
  // keeps its time.
  if (!leaving_.insert(id).second) return;  // already on its way out
  world.StartRoutine(DropAfter(&world, id, seconds, &leaving_));
}

// --- refused staff commands ---

bool StaffDirectory::AdmitDeniedEntry(engine::World& world, int connectionId, int accountId, std::string_view name) {
  const double now = world.time().time;
  // `w` and the address of its counter stay valid while other connections are added, because an
  // unordered_map does not move its elements when it grows.
  auto [it, fresh] = denied_.try_emplace(connectionId);
  DeniedWindow& w = it->second;
  // The minute starts at a connection's first refusal and does not slide. After a start at 100 s,
  // a refusal at 159 s still belongs to it and one at 160 s opens a new one.
  if (fresh || now - w.start >= DeniedWindowSeconds) {
    w.start = now;
    w.written = 0;
    // A summary still waiting for its minute keeps its own count.
  }
  if (w.written < DeniedEntriesPerMinute) {
    ++w.written;
    return true;
  }
  // Only the step from 0 to 1 starts a routine; later refusals just raise the count it will read.
  // If the window began at 100 s and the eleventh refusal comes at 120 s, the summary waits 100 +
  // 60 - 120 = 40 s. The name is copied because the routine outlives the caller's view.
  if (w.suppressed++ == 0)
    world.StartRoutine(DeniedSummaryAfter(std::max(0.0, w.start + DeniedWindowSeconds - now), w.written,
                                          &w.suppressed, accountId, std::string(name)));
  return false;
}

}  // namespace tdw
