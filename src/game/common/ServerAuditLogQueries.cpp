// Queries of the audit log: the live ring for the console, filtered searches and the
// economy summary over the daily files, and kill counts for seeding a ranking.
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <limits>

#include <fmt/format.h>

#include "engine/World.h"
#include "game/common/ServerAuditLog.h"
#include "util/Text.h"

namespace tdw {

namespace fs = std::filesystem;

namespace {

using SteadyClock = std::chrono::steady_clock;

bool ContainsIgnoreCase(std::string_view hay, std::string_view needle) {
  return util::ContainsOrdinalIgnoreCase(hay, needle);
}

// Uses the steady clock, so setting the system time during a scan cannot stretch or cut short its
// time limit.
int64_t ElapsedMs(SteadyClock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count();
}

// Tolerant reader of the log's own JSON objects.
class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}
  // Index of the next unread character, public because TryParseLine steps over braces, colons and
  // commas itself and marks where a value starts. Peek reads there without a bounds check, so ask
  // End first.
  size_t pos = 0;
  bool End() const { return pos >= s_.size(); }
  char Peek() const { return s_[pos]; }
  void SkipWs() {
    while (pos < s_.size() && (s_[pos] == ' ' || s_[pos] == '\t' || s_[pos] == '\r' || s_[pos] == '\n')) ++pos;
  }
  // Expects pos on the opening quote and leaves it just past the closing one, with the unescaped
  // text in out. An unknown escape or a text without closing quote gives false with part of the
  // text in out, so callers give up on the object.
  bool ReadString(std::string& out) {
    if (End() || Peek() != '"') return false;
    ++pos;
    out.clear();
    while (pos < s_.size()) {
      char c = s_[pos++];
      if (c == '"') return true;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (pos >= s_.size()) return false;
      char e = s_[pos++];
      switch (e) {
        case '"': out.push_back('"'); break;
        case '/': out.push_back('/'); break;
        case '\\': out.push_back('\\'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
          uint32_t cp = 0;
          if (!Hex4(cp)) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF && pos + 1 < s_.size() && s_[pos] == '\\' && s_[pos + 1] == 'u') {
            size_t save = pos;
            pos += 2;
            uint32_t lo = 0;
            if (Hex4(lo) && lo >= 0xDC00 && lo <= 0xDFFF) cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
            else pos = save;
          }
          // A half left without its partner has no valid UTF-8 form, so the replacement character
          // stands in and the rest of the text is still read.
          if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
          util::AppendUtf8(out, static_cast<char32_t>(cp));
          break;
        }
        default: return false;
      }
    }
    return false;
  }
  bool ReadStringOrNull(std::optional<std::string>& out) {
    // At the end of the text substr gives an empty view rather than throwing, so a cut line falls
    // through to ReadString and fails there.
    if (s_.substr(pos, 4) == "null") {
      pos += 4;
      out.reset();
      return true;
    }
    std::string v;
    if (!ReadString(v)) return false;
    out = std::move(v);
    return true;
  }
  // Reads an optional minus and digits. A number too large for 64 bits gives 0 with its digits
  // consumed, so parsing goes on; a value that is no number gives 0 without moving, and the
  // caller's check for a comma or brace then rejects the line. A fraction such as 12.5 stops at
  // the dot and is rejected the same way.
  int64_t ReadLong() {
    size_t start = pos;
    if (pos < s_.size() && s_[pos] == '-') ++pos;
    while (pos < s_.size() && s_[pos] >= '0' && s_[pos] <= '9') ++pos;
    int64_t v = 0;
    auto r = std::from_chars(s_.data() + start, s_.data() + pos, v);
    return r.ec == std::errc() ? v : 0;
  }
  bool SkipValue() {
    if (End()) return false;
    char c = Peek();
    if (c == '"') {
      std::string tmp;
      return ReadString(tmp);
    }
    if (c == '{' || c == '[') {
      // Braces and brackets share one depth count. Strings are read whole, so a bracket inside a
      // text does not count: in {"a":"}","b":[1]} the depth goes 1, 2, 1, 0 and the value ends at
      // the last brace.
      int depth = 0;
      while (pos < s_.size()) {
        char d = s_[pos];
        if (d == '"') {
          std::string tmp;
          if (!ReadString(tmp)) return false;
          continue;
        }
        ++pos;
        if (d == '{' || d == '[') ++depth;
        else if ((d == '}' || d == ']') && --depth == 0) return true;
      }
      return false;
    }
    // A number, true, false or null runs up to the next separator. An empty run means that no
    // value was there.
    size_t start = pos;
    while (pos < s_.size() && s_[pos] != ',' && s_[pos] != '}' && s_[pos] != ']' && s_[pos] != ' ') ++pos;
    return pos > start;
  }
  // Where the value of a top-level key starts, or npos.
  size_t FindKey(std::string_view key) {
    // Starts from the beginning on each call, so keys can be looked up in any order. Nested values
    // are skipped whole, which keeps a key of the same name inside them from matching.
    pos = 0;
    SkipWs();
    if (End() || Peek() != '{') return std::string_view::npos;
    ++pos;
    std::string k;
    while (true) {
      SkipWs();
      if (End() || Peek() == '}') return std::string_view::npos;
      if (!ReadString(k)) return std::string_view::npos;
      SkipWs();
      if (End() || Peek() != ':') return std::string_view::npos;
      ++pos;
      SkipWs();
      // pos is left on the value's first character; both Extract functions go on reading from
      // there. With a repeated key the first one wins.
      if (k == key) return pos;
      if (!SkipValue()) return std::string_view::npos;
      SkipWs();
      if (!End() && Peek() == ',') {
        ++pos;
        continue;
      }
      return std::string_view::npos;
    }
  }
  std::string_view Slice(size_t from, size_t to) const { return s_.substr(from, to - from); }

 private:
  // Reads four hex digits of either case, highest first: 00e9 gives 0xE9. On a wrong digit pos
  // stays behind it, so a caller that wants to go on must restore pos.
  bool Hex4(uint32_t& out) {
    if (pos + 4 > s_.size()) return false;
    out = 0;
    for (int i = 0; i < 4; ++i) {
      char h = s_[pos++];
      out <<= 4;
      if (h >= '0' && h <= '9') out |= static_cast<uint32_t>(h - '0');
      else if (h >= 'a' && h <= 'f') out |= static_cast<uint32_t>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') out |= static_cast<uint32_t>(h - 'A' + 10);
      else return false;
    }
    return true;
  }
  std::string_view s_;
};

