#pragma once
// The ship skins of a player. Only the calls the session makes exist so far.
#include <set>

#include "engine/Component.h"
#include "game/common/SavedComponent.h"
#include "game/player/ShipDesignFeatures.h"

namespace tdw {

class PlayerShipSkinOnline : public engine::Component, public SavedComponent {
 public:
  void ServerForceSaveNow();
  static constexpr SaveSlots SaveOrders{.disconnect = 30, .takeover = 30, .offlineRelease = 30, .restart = 70};
  int SaveOrder(SaveReason reason) const override { return SaveOrders.For(reason); }
  void ServerFlush(SaveReason) override { ServerForceSaveNow(); }
  void ServerLoadSkinNow();
  // The hull's damaged or healthy look after the hit points changed; the skins themselves
  // come later, until then the calls are counted.
  void RefreshDamageState() { ++damageStateRefreshes; }
  int damageStateRefreshes = 0;
  // Special skins won from events and hunts (their saving comes with the skins).
  std::set<int> specialSkins;
  bool OwnsSpecialSkin(int skinId) const { return specialSkins.contains(skinId); }
  void ServerUnlockSpecialSkin(int skinId) { if (skinId > 0) specialSkins.insert(skinId); }

  // The player's edited feature lists by skin id (the design-features text parsed).
  ShipDesignFeatures::FeatureMap featureMap;
  // The features the skin gives: the player's edited list, or the built-in one when the
  // player never edited that skin (an edited empty list means no features).
  ShipDesignFeatures::FeatureList GetFeatures(const ShipSkinDefinition& def) const;
};

}  // namespace tdw
