#pragma once
// A sprite flip-book in the world: the frames in a loop at `frameRate` (at least 1 a second),
// from the first frame at once when played.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/combat/view/SpriteFrames.h"

namespace tdw {

class WorldItemEffectAnimator : public engine::Component {
 public:
  engine::Handle<render::SpriteRenderer> spriteRenderer;  // the object's own when unset
  SpriteFrameList frames;
  float frameRate = 10;
  int index = 0;
  float timer = 0;

  void Play(SpriteFrameList newFrames, float rate);
  void Update() override;

 private:
  render::SpriteRenderer* Renderer();
  void Show();
};

}  // namespace tdw
