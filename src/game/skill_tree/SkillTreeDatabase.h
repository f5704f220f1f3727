#pragma once
// The skill tree's designer table ("SkillTree/SkillTreeDatabase"): the skills on the four tabs
// with their per-level values and requirements, and the crystal prices of points and resets.
// Installed per world from data/SkillTree/SkillTreeDatabase.json; a broken file stops the
// server's start. The texts the tree shows (names, descriptions, requirement sentences,
// numbers in the player's language) are made here too, from the table and the localisation.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/common/StatSums.h"
#include "game/data/InstalledTable.h"
#include "game/data/TableReader.h"
#include "util/CompositeFormat.h"

namespace tdw::engine {
class World;
}

namespace tdw {

// The stat kinds the skill tree adds to combat, movement and repair.
enum class SkillStat {
  None = 0,
  CritChancePercent = 1,
  ExperiencePercent = 2,
  BoardingDefensePercent = 3,
  RocketDamagePercent = 4,  // projectile-item damage dealt
  PowderDamagePercent = 5,
  DamagePercent = 6,
  HarpoonRangeFlat = 7,
  HarpoonReloadSeconds = 8,
  RocketReloadSeconds = 9,  // shortens the cooldown of "hell_fire"
  PlayerDamagePercent = 10,
  RocketDamageTakenReductionPercent = 11,  // projectile-item damage taken
  ShieldEffectPercent = 12,
  RepairSpeedPercent = 13,
  HarpoonDamagePercent = 14,
  MaxHpFlat = 15,
  HitChancePercent = 16,
  CannonRangeFlat = 17,
  MonsterGoldPercent = 18,
  NpcGoldPercent = 19,
  BoardingGoldPercent = 20,
  GlitterChestBootyPercent = 21,  // loot from chests and glitter other than pearls
  SpeedFlat = 22,
  ElitePointPercent = 23,
  GlitterChestPearlPercent = 24,  // pearls from chests and glitter
  RidersFireReloadSeconds = 25    // shortens the cooldown of "riders_fire"
};
inline constexpr int kSkillStatCount = 26;

enum class SkillTreeTab { Basic = 0, Ogoun = 1, Agwe = 2, Legba = 3 };
inline constexpr int kSkillTreeTabCount = 4;

// The enumeration names as the table writes them; nullopt for an unknown name.
std::optional<SkillStat> SkillStatNamed(std::string_view name);
std::string_view SkillStatName(SkillStat stat);
std::optional<SkillTreeTab> SkillTreeTabNamed(std::string_view name);
std::string_view SkillTreeTabName(SkillTreeTab tab);

class SkillTreeDatabase {
 public:
  static constexpr const char* kFile = "SkillTree/SkillTreeDatabase.json";
  static constexpr int MaxLevel = 5;

  struct Skill {
    std::string id;
    std::string displayName;
    SkillTreeTab tab = SkillTreeTab::Basic;
    std::string icon;  // picture path under the data folder; may be empty
    std::string description;
    std::vector<std::string> levelValues = std::vector<std::string>(5);
    SkillStat stat = SkillStat::None;
    std::vector<float> statValues = std::vector<float>(5, 0.0f);
    SkillStat stat2 = SkillStat::None;
    std::vector<float> stat2Values;
    std::string requirementText = "None";
    int requiredTabPoints = 0;
    SkillTreeTab requiredTab = SkillTreeTab::Basic;
    bool requireEachInTab = false;
    std::vector<std::string> requiredSkills;

    // 0 for an empty array or a level of 0 or less; levels past the array repeat its last value.
    static float ValueIn(const std::vector<float>& values, int level);
    float StatAt(int level) const { return ValueIn(statValues, level); }
    float Stat2At(int level) const { return ValueIn(stat2Values, level); }
    // The display text of a level, clamped to the list; empty without entries.
    std::string ValueAt(int level) const;
  };
  using Levels = std::unordered_map<std::string, int>;

  bool active = true;
  std::vector<Skill> skills;
  std::vector<int64_t> pointCrystalCosts;
  int64_t resetCrystalCost = 1000;

  // The current world's table, or none.
  static const SkillTreeDatabase* Load() { return InstalledTable<SkillTreeDatabase>::Current(); }
  static void Install(engine::World& world, SkillTreeDatabase table) {
    InstalledTable<SkillTreeDatabase>::Install(world, std::move(table));
  }
  // The table of `text`; nothing when it has any fault (each reported with the file and id).
  static std::optional<SkillTreeDatabase> Parse(const std::optional<std::string>& text, TableErrors& errors);
  // Loads the shipped table into the world unless it holds one; false (logged) when broken.
  static bool Ensure(engine::World& world);

  // ---- lookups ----
  static int Level(const Levels* levels, std::string_view id);
  const Skill* Get(std::string_view id) const;
  int PointsInTab(SkillTreeTab tab, const Levels& levels) const;
  // Judged on the whole candidate distribution.
  bool RequirementsMet(const Skill* skill, const Levels& levels) const;

  // ---- texts ----
  static std::string L(std::string_view key, std::string_view fallback);
  // The localised text formatted with the arguments; the fallback formatted with them when the
  // translation's holes do not fit.
  static std::string L(std::string_view key, std::string_view fallback, std::initializer_list<util::FormatArg> args);
  static std::string TabName(SkillTreeTab tab);
  static std::string NameOf(const Skill* skill);
  static std::string DescriptionOf(const Skill* skill, int level);
  static std::string ValueOf(const Skill* skill, int level);
  std::string RequirementOf(const Skill* skill) const;
  static bool IsPercent(SkillStat stat);
  static bool IsSeconds(SkillStat stat);
  static std::string FormatStat(SkillStat stat, float value);
  // "#,0.##" in the culture of the player's language (Turkish without a localisation manager),
  // no-break spaces written as plain blanks.
  static std::string FormatNumber(double value);
  // The same for a named culture ("tr-TR", ...; invariant for one not known).
  static std::string FormatNumberIn(double value, std::string_view culture);
};

}  // namespace tdw
