#pragma once
// An item icon in the interface that plays its frames in a loop at `frameRate` (at least 1 a
// second); with fewer than two frames it stands still. The frames come from scene data.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/combat/view/SpriteFrames.h"

namespace tdw::ui {
class Image;
}

namespace tdw {

class AnimatedItemIcon : public engine::Component {
 public:
  engine::Handle<ui::Image> targetImage;  // the object's own when unset
  SpriteFrameList frames;
  float frameRate = 8;
  int index = 0;
  float timer = 0;

  // Starts the frames from the first, shown at once.
  void Play(SpriteFrameList newFrames, float rate);
  // Drops the frames and shows one picture.
  void SetStatic(std::shared_ptr<render::Sprite> sprite);

  void Update() override;

 private:
  ui::Image* Image();
  void Show();
};

}  // namespace tdw
