/*
 * Compares with the current state first, so a caller may repeat the same state without another
 * SetEnabled call.
 */
#include "game/maps/view/SelfShownRenderers.h"

#include "render/SpriteRenderer.h"

namespace tdw {

void SelfShownRenderers::SetShown(render::SpriteRenderer* r, bool on) {
  if (r && r->enabled() != on) r->SetEnabled(on);
}

}  // namespace tdw
