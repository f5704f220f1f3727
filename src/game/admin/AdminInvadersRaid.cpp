// The staff switch of the invaders raid, with the raid's state in the reply.
#include "game/admin/AdminSystem.h"
#include "game/chat/ChatTexts.h"
#include "game/events/EventCalendar.h"
#include "game/events/InvadersRaidEventManager.h"
#include "util/CompositeFormat.h"

namespace tdw {

using ChatTexts::L;

// The audit scope opens before the guard, so it already exists when StaffGuard turns a caller
// down.
void AdminSystem::CmdAdminSetInvadersRaidBody(bool on) {
  auto scope = StaffAudit("invaders", 0, on ? "on" : "off", true);
  if (!StaffGuard("CmdAdminSetInvadersRaid", true)) return;
  auto* raid = InvadersRaidEventManager::Instance();
  if (!raid) {
    Reply(L("ADMIN_INVADERS_MISSING", "İstilacılar Baskını yöneticisi sahnede yok."));
    return;
  }
  raid->ServerSetActive(on);
  // Cleared for on and off alike, but only once the manager was found.
  EventCalendar::ServerClear(InvadersRaidEventManager::RaidQuestKey);
  const int stage = raid->currentStage.Value();
  // The first line repeats the requested switch; the status line reads the manager's own values
  // after the call. Stages count from 0 and days from 1, so stage 2 shows as day 3.
  Reply((on ? L("ADMIN_INVADERS_ON", "İstilacılar Baskını BAŞLATILDI.") : L("ADMIN_INVADERS_OFF", "İstilacılar Baskını DURDURULDU.")) +
        "\n" +
        util::Format(L("ADMIN_INVADERS_STATUS", "Durum: {0} — {1}, gün {2}"),
                     raid->eventActive.Value() ? L("ADMIN_INVADERS_STATUS_ON", "açık") : L("ADMIN_INVADERS_STATUS_OFF", "kapalı"),
                     raid->StageShipName(stage), stage + 1));
}

}  // namespace tdw
