#pragma once
// The bonuses of the ship's worn skin. The server turns the features of the selected skin
// into extra maximum hit points, nine percentages and the mover's skin speed factor; the
// state lives on the server only, so on a client every getter gives 1 (boarding: 0).
#include <cstdint>
#include <string>

#include "game/loadout/ShipDesignFeatures.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class PlayerStatsOnline;
class PlayerShipSkinOnline;

class ShipSkinBonusManager : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(ShipSkinBonusManager);

 public:
  // Removes the bonus in force, then applies the features of the skin (null: none). The
  // skin already in force is refreshed in place instead, so its hit points stay.
  void ServerApplySkinBonus(const ShipSkinDefinition* def);
  // Takes every applied bonus away.
  void ServerRemoveCurrentBonus();
  // The changed feature list of the skin already in force.
  void ServerRefreshFeatures(const ShipDesignFeatures::FeatureList& features);
  void SetPercents(const ShipDesignFeatures::FeatureList& features);
  void SetSpeedPercent(float percent);

  float GetNpcDamageMultiplier() const { return 1.0f + appliedNpcDmgPercent_ / 100.0f; }
  float GetPlayerDamageMultiplier() const { return 1.0f + appliedPlrDmgPercent_ / 100.0f; }
  float GetDamageReductionMultiplier() const { return 1.0f - appliedDmgRedPercent_ / 100.0f; }
  float GetChestRewardMultiplier() const { return 1.0f + appliedChestPercent_ / 100.0f; }
  float GetBpMultiplier() const { return 1.0f + appliedBpPercent_ / 100.0f; }
  float GetHarpoonDamageMultiplier() const { return 1.0f + appliedHarpoonPercent_ / 100.0f; }
  float GetCannonDamageMultiplier() const { return 1.0f + appliedCannonPercent_ / 100.0f; }
  // A percent, not a multiplier.
  float GetBoardingBonusPercent() const { return appliedBoardingPercent_; }
  int32_t AppliedBonusHp() const { return appliedBonusHp_; }
  float AppliedSpeedPercent() const { return appliedSpeedPercent_; }
  // The skin whose bonus is in force, 0 for none.
  int32_t AppliedSkinId() const { return appliedSkinId_; }
  // "hp=.. npc=.. plr=.. red=.. chest=.. bp=.. speed=.. boarding=.. harpoon=.. cannon=..".
  std::string Describe() const;
  // Test access (load-test runs; game code never calls it): the applied damage-taken
  // reduction, in percent, until the next bonus is applied.
  void TestSetDamageReductionPercent(float percent) { appliedDmgRedPercent_ = percent; }

 protected:
  void Awake() override;

 private:
  bool ServerGuard(const char* operation) const;
  ShipDesignFeatures::FeatureList FeaturesOf(const ShipSkinDefinition& def) const;

  PlayerStatsOnline* stats_ = nullptr;
  PlayerShipSkinOnline* skinOnline_ = nullptr;
  int32_t appliedBonusHp_ = 0;
  float appliedNpcDmgPercent_ = 0;
  float appliedPlrDmgPercent_ = 0;
  float appliedDmgRedPercent_ = 0;
  float appliedChestPercent_ = 0;
  float appliedBpPercent_ = 0;
  float appliedSpeedPercent_ = 0;
  float appliedBoardingPercent_ = 0;
  float appliedHarpoonPercent_ = 0;
  float appliedCannonPercent_ = 0;
  int32_t appliedSkinId_ = 0;
};

}  // namespace tdw
