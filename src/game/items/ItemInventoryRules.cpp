/*
 * Pure functions of their arguments: the caller passes its state in and stores what comes back.
 * Amounts are worked out in 64 bits or clamped before they narrow to 32, so large stacks, heals
 * and bonuses stop at a limit instead of wrapping. The salvo and channel functions build on each
 * other's results, the toggled flags and the bonus mode.
 */
#include "game/items/ItemInventoryRules.h"

#include <algorithm>
#include <string>

#include "game/combat/CombatRange.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/data/ItemDatabase.h"
#include "util/Rounding.h"

namespace tdw::ItemInventoryRules {

bool IsUncappedItem(std::string_view id) {
  return id == PowderItemId || id == ShieldItemId || id == ShrapnelRainItemId || id == EagleEyeItemId;
}

int32_t CapOf(std::string_view id, int32_t maxItemPerType) {
  return IsUncappedItem(id) ? UncappedMax : std::max<int32_t>(1, maxItemPerType);
}

int32_t ClampItemAmount(std::string_view id, int64_t value, int32_t maxItemPerType) {
  if (value < 1) return 0;
  // The comparison runs in 64 bits before the cast, so 2147483648 powder becomes 2147483647 rather
  // than a negative count.
  const int32_t cap = CapOf(id, maxItemPerType);
  return value > cap ? cap : static_cast<int32_t>(value);
}

bool IsPowderItem(std::string_view itemId, const UsableItemDefinition* def) {
  return PlayerSaveUtility::CleanKey(itemId) == PowderItemId || (def && def->isPowderBuff);
}

bool IsShieldItem(std::string_view itemId, const UsableItemDefinition* def) {
  return PlayerSaveUtility::CleanKey(itemId) == ShieldItemId || (def && def->isShieldBuff);
}

bool IsToggleBuffItem(std::string_view itemId, const UsableItemDefinition* def) {
  return IsPowderItem(itemId, def) || IsShieldItem(itemId, def) || (def && def->isToggleBuffItem);
}

bool IsSpeedItem(std::string_view itemId) { return itemId == SpeedStoneId || itemId == StrongSpeedStoneId; }

SalvoToggles ToggleSalvoItem(SalvoToggles now, std::string_view itemId) {
  if (itemId == ShrapnelRainItemId) {
    now.shrapnel = !now.shrapnel;
    // Only switching on clears the other flag; switching off leaves both off.
    if (now.shrapnel) now.eagleEye = false;
  } else if (itemId == EagleEyeItemId) {
    now.eagleEye = !now.eagleEye;
    if (now.eagleEye) now.shrapnel = false;
  }
  return now;
}

float SalvoRangeMultiplier(SalvoToggles flags, bool eagleEyeActive, bool shrapnelActive, bool healAmmoSelected) {
  if (!flags.shrapnel && !flags.eagleEye) return 1.0f;
  // Healing shots keep their range.
  if (healAmmoSelected) return 1.0f;
  // A flag alone gives no range: with neither item active the factor falls through to 1.
  if (eagleEyeActive) return CombatRange::EagleEyeRangeMultiplier;
  if (shrapnelActive) return CombatRange::ShrapnelRangeMultiplier;
  return 1.0f;
}

float SalvoDamageMultiplier(bool shrapnel) {
  return shrapnel ? CombatRange::ShrapnelDamageMultiplier : CombatRange::EagleEyeDamageMultiplier;
}

int32_t HealGain(int32_t currentHp, int32_t maxHp, int32_t healAmount) {
  // At 90 of 100 points a heal of 25 gives 10; points above the maximum make the difference
  // negative, hence the floor at 0.
  const int64_t target = std::min<int64_t>(static_cast<int64_t>(currentHp) + healAmount, maxHp);
  return static_cast<int32_t>(std::max<int64_t>(0, target - currentHp));
}

double EffectSeconds(float defined, double fallback) { return defined > 0 ? defined : fallback; }

int SnowmanXp(int xp, float percent) {
  if (xp < 1 || percent <= 0) return xp;
  const float bonus = percent * static_cast<float>(xp) / 100.0f;
  // 3 experience at 10 percent earns 0.3, which rounds to 0 and is lifted to 1, so the total is 4.
  const int64_t total = static_cast<int64_t>(xp) + std::max(1, util::RoundToInt(bonus));
  return static_cast<int>(std::min<int64_t>(total, UncappedMax));
}

int WinterLightElite(int baseAmount, float percent) {
  if (baseAmount < 1 || percent <= 0) return 0;
  // Returns the bonus alone, not the sum: 200 at 5 percent gives 10.
  return std::max(1, util::RoundToInt(percent * static_cast<float>(baseAmount) / 100.0f));
}

int32_t ChannelBonusMode(ChannelAction action, bool onBonusMap) {
  if (action == ChannelAction::EnterBonusMap) return 1;
  if (action == ChannelAction::LeaveHuntMap && onBonusMap) return 2;
  return 0;
}

bool ChannelCancelledByMovement(ChannelAction action, int32_t bonusMode) {
  // Only leaving with mode 0 survives movement, so bonusMode must come from ChannelBonusMode for
  // the same channel.
  return action != ChannelAction::LeaveHuntMap || bonusMode == 2;
}

}  // namespace tdw::ItemInventoryRules
