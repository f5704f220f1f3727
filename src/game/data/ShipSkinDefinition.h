#pragma once
// One skin of the catalogue (data/tables/skins.json): authored content, read only at run
// time. Ships show only the four diagonal facings and their damaged variants, so the
// straight-facing frames and the drawing offset of the authored format are not kept.
//
// Pictures are named by resource path and loaded the first time a client puts the skin on
// a ship (LoadSprites): the headless server never loads one, and a client loads only what
// it shows. A sprite set directly (tests, tools) with an empty path stays as it is.
#include <cstdint>
#include <memory>
#include <string>

#include "render/Color.h"
#include "render/Sprite.h"

namespace tdw {

enum class ShipSkinCategory : int32_t { Elite = 0, Special = 1 };

struct ShipSkinDefinition {
  using SpritePtr = std::shared_ptr<render::Sprite>;

  // A picture of the skin: its resource path and, once loaded, the sprite.
  struct Picture {
    std::string path;
    mutable SpritePtr sprite;
    explicit operator bool() const { return sprite != nullptr; }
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
  render::Color sparkleColor{1, 0.9f, 0.4f, 1};
  bool hasGhostEffect = false;
  render::Color ghostTint{0.95f, 0.98f, 1, 1};
  float ghostAlphaMin = 0.5f;
  float ghostAlphaMax = 0.75f;
  float ghostPulseSeconds = 2.6f;
  render::Color ghostGlowColor{0.8f, 0.95f, 1, 0.3f};
  float ghostAuraScale = 0.03f;
  Picture ghostGlowTopRight, ghostGlowTopLeft, ghostGlowBottomRight, ghostGlowBottomLeft;
  Picture ghostGlowDamagedTopRight, ghostGlowDamagedTopLeft, ghostGlowDamagedBottomRight, ghostGlowDamagedBottomLeft;

  // Loads every picture that has a path and no sprite yet, from the current world's data
  // folder (once; a missing file stays empty).
  void LoadSprites() const;
  // The menu image: bottom-left, else the preview, else the button icon.
  SpritePtr UiSprite() const;
  // The glow outline belonging to the diagonal facing shown (normal or damaged); none for
  // any other sprite.
  SpritePtr GhostGlowFor(const SpritePtr& shown) const;

 private:
  mutable bool spritesLoaded_ = false;
};

}  // namespace tdw
