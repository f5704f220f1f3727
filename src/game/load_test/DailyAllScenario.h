#pragma once
// The daily-all run: every pool mission of each tier in turn becomes the test bot's only
// mission of the day, is earned by real play where the run knows how (sinking, glitters,
// chests, a kill-only quest), topped up through the trophy sink, then claimed; then the
// tier's real pick of the day and its all-missions bonus. It shares the quest runner's context
// (report, counters, bot components, spawn maps, teleport) and adds the daily mission's own
// progress read.
#include <string>
#include <string_view>

#include "engine/Routine.h"
#include "game/load_test/LevelRunDrives.h"
#include "game/load_test/ServerLoggerRuns.h"

namespace tdw {

class PlayerDailyMissionsOnline;
class PlayerHarpoonOnline;

struct DailyAllContext {
  QuestRunContext run;
  engine::Handle<PlayerDailyMissionsOnline> daily;
  engine::Handle<PlayerHarpoonOnline> harpoon;
  int Progress(std::string_view missionId) const;
};

// The kind and subject of a requirement key: "kind:subject" when the ":" stands after the
// first letter (kind in lower case, subject trimmed), else the whole key in lower case.
struct RequirementParts {
  std::string kind;
  std::string subject;
};
RequirementParts SplitRequirement(std::string_view key);

// Hunts a live NPC ship (or sea monster) of that name (any, when empty) on the spawn maps of
// map numbers lo..hi, sinks it and checks that the mission moved.
engine::Routine RealSink(DailyAllContext& c, std::string name, bool monster, int lo, int hi, std::string missionId);
// Moves the bot onto a live glitter of map `mapNumber` (layer 1, then 2) and checks the mission.
engine::Routine RealGlitter(DailyAllContext& c, int mapNumber, std::string missionId);

engine::Routine DailyAllServerTest(ServerLogger& logger, RunArgs args);

}  // namespace tdw
