#pragma once
// Puts a skin's look on its ship: the hull sprites of the four facings (the damaged ones while
// the hit points are low, where the skin has them), and on clients the sparkles, the ghost look
// and the champion trail. The player template carries one on every ship; nothing draws on the
// headless server, whose ships never load a picture.
#include <cstdint>

#include "engine/Component.h"
#include "game/loadout/PlayerShipSkinOnline.h"

namespace tdw {

class ShipSkinView : public engine::Component, public ShipSkinLook {
 public:
  void ShowSkin(int32_t skinId, const ShipSkinDefinition& def, bool damaged, bool onClient) override;
};

}  // namespace tdw
