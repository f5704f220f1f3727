#pragma once
// The load-test server's runs over world events and the auction's offline wins: the
// Champions glitters, the Freedom and Marduk roaming ships, and the pending auction rewards
// a login delivers. Each is a routine of the server logger that the dispatch table starts.
#include <string>

#include "engine/Routine.h"
#include "game/load_test/ServerLoggerRuns.h"

namespace tdw {

namespace engine {
class World;
}
class ServerLogger;

engine::Routine ChampGlitterServerTest(ServerLogger& logger, RunArgs args);
engine::Routine FreedomServerTest(ServerLogger& logger, RunArgs args);
engine::Routine MardukServerTest(ServerLogger& logger, RunArgs args);
engine::Routine AuctionPendingServerTest(ServerLogger& logger, RunArgs args);

// The Marduk census: count + " live: " + "map/layer(hp N)" of every live ship named
// `shipName` (at least 1 hit point) among the server's spawned objects, blank-separated.
std::string MardukCensus(engine::World& world, const std::string& shipName);

// The queue of offline auction wins the pending-reward run plants, with the shipped ids.
std::string PlantedAuctionQueue();

}  // namespace tdw
