/*
 * Puts a picture on a sprite renderer that Awake finds or adds; a picture shown before Awake is
 * dropped, as the handle is still empty.
 */
#include "game/items/view/LootPictureView.h"

#include "engine/GameObject.h"
#include "render/PixelSprite.h"
#include "render/SpriteRenderer.h"

namespace tdw {

void LootPictureView::Awake() {
  renderer_ = engine::Handle<render::SpriteRenderer>(GetComponent<render::SpriteRenderer>());
  if (!renderer_) renderer_ = engine::Handle<render::SpriteRenderer>(gameObject().AddComponent<render::SpriteRenderer>());
}

void LootPictureView::ShowPicture(const std::string& path) {
  if (auto* r = renderer_.Get()) r->sprite = render::PixelSprite::LoadPicture(path);
}

}  // namespace tdw