// Unset when the data is no object, the key is absent or its value is not a string.
std::optional<std::string> ExtractDataString(std::string_view data, std::string_view key) {
  Reader r(data);
  if (r.FindKey(key) == std::string_view::npos) return std::nullopt;
  std::string v;
  if (!r.ReadString(v)) return std::nullopt;
  return v;
}

// Returns the value as written, with the quotes of a string still on it. The view points into data
// and must not outlive it.
std::optional<std::string_view> ExtractDataRaw(std::string_view data, std::string_view key) {
  Reader r(data);
  size_t start = r.FindKey(key);
  if (start == std::string_view::npos) return std::nullopt;
  if (!r.SkipValue()) return std::nullopt;
  return r.Slice(start, r.pos);
}

// The position here is the index into the spent, earned, faucets and sinks arrays, and
// EconomySummaryJson uses 2 (coin) and 4 (bp) directly. A changed order or length must be carried
// through to those places.
constexpr const char* kCurrencies[5] = {"gold", "pearl", "coin", "mojo", "bp"};

int ClampLimit(int limit, int max) { return std::clamp(limit, 1, max); }

// Sorted (source, amount) pairs, largest amount first.
std::vector<std::pair<std::string, int64_t>> TopOf(const std::map<std::string, int64_t>& m, size_t n) {
  std::vector<std::pair<std::string, int64_t>> v(m.begin(), m.end());
  // The map hands its sources over in name order and the sort is stable, so equal amounts stay in
  // name order and the output does not vary between calls.
  std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  if (v.size() > n) v.resize(n);
  return v;
}

