#pragma once
// The stat keys a trophy can raise (a definition's statKey) and the cap of every reduction.
#include <array>
#include <string_view>

namespace tdw {

struct TrophyStat {
  static constexpr std::string_view MonsterDamage = "MonsterDamagePercent";
  static constexpr std::string_view NpcDamage = "NpcDamagePercent";
  static constexpr std::string_view PlayerDamage = "PlayerDamagePercent";
  static constexpr std::string_view DamageTaken = "DamageTakenReductionPercent";
  static constexpr std::string_view PlayerDamageTaken = "PlayerDamageTakenReductionPercent";
  static constexpr std::string_view MaxHp = "MaxHpFlat";
  static constexpr std::string_view ChestReward = "ChestRewardPercent";
  static constexpr std::string_view NpcGold = "NpcGoldPercent";
  static constexpr std::string_view QuestXp = "QuestXpPercent";
  static constexpr std::string_view Speed = "SpeedPercent";
  static constexpr std::string_view Bp = "BpPercent";
  static constexpr std::string_view BoardingSteal = "BoardingStealBonusPercent";
  static constexpr std::string_view CannonSlots = "CannonSlotsFlat";

  static constexpr std::array<std::string_view, 13> All = {
      MonsterDamage, NpcDamage, PlayerDamage, DamageTaken, PlayerDamageTaken, MaxHp,      ChestReward,
      NpcGold,       QuestXp,   Speed,        Bp,          BoardingSteal,     CannonSlots};
  // The position of a key in All (exact letters); -1 for any other text.
  static constexpr int IndexOf(std::string_view key) {
    for (size_t i = 0; i < All.size(); ++i)
      if (All[i] == key) return static_cast<int>(i);
    return -1;
  }
};

inline constexpr float MaxReductionPercent = 50.0f;

}  // namespace tdw
