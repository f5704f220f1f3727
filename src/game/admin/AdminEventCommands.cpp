// The staff's world-event commands: the events list, switching an event with or without a
// running time, the running time alone, the invaders raid, the clash switch and multipliers,
// the three status replies for the admin panel, and every player's calendar request.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/admin/AdminEventViewEvents.h"
#include "game/admin/AdminEvents.h"
#include "game/admin/AdminSystem.h"
#include "game/chat/ChatTexts.h"
#include "game/combat/ClashEventSettings.h"
#include "game/common/PlayerTextGate.h"
#include "game/common/ServerGuard.h"
#include "game/common/ViewEvent.h"
#include "game/data/AmmoDatabase.h"
#include "game/events/EventCalendar.h"
#include "game/events/InvadersRaidEventManager.h"
#include "net/NetworkServer.h"
#include "net/NetworkTime.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {

using ChatTexts::L;

namespace {

// A result with its failure mark taken off ("!" alone leaves nothing).
std::string WithoutMark(const std::string& result) { return result.starts_with("!") ? result.substr(1) : result; }

// Null means either no ammo table or an unknown id, so callers need a single test.
const AmmoDefinition* FindAmmo(std::string_view id) {
  const auto* table = AmmoDatabase::Instance();
  return table ? table->GetAmmo(id) : nullptr;
}

std::string AmmoName(const AmmoDefinition& ammo) { return ammo.displayName.empty() ? ammo.ammoId : ammo.displayName; }

// The key as the switchboard reads it, after the text gate.
std::string AuditedKey(std::string_view key) { return AdminEvents::Normalize(PlayerTextGate::CleanLine(key)); }

}  // namespace

// Reading needs the staff guard but opens no audit scope, unlike the commands that change
// something.
void AdminSystem::CmdAdminGetEventsBody() {
  if (!StaffGuard("CmdAdminGetEvents", true)) return;
  ServerSendEvents();
  ServerSendClashStatus();
}

void AdminSystem::CmdAdminSetEventBody(std::string key, bool on, float days) {
  // This cleaned key is for the audit text only; the switch below receives the key as sent.
  const std::string shown = AuditedKey(key);
  auto scope = StaffAudit("event", 0, on ? shown + " on " + util::ToText(days) + "d" : shown + " off", true);
  if (!StaffGuard("CmdAdminSetEvent", true)) return;
  const std::string result = AdminEvents::ServerSet(key, on);
  // A running time is set only after a successful switch-on with days above zero. A result marked
  // "!" must not leave a duration behind for an event that did not start.
  if (on && days > 0 && !result.starts_with("!")) EventCalendar::ServerSetDuration(AdminEvents::Normalize(key), days);
  Reply(WithoutMark(result));
  ServerSendEvents();
  // The raid has a status message of its own, which the events list does not replace. It is sent
  // after a refused switch as well, so the panel shows the real state.
  if (util::EqualsOrdinalIgnoreCase(util::Trim(key), AdminEvents::Invaders)) ServerSendInvadersStatus();
}

void AdminSystem::CmdAdminSetEventDurationBody(std::string key, float days) {
  auto scope = StaffAudit("event_duration", 0, AuditedKey(key) + " " + util::ToText(days, "0.##") + "d", true);
  if (!StaffGuard("CmdAdminSetEventDuration", true)) return;
  // NaN or infinite days would pass into the calendar and its arithmetic, so they end here,
  // without a reply, as does a blank key.
  if (util::IsNullOrWhiteSpace(key) || !std::isfinite(days)) return;
  // Zero and negative days are passed on too; the reply for them says that the event runs without
  // a time limit.
  EventCalendar::ServerSetDuration(key, days);
  if (days > 0) {
    // The reply names what the calendar keeps: a request beyond its limit is cut to it.
    const double kept = std::min<double>(days, EventCalendar::MaxDays);
    Reply(util::Format(L("ADMIN_EVENT_DURATION_SET", "Etkinlik süresi: {0} gün — süre dolunca kendiliğinden kapanır."),
                       util::ToText(kept, "0.##")));
  } else {
    Reply(L("ADMIN_EVENT_DURATION_NONE", "Etkinlik süresiz açık (kendiliğinden kapanmaz)."));
  }
}

// Sends the clash and the raid states together, as two separate messages.
void AdminSystem::CmdAdminGetClashBody() {
  if (!StaffGuard("CmdAdminGetClash", true)) return;
  ServerSendClashStatus();
  ServerSendInvadersStatus();
}