void AppendSources(std::string& out, const std::vector<std::pair<std::string, int64_t>>& v) {
  out += '[';
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) out += ',';
    out += R"({"src":)";
    ServerAuditLog::JsonStringTo(out, v[i].first);
    fmt::format_to(std::back_inserter(out), R"(,"amount":{}}})", v[i].second);
  }
  out += ']';
}

void AppendCurObject(std::string& out, const int64_t (&sums)[5]) {
  out += '{';
  for (int i = 0; i < 5; ++i) fmt::format_to(std::back_inserter(out), R"({}"{}":{})", i ? "," : "", kCurrencies[i], sums[i]);
  out += '}';
}

}  // namespace

// --- filter and parsing ---

bool ServerAuditLog::Filter::Matches(const Entry& e) const {
  // The cheap number tests come first and the substring searches late, since this runs for many
  // entries while the ring is locked.
  if (static_cast<int>(e.severity) < static_cast<int>(minSeverity)) return false;
  // An account below 1 does not filter.
  if (accountId >= 1 && e.accountId != accountId) return false;
  // The bound is exclusive: an entry at exactly beforeMs is left out, so passing the time of the
  // oldest entry shown fetches what came before it.
  if (beforeMs > 0 && e.unixMs >= beforeMs) return false;
  if (!category.empty() && e.category != category) return false;
  if (!kind.empty() && (e.kind.empty() || !ContainsIgnoreCase(e.kind, kind))) return false;
  if (!unit.empty() && (!e.unit || *e.unit != unit)) return false;
  // A negative direction keeps losses and a positive one gains. An entry with delta 0 fails both,
  // which also drops events that carry no amount.
  if (direction < 0 && e.delta >= 0) return false;
  if (direction > 0 && e.delta <= 0) return false;
  if (!name.empty()) {
    bool hit = (e.playerName && ContainsIgnoreCase(*e.playerName, name)) || (e.actor && ContainsIgnoreCase(*e.actor, name));
    if (!hit) return false;
  }
  return true;
}

int ServerAuditLog::CurIndex(std::string_view unit) {
  for (int i = 0; i < 5; ++i)
    if (unit == kCurrencies[i]) return i;
  return -1;
}

bool ServerAuditLog::TryParseLine(std::string_view line, Entry& e) {
  // Callers reuse one Entry for a whole scan, even after moving from it, so what the previous line
  // left must go first.
  e = Entry{};
  if (line.empty()) return false;
  Reader r(line);
  r.SkipWs();
  if (r.End() || r.Peek() != '{') return false;
  ++r.pos;
  std::string key;
  std::optional<std::string> kind;
  std::optional<std::string> cat;
  while (true) {
    r.SkipWs();
    if (r.End()) return false;
    if (r.Peek() == '}') break;
    if (!r.ReadString(key)) return false;
    r.SkipWs();
    if (r.End() || r.Peek() != ':') return false;
    ++r.pos;
    r.SkipWs();
    // Keys may come in any order and unknown ones are skipped. A missing key leaves the field at
    // its default.
    if (key == "id") e.id = r.ReadLong();
    else if (key == "t") e.unixMs = r.ReadLong();
    else if (key == "sev") e.severity = static_cast<AuditSeverity>(std::clamp<int64_t>(r.ReadLong(), 0, 3));
    else if (key == "acc") {
      // An account number outside the int range becomes 0 instead of wrapping round to some other
      // account.
      int64_t a = r.ReadLong();
      e.accountId = (a < std::numeric_limits<int>::min() || a > std::numeric_limits<int>::max()) ? 0 : static_cast<int>(a);
    } else if (key == "kind") {
      if (!r.ReadStringOrNull(kind)) return false;
    } else if (key == "name") {
      if (!r.ReadStringOrNull(e.playerName)) return false;
    } else if (key == "actor") {
      if (!r.ReadStringOrNull(e.actor)) return false;
    } else if (key == "msg") {
      if (!r.ReadStringOrNull(e.message)) return false;
    } else if (key == "cat") {
      if (!r.ReadStringOrNull(cat)) return false;
    } else if (key == "data") {
      // The object is kept as raw text. Unit and delta are taken from it only after the loop,
      // because the category that decides how to read it may come later in the line.
      size_t start = r.pos;
      if (!r.SkipValue()) return false;
      e.dataJson = std::string(r.Slice(start, r.pos));
    } else if (!r.SkipValue()) {
      return false;
    }
    r.SkipWs();
    if (!r.End() && r.Peek() == ',') {
      ++r.pos;
      continue;
    }
    // After a value only a comma or the closing brace may follow, so a line cut off in the middle
    // of a write is refused rather than half read. What stands behind the closing brace is not
    // looked at.
    if (r.End() || r.Peek() != '}') return false;
    break;
  }
  e.kind = kind.value_or("");
  e.category = cat.value_or("");
  // A line without a category gets the one derived from its kind, so category filters work on it
  // too.
  if (e.category.empty()) e.category = CategoryOf(e.kind);
  if (e.dataJson && (e.category == "money" || e.category == "items")) {
    // Money names its unit under "cur" and items under "type". For example,
    // {"cur":"gold","delta":-300} gives unit gold and delta -300.
    e.unit = ExtractDataString(*e.dataJson, e.category == "money" ? "cur" : "type");
    if (auto d = ExtractDataRaw(*e.dataJson, "delta")) {
      int64_t v = 0;
      auto res = std::from_chars(d->data(), d->data() + d->size(), v);
      if (res.ec == std::errc()) e.delta = v;
    }
  }
  return true;
}

