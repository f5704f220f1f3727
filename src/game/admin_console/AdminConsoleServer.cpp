#include "game/admin_console/AdminConsoleServer.h"

#include "engine/GameObject.h"
#include "game/common/ServerAuditLog.h"
#include "game/items/BokorUsageLedger.h"
#include "game/bot_detection/BotDetectionSystem.h"
#include "util/Text.h"

namespace tdw {

bool AdminConsoleServer::KeyLess::operator()(std::string_view a, std::string_view b) const {
  return util::CompareOrdinalIgnoreCase(a, b) < 0;
}

void AdminConsoleServer::Handle(Job& job) {
  if (job.path == "/api/bokor") {
    job.responseJson = R"({"ok":true,"bokor":)" + BokorUsageLedger::Json() + "}";
    return;
  }
  if (job.path == "/api/bots") {
    job.responseJson = R"({"ok":true,"suspects":)" + BotDetectionSystem::SuspectsJson() +
                       R"(,"model":)" + BotDetectionSystem::ModelJson() + "}";
    return;
  }
  job.status = 404;
  job.responseJson = R"({"ok":false,"error":"Bilinmeyen uç."})";
}

void AdminConsoleServer::EnsureStarted() {
  engine::World* w = engine::World::Current();
  if (!w || Instance()) return;
  // Before anything else: the server's first event must find its folder.
  ServerAuditLog::EnsurePathsCached();
  engine::GameObject* go = w->CreateObject("[AdminConsoleServer]");
  w->DontDestroyOnLoad(go);
  go->AddComponent<AdminConsoleServer>();
}

void AdminConsoleServer::StopAndDispose() {
  AdminConsoleServer* console = Instance();
  if (!console) return;
  ServerAuditLog::Flush();
  console->world().ClearSingleton<AdminConsoleServer>(console);
  console->world().Destroy(console->Owner());
}

void AdminConsoleServer::Awake() { world().SetSingleton<AdminConsoleServer>(this); }

void AdminConsoleServer::Update() { ServerAuditLog::Tick(); }

void AdminConsoleServer::OnApplicationQuit() { ServerAuditLog::Flush(); }

void AdminConsoleServer::OnDestroy() { world().ClearSingleton<AdminConsoleServer>(this); }

}  // namespace tdw
