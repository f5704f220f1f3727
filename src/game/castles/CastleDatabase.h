#pragma once
// The ship castles' designer table ("Castles/CastleDatabase"): the three castles, the castle
// skills with five values and five pearl prices each, the slot prices and the activation
// price. Installed per world from data/Castles/CastleDatabase.json; a broken file stops the
// server's start.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/InstalledTable.h"
#include "game/data/TableReader.h"

namespace tdw::engine {
class World;
}

namespace tdw {

// The bonus kinds of castle skills; the save stores the numbers.
enum class CastleStat {
  BoardingDefensePercent = 0,  // raises the crew's power against a boarding
  CritChancePercent = 1,
  HitChancePercent = 2,
  DamagePercent = 3,
  RepairSpeedPercent = 4,
  BoardingGoldPercent = 5,  // raises the gold a won boarding takes
  DamageTakenReductionPercent = 6,
  CannonReloadSeconds = 7,  // seconds taken off a cannon's reload
  MaxHpFlat = 8,
  SpeedFlat = 9,
  ElitePointPercent = 10,
  DamagedSpeedFlat = 11,  // speed that counts only while the low-hit-point penalty applies
  VisionPercent = 12,     // percent of the local ship's base vision distance (client)
  HarpoonRangePercent = 13,
  HarpoonDamagePercent = 14,
  HarpoonReloadSeconds = 15,  // seconds taken off a harpoon's cooldown
  WeaponSlotsFlat = 16
};
inline constexpr int kCastleStatCount = 17;

std::optional<CastleStat> CastleStatNamed(std::string_view name);
std::string_view CastleStatName(CastleStat stat);

class CastleDatabase {
 public:
  static constexpr const char* kFile = "Castles/CastleDatabase.json";
  static constexpr int CastleCount = 3;
  static constexpr int SlotsPerCastle = 3;
  static constexpr int MaxLevel = 5;

  struct Castle {
    std::string id = "fore";
    std::string displayName = "Burun Kalesi";
  };
  struct Skill {
    std::string id = "grappling_hook";
    std::string displayName = "Kanca";
    std::string description = "Ele geçirilmeye karşı direnişi %{0} artırır.";
    int castle = 0;
    std::string icon;  // picture path under the data folder; may be empty
    CastleStat stat = CastleStat::BoardingDefensePercent;
    std::vector<float> values = std::vector<float>(5, 0.0f);
    std::vector<int64_t> costs = std::vector<int64_t>(5, 0);
  };

  bool active = true;
  std::array<Castle, CastleCount> castles{};
  std::vector<Skill> skills;
  std::vector<int64_t> slotCosts{50000, 100000, 150000, 200000, 300000};
  int64_t activationCost = 0;
  std::string panelBackground, buttonIcon;  // picture paths; may be empty

  static const CastleDatabase* Load() { return InstalledTable<CastleDatabase>::Current(); }
  static void Install(engine::World& world, CastleDatabase table) {
    InstalledTable<CastleDatabase>::Install(world, std::move(table));
  }
  // The table of `text`; nothing when it has any fault (each reported with the file and id).
  static std::optional<CastleDatabase> Parse(const std::optional<std::string>& text, TableErrors& errors);
  static bool Ensure(engine::World& world);

  int SkillCount() const { return static_cast<int>(skills.size()); }
  const Skill* GetSkill(int index) const {
    return index >= 0 && index < SkillCount() ? &skills[static_cast<size_t>(index)] : nullptr;
  }
  static int CastleOfSlot(int slot) { return slot / SlotsPerCastle; }
  // 0 at level 0 or below and for a missing skill; past the list its last entry.
  static float ValueAt(const Skill* skill, int level);
  static int64_t CostAt(const std::vector<int64_t>& prices, int level);
};

}  // namespace tdw
