#pragma once
// The load-test runs that check combat and staff fixes on the server: the regression run of
// sail speed, routes, first shot, bonus-map passes, scout item, daily limit and saving; the
// skin bonus, ammunition-take, damage-reduction and PvE item runs. Each start function is the
// `start` of its row in the dispatch table; the helpers below are shared by these runs.
#include <functional>
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "game/load_test/ServerLoggerRuns.h"

namespace tdw {

class ServerLogger;
class NpcIdentityOnline;

engine::Routine StartV35ServerTest(ServerLogger& logger, const RunArgs& args);
engine::Routine StartSkinServerTest(ServerLogger& logger, const RunArgs& args);
engine::Routine StartAmmoTakeServerTest(ServerLogger& logger, const RunArgs& args);
engine::Routine StartDamageReductionServerTest(ServerLogger& logger, const RunArgs& args);
engine::Routine StartPveItemIpServerTest(ServerLogger& logger, const RunArgs& args);

namespace CombatRunHelpers {

// The first spawned computer ship (in the server's table order) whose identity passes `accept`.
engine::GameObject* FirstNpc(const std::function<bool(engine::GameObject&, NpcIdentityOnline&)>& accept);
// A player's account id (0 for none).
int AccountOf(const engine::GameObject* player);
// Teleports the player through the console (reason "loadtest"); the console's ok flag.
bool Teleport(engine::GameObject* player, engine::Vec2 at, int mapNumber, int mapLayer);
// The water nearest the centre of a map's bounds (plus an offset before the search).
engine::Vec2 WaterNearCentre(int mapNumber, int mapLayer, engine::Vec2 offset = {});
// The unscaled clock of the current world, in seconds.
double Now();
// Tells whether the player's ship is dead.
bool IsDead(const engine::GameObject* player);

}  // namespace CombatRunHelpers

}  // namespace tdw
