#pragma once
// The teleport book's animated sprite under a ship while it channels the book, on every
// client: it follows the hull's visibility and alpha, so a ship fading out takes it along.
#include <memory>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/combat/view/SpriteFrames.h"

namespace tdw::render {
class Material;
class SpriteRenderer;
}  // namespace tdw::render

namespace tdw {

class PlayerItemInventoryOnline;
struct UsableItemDefinition;

class TeleportBookEffect : public engine::Component {
 public:
  bool shown() const { return shown_; }
  render::SpriteRenderer* fxRenderer() const { return fxRenderer_.Get(); }
  int frameIndex() const { return frameIndex_; }

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void FindItem();
  void Build();

  engine::Handle<PlayerItemInventoryOnline> inventory_;
  engine::Handle<render::SpriteRenderer> shipRenderer_;
  engine::Handle<render::SpriteRenderer> fxRenderer_;
  const UsableItemDefinition* item_ = nullptr;
  bool itemSearched_ = false;
  SpriteFrameList frames_;
  bool shown_ = false;
  float frameTimer_ = 0;
  int frameIndex_ = 0;
};

}  // namespace tdw
