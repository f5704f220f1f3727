#pragma once
// What the items need of the bonus maps: which items are a bonus map or its pieces, the maps'
// names and messages for the notices, and the entry at the end of the channel. The bonus maps
// set these hooks as a world service in their install, on servers and clients alike (the
// client's notices name the maps); unset, no item is a bonus map or a piece.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tdw {
namespace engine {
class GameObject;
class World;
}  // namespace engine

struct BonusMapItems {
  // The map's index in the bonus-map table; -1 for none.
  std::function<int(std::string_view itemId)> indexOfMapItem;
  std::function<int(std::string_view itemId)> indexOfPieceItem;
  // The map at the index: its map item, its piece item and the pieces one map takes.
  struct Map {
    std::string mapItemId;
    std::string pieceItemId;
    int piecesRequired = 1;
  };
  std::function<std::optional<Map>(int index)> map;
  std::function<std::string(int index)> mapName;
  std::function<std::string(std::string_view code)> message;
  // The ship's bonus maps: none when the ship cannot enter them at all; otherwise the refusal
  // to enter the map now, or an empty optional when it may.
  std::function<std::optional<std::optional<std::string>>(engine::GameObject& ship, int index)> canEnter;
  std::function<void(engine::GameObject& ship, int index)> enter;

  static const BonusMapItems* In(const engine::World& world);
  static int IndexOfMapItem(const engine::World& world, std::string_view itemId);
  static int IndexOfPieceItem(const engine::World& world, std::string_view itemId);
  static std::optional<Map> MapAt(const engine::World& world, int index);
  static std::string MapName(const engine::World& world, int index);
  static std::string Message(const engine::World& world, std::string_view code);
};

}  // namespace tdw
