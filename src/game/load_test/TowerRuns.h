#pragma once
// The tower runs of the load-test server: what a guild's repair press does to a damaged tower
// and to the guild bank, with and without another ship shooting at it, and the timed
// regeneration step by step against the repair rules. Both give a test bot's new guild the
// island with the smallest id above 0 for the run and give it back afterwards.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "game/guild/IslandRules.h"
#include "game/load_test/ServerLoggerRuns.h"

namespace tdw {

class IslandManager;
class ServerLogger;

// The island a tower run borrows: the owner, tag, tower tier, slot table and repair timers it
// had before, put back and saved when the run ends or gives up, so that no guild the run
// disbands stays recorded as an owner after a restart.
class TowerRunIsland {
 public:
  // The island with the smallest id above 0 that has an island object; nothing without one.
  static std::optional<int> Choose(const IslandManager& m);
  // Notes the island's state, then makes the guild its owner with a fresh slot table at
  // tier 0 and respawns its towers.
  void TakeOver(IslandManager& m, int islandId, int guildId, const std::string& tag);
  // Puts the noted state back, saves both island files and respawns the towers; once.
  void Restore(IslandManager& m);
  bool taken() const { return taken_; }

  // A run's way of borrowing: takes over the island Choose picks and notes its map; false
  // when the sea has no island.
  bool TakeOverFirst(IslandManager& m, int guildId, const std::string& tag);
  // Restore on the island manager that runs now, if there still is one.
  void GiveBack();
  // The end of a run: gives the island back, then disbands the run's guild.
  void GiveBackAndDisband(int guildId);
  int islandId() const { return islandId_; }
  int mapNumber() const { return mapNumber_; }
  int mapLayer() const { return mapLayer_; }

 private:
  bool taken_ = false;
  int islandId_ = 0, mapNumber_ = 0, mapLayer_ = 0;
  std::optional<int32_t> owner_, tier_;
  std::optional<std::string> tag_;
  std::optional<std::vector<IslandSlotData>> slots_;
  std::map<int64_t, double> nextTick_, lastHit_;
};

// The guild tag of a tower run: the letter, then "A" + (n mod 26) and "A" + (n div 26 mod 26).
std::string TowerRunTag(char first, int n);
// The regeneration run's damaged hit points for a tower of that maximum: two fifths of it.
int TowerRegenDamagedHp(int maxHp);

engine::Routine StartTowerRepairServerTest(ServerLogger& logger, const RunArgs& args);
engine::Routine StartTowerRegenServerTest(ServerLogger& logger, const RunArgs& args);

}  // namespace tdw