// --- static front ---

std::vector<ServerAuditLog::Entry> ServerAuditLog::Latest(int limit, const Filter* filter) {
  Service* s = Current();
  return s ? s->Latest(limit, filter) : std::vector<Entry>{};
}
std::vector<ServerAuditLog::Entry> ServerAuditLog::Since(int64_t sinceId, int limit, const Filter* filter) {
  Service* s = Current();
  return s ? s->Since(sinceId, limit, filter) : std::vector<Entry>{};
}
std::vector<ServerAuditLog::Entry> ServerAuditLog::Since(int64_t sinceId, int limit, AuditSeverity minSeverity,
                                                         std::string_view kindFilter, int accountFilter) {
  Filter f;
  f.minSeverity = minSeverity;
  f.kind = std::string(kindFilter);
  f.accountId = accountFilter;
  return Since(sinceId, limit, &f);
}
std::vector<ServerAuditLog::Entry> ServerAuditLog::ForAccount(int accountId, int limit) {
  // A limit out of range becomes 200 here, unlike ClampLimit, which moves it to the nearest bound:
  // 0 gives 200 entries, not 1.
  if (limit < 1 || limit > 500) limit = 200;
  Filter f;
  f.accountId = accountId;
  return Latest(limit, &f);
}
std::vector<ServerAuditLog::Entry> ServerAuditLog::SearchDisk(const Filter& filter, int days, int limit, ScanInfo& info) {
  Service* s = Current();
  return s ? s->SearchDisk(filter, days, limit, info) : std::vector<Entry>{};
}
std::string ServerAuditLog::EconomySummaryJson(int days, std::string_view sortCur, int accountId,
                                               std::string_view nameFilter, int limit, ScanInfo& info) {
  Service* s = Current();
  return s ? s->EconomySummaryJson(days, sortCur, accountId, nameFilter, limit, info) : std::string("null");
}
std::map<int, ServerAuditLog::KillCountRow> ServerAuditLog::CountPlayerKills(int days, int64_t beforeMs) {
  Service* s = Current();
  return s ? s->CountPlayerKills(days, beforeMs) : std::map<int, KillCountRow>{};
}
std::vector<std::string> ServerAuditLog::FilesForDays(int days) {
  Service* s = Current();
  return s ? s->FilesForDays(days) : std::vector<std::string>{};
}

// --- ring ---

