/*
 * Turns a player's equipped cannons, skill bonus and salvo item into attack distances. ReachOf
 * reads the two player-wide terms once and Reach::For applies them to a cannon, so a check over
 * several cannons need not look the player up again. MaxCannonRange takes its candidates from
 * AttackCannons and puts the longest of them through the same formula.
 */
#include "game/combat/CombatRange.h"

#include <cmath>

#include "engine/GameObject.h"
#include "game/combat/CombatItemEffects.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/combat/ShooterBonuses.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"

namespace tdw {

float CombatRange::SalvoRangeMultiplier(const engine::GameObject* player) {
  auto* items = CombatItemEffects::Of(player);
  return items ? items->CombatSalvoRangeMultiplier() : 1.0f;
}

CombatRange::Reach CombatRange::ReachOf(const engine::GameObject* player) {
  Reach r;
  if (!player) return r;
  r.flat = ShooterBonuses::Of(*player).skillCannonRangeFlat;
  r.factor = SalvoRangeMultiplier(player);
  return r;
}

// The flat bonus is added before the factor, so the factor scales it too: a range of 10 with 2
// flat and a factor of 1.25 gives 15, not 14.5.
float CombatRange::Reach::For(const CannonDefinition* def) const { return def ? (def->range + flat) * factor : 0.0f; }

float CombatRange::CannonRangeFor(const engine::GameObject* player, const CannonDefinition* def) {
  return def ? ReachOf(player).For(def) : 0.0f;
}

std::vector<const CannonDefinition*> CombatRange::AttackCannons(const engine::GameObject* player) {
  std::vector<const CannonDefinition*> out;
  const CannonDatabase* table = CannonDatabase::Instance();
  auto* cannons = player ? player->GetComponent<PlayerCannonInventoryOnline>() : nullptr;
  if (!table || !cannons) return out;
  // Attack mode is the default: without an ammunition inventory or table, or with an unknown
  // selected id, the attack cannons are listed.
  bool heal = false;
  if (auto* ammo = player->GetComponent<PlayerAmmoInventoryOnline>(); ammo && AmmoDatabase::Instance())
    if (auto* def = AmmoDatabase::Instance()->GetAmmo(ammo->selectedAmmoId.Value())) heal = def->isHealAmmo;
  for (const auto& e : cannons->equippedCannons) {
    if (e.count < 1) continue;
    const CannonDefinition* def = table->GetCannon(e.id);
    if (def && def->isHealCannon == heal) out.push_back(def);
  }
  return out;
}

float CombatRange::MaxCannonRange(const engine::GameObject* player) {
  float longest = 0;
  bool any = false;
  for (const CannonDefinition* def : AttackCannons(player)) {
    any = true;
    if (def->range > longest) longest = def->range;
  }
  if (!any) return -1;
  // A longest range of 0 goes back as it is, without the flat bonus; -1 stands for an empty list.
  if (!(longest > 0)) return longest;
  const Reach reach = ReachOf(player);
  return (longest + reach.flat) * reach.factor;
}

}  // namespace tdw
