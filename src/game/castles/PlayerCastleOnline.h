#pragma once
// The player's castles; they come with the castles subsystem. So far the component keeps
// the account it was loaded for.
#include <map>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "game/combat/ShooterBonuses.h"

namespace tdw {

// The stat kinds the castles add to the ship, in their own units (percent or flat slots).
enum class CastleStat {
  DamageTakenReductionPercent = 0,
  CritChancePercent = 1,
  HitChancePercent = 2,
  DamagePercent = 3,
  CannonReloadSeconds = 4,  // seconds taken off a cannon's reload
  ElitePointPercent = 5,
  HarpoonRangePercent = 13,
  HarpoonDamagePercent = 14,
  HarpoonReloadSeconds = 15,  // seconds taken off a harpoon's cooldown
  WeaponSlotsFlat = 16,
  RepairSpeedPercent = 17,
  BoardingDefensePercent = 18,  // raises the crew's power against a boarding
  BoardingGoldPercent = 19      // raises the gold a won boarding takes
};

class PlayerCastleOnline : public engine::Component, public CombatBonusSource {
 public:
  int loadedAccountId = 0;
  void ServerLoadWithAccountId(int accountId) { loadedAccountId = accountId; }
  // The stat totals of the built castle levels (the castles fill them in).
  std::map<CastleStat, float> statTotals;
  static float Get(const engine::GameObject& ship, CastleStat stat) {
    auto* c = ship.GetComponent<PlayerCastleOnline>();
    if (!c) return 0;
    auto it = c->statTotals.find(stat);
    return it == c->statTotals.end() ? 0.0f : it->second;
  }
  float Stat(CastleStat stat) const {
    auto it = statTotals.find(stat);
    return it == statTotals.end() ? 0.0f : it->second;
  }
  void AddCombatBonuses(ShooterBonuses& b) const override {
    b.castleDamagePercent += Stat(CastleStat::DamagePercent);
    b.castleHitChancePercent += Stat(CastleStat::HitChancePercent);
    b.castleCritChancePercent += Stat(CastleStat::CritChancePercent);
    b.castleElitePointPercent += Stat(CastleStat::ElitePointPercent);
    b.castleReloadSeconds += Stat(CastleStat::CannonReloadSeconds);
  }
};

}  // namespace tdw
