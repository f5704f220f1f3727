/*
 * Builds the admin panel's list of world events and switches one event at a time on the server.
 * The listing path reads live state from the world's managers, spawners and boosts and hands it to
 * a merging step that filters, joins and sorts it. The switching path normalises the key, lets it
 * pick one branch, clears the key's calendar entry and composes the reply. Both paths use the same
 * key form and the same hidden-key test, so a hidden key is neither listed nor switched. No state
 * is kept here; managers are looked up again on every call.
 */
#include "game/admin/AdminEvents.h"

#include <algorithm>

#include "engine/World.h"
#include "game/chat/ChatTexts.h"
#include "game/combat/ClashEventSettings.h"
#include "game/common/ServerGuard.h"
#include "game/events/ChampionsLeagueEventManager.h"
#include "game/events/EventCalendar.h"
#include "game/events/EventGainBoostOnline.h"
#include "game/events/InvadersRaidEventManager.h"
#include "game/events/RoamingShipEventManager.h"
#include "game/events/ServerEventSwitches.h"
#include "game/events/WinterEventManager.h"
#include "game/items/ChestSpawnerOnline.h"
#include "game/items/GlitterSpawnerOnline.h"
#include "net/NetworkServer.h"
#include "util/CompositeFormat.h"
#include "util/Text.h"

