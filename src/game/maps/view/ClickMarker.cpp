/*
 * Makes two kinds of ring marker from one shared picture: a registered template whose markers
 * remove themselves after a short life, and a target marker that starts inactive and has no timer,
 * since only the template adds the timing component.
 */
#include "game/maps/view/ClickMarker.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/SceneNames.h"
#include "render/PixelSprite.h"
#include "render/SpriteRenderer.h"

namespace tdw {

// The whole object goes, not just this component; a negative lifeTime counts as 0.
void ClickMarker::Start() { world().Destroy(Owner(), std::max(0.0f, lifeTime)); }

namespace {

// The marker's look, drawn once per world.
struct ClickMarkerLook {
  std::shared_ptr<render::Sprite> ring;
};

// A thin ring.
std::shared_ptr<render::Sprite> MarkerRing(engine::World& world) {
  ClickMarkerLook& look = world.Service<ClickMarkerLook>();
  if (!look.ring)
    look.ring = render::PixelSprite::Draw(40, 40, [](int x, int y, int w, int h) {
      const float dx = static_cast<float>(x) + 0.5f - static_cast<float>(w) / 2;
      const float dy = static_cast<float>(y) + 0.5f - static_cast<float>(h) / 2;
      const float r = std::sqrt(dx * dx + dy * dy);
      // Distances are in pixels from the centre: full strength within 1.5 of radius 15, nothing
      // from 2.5 on. At r = 17 this gives 0.5, before the 0.85 factor below.
      const float a = render::PixelSprite::Clamp01(2.5f - std::fabs(r - 15.0f));
      return render::Color{1.0f, 1.0f, 1.0f, 0.85f * a};
    });
  return look.ring;
}

engine::GameObject* MakeMarker(engine::World& world, const char* name) {
  auto* g = world.CreateObject(name);
  auto* sr = g->AddComponent<render::SpriteRenderer>();
  sr->sprite = MarkerRing(world);
  sr->sortingOrder = 5;
  return g;
}

}  // namespace

void ClickMarker::InstallTemplates(engine::World& world) {
  world.RegisterPrefab(kPrefabName, [](engine::World& w) {
    auto* g = MakeMarker(w, kPrefabName);
    g->AddComponent<ClickMarker>();
    return g;
  });
}

void ClickMarker::BuildTargetMarker(engine::World& world) {
  auto* g = MakeMarker(world, ClickMarker::kTargetMarkerName);
  g->SetActive(false);
}

}  // namespace tdw
