/*
 * Runs the hit flash as a coroutine that shows the renderer, steps through the frame pictures and
 * hides it again, with activeRoutine_ marking a flash in progress.
 */
#include "game/npc/view/MonsterHitEffect.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "game/common/WaitCache.h"
#include "render/PixelSprite.h"

namespace tdw {

void MonsterHitEffect::Start() {
  if (auto* r = hitRenderer.Get()) {
    r->SetEnabled(false);
    r->transform().localPosition = {hitOffset.x, hitOffset.y, -0.15f};
  }
}

void MonsterHitEffect::PlayHit() {
  if (hitFrames.empty() || !hitRenderer.Get()) return;
  // A new hit cuts the running flash short and starts again from the first frame.
  if (activeRoutine_) StopRoutine(activeRoutine_);
  activeRoutine_ = StartRoutine(Play());
}

engine::Routine MonsterHitEffect::Play() {
  auto* r = hitRenderer.Get();
  if (!r) co_return;
  r->SetEnabled(true);
  const auto wait = WaitCache::Seconds(1.0f / std::max(hitFps, 1.0f));
  for (const std::string& frame : hitFrames) {
    // The renderer may be destroyed during a wait, so its handle is read again for each frame.
    if (auto* now = hitRenderer.Get()) {
      if (auto sprite = render::PixelSprite::LoadPicture(frame)) now->sprite = sprite;
    }
    co_await *wait;
  }
  if (auto* now = hitRenderer.Get()) now->SetEnabled(false);
  activeRoutine_ = 0;
}

}  // namespace tdw
