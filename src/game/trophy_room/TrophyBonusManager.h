#pragma once
// The bonuses of a ship's trophy shelves by key ("DamageTakenReductionPercent", ...); the
// trophy room fills the percentages in from the placed trophies.
#include <algorithm>
#include <map>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "game/combat/ShooterBonuses.h"
#include "game/common/PercentBoost.h"
#include "game/npc/HarpoonBonusSource.h"
#include "util/Rounding.h"

namespace tdw {

class TrophyBonusManager : public engine::Component, public HarpoonBonusSource, public CombatBonusSource {
 public:
  void AddHarpoonBonuses(HarpoonBonuses& b) const override { b.trophyDamagePercent += GetPercent("MonsterDamagePercent"); }
  std::map<std::string, float, std::less<>> percents;

  float GetPercent(std::string_view key) const {
    auto it = percents.find(key);
    return it == percents.end() ? 0.0f : it->second;
  }
  void AddCombatBonuses(ShooterBonuses& b) const override {
    b.trophyNpcDamagePercent += GetPercent("NpcDamagePercent");
    b.trophyPlayerDamagePercent += GetPercent("PlayerDamagePercent");
  }
  // The ship's summed bonus for the key; 0 without the manager.
  static float GetBonusPercent(const engine::GameObject& ship, std::string_view key) {
    auto* m = ship.GetComponent<TrophyBonusManager>();
    return m ? m->GetPercent(key) : 0.0f;
  }
  // Amounts below 1 pass unchanged, as do keys without a positive bonus; otherwise
  // round(amount x (1 + p/100)) in double precision, capped at the int range.
  static int Boost(const engine::GameObject& ship, std::string_view key, int amount) {
    auto* m = ship.GetComponent<TrophyBonusManager>();
    return m && amount >= 1 ? BoostByPercent(amount, m->GetPercent(key)) : amount;
  }
  // Amounts below 1 pass unchanged; otherwise round(amount x (1 - p/100)) with p kept to
  // 0..50, never below 0; without a bonus the amount passes unchanged.
  static int Reduce(const engine::GameObject& ship, std::string_view key, int amount) {
    if (amount < 1) return amount;
    auto* m = ship.GetComponent<TrophyBonusManager>();
    if (!m) return amount;
    float p = std::clamp(m->GetPercent(key), 0.0f, 50.0f);
    if (p <= 0.0f) return amount;
    float v = static_cast<float>(amount) * (1.0f - p / 100.0f);
    return std::max(0, static_cast<int>(util::RoundHalfEven(v)));
  }
};

}  // namespace tdw
