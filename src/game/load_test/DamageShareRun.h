#pragma once
// "-dmgsharetest": the reward of a computer ship paid by damage share still reaches a bot that
// damaged it, logged out and came back before it sank ("dmgshare_server.csv"). The bot logs
// out and in on its own; the run deals the damage, sinks the ship and compares the gold.
#include "engine/Routine.h"
#include "game/load_test/ServerLogger.h"

namespace tdw {

class NpcIdentityOnline;

// The first computer ship at full hit points, with at least 300 of them and a gold reward:
// one nobody has touched yet.
NpcIdentityOnline* FindDamageShareNpc(engine::World& world);

engine::Routine DamageShareServerTest(ServerLogger& logger, int bot);

}  // namespace tdw
