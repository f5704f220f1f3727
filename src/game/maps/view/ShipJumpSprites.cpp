#include "game/maps/view/ShipJumpSprites.h"

#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "game/combat/view/ShipExplosionEffect.h"
#include "game/combat/view/ShipFireEffect.h"
#include "game/combat/view/ShipHitEffect.h"
#include "render/SpriteRenderer.h"

namespace tdw {

void ShipJumpSprites::ShowShipForJump(bool on) {
  // Hit, fire and explosion renderers switch themselves with their effects: hidden with the
  // ship, never shown by the jump.
  std::vector<const render::SpriteRenderer*> effects;
  for (auto* e : gameObject().GetComponentsInChildren<ShipHitEffect>(true)) effects.push_back(e->Renderer());
  for (auto* e : gameObject().GetComponentsInChildren<ShipFireEffect>(true)) effects.push_back(e->Renderer());
  for (auto* e : gameObject().GetComponentsInChildren<ShipExplosionEffect>(true)) effects.push_back(e->Renderer());
  for (auto* r : gameObject().GetComponentsInChildren<render::SpriteRenderer>(true)) {
    if (on && std::find(effects.begin(), effects.end(), r) != effects.end()) continue;
    r->SetEnabled(on);
  }
}

}  // namespace tdw
