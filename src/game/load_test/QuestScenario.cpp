// The quest run: a stale event quest planted in the bot's save before it logs in, two
// ordinary quests and today's event quest accepted, the event quest's named ship attacked,
// and the level changed while quests are active. Observations only: no verdicts.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/World.h"
#include "game/admin_console/AdminConsoleActions.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/events/EventQuestManager.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/level/PlayerQuestOnline.h"
#include "game/load_test/QuestRuns.h"
#include "game/load_test/ServerLogger.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {

namespace {
constexpr double kStartWait = 2;
constexpr double kSettleSeconds = 6;
constexpr double kCommandWait = 0.5;
constexpr double kApproachWait = 2;
// Limit for the attack on the named ship; when it runs out, the row shows an unchanged count.
constexpr double kKillWaitSeconds = 20;
constexpr double kPoll = 0.25;
constexpr double kEndWait = 15;

// Ids are separated by blanks, up to 99 of them. A missing component gives an empty text, just as
// a bot without active quests does.
std::string Joined(const PlayerQuestOnline* q) {
  std::string out;
  if (!q) return out;
  for (const auto& id : q->GetActiveQuestIds(99)) out += (out.empty() ? "" : " ") + id;
  return out;
}

// Only the first goal's count is used. No component and no progress both read as 0.
int FirstGoal(const PlayerQuestOnline* q, const std::string& id) {
  if (!q) return 0;
  const auto counts = q->GetProgress(id, 1);
  return counts.empty() ? 0 : counts.front();
}
}  // namespace

