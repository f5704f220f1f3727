#pragma once
// The bonus-map table (data/BonusMaps/BonusMapDatabase.json): for each bonus map its identity,
// the items that open it, its waves of computer ships with their rewards, its prizes, and the
// tuning values all bonus maps share. The boot loads it once into every world, server and
// client alike; a world without the file has no bonus maps (every entry answers
// "BONUSMAP_DISABLED"), and a broken file is reported with its file and key and keeps the
// server from starting. Item use routes by it (which map an item starts or belongs to), entry
// reads the map number, the waves and the daily limit, and the active-buff strip shows the
// maps' pictures and prizes.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/InstalledTable.h"
#include "game/data/TableReader.h"

namespace tdw {

class BonusMapDatabase {
 public:
  static constexpr const char* kFile = "BonusMaps/BonusMapDatabase.json";
  // Map indexes beyond these four are never used (the player's state has four slots).
  static constexpr int MaxMaps = 4;

  enum class PrizeType { HullHp = 0, Damage = 1, SpecialSkin = 2, CrystalBlessing = 3 };
  struct Prize {
    PrizeType type = PrizeType::HullHp;
    float value = 0;  // hit points (HullHp) or percent of extra damage (Damage)
    float chancePercent = 50;
    int days = 10;
    int skinId = 0;  // SpecialSkin
  };
  struct WaveNpc {
    std::string prefab;  // a computer-ship kind
    int count = 1;
  };
  struct ExtraReward {
    std::string id;  // an ammunition, harpoon or item id
    int amount = 0;
  };
  // Paid when a wave is cleared; amounts of 0 or less are not granted.
  struct WaveReward {
    int64_t pearls = 0;
    int64_t gold = 0;
    int powder = 0;
    int shield = 0;
    int corsairHarpoon = 0;
    int xp = 0;
    int elitePoints = 0;
    std::vector<ExtraReward> extras;
  };
  struct Wave {
    std::vector<WaveNpc> npcs;
    int randomNpcCount = 3;  // drawn from the map's defaultNpcs when npcs names none
    WaveReward reward;
  };
  struct MapDef {
    std::string id = "green";
    std::string displayName = "Yeşil Harita";
    std::string mapItemId = "bonus_map_green";
    std::string pieceItemId = "bonus_piece_green";
    int piecesRequired = 15;
    std::vector<Wave> waves;  // in order; a map without waves cannot be entered
    std::string mapIcon;      // picture paths under data/
    std::string hullIcon;
    std::vector<Prize> prizes;
    int mapNumber = 21;             // one of the bonus map numbers
    bool ignoreDailyLimit = false;  // new runs are never refused by the daily limit
    std::string pieceIcon;
    std::vector<std::string> defaultNpcs;
    int allColorBuffDays = 0;
    std::vector<int> designSkinIds;
    float designChancePercent = 100;
  };
  std::vector<MapDef> maps;
  float spawnRadiusMin = 7;
  float spawnRadiusMax = 13;
  float firstWaveDelay = 4;
  float betweenWavesDelay = 5;
  float npcChaseSpeed = 2;
  float npcAttackRange = 8;
  float returnAfterCompleteSeconds = 8;
  // Completed runs per map and game day unless the server's preference says otherwise; 0 = none.
  int dailyRunLimit = 3;
  std::string damageIcon;  // the extra-damage prize's picture

  int Count() const { return static_cast<int>(maps.size()); }
  const MapDef* Get(int index) const {
    return index >= 0 && index < Count() ? &maps[static_cast<size_t>(index)] : nullptr;
  }
  // The first map whose whole-map (piece) item is the id; -1 for none or an empty id.
  int IndexOfId(std::string_view id) const { return IndexOf(id, &MapDef::id); }
  int IndexOfMapItem(std::string_view itemId) const { return IndexOf(itemId, &MapDef::mapItemId); }
  int IndexOfPieceItem(std::string_view itemId) const { return IndexOf(itemId, &MapDef::pieceItemId); }
  int IndexOfMapNumber(int mapNumber) const;
  static bool IsBonusMapNumber(int mapNumber) { return mapNumber >= 21 && mapNumber <= 24; }

  // What the file's names are checked against; a check left empty is not made.
  struct Checks {
    std::function<bool(std::string_view)> pictureExists;
    std::function<bool(std::string_view)> itemExists;
    std::function<bool(std::string_view)> shipExists;
    std::function<bool(std::string_view)> rewardExists;  // ammunition, harpoon or item
  };
  // The table of `text`; nothing when it has any fault (each one reported).
  static std::optional<BonusMapDatabase> Parse(const std::optional<std::string>& text, TableErrors& errors,
                                               const Checks& checks = {});
  // The world's data folder's file, checked against the world's installed tables; nothing
  // without a fault when the file is missing (`missing` set), nothing with faults when broken.
  static std::optional<BonusMapDatabase> Load(const engine::World& world, TableErrors& errors, bool* missing);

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

// Loads the shipped table into the world unless it holds one; false when the file is broken
// (its faults logged as errors). A missing file is no fault: the world has no bonus maps.
bool EnsureBonusMapTable(engine::World& world);

}  // namespace tdw
