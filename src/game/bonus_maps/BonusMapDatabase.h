#pragma once
// The bonus-map table; it comes with the bonus maps. So far the look-ups the item use
// routes by: which map an item starts (its whole-map item) or belongs to (its piece item),
// and what entry reads: the map number, the waves, the daily limit.
// Without an installed table there are no bonus maps. The maps' pictures and prizes are what
// the active-buff strip shows of a run.
#include <string>
#include <string_view>
#include <vector>

#include "game/data/InstalledTable.h"

namespace tdw {

class BonusMapDatabase {
 public:
  enum class PrizeType { HullHp = 0, Damage = 1, SpecialSkin = 2, CrystalBlessing = 3 };
  struct Prize {
    PrizeType type = PrizeType::HullHp;
    float value = 0;
  };
  struct MapDef {
    std::string id = "green";
    std::string displayName = "Yeşil Harita";
    std::string mapItemId;
    std::string pieceItemId;
    int piecesRequired = 0;
    std::vector<int> waves;  // its length is the number of waves
    std::string mapIcon;     // picture paths under data/
    std::string hullIcon;
    std::vector<Prize> prizes;
    int mapNumber = 21;             // one of the bonus map numbers
    bool ignoreDailyLimit = false;  // new runs are never refused by the daily limit
  };
  std::vector<MapDef> maps;
  std::string damageIcon;  // the extra-damage prize's picture
  // Completed runs per map and game day unless the server's preference says otherwise; 0 = none.
  int dailyRunLimit = 3;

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
