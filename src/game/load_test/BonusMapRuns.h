#pragma once
// The bonus-map runs of the load-test server: one walks a test bot through a bonus map's
// whole life cycle (pieces, map item, entry, waves and their chase, leaving and resuming,
// completion prizes, sinking, the damage buff, the disconnect) while a second bot plays its
// own instance of the same map; the other stocks a bot for the bot-side bonus-map window run
// and clears its first wave.
#include "engine/Routine.h"
#include "game/load_test/ServerLoggerRuns.h"

namespace tdw {

class ServerLogger;

engine::Routine StartBonusMapServerTest(ServerLogger& logger, const RunArgs& args);
engine::Routine StartBonusMapUiServer(ServerLogger& logger, const RunArgs& args);

}  // namespace tdw
