#include "game/admin/AdminEvents.h"

#include "game/combat/ClashEventSettings.h"
#include "game/common/ServerGuard.h"
#include "game/data/LocalizationManager.h"
#include "game/events/ChampionsLeagueEventManager.h"
#include "game/events/EventCalendar.h"
#include "game/events/InvadersRaidEventManager.h"
#include "game/events/ServerEventSwitches.h"
#include "game/events/WinterEventManager.h"
#include "net/NetworkServer.h"
#include "util/Text.h"

namespace tdw {

std::string AdminEvents::DisplayName(std::string_view key) {
  struct Name {
    const char* key;
    const char* turkish;
  };
  static constexpr Name kNames[] = {{"clash", "Kılıç Düellosu"},        {"freedom", "Özgürlük Gemileri"},
                                    {"marduk", "Marduk Gemileri"},      {"invaders", "İstilacılar Baskını"},
                                    {"champions", "Şampiyonlar"},       {"winter", "Kış Etkinliği"},
                                    {"republic", "Cumhuriyet Bayramı"}, {"halloween", "Cadılar Bayramı"},
                                    {"treasure", "Hazine Avı"}};
  for (const auto& n : kNames)
    if (key == n.key) return LocalizationManager::Text("EVENT_NAME_" + util::ToUpperInvariant(key), n.turkish);
  return std::string(key);
}

std::string AdminEvents::ServerSet(std::string_view rawKey, bool on) {
  if (!RequireServer(net::NetworkServer::Active(), "AdminEvents", "ServerSet")) return "!server not active";
  const std::string key = util::ToLowerInvariant(util::Trim(rawKey));
  const std::string name = DisplayName(key);
  if (key == "republic" || key == "halloween") return "!" + name;
  std::string failure;
  if (key == "invaders" || key == "champions" || key == "winter") {
    auto* invaders = key == "invaders" ? InvadersRaidEventManager::Instance() : nullptr;
    auto* champions = key == "champions" ? ChampionsLeagueEventManager::Instance() : nullptr;
    auto* winter = key == "winter" ? WinterEventManager::Instance() : nullptr;
    if (!invaders && !champions && !winter)
      return "!" + name + ": " + LocalizationManager::Text("ADMIN_EVENT_MANAGER_MISSING", "etkinlik yöneticisi bulunamadı.");
    if (invaders) invaders->ServerSetActive(on);
    if (champions) champions->ServerSetActive(on);
    if (winter) winter->ServerSetActive(on);
  } else if (key == "clash") {
    ClashEventSettings::SetEnabled(on);
  } else {
    const std::string reply = ServerEventSwitches::ServerSetSpawnerEventRuntime(key, on);
    if (reply.starts_with("!")) failure = reply;
  }
  EventCalendar::ServerClear(key);
  std::string out = util::ReplaceAll(on ? LocalizationManager::Text("ADMIN_EVENT_STARTED", "{0} BAŞLATILDI.")
                                        : LocalizationManager::Text("ADMIN_EVENT_STOPPED", "{0} DURDURULDU."),
                                     "{0}", name);
  if (!failure.empty()) out += "\n" + failure;
  return out;
}

}  // namespace tdw