std::vector<ServerAuditLog::Entry> ServerAuditLog::Service::Latest(int limit, const Filter* filter) const {
  limit = ClampLimit(limit, 500);
  std::vector<Entry> out;
  std::lock_guard lock(gate_);
  // Runs from the newest entry to the oldest; with three entries held, i takes 2, 1, 0. The
  // entries are copied under the lock because a later event may overwrite their slots.
  for (size_t i = ringCount_; i-- > 0 && static_cast<int>(out.size()) < limit;)
    if (const Entry& e = RingAt(i); !filter || filter->Matches(e)) out.push_back(e);
  return out;
}

std::vector<ServerAuditLog::Entry> ServerAuditLog::Service::Since(int64_t sinceId, int limit, const Filter* filter) const {
  limit = ClampLimit(limit, 500);
  std::vector<Entry> out;
  std::lock_guard lock(gate_);
  // Ids rise along the ring: skip the part already seen without testing each entry.
  size_t lo = 0, hi = ringCount_;
  // Finds the first entry with an id above sinceId. With ids 101 to 105 and sinceId 103, lo goes
  // to 3, then hi to 4 and 3, and reading starts at 104. A sinceId older than the whole ring
  // starts at the oldest entry held.
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (RingAt(mid).id <= sinceId) lo = mid + 1;
    else hi = mid;
  }
  // Oldest first, so when the limit cuts the result, the last id returned can serve as the next
  // sinceId without skipping matches still in the ring.
  for (size_t i = lo; i < ringCount_ && static_cast<int>(out.size()) < limit; ++i)
    if (const Entry& e = RingAt(i); !filter || filter->Matches(e)) out.push_back(e);
  return out;
}

// --- files ---

std::vector<std::string> ServerAuditLog::Service::FilesForDays(int days) const {
  std::vector<std::string> out;
  std::string dir = LogDirectory();
  if (dir.empty()) return out;
  days = std::clamp(days, 1, MaxHistoryDays);
  auto today = std::chrono::floor<std::chrono::days>(UtcNow());
  // Today counts as the first day, so days = 1 means today's file alone. The list runs from newest
  // to oldest, which the callers rely on, and days without a file are left out.
  for (int i = 0; i < days; ++i) {
    fs::path p = fs::path(dir) / DailyFileName(today - std::chrono::days(i));
    std::error_code ec;
    if (fs::exists(p, ec)) out.push_back(p.string());
  }
  return out;
}

bool ServerAuditLog::Service::ScanFile(const std::string& path, ScanInfo& info, SteadyClock::time_point start,
                                       const LineStep& step, bool unlimited) {
  std::ifstream in;
  std::vector<char> buffer(65536);
  // The larger buffer is set before open, since a file stream may ignore it once the file is open.
  in.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  in.open(path, std::ios::binary);
  if (!in) return true;  // unreadable: skipped, the search goes on
  ++info.filesRead;
  std::string line;
  int64_t lines = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    info.scannedBytes += static_cast<int64_t>(line.size()) + 1;
    step(line);
    // The limits are tested once per 1024 lines to keep clock reads rare, so a scan can run
    // slightly past them. Bytes and start time carry over from file to file, which makes them
    // limits for the whole search. False tells the caller to open no further file.
    if (!unlimited && ++lines % 1024 == 0 &&
        (ElapsedMs(start) > MaxScanMs || info.scannedBytes > MaxScanBytes)) {
      info.truncated = true;
      return false;
    }
  }
  return true;
}

