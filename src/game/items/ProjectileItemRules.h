#pragma once
// The numbers of the thrown items, apart from the inventory that throws them.
namespace tdw::ProjectileItemRules {

// The cooldown after the skill tree's reload reduction: never below 40 % of the base; the
// base itself without a reduction.
float Cooldown(float baseSeconds, float reloadReductionSeconds);
// The effect on a target: raised by the shooter's percent, then lowered by the target's
// reduction percent (at most 90 %).
float Effect(float baseValue, float shooterPercent, float targetReductionPercent);

}  // namespace tdw::ProjectileItemRules
