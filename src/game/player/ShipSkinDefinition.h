#pragma once
// One skin of the catalogue: authored content, read only at run time. The sprites and the
// effect settings join when the skins are drawn.
#include <cstdint>
#include <string>

namespace tdw {

enum class ShipSkinCategory : int32_t { Elite = 0, Special = 1 };

struct ShipSkinDefinition {
  int32_t skinId = 0;
  std::string skinName;
  ShipSkinCategory skinCategory = ShipSkinCategory::Elite;
  int32_t requiredEliteLevel = 1;
  // Built-in bonuses: flat hit points and percentages.
  int32_t bonusHp = 0;
  float bonusNpcDamagePercent = 0.0f;
  float bonusPlayerDamagePercent = 0.0f;
  float bonusDamageReductionPercent = 0.0f;
  float bonusChestRewardPercent = 0.0f;
  float bonusBpPercent = 0.0f;
  float bonusSpeedPercent = 0.0f;
  float bonusBoardingPercent = 0.0f;
  float bonusHarpoonDamagePercent = 0.0f;
  float bonusCannonDamagePercent = 0.0f;
  bool hasSparkleEffect = false;
  bool hasGhostEffect = false;
};

}  // namespace tdw
