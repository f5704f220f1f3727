#pragma once
// The bonus-map table; it comes with the bonus maps. So far the look-ups the item use
// routes by: which map an item starts (its whole-map item) or belongs to (its piece item).
// Without an installed table there are no bonus maps.
#include <string>
#include <string_view>
#include <vector>

#include "game/data/InstalledTable.h"

namespace tdw {

class BonusMapDatabase {
 public:
  struct MapDef {
    std::string id;
    std::string displayName;
    std::string mapItemId;
    std::string pieceItemId;
    int piecesRequired = 0;
  };
  std::vector<MapDef> maps;

  int Count() const { return static_cast<int>(maps.size()); }
  const MapDef* Get(int index) const {
    return index >= 0 && index < Count() ? &maps[static_cast<size_t>(index)] : nullptr;
  }
  // The first map whose whole-map (piece) item is the id; -1 for none or an empty id.
  int IndexOfMapItem(std::string_view itemId) const { return IndexOf(itemId, &MapDef::mapItemId); }
  int IndexOfPieceItem(std::string_view itemId) const { return IndexOf(itemId, &MapDef::pieceItemId); }

  // The current world's table; none when none is installed.
  static const BonusMapDatabase* Load() { return InstalledTable<BonusMapDatabase>::Current(); }
  static void Install(engine::World& world, BonusMapDatabase table) {
    InstalledTable<BonusMapDatabase>::Install(world, std::move(table));
  }

 private:
  int IndexOf(std::string_view itemId, std::string MapDef::*field) const {
    if (itemId.empty()) return -1;
    for (int i = 0; i < Count(); ++i)
      if (maps[static_cast<size_t>(i)].*field == itemId) return i;
    return -1;
  }
};

}  // namespace tdw
