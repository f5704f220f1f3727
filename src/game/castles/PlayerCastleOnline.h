#pragma once
// The player's castles; they come with the castles subsystem. So far the component keeps
// the account it was loaded for.
#include <map>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "game/loadout/LoadoutBonusSource.h"
#include "game/npc/HarpoonBonusSource.h"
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

class PlayerCastleOnline : public engine::Component, public LoadoutBonusSource, public HarpoonBonusSource, public CombatBonusSource {
 public:
  void AddHarpoonBonuses(HarpoonBonuses& b) const override {
    b.castleDamagePercent += Get(gameObject(), CastleStat::HarpoonDamagePercent);
    b.castleRangePercent += Get(gameObject(), CastleStat::HarpoonRangePercent);
    b.castleReloadSeconds += Get(gameObject(), CastleStat::HarpoonReloadSeconds);
  }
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
  void AddCombatBonuses(ShooterBonuses& b) const override {
    b.castleDamagePercent += Total(CastleStat::DamagePercent);
    b.castleHitChancePercent += Total(CastleStat::HitChancePercent);
    b.castleCritChancePercent += Total(CastleStat::CritChancePercent);
    b.castleElitePointPercent += Total(CastleStat::ElitePointPercent);
    b.castleReloadSeconds += Total(CastleStat::CannonReloadSeconds);
  }
  float LoadoutBonus(LoadoutStat stat) const override {
    switch (stat) {
      case LoadoutStat::RepairSpeedPercent: return Total(CastleStat::RepairSpeedPercent);
      case LoadoutStat::BoardingDefensePercent: return Total(CastleStat::BoardingDefensePercent);
      case LoadoutStat::BoardingGoldPercent: return Total(CastleStat::BoardingGoldPercent);
      case LoadoutStat::WeaponSlotsFlat: return Total(CastleStat::WeaponSlotsFlat);
    }
    return 0.0f;
  }

 private:
  float Total(CastleStat stat) const {
    auto it = statTotals.find(stat);
    return it == statTotals.end() ? 0.0f : it->second;
  }
};

}  // namespace tdw
