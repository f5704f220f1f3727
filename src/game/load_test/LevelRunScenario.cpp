// The level run: one test bot is led from level 1 to the highest, level by level: its level
// and map gate are checked, every ordinary quest of the level is played by the quest runner,
// then the level test, which must raise the level by exactly one.
#include <string>
#include <vector>

#include "engine/World.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/level/PlayerQuestOnline.h"
#include "game/level/QuestDatabase.h"
#include "game/load_test/LevelRunDrives.h"
#include "game/load_test/QuestRuns.h"
#include "game/load_test/ServerLogger.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "util/NumberFormat.h"

namespace tdw {

namespace {
// Upper limit in unscaled seconds for the level data to load. The run goes on when it passes,
// loaded or not.
constexpr double kLoadWaitSeconds = 30;
constexpr double kSettleSeconds = 6;
constexpr double kPoll = 0.25;
}  // namespace

// Runs as a coroutine that keeps the report and the context in its own frame, so the references
// handed to RunQuest stay valid across every wait. It ends early, without a SUMMARY row, when no
// bot joins, the quest database is absent or the bot lacks a needed component.
engine::Routine LevelRunServerTest(ServerLogger& logger, int bot) {
  ReportWriter tw = ServerLogger::OpenReport("levelrun_server.csv");
  QuestRunContext c;
  c.tw = &tw;
  // The account is the test-bot base plus the bot number: bot 7 plays as 990000007.
  c.acc = 990000000 + bot;
  std::vector<engine::GameObject*> found;
  std::vector<int> accounts{c.acc};
  co_await logger.WaitForBots(tw, accounts, found);
  if (found.empty()) co_return;
  c.Bind(*found.front(), c.acc);
  auto& world = logger.world();
  // The deadline and the poll both use real time, so a changed time scale does not stretch the
  // wait. The handle is tested again at each poll because the component may go away while the
  // routine is suspended.
  const double until = world.time().unscaledTime + kLoadWaitSeconds;
  while (c.lv && !c.lv->IsLevelDataLoaded() && world.time().unscaledTime < until)
    co_await engine::WaitSecondsRealtime(kPoll);
  co_await engine::WaitSecondsRealtime(kSettleSeconds);

  const QuestDatabase* db = QuestDatabase::Instance();
  if (!db) {
    ServerLogger::T(tw, "error", "no QuestDatabase");
    co_return;
  }
  // Tested after the waits, since a handle can empty during them. The two commands are optionals
  // that the loop below dereferences without another test.
  if (!c.q || !c.lv || !c.accept || !c.abandon) {
    ServerLogger::T(tw, "error", "bot has no quest or level component");
    co_return;
  }
  // A clean ladder: the bot's quests forgotten (not saved: the run's own saves follow).
  c.q->activeQuests.Clear();
  c.q->completedQuests.Clear();
  c.lv->currentLevel = 1;
  c.lv->ServerSetQuestXp(0);
  // Stays on for the whole ladder. Every early return lies above this line, so a run that gets
  // here and plays to its end also reaches the reset at the bottom.
  if (c.st) c.st->adminGodMode = true;
  if (auto* cannons = c.p ? c.p->GetComponent<PlayerCannonInventoryOnline>() : nullptr)
    cannons->ServerAutoEquipStrongestCannons();
  ServerLogger::T(tw, "setup",
                  "level=" + std::to_string(c.Level()) + " xp=" + std::to_string(c.Xp()) +
                      " quests=" + std::to_string(db->allQuests.size()));
  c.spawnMaps = BuildSpawnMaps(world);

  const int maxLevel = PlayerLevelOnline::MaxLevel;
  for (int L = 1; L <= maxLevel && c.lv; ++L) {
    const std::string key = "L" + std::to_string(L);
    ServerLogger::T(tw, "=== LEVEL " + std::to_string(L),
                    "xp=" + std::to_string(c.Xp()) + " need=" + std::to_string(c.lv->GetRequiredXpForCurrentLevel()));
    c.Check(key + "_is_level", c.Level() == L, "currentLevel=" + std::to_string(c.Level()));
    const bool a = c.lv->CanAccessMap(L), b = c.lv->CanAccessMap(L + 1);
    // The gate must open map L and keep L + 1 shut: at level 3, map 3 is open and map 4 closed. At
    // the highest level the answer for L + 1 is reported but does not count.
    c.Check(key + "_map_access", a && (L == maxLevel || !b),
            "canMap" + std::to_string(L) + "=" + util::ToText(a) + " canMap" + std::to_string(L + 1) + "=" +
                util::ToText(b));

    // Definitions are copied by value, so the quests played across suspensions do not depend on
    // the database's pointers.
    std::vector<QuestDefinition> quests;
    const QuestDefinition* test = nullptr;
    std::string ids;
    for (const QuestDefinition* d : db->GetQuestsForLevel(L)) {
      if (!d || d->isEventQuest || d->IsRaidQuest()) continue;
      quests.push_back(*d);
      // The first level test met is the one played. It also stays in the list, so it counts in the
      // quest total.
      if (!test && d->isLevelTest) test = d;
      ids += (ids.empty() ? "" : " ") + d->questId;
    }
    c.Check(key + "_quest_count", !quests.empty(), std::to_string(quests.size()) + " quests (" + ids + ")");
    if (L < maxLevel)
      c.Check(key + "_has_level_test", test != nullptr, test ? test->questId : std::string("none"));
    else
      ServerLogger::T(tw, "info " + key,
                      std::string("max level — level test ") + (test ? "EXISTS (" + test->questId + ")" : "none (expected)"));
    // From here on the pointer only tells whether a test exists; its data is read from the copy.
    const QuestDefinition testCopy = test ? *test : QuestDefinition{};

    // The lock can be shown only while XP is below the need, so a level that starts with enough XP
    // skips this check. A test that was accepted all the same is abandoned, so that it is not
    // already active when its real turn comes.
    if (test && c.Xp() < c.lv->GetRequiredXpForCurrentLevel()) {
      (*c.accept)(testCopy.questId);
      const bool active = c.q && c.q->IsQuestActive(testCopy.questId);
      c.Check(key + "_test_locked_before_xp", !active,
              "xp=" + std::to_string(c.Xp()) + "/" + std::to_string(c.lv->GetRequiredXpForCurrentLevel()));
      if (active) (*c.abandon)(testCopy.questId);
    }
    for (const QuestDefinition& d : quests)
      if (!d.isLevelTest) co_await RunQuest(c, d, L);
    // A level without a test, as the highest may be, has nothing left to do here.
    if (!test || !c.lv) continue;

    const int need = c.lv->GetRequiredXpForCurrentLevel();
    // Too little XP is a warning, not a failure, and the gap is filled so the test can still be
    // tried. With need 500 and XP 420, the row reports 420 and XP is then set to 500.
    if (c.Xp() < need) {
      c.Warn(key + "_xp_short", "after all normal quests xp=" + std::to_string(c.Xp()) + " < need=" + std::to_string(need) +
                                    " (player must grind NPCs) — topping up to continue");
      c.lv->ServerSetQuestXp(need);
    } else {
      ServerLogger::T(tw, "PASS " + key + "_xp_enough", "xp=" + std::to_string(c.Xp()) + " need=" + std::to_string(need));
    }
    // Read before the test is played, because completing it is what changes the level. From 4 only
    // 5 passes; 4 and 6 both fail.
    const int before = c.Level();
    co_await RunQuest(c, testCopy, L);
    // The component can vanish while the quest runs; leaving the loop still writes the summary and
    // switches god mode off.
    if (!c.lv) break;
    // An unchanged level is a skip only when the runner itself left this test unfinished. Any
    // other outcome, a changed level included, goes through the check.
    if (c.Level() == before && c.skippedQuests.count(testCopy.questId))
      c.Skip(key + "_levelup_by_test", "level test " + testCopy.questId + " not finished by the runner: " +
                                           std::to_string(before) + " -> " + std::to_string(c.Level()));
    else
      c.Check(key + "_levelup_by_test", c.Level() == before + 1,
              std::to_string(before) + " -> " + std::to_string(c.Level()));
    // The next level is still checked when the test did not raise this one.
    if (c.Level() == before) c.lv->currentLevel = before + 1;
  }

  // The realKills figure is names sunk over names tried, so 3/5 means two tries did not succeed.
  ServerLogger::T(tw, "SUMMARY",
                  "fails=" + std::to_string(c.fails) + " warns=" + std::to_string(c.warns) +
                      " skips=" + std::to_string(c.skips) +
                      " finalLevel=" + std::to_string(c.Level()) + " xp=" + std::to_string(c.Xp()) +
                      " realKills=" + std::to_string(c.realKillOk.size()) + "/" + std::to_string(c.realKillTried.size()));
  if (c.st) c.st->adminGodMode = false;
  ServerLogger::T(tw, "done", true);
}

}  // namespace tdw
