#include "game/player/PlayerShipSkinOnline.h"

namespace tdw {

void PlayerShipSkinOnline::ServerForceSaveNow() {}
void PlayerShipSkinOnline::ServerLoadSkinNow() {}

ShipDesignFeatures::FeatureList PlayerShipSkinOnline::GetFeatures(const ShipSkinDefinition& def) const {
  if (auto it = featureMap.find(def.skinId); it != featureMap.end()) return it->second;
  return ShipDesignFeatures::Native(&def);
}

}  // namespace tdw
