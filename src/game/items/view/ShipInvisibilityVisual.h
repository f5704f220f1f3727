#pragma once
// How other players' clients hide an invisible ship: its sprites (but not its hit, fire and
// explosion effects), rank and battle-point icons, labels, canvases and colliders are switched
// off, and kept off every frame from cached lists refreshed every 0.5 s, so parts that other
// code switches on again or adds later stay hidden. The owner's own client shows the ship.
// Client only and not networked; the server still sends the ship (a staff tool).
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace tdw::render {
class SpriteRenderer;
}
namespace tdw::ui {
class Canvas;
class Text;
}  // namespace tdw::ui

namespace tdw {

class PlayerItemInventoryOnline;

class ShipInvisibilityVisual : public engine::Component {
 public:
  static constexpr double GuardRecacheSeconds = 0.5;

  std::vector<engine::Handle<render::SpriteRenderer>> invisibleGuardSprites;
  std::vector<engine::Handle<ui::Text>> invisibleGuardTexts;
  std::vector<engine::Handle<ui::Canvas>> invisibleGuardCanvases;
  double invisibleGuardRecacheAt = 0;  // unscaled seconds

  // Shows or hides the ship on this client; nothing on the owner's client.
  void RefreshInvisibleVisual(bool invisible);
  // Keeps an invisible ship of another player hidden (run after the regular updates).
  void ClientEnforceInvisibleHidden();
  // Whether the sprite renderer shows a hit, fire or explosion effect, which stays visible.
  static bool IsExemptEffect(const render::SpriteRenderer& sprite);
  // The distance fade's alpha at or below which a ship is out of sight.
  static constexpr float FadedOutAlpha = 0.001f;
  bool IsFadedOut() const;

 protected:
  void LateUpdate() override;

 private:
  PlayerItemInventoryOnline* Inventory();
  void Recache();
  engine::Handle<PlayerItemInventoryOnline> inventory_;
};

}  // namespace tdw
