#pragma once
// "-rankcycle [phase]": three bots' daily ranks across the daily restart
// ("rank_server_<phase>.csv"). Phase "1" gives them 300, 200 and 100 battle points, records
// their ranks and runs the daily shutdown, which ends the process; any other phase, on the
// restarted server, records the ranks the bots loaded.
#include <string>

#include "engine/Routine.h"
#include "game/load_test/ServerLogger.h"

namespace tdw {

engine::Routine RankCycleServerTest(ServerLogger& logger, std::string phase, int bot);

}  // namespace tdw
