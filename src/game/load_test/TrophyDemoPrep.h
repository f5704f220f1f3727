#pragma once
// The rules of the trophy film's server half (ServerLogger::TrophyDemoPrep): the progress it
// gives, the ship it stands beside and where.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/Math.h"
#include "game/maps/MapBox.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine

namespace tdw::TrophyDemoPrepRules {

inline constexpr std::string_view Renegade = "t_renegade_colours";
inline constexpr int64_t Pearls = 500000;
// The bot lies this far from the chosen ship, towards the map's centre.
inline constexpr float StandOff = 6.5f;
// How often the filmed ship's hit points are filled up again (real seconds).
inline constexpr double AfloatCheck = 0.25;

struct Grant {
  std::string_view name;  // a ship's or monster's name after "hit:", else the whole key
  int32_t amount;
  bool hit = true;
};
// The progress table in its order.
std::span<const Grant> Progress();
// The progress key a row adds to (a hit row's name mapped to its shipped kind).
std::string KeyOf(const Grant& g);
// The count of the renegade trophy's first requirement (the film's fight fills it); none
// without the trophy.
std::optional<int32_t> FirstRequirementCount();
// The point StandOff from `ship` towards `centre`.
std::optional<engine::Vec2> NearShip(engine::Vec2 ship, engine::Vec2 centre);
// Of the computer ships named `npcName` on that map (an object without a map location counts)
// and inside `bounds`, the one nearest the bounds' centre; the first found of equally near.
// The spawner's ships that no player has brought to life yet count at their roster places
// (they come to life there once a player is near); a live ship counts where it is.
struct ChosenShip {
  engine::Vec3 position;
  // The live ship, or null for one still in the roster.
  engine::GameObject* live = nullptr;
};
std::optional<ChosenShip> ChooseShip(engine::World& world, std::string_view npcName, int mapNumber, int mapLayer,
                                     const MapBox& bounds);
}  // namespace tdw::TrophyDemoPrepRules
