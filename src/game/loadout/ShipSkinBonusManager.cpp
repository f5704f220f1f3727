/*
 * Turns the feature list of a worn ship skin into changes of the ship's stats and mover, and takes
 * them back again. ServerApplySkinBonus removes the old bonus before adding the new one, while
 * ServerRefreshFeatures moves from old to new by the difference. Both rely on the applied hit
 * points and skin id kept in the fields, which must match what was really added to the maximum.
 * Percentages are stored as they come and read through the getters; only hit points and speed are
 * pushed into other components.
 */
#include "game/loadout/ShipSkinBonusManager.h"

#include <algorithm>
#include <limits>

#include "engine/Log.h"
#include "game/maps/ShipMovement.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "util/NumberFormat.h"
#include "util/Rounding.h"

namespace tdw {

using ShipDesignFeatures::FeatureList;
using ShipDesignFeatures::Type;
using ShipDesignFeatures::ValueOf;

namespace {

// Hit-point sums are made in 64 bits and pinned to the int32 range here, so a large bonus stops at
// the limit instead of wrapping to a negative maximum.
int32_t ClampToInt(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// A list without a hit-point feature gives 0, which callers treat as no flat bonus.
int32_t FlatHp(const FeatureList& features) { return util::RoundToInt(ValueOf(features, Type::Hp)); }

}  // namespace

void ShipSkinBonusManager::Awake() {
  stats_ = GetComponent<PlayerStatsOnline>();
  skinOnline_ = GetComponent<PlayerShipSkinOnline>();
}

// Only logs and reports; each caller must return on false, or a client would change its own copy
// of the stats.
bool ShipSkinBonusManager::ServerGuard(const char* operation) const {
  if (isServer()) return true;
  engine::Log::Warning("[ShipSkinBonusManager] {} called when the server was not active", operation);
  return false;
}

// The skin component's list has priority; the built-in features serve only when the object has no
// such component.
FeatureList ShipSkinBonusManager::FeaturesOf(const ShipSkinDefinition& def) const {
  if (skinOnline_) return skinOnline_->GetFeatures(def);
  return ShipDesignFeatures::Native(&def);
}

void ShipSkinBonusManager::ServerApplySkinBonus(const ShipSkinDefinition* def) {
  if (!ServerGuard("ServerApplySkinBonus")) return;
  // Re-wearing the skin in force must not take its hit points away and give them back
  // (a full ship would end below full): its features are refreshed in place.
  if (def && stats_ && appliedSkinId_ != 0 && def->skinId == appliedSkinId_) {
    ServerRefreshFeatures(FeaturesOf(*def));
    return;
  }
  // Must run before the new bonus is added: it subtracts the recorded hit points and then zeroes
  // the record, so two skins never stack. A null skin ends here with nothing applied.
  ServerRemoveCurrentBonus();
  if (!def || !stats_) return;
  const FeatureList features = FeaturesOf(*def);
  // Recorded even when the skin gives no hit points, so that wearing it again takes the refresh
  // path.
  appliedSkinId_ = def->skinId;
  const int32_t hp = FlatHp(features);
  if (hp > 0) {
    const int32_t oldMax = stats_->maxHp;
    const int32_t newMax = ClampToInt(int64_t{oldMax} + hp);
    // Only the maximum grows. A ship at 1000 of 1000 that gains 2500 ends at 1000 of 3500; with an
    // old maximum below 1 the current value becomes 0.
    const int32_t current = oldMax < 1 ? oldMax : stats_->currentHp.Value();
    stats_->maxHp = newMax;
    stats_->currentHp = std::clamp(current, 0, newMax);
    appliedBonusHp_ = hp;
  }
  SetPercents(features);
}

void ShipSkinBonusManager::ServerRemoveCurrentBonus() {
  if (!ServerGuard("ServerRemoveCurrentBonus")) return;
  if (stats_ && appliedBonusHp_ > 0) {
    // The bonus is subtracted from the present maximum, so changes made to it meanwhile survive.
    // With 2500 applied, 3000 of 3500 becomes 1000 of 1000.
    const int32_t newMax = std::max(1, ClampToInt(int64_t{stats_->maxHp.Value()} - appliedBonusHp_));
    stats_->maxHp = newMax;
    stats_->currentHp = std::min(stats_->currentHp.Value(), newMax);
  }
  appliedBonusHp_ = 0;
  appliedSkinId_ = 0;
  appliedNpcDmgPercent_ = appliedPlrDmgPercent_ = appliedDmgRedPercent_ = appliedChestPercent_ = 0;
  appliedBpPercent_ = appliedBoardingPercent_ = appliedHarpoonPercent_ = appliedCannonPercent_ = 0;
  // Goes through the setter because the mover holds its own copy of the factor; clearing the field
  // alone would leave the ship fast.
  SetSpeedPercent(0);
}

void ShipSkinBonusManager::ServerRefreshFeatures(const FeatureList& features) {
  if (!ServerGuard("ServerRefreshFeatures")) return;
  if (!stats_) return;
  const int32_t hp = FlatHp(features);
  if (hp != appliedBonusHp_) {
    // Old and new bonus are exchanged in one step: with 2500 applied and 1000 wanted, a maximum of
    // 3500 becomes 2000, and current hit points drop only if they exceed it.
    const int32_t newMax = std::max(1, ClampToInt(int64_t{stats_->maxHp.Value()} + hp - appliedBonusHp_));
    stats_->maxHp = newMax;
    stats_->currentHp = std::clamp(stats_->currentHp.Value(), 0, newMax);
    appliedBonusHp_ = hp;
  }
  SetPercents(features);
}

void ShipSkinBonusManager::SetPercents(const FeatureList& features) {
  if (!ServerGuard("SetPercents")) return;
  appliedNpcDmgPercent_ = ValueOf(features, Type::NpcDamage);
  appliedPlrDmgPercent_ = ValueOf(features, Type::PlayerDamage);
  appliedDmgRedPercent_ = ValueOf(features, Type::DamageReduction);
  appliedChestPercent_ = ValueOf(features, Type::ChestReward);
  appliedBpPercent_ = ValueOf(features, Type::Bp);
  appliedBoardingPercent_ = ValueOf(features, Type::Boarding);
  appliedHarpoonPercent_ = ValueOf(features, Type::HarpoonDamage);
  appliedCannonPercent_ = ValueOf(features, Type::CannonDamage);
  SetSpeedPercent(ValueOf(features, Type::Speed));
}

void ShipSkinBonusManager::SetSpeedPercent(float percent) {
  if (!ServerGuard("SetSpeedPercent")) return;
  appliedSpeedPercent_ = percent;
  // A negative percentage is stored as given but does not slow the mover: 2.5 gives a factor of
  // 1.025, -10 gives 1.
  if (auto* mover = GetComponent<ShipMovement>()) mover->skinSpeedMultiplier = 1.0f + std::max(percent, 0.0f) / 100.0f;
}

std::string ShipSkinBonusManager::Describe() const {
  return "hp=" + util::ToText(appliedBonusHp_) + " npc=" + util::ToText(appliedNpcDmgPercent_) +
         " plr=" + util::ToText(appliedPlrDmgPercent_) + " red=" + util::ToText(appliedDmgRedPercent_) +
         " chest=" + util::ToText(appliedChestPercent_) + " bp=" + util::ToText(appliedBpPercent_) +
         " speed=" + util::ToText(appliedSpeedPercent_) + " boarding=" + util::ToText(appliedBoardingPercent_) +
         " harpoon=" + util::ToText(appliedHarpoonPercent_) + " cannon=" + util::ToText(appliedCannonPercent_);
}

}  // namespace tdw
