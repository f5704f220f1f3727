#pragma once
// The load-test runs about battle points, each a routine of the server logger started by its
// switch with the first bot number:
// - BpAdminServerTest ("-bpadmintest"): the staff take of battle points from a player online,
//   from a ship kept at sea after its player left and from a fully offline account, and the
//   pay of four sinkings of one victim around a simulated restart of the pair counters;
// - BpRewardServerTest ("-bprewardtest"): a battle rank's reward paid once, not at every login
//   nor at a second climb over the same rank;
// - BpFarmServerTest ("-bpfarmtest"): the pay of repeated sinkings of one pair, the same pair
//   the other way round and another pair (observed values only).
#include "engine/Routine.h"

namespace tdw {

class ServerLogger;

engine::Routine BpAdminServerTest(ServerLogger& logger, int firstBot);
engine::Routine BpRewardServerTest(ServerLogger& logger, int firstBot);
engine::Routine BpFarmServerTest(ServerLogger& logger, int firstBot);

}  // namespace tdw
