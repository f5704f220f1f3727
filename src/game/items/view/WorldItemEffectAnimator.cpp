/*
 * Play takes over a frame list and shows its first picture at once; Update then advances timer and
 * index through StepFrameLoop and swaps the sprite only when that reports a step.
 */
#include "game/items/view/WorldItemEffectAnimator.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/items/view/ItemFxCommon.h"
#include "render/SpriteRenderer.h"

namespace tdw {

render::SpriteRenderer* WorldItemEffectAnimator::Renderer() {
  if (!spriteRenderer) spriteRenderer = GetComponent<render::SpriteRenderer>();
  return spriteRenderer.Get();
}

void WorldItemEffectAnimator::Show() {
  // index is a public field, so it is range-checked before use; outside the list the old picture
  // stays.
  if (auto* sr = Renderer(); sr && index >= 0 && index < static_cast<int>(frames.size()))
    sr->sprite = frames[static_cast<size_t>(index)];
}

void WorldItemEffectAnimator::Play(SpriteFrameList newFrames, float rate) {
  frames = std::move(newFrames);
  frameRate = rate;
  index = 0;
  timer = 0;
  if (!frames.empty()) Show();
}

void WorldItemEffectAnimator::Update() {
  if (frames.empty()) return;
  // A rate of 0 or less counts as 1, so the frame time is at most one second.
  if (StepFrameLoop(timer, index, static_cast<int>(frames.size()), world().time().deltaTime,
                    1.0f / std::max(frameRate, 1.0f)))
    Show();
}

}  // namespace tdw
