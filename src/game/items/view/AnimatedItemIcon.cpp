/*
 * Plays a list of sprites on an interface image by advancing a timer and a frame index in Update.
 * Play and SetStatic both reset that shared state, so nothing of the previous animation carries
 * over.
 */
#include "game/items/view/AnimatedItemIcon.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/items/view/ItemFxCommon.h"
#include "ui/Image.h"

namespace tdw {

ui::Image* AnimatedItemIcon::Image() {
  if (!targetImage) targetImage = GetComponent<ui::Image>();
  return targetImage.Get();
}

// The index is a public field, so its range is checked before use; without an image or a valid
// frame the picture stays as it is.
void AnimatedItemIcon::Show() {
  if (auto* img = Image(); img && index >= 0 && index < static_cast<int>(frames.size()))
    img->sprite = frames[static_cast<size_t>(index)];
}

void AnimatedItemIcon::Play(SpriteFrameList newFrames, float rate) {
  frames = std::move(newFrames);
  frameRate = rate;
  index = 0;
  timer = 0;
  // An empty list leaves the current picture in place.
  if (!frames.empty()) Show();
}

void AnimatedItemIcon::SetStatic(std::shared_ptr<render::Sprite> sprite) {
  // With no frames left, Update returns early and cannot overwrite the static picture.
  frames.clear();
  index = 0;
  timer = 0;
  if (auto* img = Image()) img->sprite = std::move(sprite);
}

void AnimatedItemIcon::Update() {
  if (frames.size() < 2) return;
  // A rate of 8 gives 0.125 s a frame; the floor of 1 turns a rate of 0 into 1 s instead of a
  // division by zero.
  if (StepFrameLoop(timer, index, static_cast<int>(frames.size()), world().time().deltaTime,
                    1.0f / std::max(frameRate, 1.0f)))
    Show();
}

}  // namespace tdw