std::vector<ServerAuditLog::Entry> ServerAuditLog::Service::SearchDisk(const Filter& filter, int days, int limit,
                                                                      ScanInfo& info) {
  limit = ClampLimit(limit, 1000);
  // A second search does not wait: it returns at once with busy set, so that two long scans cannot
  // run side by side or block the caller.
  std::unique_lock scan(diskScanGate_, std::try_to_lock);
  if (!scan.owns_lock()) {
    info.busy = true;
    return {};
  }
  auto start = SteadyClock::now();
  std::vector<Entry> out;
  // Must come before the files are listed, or the newest events, and perhaps today's file itself,
  // would be missing.
  HandOverAndDrain();
  // Plain text tests that spare most lines the parsing; Matches still decides. The comma after the
  // number keeps account 7 from matching 77.
  const std::string accNeedle = filter.accountId >= 1 ? fmt::format("\"acc\":{},", filter.accountId) : std::string();
  const std::string catNeedle = filter.category.empty() ? std::string() : fmt::format("\"cat\":\"{}\"", filter.category);
  const std::string unitNeedle = filter.unit.empty() ? std::string() : fmt::format("\"{}\"", filter.unit);
  for (const std::string& path : FilesForDays(days)) {
    if (static_cast<int>(out.size()) >= limit) break;
    // A file is written oldest first but the newest matches are wanted, so the scan keeps a
    // sliding window of the last ones. With limit 100 and 60 already found, the next older file
    // contributes its last 40, which are then added in reverse.
    const size_t want = static_cast<size_t>(limit) - out.size();
    std::deque<Entry> kept;
    Entry e;
    bool more = ScanFile(path, info, start, [&](std::string_view line) {
      if (!accNeedle.empty() && line.find(accNeedle) == std::string_view::npos) return;
      // A line without any "cat" key passes, because its category is only derived when it is
      // parsed.
      if (!catNeedle.empty() && line.find(catNeedle) == std::string_view::npos &&
          line.find("\"cat\"") != std::string_view::npos)
        return;
      if (!unitNeedle.empty() && line.find(unitNeedle) == std::string_view::npos) return;
      if (!TryParseLine(line, e) || !filter.Matches(e)) return;
      kept.push_back(std::move(e));
      if (kept.size() > want) kept.pop_front();
    }, false);
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) out.push_back(std::move(*it));
    // Matches collected before the limit struck are already in out, so a truncated search still
    // returns them.
    if (!more) break;
  }
  info.elapsedMs = ElapsedMs(start);
  return out;
}

