#pragma once
// What a bot needs to speak the game's protocol without a client world: the numbers of the
// behaviours and remote calls of the player object, the computer ships and the sea monsters,
// read once from the real templates in a throwaway world, the kinds' rewards from the real
// tables, and the sea of every map for click targets.
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "game/maps/WorldMapData.h"

namespace tdw::bot {

struct PlayerLayout {
  uint8_t identityIndex = 0;  // PlayerIdentityOnline among the player's behaviours
  uint8_t moverIndex = 0;     // ShipMovement
  uint32_t loginCall = 0;     // PlayerIdentityOnline::CmdSetLoginInfo
  uint32_t moveCall = 0;      // ShipMovement::CmdMoveToWorld
};

// The networked behaviours of one template, by class name in index order.
struct ObjectLayout {
  std::vector<std::string> behaviours;
  // The index of the behaviour of that class; -1 when the template has none.
  int IndexOf(std::string_view netClass) const;
};

// The kraken event's creatures (its tentacles and the kraken) are computer-ship kinds on the
// server, but no scripted player hunts them as ships: they have a kind of their own here.
enum class ObjectKind : uint8_t { Player, ComputerShip, SeaMonster, Tower, KrakenCreature };

// A template a bot may meet: its layout and, for computer ships and monsters, what their
// kind's table says.
struct TemplateInfo {
  ObjectKind kind = ObjectKind::Player;
  ObjectLayout layout;
  std::string name;
  int maxHp = 0;
  int64_t rewardGold = 0;
  // Bit i set when behaviour i carries the object's movement (its mover and its facing).
  uint64_t movementMask = 0;
};

// Open sea of the world's maps: the grid maps' squares minus their islands.
class GameProtocol {
 public:
  // Reads the prefab and the world data; nothing (with a message) when either is missing.
  static std::optional<GameProtocol> Load(std::string& error);

  const PlayerLayout& player() const { return player_; }
  // The template a spawn names (its prefab id): "Player", every computer-ship and monster kind
  // and every island tower look; null for others.
  const TemplateInfo* Template(std::string_view prefabId) const;
  // The grid map (number, layer) whose square holds p; false outside the grid.
  bool GridMapAt(engine::Vec2 p, int& number, int& layer) const;
  // The middle of a grid map's square, and its lower-left corner (where the map's own
  // coordinates start).
  engine::Vec2 MapCentre(int number, int layer) const;
  engine::Vec2 MapCorner(int number, int layer) const { return Origin(number, layer); }
  // A water point 10 to 20 units from `from` on from's grid map, inside its square, clear
  // of islands; `from` itself when no such point turns up.
  engine::Vec2 ClickTarget(engine::Vec2 from, std::mt19937& rng) const;
  bool IsWater(int number, int layer, engine::Vec2 p) const;
  // The grid maps (number, layer) that the world's data holds, in number then layer order.
  std::vector<std::pair<int, int>> GridMaps() const;
  // A random water point of that grid map, clear of its edges and islands; false when none
  // turned up.
  bool RandomWaterPoint(int number, int layer, std::mt19937& rng, engine::Vec2& out) const;

 private:
  engine::Vec2 Origin(int number, int layer) const;

  PlayerLayout player_;
  std::map<std::string, TemplateInfo, std::less<>> templates_;
  WorldMapData maps_;
};

}  // namespace tdw::bot
