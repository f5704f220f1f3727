#pragma once
// One skin of the catalogue (data/tables/skins.json): authored content, read only at run
// time. Ships show only the four diagonal facings and their damaged variants, so the
// straight-facing frames and the drawing offset of the authored format are not kept.
//
// Plain data: pictures are named by resource path and colours are four numbers; the skin's
// view loads the pictures the first time a client puts the skin on a ship, so the headless
// server never loads one and a client loads only what it shows.
#include <cstdint>
#include <string>

namespace tdw {

enum class ShipSkinCategory : int32_t { Elite = 0, Special = 1 };

// Red, green, blue and opacity, each 0..1.
struct SkinColor {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const SkinColor&) const = default;
};

struct ShipSkinDefinition {
  // A picture of the skin by its resource path (empty: none).
  struct Picture {
    std::string path;
  };

  int32_t skinId = 0;
  std::string skinName;
  ShipSkinCategory skinCategory = ShipSkinCategory::Elite;
  int32_t requiredEliteLevel = 1;
  Picture buttonIcon, previewIcon;
  Picture topRight, topLeft, bottomRight, bottomLeft;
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
  Picture damagedTopRight, damagedTopLeft, damagedBottomRight, damagedBottomLeft;
  bool hasSparkleEffect = false;
  SkinColor sparkleColor{1, 0.9f, 0.4f, 1};
  bool hasGhostEffect = false;
  SkinColor ghostTint{0.95f, 0.98f, 1, 1};
  float ghostAlphaMin = 0.5f;
  float ghostAlphaMax = 0.75f;
  float ghostPulseSeconds = 2.6f;
  SkinColor ghostGlowColor{0.8f, 0.95f, 1, 0.3f};
  float ghostAuraScale = 0.03f;
  Picture ghostGlowTopRight, ghostGlowTopLeft, ghostGlowBottomRight, ghostGlowBottomLeft;
  Picture ghostGlowDamagedTopRight, ghostGlowDamagedTopLeft, ghostGlowDamagedBottomRight, ghostGlowDamagedBottomLeft;
};

}  // namespace tdw
