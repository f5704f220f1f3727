#pragma once
// The bonuses of the ship's worn skin; the skins set them when a skin is worn.
#include "engine/Component.h"

namespace tdw {

class ShipSkinBonusManager : public engine::Component {
 public:
  float damageReductionMultiplier = 1.0f;
  float GetDamageReductionMultiplier() const { return damageReductionMultiplier; }
};

}  // namespace tdw
