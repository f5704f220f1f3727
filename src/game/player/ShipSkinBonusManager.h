#pragma once
// The bonuses of the ship's worn skin; the skins set them when a skin is worn.
#include "engine/Component.h"

namespace tdw {

class ShipSkinBonusManager : public engine::Component {
 public:
  float damageReductionMultiplier = 1.0f;
  float GetDamageReductionMultiplier() const { return damageReductionMultiplier; }
  // Factors on the ship's own cannon damage: every salvo, against computer ships, against players.
  float cannonDamageMultiplier = 1.0f;
  float npcDamageMultiplier = 1.0f;
  float playerDamageMultiplier = 1.0f;
  float GetCannonDamageMultiplier() const { return cannonDamageMultiplier; }
  float GetNpcDamageMultiplier() const { return npcDamageMultiplier; }
  float GetPlayerDamageMultiplier() const { return playerDamageMultiplier; }
};

}  // namespace tdw
