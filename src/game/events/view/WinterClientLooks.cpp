/*
 * Loads the gift-box frames into the winter manager and then attaches the two components that show
 * the event to players; a world in batch mode gets none of this.
 */
#include "game/events/view/WinterClientLooks.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "game/events/WinterEventManager.h"
#include "game/events/view/WinterGiftBoxLook.h"
#include "game/events/view/WinterGiftPoints.h"
#include "render/PixelSprite.h"

namespace tdw::WinterClientLooks {

void ApplyClientScene(engine::World& world) {
  engine::World::Scope scope(world);
  WinterEventManager* m = world.FindObjectOfType<WinterEventManager>(true);
  if (!m || world.isBatchMode()) return;
  // Frames already present are kept. A picture that fails to load is logged and left out, so the
  // animation just gets shorter.
  if (m->giftBoxSprites.empty())
    for (const auto& path : m->giftBoxFrames) {
      if (auto s = render::PixelSprite::LoadPicture(path))
        m->giftBoxSprites.push_back(std::move(s));
      else
        engine::Log::Warning("[Winter] hediye paketi resmi bulunamadı: {}", path);
    }
  WinterGiftBoxLook::AttachTo(*m);
  WinterGiftPoints::AttachTo(*m);
}

}  // namespace tdw::WinterClientLooks
