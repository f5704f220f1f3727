#pragma once
// "-trophytest [mode]": the bot's trophy state as the server sees it, every 2 s while the bot
// stays ("trophy_server.csv"); in mode "hit" first a benchmark of the trophy hit recorder, a
// burst of real hits on named computer ships and sea monsters, and the resulting levels.
#include <string>
#include <string_view>

#include "engine/Routine.h"
#include "game/load_test/ServerLogger.h"

namespace tdw {

class PlayerTrophyOnline;

struct TrophyHitTarget {
  std::string_view name;
  int hits;
  bool monster;
};
// The burst's targets in order (names as the run knows them; the fixtures map them).
std::span<const TrophyHitTarget> TrophyHitTargets();

// The "server_state" row: bonus, hit points and speed factor, three slot levels and two
// trophies with the slots holding their counterparts, in the invariant form.
std::string TrophyServerStateText(const PlayerTrophyOnline& trophies);

engine::Routine TrophyServerHits(ServerLogger& logger, ReportWriter& w, PlayerTrophyOnline& trophies);
engine::Routine TrophyServerTest(ServerLogger& logger, std::string mode, int bot);

}  // namespace tdw