void AdminSystem::CmdAdminSetInvadersRaidBody(bool on) {
  auto scope = StaffAudit("invaders", 0, on ? "on" : "off", true);
  if (!StaffGuard("CmdAdminSetInvadersRaid", true)) return;
  // Checked before anything changes: with no manager in the scene, the calendar entry stays as it
  // was.
  auto* raid = InvadersRaidEventManager::Instance();
  if (!raid) {
    Reply(L("ADMIN_INVADERS_MISSING", "İstilacılar Baskını yöneticisi sahnede yok (Setup çalıştırılmamış)."));
    return;
  }
  raid->ServerSetActive(on);
  // Switching by hand in either direction drops the running time kept for the raid, so an earlier
  // duration does not carry over to a raid started here.
  EventCalendar::ServerClear(AdminEvents::Invaders);
  Reply(on ? L("ADMIN_INVADERS_ON", "İstilacılar Baskını BAŞLATILDI.")
           : L("ADMIN_INVADERS_OFF", "İstilacılar Baskını DURDURULDU."));
  ServerSendInvadersStatus();
}

void AdminSystem::CmdAdminToggleClashEventBody(bool on) {
  auto scope = StaffAudit("clash", 0, on ? "on" : "off", true);
  if (!StaffGuard("CmdAdminToggleClashEvent", true)) return;
  // Must come before the status is sent, since ServerSendClashStatus reads the switch back from
  // the settings.
  ClashEventSettings::SetEnabled(on);
  Reply(on ? L("ADMIN_CLASH_ON", "Clash Event BAŞLATILDI.") : L("ADMIN_CLASH_OFF", "Clash Event DURDURULDU."));
  ServerSendClashStatus();
}

void AdminSystem::CmdAdminSetClashMultiplierBody(std::string ammoId, float npcMult, float playerMult) {
  auto scope = StaffAudit(
      "clash_mult", 0, ammoId + " npc=" + util::ToText(npcMult) + " player=" + util::ToText(playerMult), true);
  if (!StaffGuard("CmdAdminSetClashMultiplier", true)) return;
  const AmmoDefinition* ammo = FindAmmo(ammoId);
  // Everything is tested before the first write, so a refused request changes neither multiplier.
  // Healing ammo is refused here and also left out of the status list.
  if (!ammo || ammo->isHealAmmo || !std::isfinite(npcMult) || !std::isfinite(playerMult)) {
    Reply(L("ADMIN_CLASH_MULT_INVALID", "Geçersiz gülle ya da çarpan."));
    return;
  }
  // Stored under the table's own ammoId, not the text sent, because ServerSendClashStatus looks
  // the multipliers up by the table's id.
  ClashEventSettings::SetMultiplier(ammo->ammoId, ClashTarget::Npc, npcMult);
  ClashEventSettings::SetMultiplier(ammo->ammoId, ClashTarget::Player, playerMult);
  // The values are read back from the settings, so the reply shows what was stored, while the
  // audit text holds what was asked for.
  Reply(util::Format(L("ADMIN_CLASH_MULT_SET", "{0}: NPC x{1}, oyuncu x{2}"), AmmoName(*ammo),
                     ClashEventSettings::F(ClashEventSettings::GetStoredMultiplier(ammo->ammoId, ClashTarget::Npc)),
                     ClashEventSettings::F(ClashEventSettings::GetStoredMultiplier(ammo->ammoId, ClashTarget::Player))));
  ServerSendClashStatus();
}

// Open to every player, hence no staff guard; the time gate limits the load instead. A request at
// second 100 is answered and shuts the gate for CalendarRequestGateSeconds; five more within that
// time only set the flag and lead to one answer.
void AdminSystem::CmdRequestEventCalendarBody() {
  // A request inside the gate waits and is answered once when it opens.
  if (net::NetworkTime::time() < nextCalendarRequestTime_) {
    calendarWaiting_ = true;
    return;
  }
  // The gate moves on even when there is no connection to answer.
  nextCalendarRequestTime_ = net::NetworkTime::time() + CalendarRequestGateSeconds;
  if (auto* conn = connectionToClient()) TargetEventCalendar(conn, EventCalendar::ServerSnapshot());
}

// Must be called regularly for a waiting request to be answered; nothing else here sends it when
// the gate opens.
void AdminSystem::ServerPumpEventCalendar() {
  if (!calendarWaiting_ || net::NetworkTime::time() < nextCalendarRequestTime_) return;
  // Cleared before the call because the body sets the flag again if it finds the gate shut;
  // clearing it afterwards would lose that request.
  calendarWaiting_ = false;
  CmdRequestEventCalendarBody();
}