namespace tdw {

using ChatTexts::L;

bool AdminEvents::IsHidden(std::string_view key) {
  const std::string k = util::Trim(key);
  return util::EqualsOrdinalIgnoreCase(k, "republic") || util::EqualsOrdinalIgnoreCase(k, "halloween");
}

std::string AdminEvents::Normalize(std::string_view key) { return util::ToLowerInvariant(util::Trim(key)); }

// The table is matched exactly, so callers pass a normalised key. A key outside the table gets a
// fallback built from itself: "black_fog" becomes "Black fog", with only the first letter raised.
std::string AdminEvents::DisplayName(std::string_view key) {
  if (key.empty()) return "-";
  struct Name {
    const char* key;
    const char* turkish;
  };
  static constexpr Name kNames[] = {{"invaders", "İstilacılar Baskını"}, {"clash", "Clash Event"},
                                    {"winter", "Kış Etkinliği"},         {"champions", "Şampiyonlar Ligi"},
                                    {"freedom", "Freedom"},              {"marduk", "Marduk"}};
  std::string fallback;
  for (const auto& n : kNames)
    if (key == n.key) fallback = n.turkish;
  if (fallback.empty()) {
    // Split by code points, because cutting bytes could break a first letter such as "ş" in two.
    const std::u32string cps = util::DecodeUtf8(key);
    fallback = util::ToUpperInvariant(util::EncodeUtf8(cps.substr(0, 1))) +
               util::ReplaceAll(util::EncodeUtf8(std::u32string_view(cps).substr(1)), "_", " ");
  }
  return L("EVENT_NAME_" + util::ToUpperInvariant(key), fallback);
}

// The clash entry is present in every list, having no manager that could be missing. Switchboard
// pieces are merged by normalised key: "Marduk " off and "marduk" on give one entry, "marduk",
// that is on. The merged keys are sorted among themselves and follow the manager events.
std::vector<AdminEvents::Entry> AdminEvents::ComposeList(std::optional<bool> invaders, bool clash,
                                                         std::optional<bool> winter, std::optional<bool> champions,
                                                         const std::vector<Source>& switchboard) {
  std::vector<Entry> out;
  if (invaders) out.push_back({Invaders, *invaders});
  out.push_back({Clash, clash});
  if (winter) out.push_back({Winter, *winter});
  if (champions) out.push_back({Champions, *champions});
  std::vector<Entry> keys;
  for (const Source& s : switchboard) {
    if (util::IsNullOrWhiteSpace(s.key) || IsHidden(s.key)) continue;
    const std::string key = Normalize(s.key);
    // A spawner may carry a manager's key; without this skip that event would appear twice,
    // perhaps with two different states.
    if (key == Invaders || key == Clash || key == Winter || key == Champions) continue;
    auto it = std::find_if(keys.begin(), keys.end(), [&](const Entry& e) { return e.key == key; });
    if (it == keys.end()) keys.push_back({key, s.on});
    else it->active = it->active || s.on;
  }
  std::stable_sort(keys.begin(), keys.end(),
                   [](const Entry& a, const Entry& b) { return util::CompareOrdinalIgnoreCase(a.key, b.key) < 0; });
  out.insert(out.end(), keys.begin(), keys.end());
  return out;
}

std::vector<AdminEvents::Entry> AdminEvents::ServerList() {
  engine::World* world = engine::World::Current();
  if (!world || !net::NetworkServer::Active()) return {};
  // Left empty when a manager is missing, which drops the event from the list instead of showing
  // it as off.
  std::optional<bool> invaders, winter, champions;
  if (auto* m = InvadersRaidEventManager::Instance()) invaders = m->eventActive.Value();
  if (auto* m = WinterEventManager::Instance()) winter = m->eventActive.Value();
  if (auto* m = ChampionsLeagueEventManager::Instance()) champions = m->eventActive.Value();
  std::vector<Source> sources;
  for (auto* m : world->FindObjectsOfType<RoamingShipEventManager>(true)) sources.push_back({m->saveKey, m->eventActive.Value()});
  for (auto* s : world->FindObjectsOfType<GlitterSpawnerOnline>(true)) sources.push_back({s->eventKey, s->spawningEnabled});
  for (auto* s : world->FindObjectsOfType<ChestSpawnerOnline>(true)) sources.push_back({s->eventKey, s->spawningEnabled});
  for (auto* b : world->FindObjectsOfType<EventGainBoostOnline>(true)) sources.push_back({b->eventKey, b->boostActive.Value()});
  return ComposeList(invaders, ClashEventSettings::Enabled(), winter, champions, sources);
}

// A report "!no spawner" for Marduk gives "!Marduk BAŞLATILDI. no spawner" in the fallback text:
// the mark moves to the front, where the caller looks for it. A report without the mark is
// dropped.
std::string AdminEvents::SwitchMessage(std::string_view displayName, bool on, std::string_view switchboardReport) {
  const std::string message = util::Format(
      on ? L("ADMIN_EVENT_STARTED", "{0} BAŞLATILDI.") : L("ADMIN_EVENT_STOPPED", "{0} DURDURULDU."), displayName);
  if (!switchboardReport.starts_with("!")) return message;
  return "!" + message + " " + std::string(switchboardReport.substr(1));
}

std::string AdminEvents::ServerSet(std::string_view rawKey, bool on) {
  if (!RequireServer(net::NetworkServer::Active(), "AdminEvents", "ServerSet")) return "!";
  // A bare "!" is a failure with no text to show.
  if (util::IsNullOrWhiteSpace(rawKey)) return "!";
  const std::string key = Normalize(rawKey);
  const std::string name = DisplayName(key);
  std::string report;
  if (key == Invaders) {
    auto* raid = InvadersRaidEventManager::Instance();
    if (!raid)
      return "!" + L("ADMIN_INVADERS_MISSING", "İstilacılar Baskını yöneticisi sahnede yok (Setup çalıştırılmamış).");
    raid->ServerSetActive(on);
  } else if (key == Clash) {
    ClashEventSettings::SetEnabled(on);
  } else if (key == Winter) {
    auto* winter = WinterEventManager::Instance();
    if (!winter)
      return "!" + L("ADMIN_WINTER_MISSING",
                     "Kış Etkinliği yöneticisi sahnede yok (Winter Event > Setup çalıştırılmamış).");
    winter->ServerSetActive(on);
  } else if (key == Champions) {
    auto* champions = ChampionsLeagueEventManager::Instance();
    if (!champions)
      return "!" + L("ADMIN_CHAMPIONS_MISSING",
                     "Şampiyonlar Ligi yöneticisi sahnede yok (Champions League > Setup çalıştırılmamış).");
    champions->ServerSetActive(on);
  } else if (IsHidden(key)) {
    // Tested after the manager keys and before the switchboard, so a hidden key reaches neither
    // the switchboard nor the calendar.
    return "!" + name;
  } else {
    report = ServerEventSwitches::ServerSetSpawnerEventRuntime(key, on);
  }
  // The early returns above skip this, so a refused switch keeps its calendar entry.
  EventCalendar::ServerClear(key);
  return SwitchMessage(name, on, report);
}

}  // namespace tdw
