#include "game/items/BokorUsageLedger.h"

#include <exception>
#include <filesystem>
#include <map>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/network/AtomicFileUtility.h"
#include "util/Json.h"
#include "util/NumberFormat.h"

namespace tdw {
namespace {
struct Entry {
  std::string name;
  int64_t used = 0;
  int64_t unix = 0;
};
struct Ledger {
  bool loaded = false;
  std::map<int, Entry> byAccount;
};

std::filesystem::path LedgerPath(const engine::World& w) { return w.persistentDataPath() / "bokor" / "bokor_usage.json"; }

constexpr std::string_view kLedgerFile = "bokor/bokor_usage.json";

void Report(const std::string& line) { engine::Log::Warning("[BokorUsageLedger] {}", line); }

// A damaged or hand-edited file loses only what is wrong in it: a row that is no object or
// whose key is no account id is skipped, a mistyped field takes its default, each reported.
void Load(const engine::World& w, Ledger& l) {
  l.loaded = true;
  auto read = AtomicFileUtility::ResolveReadPath(LedgerPath(w).string());
  if (!read) return;
  auto text = engine::ReadFileText(*read);
  if (!text) return;
  auto j = util::ParseJson(*text);
  if (!j || !j->is_object()) {
    Report(fmt::format("{}: bir JSON nesnesi değil; kayıtlar okunmadı", kLedgerFile));
    return;
  }
  for (const auto& [k, v] : j->items()) {
    auto accountId = util::ParseInt(k);
    if (!accountId || !v.is_object()) {
      Report(fmt::format("{}: {}: hesap kimliğiyle bir nesne olmalı; satır atlandı", kLedgerFile, k));
      continue;
    }
    const util::JsonSource row{kLedgerFile, k};
    Entry e;
    e.name = util::ReadOr(v, "name", "", row, Report);
    e.used = util::ReadOr(v, "used", int64_t{0}, row, Report);
    e.unix = util::ReadOr(v, "unix", int64_t{0}, row, Report);
    l.byAccount[*accountId] = e;
  }
}
}  // namespace

void BokorUsageLedger::Record(int accountId, std::string_view playerName, int64_t totalUsed) {
  auto* w = engine::World::Current();
  if (!w || accountId < 1) return;
  auto& l = w->Service<Ledger>();
  if (!l.loaded) Load(*w, l);
  Entry& e = l.byAccount[accountId];
  if (!playerName.empty()) e.name = std::string(playerName);
  e.used = totalUsed;
  e.unix = w->utc().UnixSeconds();
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& [id, en] : l.byAccount)
    j[std::to_string(id)] = {{"name", en.name}, {"used", en.used}, {"unix", en.unix}};
  try {
    auto path = LedgerPath(*w);
    std::filesystem::create_directories(path.parent_path());
    AtomicFileUtility::WriteAtomicAsync(path.string(), j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  } catch (const std::exception& e2) {
    engine::Log::Error("[BokorUsageLedger] yazılamadı: {}", e2.what());
  }
}

}  // namespace tdw
