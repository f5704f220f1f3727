/*
 * Walks the world's boosts and loads a picture for each icon that is unset but has a picture
 * named. Icons already set are skipped, so Apply can be run again.
 */
#include "game/events/view/EventBoostIcons.h"

#include "engine/World.h"
#include "game/events/EventGainBoostOnline.h"
#include "render/PixelSprite.h"

namespace tdw::EventBoostIcons {

void Apply(engine::World& world) {
  engine::World::Scope scope(world);
  for (auto* boost : world.FindObjectsOfType<EventGainBoostOnline>(true)) {
    if (!boost->xpIcon && !boost->xpIconPicture.empty())
      boost->xpIcon = render::PixelSprite::LoadPicture(boost->xpIconPicture);
    if (!boost->eliteIcon && !boost->eliteIconPicture.empty())
      boost->eliteIcon = render::PixelSprite::LoadPicture(boost->eliteIconPicture);
  }
}

}  // namespace tdw::EventBoostIcons
