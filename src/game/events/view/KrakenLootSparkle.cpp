/*
 * Update passes the game time to Apply, which sets each live sparkle's alpha and scales it from
 * the size noted by TakeBaseScales.
 */
#include "game/events/view/KrakenLootSparkle.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/DedicatedServer.h"
#include "render/SpriteRenderer.h"

namespace tdw {

float KrakenLootSparkle::Alpha(size_t i, double t, float speed) {
  return static_cast<float>(std::sin(static_cast<double>(i) * 2.1 + t * speed) * 0.5 + 0.5);
}

void KrakenLootSparkle::TakeBaseScales() {
  baseScales.clear();
  // A dead handle still gets an entry, keeping both lists aligned by index.
  for (const auto& h : sparkles) baseScales.push_back(h.Get() ? h.Get()->transform().localScale : engine::Vec3{1, 1, 1});
}

void KrakenLootSparkle::Update() {
  if (DedicatedServer::ActiveIn(world())) return;
  Apply(world().time().time);
}

void KrakenLootSparkle::Apply(double t) {
  for (size_t i = 0; i < sparkles.size(); ++i) {
    render::SpriteRenderer* s = sparkles[i].Get();
    if (!s || s->Destroyed()) continue;
    const float a = Alpha(i, t, speed);
    s->color.a = a;
    const engine::Vec3 base = i < baseScales.size() ? baseScales[i] : engine::Vec3{1, 1, 1};
    // Runs from 0.6 to 1 of the noted scale; starting from the current scale would shrink the
    // sparkle further every frame.
    const float k = 0.6f + 0.4f * a;
    s->transform().localScale = {base.x * k, base.y * k, base.z * k};
  }
}

}  // namespace tdw
