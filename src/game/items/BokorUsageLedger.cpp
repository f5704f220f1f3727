/*
 * Keeps a per-account usage ledger in memory as a world service and mirrors it to a JSON file.
 * Every access goes through Current, which loads the file the first time; Record then changes one
 * row and hands the complete text to the asynchronous writer. Rows and Json work on copies, so
 * filtering and sorting for a report never disturb the ledger's own order. Without a current
 * world, reads come back empty or zero and records are dropped.
 */
#include "game/items/BokorUsageLedger.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <unordered_map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/common/ServerAuditLog.h"
#include "game/common/AtomicFileUtility.h"
#include "util/DateFormat.h"

namespace tdw {
namespace {

namespace fs = std::filesystem;

struct Ledger {
  bool loaded = false;
  std::vector<BokorUsageLedger::Row> rows;  // file order, then accounts added since
  // Maps an account to its index in rows. Rows are only appended or overwritten in place; removing
  // or reordering them would make these indexes wrong.
  std::unordered_map<int, size_t> byAccount;
};

std::string LedgerPath(const engine::World& w) {
  return (w.persistentDataPath() / BokorUsageLedger::kFolder / BokorUsageLedger::kFileName).string();
}

// An account listed twice in the file ends up as one row, with the later data at the earlier
// position.
void Store(Ledger& l, BokorUsageLedger::Row row) {
  if (auto it = l.byAccount.find(row.acc); it != l.byAccount.end()) {
    l.rows[it->second] = std::move(row);
    return;
  }
  l.byAccount.emplace(row.acc, l.rows.size());
  l.rows.push_back(std::move(row));
}

// The file that did not read stays for the operator: the next write would replace it.
void KeepAside(engine::World& w, const std::string& read) {
  // The UTC stamp has a resolution of one second; a second copy within the same second overwrites
  // the first.
  const std::string kept = LedgerPath(w) + ".unreadable-" + util::FormatUtc(w.utc().Now(), "yyyyMMdd_HHmmss");
  std::error_code ec;
  fs::copy_file(read, kept, fs::copy_options::overwrite_existing, ec);
  if (ec) engine::Log::Error("[BokorLedger] okunamayan dosya kenara alınamadı ({}): {}", read, ec.message());
  else engine::Log::Error("[BokorLedger] okunamayan dosya {} olarak saklandı.", kept);
}

void Load(engine::World& w, Ledger& l) {
  // Set before reading, so a failed load leaves the ledger as it stands instead of being tried
  // again on each access.
  l.loaded = true;
  const std::string path = LedgerPath(w);
  std::string text;
  std::optional<std::string> readPath;
  // Saves are asynchronous, so text still pending is preferred to the file on disk. In that case
  // readPath stays empty and a parse failure has no file to copy aside.
  if (!AtomicFileUtility::TryGetPending(path, text)) {
    readPath = AtomicFileUtility::ResolveReadPath(path);
    if (!readPath) return;
    auto t = engine::ReadFileText(*readPath);
    if (!t) {
      engine::Log::Error("[BokorLedger] okunamadı: {} açılamadı", *readPath);
      KeepAside(w, *readPath);
      return;
    }
    text = std::move(*t);
  }
  if (text.empty()) return;
  try {
    const auto j = nlohmann::json::parse(text);
    for (const auto& r : j.at("rows")) {
      if (r.is_null()) continue;
      BokorUsageLedger::Row row;
      row.acc = r.at("acc").get<int32_t>();
      if (row.acc < 1) continue;
      if (auto it = r.find("name"); it != r.end() && !it->is_null()) row.name = it->get<std::string>();
      // A missing or mistyped number throws and ends the load; the rows stored before it stay in
      // memory. A missing or null name is accepted.
      row.used = r.at("used").get<int64_t>();
      row.lastUnix = r.at("lastUnix").get<int64_t>();
      Store(l, std::move(row));
    }
  } catch (const std::exception& e) {
    engine::Log::Error("[BokorLedger] okunamadı: {}", e.what());
    if (readPath) KeepAside(w, *readPath);
  }
}

Ledger* Current() {
  auto* w = engine::World::Current();
  if (!w) return nullptr;
  auto& l = w->Service<Ledger>();
  if (!l.loaded) Load(*w, l);
  return &l;
}

}  // namespace

std::string BokorUsageLedger::FileText(const std::vector<Row>& rows) {
  // The JSON library's indented layout, written row by row: a document of ten thousand rows
  // built as a tree first costs the main thread several times as much. The library still
  // writes each name, so a name with broken bytes cannot make the file unreadable.
  if (rows.empty()) return "{\n  \"rows\": []\n}";
  std::string out = "{\n  \"rows\": [";
  // The 96 bytes per row are an estimate that avoids repeated growth; longer names still fit
  // because the string expands.
  out.reserve(rows.size() * 96 + 32);
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    if (i) out.push_back(',');
    fmt::format_to(std::back_inserter(out), "\n    {{\n      \"acc\": {},\n      \"name\": ", r.acc);
    out += nlohmann::json(r.name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    fmt::format_to(std::back_inserter(out), ",\n      \"used\": {},\n      \"lastUnix\": {}\n    }}", r.used, r.lastUnix);
  }
  out += "\n  ]\n}";
  return out;
}

void BokorUsageLedger::Record(int accountId, std::string_view playerName, int64_t totalUsed) {
  if (accountId < 1) return;
  auto* w = engine::World::Current();
  Ledger* l = Current();
  if (!w || !l) return;
  auto it = l->byAccount.find(accountId);
  if (it == l->byAccount.end()) {
    Store(*l, Row{accountId, {}, 0, 0});
    // Store returns nothing, so the new entry is looked up to reach its row.
    it = l->byAccount.find(accountId);
  }
  Row& row = l->rows[it->second];
  if (!playerName.empty()) row.name = std::string(playerName);
  row.used = totalUsed;
  row.lastUnix = w->utc().UnixSeconds();
  // The row is already updated here, so if this block throws, the change stays in memory and goes
  // out with the next successful record.
  try {
    const std::string path = LedgerPath(*w);
    fs::create_directories(fs::path(path).parent_path());
    AtomicFileUtility::WriteAtomicAsync(path, FileText(l->rows));
  } catch (const std::exception& e) {
    engine::Log::Error("[BokorLedger] yazılamadı: {}", e.what());
  }
}

int64_t BokorUsageLedger::UsedBy(int accountId) {
  Ledger* l = Current();
  if (!l) return 0;
  auto it = l->byAccount.find(accountId);
  return it == l->byAccount.end() ? 0 : l->rows[it->second].used;
}

std::vector<BokorUsageLedger::Row> BokorUsageLedger::Rows() {
  Ledger* l = Current();
  return l ? l->rows : std::vector<Row>{};
}

std::string BokorUsageLedger::Chance(int64_t used, int64_t total) {
  if (total < 1) return "0";
  // The decimal point stops the zero stripping, so whole digits survive: 1 of 4 goes from "25.000"
  // to "25." to "25", while 1 of 3 stays "33.333".
  std::string out = fmt::format("{:.3f}", static_cast<double>(used) * 100.0 / static_cast<double>(total));
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  return out;
}

std::string BokorUsageLedger::Json() {
  std::vector<Row> rows = Rows();
  std::erase_if(rows, [](const Row& r) { return r.used < 1; });
  // A stable sort keeps accounts with equal use in ledger order, so the output does not shuffle
  // between calls.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.used > b.used; });
  int64_t total = 0;
  // The sum stops at the 64-bit maximum. Rows below 1 are already gone, so the subtraction in the
  // test cannot overflow.
  for (const auto& r : rows) total = total > INT64_MAX - r.used ? INT64_MAX : total + r.used;
  std::string out = fmt::format("{{\"total\":{},\"rows\":[", total);
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    if (i) out.push_back(',');
    out += fmt::format("{{\"acc\":{},\"name\":", r.acc);
    ServerAuditLog::JsonStringTo(out, r.name);
    out += fmt::format(",\"used\":{},\"chance\":{},\"last\":{}}}", r.used, Chance(r.used, total), r.lastUnix);
  }
  out += "]}";
  return out;
}

}  // namespace tdw
