/*
 * Shows one-shot sprite effects and supplies their pictures. An effect finds its renderer with
 * FindEffectRenderer and hands it to PlayFramesOnce, which spreads the frames over time as a
 * coroutine. The pictures come through CombatStrip, which fills a missing entry from
 * CombatPictures and, below that, CombatPicture. Both caches sit in one service of the current
 * world, so without a world nothing is loaded or stored.
 */
#include "game/combat/view/SpriteFrames.h"

#include <algorithm>

#include "engine/GameObject.h"

namespace tdw {

render::SpriteRenderer* FindEffectRenderer(const engine::Component& owner,
                                           const engine::Handle<render::SpriteRenderer>& field) {
  if (auto* r = field.Get()) return r;
  if (auto* r = owner.GetComponent<render::SpriteRenderer>()) return r;
  return owner.GetComponentInChildren<render::SpriteRenderer>(true);
}

// 24 frames a second give about 0.042 s each; the floor of 1 also keeps a rate of 0 from dividing
// by zero.
double SecondsPerFrame(float fps) { return 1.0 / std::max(fps, 1.0f); }

// Handle and frames are taken by value because the coroutine outlives the call. `done` must stay
// valid until the end, and a routine stopped early neither clears it nor hides the renderer.
engine::Routine PlayFramesOnce(engine::Handle<render::SpriteRenderer> renderer, SpriteFrameList frames, float fps,
                               int order, uint64_t* done) {
  if (auto* r = renderer.Get()) {
    r->SetEnabled(true);
    r->sortingOrder = order;
  }
  const double frameTime = SecondsPerFrame(fps);
  for (const auto& f : frames) {
    // Looked up again after every wait, since the renderer can be destroyed while the routine
    // sleeps.
    if (auto* r = renderer.Get(); r && f) r->sprite = f;
    co_await engine::WaitSeconds(frameTime);
  }
  if (auto* r = renderer.Get()) r->SetEnabled(false);
  if (done) *done = 0;
}

}  // namespace tdw

#include <map>

#include "engine/World.h"
#include "render/PixelSprite.h"

namespace tdw {
namespace {
struct CombatPictureCache {
  std::map<std::string, std::shared_ptr<render::Sprite>, std::less<>> byPath;
  std::map<int, std::map<std::string, SpriteFrameList, std::less<>>> strips;
};
}  // namespace

std::shared_ptr<render::Sprite> CombatPicture(std::string_view path) {
  auto* w = engine::World::Current();
  if (!w || path.empty()) return nullptr;
  auto& cache = w->Service<CombatPictureCache>().byPath;
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  auto s = render::PixelSprite::LoadPicture(path);
  // A null result is stored too, so a path that failed is not tried again in this world.
  cache.emplace(std::string(path), s);
  return s;
}

SpriteFrameList CombatPictures(const std::vector<std::string>& paths) {
  SpriteFrameList out;
  out.reserve(paths.size());
  for (const auto& p : paths) out.push_back(CombatPicture(p));
  return out;
}

}  // namespace tdw

namespace tdw {
const SpriteFrameList& CombatStrip(int kind, std::string_view id, const std::vector<std::string>& paths) {
  static const SpriteFrameList kNone;
  auto* w = engine::World::Current();
  if (!w) return kNone;
  auto& strips = w->Service<CombatPictureCache>().strips[kind];
  if (auto it = strips.find(id); it != strips.end()) return it->second;
  // Map nodes do not move, so the returned reference survives later inserts. `paths` counts only
  // on the first call for a `kind` and `id`.
  return strips.emplace(std::string(id), CombatPictures(paths)).first->second;
}
}  // namespace tdw
