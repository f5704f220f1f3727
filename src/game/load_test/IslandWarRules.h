#pragma once
// The island war film's fixed numbers and the formation and movement geometry its server half
// stages with. The bot's director reads the same timetable, so both clocks tell one story.
#include <string_view>

#include "engine/Math.h"

namespace tdw::islandwar {

inline constexpr int ArenaMap = 5, ArenaLayer = 1;
inline constexpr int IslandId = 3;  // the arena's guild island (mapped through the run fixtures)
inline constexpr int PerFleet = 50, ShipCount = 100;
inline constexpr int HeroBot = 1;
inline constexpr std::string_view TagA = "300", TagB = "ATA";
inline constexpr double SinkStartAt = 8, AssaultAt = 17, TowersStartAt = 26, CaptureAt = 46, EndCardAt = 53,
                        EndAt = 60;
inline constexpr double BattleEnd = 62;
inline constexpr double HeroWaitSeconds = 600;

enum class WarMode { Island, Sea, Ambush };
// "sea" and "ambush" exactly; anything else plays the island battle.
WarMode ModeOf(std::string_view text);

inline bool IsFleet300(int shipIndex) { return shipIndex < PerFleet; }

// Where the battle stands: its centre, the direction from it towards the open sea, and the
// normal to that direction.
struct Frame {
  engine::Vec2 isl{0, 0}, dir{0, -1};
  engine::Vec2 Perp() const { return {-dir.y, dir.x}; }
};

// The formation point of ship `i` (0..99) before the battle.
engine::Vec2 Slot(WarMode mode, int i, const Frame& f);

// How many ships of each fleet the script sinks, and how often.
struct SinkPlan {
  double ataInterval = 0;
  int ataMax = 0;
  double a300Interval = 0;
  int a300Max = 0;
};
SinkPlan SinksOf(WarMode mode);

// The values of a battle frame at clock c the movement orders share.
struct MoveClock {
  double q = 0, e = 0, g = 0, r = 0;
  static MoveClock At(double c);
};

// The target of a movement order of ship `j` in the modes whose target needs no tower or
// other ship: sea, ambush and the island battle before the assault. `u` is a point in the
// unit disc.
engine::Vec2 MoveTarget(WarMode mode, int j, double c, engine::Vec2 home, engine::Vec2 u, const Frame& f);

// The seconds between tower falls: 20 s shared by the towers (20 with fewer than two).
inline double TowerStep(int towers) { return 20.0 / (towers < 2 ? 1 : towers); }

}  // namespace tdw::islandwar
