// The console's routes that the main thread answers: each wraps a view or a ledger into
// {"ok":true,...}; an unknown path gets 404.
#include "game/admin_console/AdminConsoleOps.h"
#include "game/admin_console/AdminConsoleServer.h"
#include "game/bot_detection/BotDetectionSystem.h"
#include "game/items/BokorUsageLedger.h"
#include "util/NumberFormat.h"

namespace tdw {

std::string AdminConsoleServer::Get(const Params& map, std::string_view key) {
  auto it = map.find(key);
  return it == map.end() ? std::string() : it->second;
}

int32_t AdminConsoleServer::GetInt(const Params& map, std::string_view key, int32_t fallback) {
  return util::ParseInt(Get(map, key)).value_or(fallback);
}

std::string AdminConsoleServer::EventsJson(const std::vector<ServerAuditLog::Entry>& entries) {
  std::string out = "[";
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) out += ',';
    ServerAuditLog::AppendJsonLine(out, entries[i]);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  }
  return out + "]";
}

void AdminConsoleServer::Handle(Job& job) {
  const std::string& path = job.path;
  if (path == "/api/status") {
    job.responseJson = R"({"ok":true,"status":)" + AdminConsoleOps::ServerStatusJson() + "}";
  } else if (path == "/api/search") {
    job.responseJson = R"({"ok":true,"results":)" +
                       AdminConsoleOps::SearchAccountsJson(Get(job.query, "q"), GetInt(job.query, "limit", 50)) + "}";
  } else if (path == "/api/online") {
    job.responseJson = R"({"ok":true,"players":)" + AdminConsoleOps::OnlinePlayersJson() + "}";
  } else if (path == "/api/player") {
    const int acc = GetInt(job.query, "acc", 0);
    job.responseJson = R"({"ok":true,"player":)" + AdminConsoleOps::PlayerDetailJson(acc) + R"(,"history":)" +
                       EventsJson(ServerAuditLog::ForAccount(acc, 200)) + "}";
  } else if (path == "/api/live") {
    job.responseJson = R"({"ok":true,"live":)" + AdminConsoleOps::LiveWorldJson() + "}";
  } else if (path == "/api/items") {
    job.responseJson = R"({"ok":true,"items":)" + AdminConsoleOps::ItemCatalogJson() + R"(,"buffs":)" +
                       AdminConsoleOps::BuffCatalogJson() + "}";
  } else if (path == "/api/bokor") {
    job.responseJson = R"({"ok":true,"bokor":)" + BokorUsageLedger::Json() + "}";
  } else if (path == "/api/bots") {
    job.responseJson = R"({"ok":true,"suspects":)" + BotDetectionSystem::SuspectsJson() + R"(,"model":)" +
                       BotDetectionSystem::ModelJson() + "}";
  } else {
    job.status = 404;
    job.responseJson = R"({"ok":false,"error":"Bilinmeyen uç."})";
  }
}

}  // namespace tdw
