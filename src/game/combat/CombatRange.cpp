#include "game/combat/CombatRange.h"

#include <cmath>

#include "engine/GameObject.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/skill_tree/PlayerSkillTreeOnline.h"

namespace tdw {

float CombatRange::SalvoRangeMultiplier(const engine::GameObject* player) {
  auto* items = player ? player->GetComponent<PlayerItemInventoryOnline>() : nullptr;
  return items ? items->SalvoRangeMultiplier() : 1.0f;
}

float CombatRange::CannonRangeFor(const engine::GameObject* player, const CannonDefinition* def) {
  if (!def) return 0;
  const float flat = player ? PlayerSkillTreeOnline::Get(*player, SkillStat::CannonRangeFlat) : 0.0f;
  return (def->range + flat) * SalvoRangeMultiplier(player);
}

std::vector<const CannonDefinition*> CombatRange::AttackCannons(const engine::GameObject* player) {
  std::vector<const CannonDefinition*> out;
  const CannonDatabase* table = CannonDatabase::Instance();
  auto* cannons = player ? player->GetComponent<PlayerCannonInventoryOnline>() : nullptr;
  if (!table || !cannons) return out;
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
  if (!(longest > 0)) return longest;
  const float flat = PlayerSkillTreeOnline::Get(*player, SkillStat::CannonRangeFlat);
  return (longest + flat) * SalvoRangeMultiplier(player);
}

}  // namespace tdw
