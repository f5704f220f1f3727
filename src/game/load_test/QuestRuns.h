#pragma once
// The load-test runs of the level ladder, the quests, the daily missions and the login
// calendar, each a routine of the logger started by its row of the dispatch table. Every run
// works on the test bot 990000000 + `bot` and writes its own report.
#include "engine/Routine.h"

namespace tdw {

class ServerLogger;

// "levelrun_server.csv": the bot from level 1 to the highest through every quest.
engine::Routine LevelRunServerTest(ServerLogger& logger, int bot);
// "quest_server.csv": a stale event quest at login, accepting quests, the event quest's kill.
engine::Routine QuestServerTest(ServerLogger& logger, int bot);
// "daily_server.csv": the day's missions, their hooks, claims, bonus and the day change.
engine::Routine DailyMissionServerTest(ServerLogger& logger, int bot);
// "loginbonus_server.csv": a month of the login calendar and its stages.
engine::Routine LoginBonusServerTest(ServerLogger& logger, int bot);

}  // namespace tdw