// --- replies ---

void AdminSystem::ServerSendEvents() {
  if (!RequireServer(net::NetworkServer::Active(), "AdminSystem", "ServerSendEvents")) return;
  auto* conn = connectionToClient();
  if (!conn) return;
  // Three parallel lists: entry i of each describes the same event, so every pass of the loop must
  // add to all three.
  std::vector<std::string> keys;
  std::vector<bool> active;
  std::vector<float> secondsLeft;
  for (const auto& e : AdminEvents::ServerList()) {
    keys.push_back(e.key);
    active.push_back(e.active);
    secondsLeft.push_back(static_cast<float>(EventCalendar::ServerSecondsLeft(e.key)));
  }
  TargetAdminEvents(conn, std::move(keys), std::move(active), std::move(secondsLeft));
}

void AdminSystem::ServerSendInvadersStatus() {
  if (!RequireServer(net::NetworkServer::Active(), "AdminSystem", "ServerSendInvadersStatus")) return;
  auto* conn = connectionToClient();
  if (!conn) return;
  auto* raid = InvadersRaidEventManager::Instance();
  if (raid && raid->eventActive.Value()) {
    // The stage counts from zero and the panel's day from one: stage 0 is sent as day 1, stage 2
    // as day 3.
    const int stage = raid->currentStage.Value();
    TargetInvadersStatus(conn, true, raid->StageShipName(stage), stage + 1);
  } else {
    // A missing manager and an idle raid look the same to the panel: off, no ship name, day 0.
    TargetInvadersStatus(conn, false, std::string(), 0);
  }
}

void AdminSystem::ServerSendClashStatus() {
  if (!RequireServer(net::NetworkServer::Active(), "AdminSystem", "ServerSendClashStatus")) return;
  auto* conn = connectionToClient();
  if (!conn) return;
  std::vector<std::string> ids, names;
  std::vector<float> npc, player;
  // Without an ammo table the message still goes out, with the switch state and empty lists.
  if (const auto* table = AmmoDatabase::Instance()) {
    for (const AmmoDefinition& a : table->allAmmos) {
      if (a.ammoId.empty() || a.isHealAmmo) continue;
      // The first entry of a repeated id wins, so the panel gets one row per id. Skipping happens
      // before any push, which keeps the four lists the same length.
      if (std::find(ids.begin(), ids.end(), a.ammoId) != ids.end()) continue;
      ids.push_back(a.ammoId);
      names.push_back(AmmoName(a));
      npc.push_back(ClashEventSettings::GetStoredMultiplier(a.ammoId, ClashTarget::Npc));
      player.push_back(ClashEventSettings::GetStoredMultiplier(a.ammoId, ClashTarget::Player));
    }
  }
  TargetClashStatus(conn, ClashEventSettings::Enabled(), std::move(ids), std::move(names), std::move(npc),
                    std::move(player));
}

// --- on the staff member's client: handed to the admin panel ---

void AdminSystem::TargetAdminEventsBody(net::NetworkConnection*, std::vector<std::string> keys,
                                        std::vector<bool> active, std::vector<float> secondsLeft) {
  // Raised in this object's own world, since a server and several clients can share one process
  // and only this client's panel should hear it.
  ViewEvent<AdminEventsShown>::Raise(world(), {std::move(keys), std::move(active), std::move(secondsLeft)});
}

void AdminSystem::TargetInvadersStatusBody(net::NetworkConnection*, bool on, std::string shipName, int32_t day) {
  ViewEvent<AdminInvadersStatusShown>::Raise(world(), {on, std::move(shipName), day});
}

// The four lists share one index per ammo, in the order the server filled them.
void AdminSystem::TargetClashStatusBody(net::NetworkConnection*, bool enabled, std::vector<std::string> ammoIds,
                                        std::vector<std::string> ammoNames, std::vector<float> npcMults,
                                        std::vector<float> playerMults) {
  ViewEvent<AdminClashStatusShown>::Raise(
      world(), {enabled, std::move(ammoIds), std::move(ammoNames), std::move(npcMults), std::move(playerMults)});
}

void AdminSystem::TargetEventCalendarBody(net::NetworkConnection*, std::string snapshot) {
  // Goes straight into the calendar's client state rather than through a view event like the three
  // replies above.
  EventCalendar::ClientApply(snapshot);
}

}  // namespace tdw
