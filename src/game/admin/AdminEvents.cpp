#include "game/admin/AdminEvents.h"

#include "game/combat/ClashEventSettings.h"
#include "game/common/ServerGuard.h"
#include "game/data/LocalizationManager.h"
#include "game/events/ChampionsLeagueEventManager.h"
#include "game/events/EventCalendar.h"
#include "game/events/InvadersRaidEventManager.h"
#include "game/events/ServerEventSwitches.h"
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
  // The winter event has a switch of its own that does not exist yet.
  if (key == "winter")
    return "!" + name + ": " +
           LocalizationManager::Text("ADMIN_EVENT_NOT_SWITCHABLE", "bu etkinlik henüz buradan açılıp kapatılamıyor.");
  std::string failure;
  if (key == "invaders" || key == "champions") {
    auto* invaders = key == "invaders" ? InvadersRaidEventManager::Instance() : nullptr;
    auto* champions = key == "champions" ? ChampionsLeagueEventManager::Instance() : nullptr;
    if (!invaders && !champions)
      return "!" + name + ": " + LocalizationManager::Text("ADMIN_EVENT_MANAGER_MISSING", "etkinlik yöneticisi bulunamadı.");
    if (invaders) invaders->ServerSetActive(on);
    if (champions) champions->ServerSetActive(on);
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
