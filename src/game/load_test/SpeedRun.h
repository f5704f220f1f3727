#pragma once
// "-speedtest": how fast the bot's ship really sails on the server under sails, speed stones
// and the crystal blessing, beside the speed the movement formula reports and every factor in
// it ("speed_server.csv").
#include <string>
#include <string_view>

#include "engine/Math.h"
#include "engine/Routine.h"
#include "game/load_test/ServerLogger.h"

namespace tdw {

class ShipMovement;

// One measurement's row value: the measured speed beside the base, the formula and its
// factors, and the moving frames of all frames.
std::string SpeedRowText(float speed, float base, const ShipMovement& mover, int movingFrames, int frames);

// Puts the ship at `start`, sends it to `target` and measures its speed over `seconds` of game
// time; the logger's `speedBase` takes the first speed measured in the process.
engine::Routine MeasureSpeed(ServerLogger& logger, ReportWriter& w, std::string label, engine::GameObject* player,
                             engine::Vec2 start, engine::Vec2 target, double seconds);

engine::Routine SpeedServerTest(ServerLogger& logger, int bot);

}  // namespace tdw
