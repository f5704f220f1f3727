#pragma once
// Draws a chest's or a glitter's frames on the sprite of its picture object.
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/items/LootPicture.h"

namespace tdw::render {
class SpriteRenderer;
}

namespace tdw {

class LootPictureView : public engine::Component, public LootPicture {
 public:
  void ShowPicture(const std::string& path) override;
  render::SpriteRenderer* renderer() const { return renderer_.Get(); }

 protected:
  void Awake() override;

 private:
  engine::Handle<render::SpriteRenderer> renderer_;
};

}  // namespace tdw