// The order matters at the start: today's quest and the planted save must be in place before the
// bot logs in, so the wait for bots comes after them.
engine::Routine QuestServerTest(ServerLogger& logger, int bot) {
  ReportWriter tw = ServerLogger::OpenReport("quest_server.csv");
  const int acc = 990000000 + bot;
  const std::string normal1 = ServerLogger::Fixture("lv1_quest1"), normal2 = ServerLogger::Fixture("lv1_quest2");
  const std::string event1 = ServerLogger::Fixture("event_quest1"), event2 = ServerLogger::Fixture("event_quest2");
  const std::string shipName = ServerLogger::Fixture("event_quest1_ship");
  co_await engine::WaitSecondsRealtime(kStartWait);

  auto* manager = EventQuestManager::Instance();
  // Two event quests are needed: one serves as today's, the other as the stale one.
  if (!manager || manager->eventQuestPool.size() < 2) {
    ServerLogger::T(tw, "error", "no event pool");
    co_return;
  }
  // The list and the single id are set alike, so event1 is the only quest of today and event2
  // counts as left over.
  manager->todaysEventQuestIds = event1;
  manager->todaysEventQuestId = event1;
  const std::string planted = event2 + "=3";
  // The entry is saved as "<id>=3;" and flushed at once, so that the login finds it. The report
  // shows it without the semicolon.
  PlayerSaveUtility::SaveString(acc, "Quest_Active", planted + ";");
  PlayerSaveUtility::FlushNow(acc);
  ServerLogger::T(tw, "setup", "today=" + manager->todaysEventQuestId.Value() + " saved_active=" + planted);

  std::vector<engine::GameObject*> found;
  std::vector<int> accounts{acc};
  co_await logger.WaitForBots(tw, accounts, found);
  if (found.empty()) co_return;
  engine::Handle<engine::GameObject> p = found.front();
  engine::Handle<PlayerQuestOnline> q = p->GetComponent<PlayerQuestOnline>();
  // Each handler may be missing, and its step is then skipped; the following row simply shows the
  // list unchanged.
  auto accept = q ? ServerLogger::UserCode(*q, "CmdAcceptQuest") : std::nullopt;
  auto abandon = q ? ServerLogger::UserCode(*q, "CmdAbandonQuest") : std::nullopt;
  co_await engine::WaitSecondsRealtime(kSettleSeconds);

  // Shows whether the planted event2 is still active after the login.
  ServerLogger::T(tw, "1_active_after_login", Joined(q.Get()));
  if (accept) (*accept)(normal1);
  if (accept) (*accept)(normal2);
  co_await engine::WaitSecondsRealtime(kCommandWait);
  const size_t count = q ? q->GetActiveQuestIds(99).size() : 0;
  ServerLogger::T(tw, "2_accept_two_normal", "active=" + Joined(q.Get()) + " count=" + std::to_string(count));
  // One ordinary quest is given up before the event quest is accepted, so if every command
  // succeeds, normal1 and event1 are the ones added by this run.
  if (abandon) (*abandon)(normal2);
  if (accept) (*accept)(event1);
  co_await engine::WaitSecondsRealtime(kCommandWait);
  ServerLogger::T(tw, "3_event_accepted", "active=" + Joined(q.Get()));

  // The named ship on the bot's map: the name exactly as written, letter case included.
  const std::string lower = util::ToLowerInvariant(shipName);
  engine::Handle<NpcIdentityOnline> ship;
  auto* loc = p ? p->GetComponent<MapLocationOnline>() : nullptr;
  const int map = loc ? loc->mapNumber.Value() : 0, layer = loc ? loc->mapLayer.Value() : 0;
  if (p) {
    const engine::Vec3 me = p->transform().position();
    float best = std::numeric_limits<float>::max();
    for (auto* npc : logger.world().FindObjectsOfType<NpcIdentityOnline>()) {
      if (npc->npcName.Value() != shipName) continue;
      auto* at = npc->GetComponent<MapLocationOnline>();
      // A ship without a MapLocationOnline is not filtered out; only a known, different map or
      // layer excludes it.
      if (at && (at->mapNumber.Value() != map || at->mapLayer.Value() != layer)) continue;
      const engine::Vec3 pos = npc->transform().position();
      const float d = std::hypot(pos.x - me.x, pos.y - me.y);
      // Keeps the nearest match, so a name carried by several ships leads to the one closest to
      // the bot.
      if (d < best) {
        best = d;
        ship = npc;
      }
    }
  }
  if (!ship) {
    ServerLogger::T(tw, "3_" + lower, "none on bot map " + std::to_string(map) + "/" + std::to_string(layer));
  } else {
    const engine::Vec3 at = ship->transform().position();
    // The bot is put 4 and 2 units off the ship, about 4.5 away: a ship at (100, 50) gives (96,
    // 48).
    AdminConsoleOps::Teleport(acc, at.x - 4, at.y - 2, map, layer, "loadtest");
    if (auto* cannons = p ? p->GetComponent<PlayerCannonInventoryOnline>() : nullptr)
      cannons->ServerAutoEquipStrongestCannons();
    co_await engine::WaitSecondsRealtime(kApproachWait);
    // Taken before the attack, as the loop below waits for the count to differ from it.
    const int before = FirstGoal(q.Get(), event1);
    // The ship's hit points are a synchronised field of its identity.
    const bool hpField = true;
    if (ship) {
      // One hit point lets the first damaging hit sink the ship within the time limit.
      ship->currentHp = 1;
      // The ship sailed on during the wait: the attack starts from beside where it is now.
      const engine::Vec3 now = ship->transform().position();
      AdminConsoleOps::Teleport(acc, now.x - 4, now.y - 2, map, layer, "loadtest");
    }
    auto* combat = p ? p->GetComponent<PlayerCombatOnline>() : nullptr;
    if (auto attack = combat ? ServerLogger::UserCode(*combat, "CmdStartAutoAttack") : std::nullopt; attack && ship)
      (*attack)(uint32_t{ship->netId()});
    const double start = logger.world().time().unscaledTime;
    // Any change of the count ends the wait, not just a rise. Without a handler or ship no attack
    // was started, and the loop may last its full 20 seconds.
    while (FirstGoal(q.Get(), event1) == before && logger.world().time().unscaledTime - start < kKillWaitSeconds)
      co_await engine::WaitSecondsRealtime(kPoll);
    ServerLogger::T(tw, "3_" + lower + "_kill_progress",
                    std::to_string(before) + " -> " + std::to_string(FirstGoal(q.Get(), event1)) +
                        " (hpField=" + util::ToText(hpField) + ")");
    // Fetched anew through the handle, since the earlier pointer dates from before the waits.
    if (auto* guns = p ? p->GetComponent<PlayerCombatOnline>() : nullptr) guns->ServerForceStopAttack();
  }

  // The level is written straight into the field and the row read without a wait, so it shows only
  // what the assignment itself brings about in the quest list.
  if (auto* lv = p ? p->GetComponent<PlayerLevelOnline>() : nullptr) lv->currentLevel = 2;
  ServerLogger::T(tw, "4_level_set_2_with_active", Joined(q.Get()));
  co_await engine::WaitSecondsRealtime(kEndWait);
  ServerLogger::T(tw, "done", true);
}

}  // namespace tdw