std::string ServerAuditLog::Service::EconomySummaryJson(int days, std::string_view sortCur, int accountId,
                                                        std::string_view nameFilter, int limit, ScanInfo& info) {
  int sortIdx = CurIndex(sortCur);
  // An unknown currency sorts by coin.
  if (sortIdx < 0) sortIdx = 2;
  // For bp the ranking and the sources count what was earned; for the other currencies they count
  // what was spent.
  const bool byBp = sortIdx == 4;
  if (limit < 1 || limit > 500) limit = 100;
  std::unique_lock scan(diskScanGate_, std::try_to_lock);
  if (!scan.owns_lock()) {
    info.busy = true;
    return "null";
  }
  auto start = SteadyClock::now();
  HandOverAndDrain();
  std::map<int, EconomyRow> rows;
  std::map<std::string, int64_t> faucets[5], sinks[5];
  const std::string accNeedle = accountId >= 1 ? fmt::format("\"acc\":{},", accountId) : std::string();
  Entry e;
  auto step = [&](std::string_view line) {
    if (line.find("\"money.") == std::string_view::npos) return;
    if (!accNeedle.empty() && line.find(accNeedle) == std::string_view::npos) return;
    if (!TryParseLine(line, e) || e.delta == 0 || e.category != "money") return;
    if (!nameFilter.empty() && (!e.playerName || !ContainsIgnoreCase(*e.playerName, nameFilter))) return;
    int cur = e.unit ? CurIndex(*e.unit) : -1;
    if (cur < 0) return;
    // A money event that names no source is booked under "code".
    std::string src = e.dataJson ? ExtractDataString(*e.dataJson, "src").value_or("code") : "code";
    EconomyRow& row = rows[e.accountId];
    row.acc = e.accountId;
    if (e.playerName && !e.playerName->empty()) row.name = *e.playerName;
    ++row.count;
    row.lastMs = std::max(row.lastMs, e.unixMs);
    if (e.delta < 0) {
      // Sums hold positive amounts on both sides: a delta of -300 adds 300 to spent and to the
      // sinks.
      int64_t amount = -e.delta;
      row.spent[cur] += amount;
      sinks[cur][src] += amount;
      // Sources are gathered for the sort currency alone, so a row's "top" list explains the
      // figure it is ranked by. When sorting by bp the same map holds earnings, despite its name.
      if (cur == sortIdx && !byBp) row.spentBySrc[src] += amount;
    } else {
      row.earned[cur] += e.delta;
      faucets[cur][src] += e.delta;
      if (cur == 4 && byBp) row.spentBySrc[src] += e.delta;
    }
  };
  for (const std::string& path : FilesForDays(days))
    if (!ScanFile(path, info, start, step, false)) break;
  info.elapsedMs = ElapsedMs(start);
  // The rest works on local data, so another search may start while the result is sorted and
  // written.
  scan.unlock();

  std::vector<const EconomyRow*> sorted;
  sorted.reserve(rows.size());
  // Pointers into the map stay valid because rows is not changed any more.
  for (const auto& [acc, row] : rows) sorted.push_back(&row);
  auto key = [&](const EconomyRow* r) { return byBp ? r->earned[4] : r->spent[sortIdx]; };
  std::stable_sort(sorted.begin(), sorted.end(), [&](const EconomyRow* a, const EconomyRow* b) {
    // Equal amounts are ordered by number of events, then by account number, which the map order
    // and the stable sort provide.
    if (key(a) != key(b)) return key(a) > key(b);
    return a->count > b->count;
  });

  std::string out;
  // "accounts" counts all accounts found, also those that the limit keeps out of "rows".
  fmt::format_to(std::back_inserter(out), R"({{"accounts":{},"rows":[)", rows.size());
  for (size_t i = 0; i < sorted.size() && static_cast<int>(i) < limit; ++i) {
    const EconomyRow& r = *sorted[i];
    if (i) out += ',';
    fmt::format_to(std::back_inserter(out), R"({{"acc":{},"name":)", r.acc);
    JsonStringTo(out, r.name);
    fmt::format_to(std::back_inserter(out), R"(,"count":{},"last":{},"spent":)", r.count, r.lastMs);
    AppendCurObject(out, r.spent);
    out += R"(,"earned":)";
    AppendCurObject(out, r.earned);
    out += R"(,"top":)";
    AppendSources(out, TopOf(r.spentBySrc, 4));
    out += '}';
  }
  out += R"(],"faucets":{)";
  // Faucets and sinks sum the matching lines of all accounts, not just the rows listed, with the
  // 12 largest sources per currency.
  for (int c = 0; c < 5; ++c) {
    fmt::format_to(std::back_inserter(out), R"({}"{}":)", c ? "," : "", kCurrencies[c]);
    AppendSources(out, TopOf(faucets[c], 12));
  }
  out += R"(},"sinks":{)";
  for (int c = 0; c < 5; ++c) {
    fmt::format_to(std::back_inserter(out), R"({}"{}":)", c ? "," : "", kCurrencies[c]);
    AppendSources(out, TopOf(sinks[c], 12));
  }
  out += "}}";
  return out;
}

std::map<int, ServerAuditLog::KillCountRow> ServerAuditLog::Service::CountPlayerKills(int days, int64_t beforeMs) {
  std::map<int, KillCountRow> out;
  if (LogDirectory().empty()) return out;
  // This count does not take diskScanGate_, so it is not turned away while a console search runs.
  HandOverAndDrain();
  Entry e;
  for (const std::string& path : FilesForDays(days)) {
    // The scan is unlimited because a partial count would give a wrong ranking; a fresh info and
    // start time per file therefore have no effect on the result.
    ScanInfo info;
    ScanFile(path, info, SteadyClock::now(), [&](std::string_view line) {
      if (line.find("\"pvp.kill\"") == std::string_view::npos) return;
      if (!TryParseLine(line, e) || e.kind != "pvp.kill" || e.accountId <= 0) return;
      // No limit given means every kill counts.
      if (beforeMs > 0 && e.unixMs >= beforeMs) return;
      KillCountRow& row = out[e.accountId];
      ++row.count;
      // The first name found stays, and files come newest first, so it is from the most recent day
      // that has one.
      if (row.name.empty() && e.playerName && !e.playerName->empty()) row.name = *e.playerName;
    }, true);
  }
  return out;
}

}  // namespace tdw
