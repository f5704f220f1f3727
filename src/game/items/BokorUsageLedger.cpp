#include "game/items/BokorUsageLedger.h"

#include <exception>
#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/network/AtomicFileUtility.h"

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

void Load(const engine::World& w, Ledger& l) {
  l.loaded = true;
  auto read = AtomicFileUtility::ResolveReadPath(LedgerPath(w).string());
  if (!read) return;
  auto text = engine::ReadFileText(*read);
  if (!text) return;
  auto j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) return;
  for (auto& [k, v] : j.items()) {
    if (!v.is_object()) continue;
    Entry e;
    e.name = v.value("name", "");
    e.used = v.value("used", int64_t{0});
    e.unix = v.value("unix", int64_t{0});
    try {
      l.byAccount[std::stoi(k)] = e;
    } catch (const std::exception&) {
    }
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
