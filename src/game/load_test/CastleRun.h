#pragma once
// The castle run of the load-test server: a test bot buys castle skills and slot levels,
// places skills and removes them, and each row sets the result code, the pearls spent and the
// effect on hit points, speed, damage taken, cannon damage, reload, repair and cannon slots
// beside what the castle rules and the loaded table expect. Its interface mode only clears
// the bot's castles and gives it pearls for the bot-side castle window run.
#include "engine/Routine.h"
#include "game/load_test/ServerLoggerRuns.h"

namespace tdw {

class ServerLogger;
class CastleDatabase;

// The full run's castle table: the shipped castles and slot prices with the run's eight
// skills (reinforced hull, centreboard, adamantine hull and cannon loader in the fore castle,
// gunpowder flask, astrolabe and carpentry in the main one, cannon storage aft).
CastleDatabase CastleRunTable(const CastleDatabase& shipped);

engine::Routine StartCastleServerTest(ServerLogger& logger, const RunArgs& args);

}  // namespace tdw
