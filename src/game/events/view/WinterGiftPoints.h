#pragma once
// The gift points a carrier just earned, floating over its ship on a client: a damage-style
// number "+N" in green and bold, larger and slower than a hit's, from the scene's pop-up
// spawner. Nothing when the ship is not spawned here or the scene has no pop-ups.
#include "engine/Component.h"
#include "game/common/ViewEvent.h"
#include "render/Color.h"

namespace tdw {

class DamagePopup;
class WinterEventManager;

class WinterGiftPoints : public engine::Component {
 public:
  static constexpr float kHeightAbove = 1.1f;
  static constexpr float kLifeSeconds = 2.2f;
  static constexpr float kSpeed = 0.6f;
  static constexpr float kFontScale = 2.4f;
  static constexpr render::Color kColor{60 / 255.0f, 230 / 255.0f, 90 / 255.0f, 1};

  // The number for the points over the ship of that network id, or null when none shows.
  DamagePopup* Show(uint32_t netId, int points);

  // Makes the client's winter manager float its carriers' points (once).
  static WinterGiftPoints* AttachTo(WinterEventManager& manager);

 protected:
  void Awake() override;

 private:
  ViewSubscription shown_;
};

}  // namespace tdw
