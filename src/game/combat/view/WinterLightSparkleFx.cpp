/*
 * Strews star particles along the path of moving shots. Trail adds each step's length to a carry
 * kept in a service of the world, SparklesOwed turns that carry into a count, and the particles go
 * by hand into one system that Build makes on first need. Carry and frame budget are shared by all
 * shots, so one shot's leftover path can pay for another's sparkle. The star picture is computed
 * in code rather than loaded.
 */
#include "game/combat/view/WinterLightSparkleFx.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/World.h"
#include "game/common/DedicatedServer.h"
#include "game/player/MobileSession.h"
#include "render/ParticleSystem.h"
#include "render/Sprite.h"

namespace tdw {
namespace {

struct SparkleState {
  engine::Handle<render::ParticleSystem> ps;
  // No real frame is -1, so the first Trail starts a fresh budget.
  int64_t budgetFrame = -1;
  int emittedThisFrame = 0;
  float carry = 0;
};

float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }

render::ParticleSystem* Build(engine::World& w, SparkleState& st) {
  const bool mobile = MobileSession::StateOf(w).mobilePlatform;
  engine::GameObject* g = w.CreateObject("WinterLightSparkleFx");
  // The system is shared by the whole world, so it has to outlive scene changes.
  w.DontDestroyOnLoad(g);
  auto* ps = g->AddComponent<render::ParticleSystem>();
  ps->Stop(true);
  ps->looping = true;
  ps->playOnAwake = false;
  // Stars stay where they were emitted instead of following an object.
  ps->simulateInWorldSpace = true;
  ps->maxParticles = mobile ? WinterLightSparkleFx::MaxParticlesMobile : WinterLightSparkleFx::MaxParticlesDesktop;
  ps->startSpeedMin = ps->startSpeedMax = 0;
  ps->gravity = {0, 0};
  // The system emits nothing by itself; Trail's Emit calls are the only source.
  ps->emissionEnabled = false;
  ps->shape = render::EmitShape::Point;
  ps->colorOverLifetime = render::LifeGradient({{0, render::Color::White()}, {1, render::Color::White()}},
                                               {{0, 0}, {0.12f, 1}, {0.5f, 0.8f}, {1, 0}});
  ps->sizeOverLifetime = render::LifeCurve({{0, 0.4f}, {0.2f, 1.15f}, {1, 0.25f}});
  // Three radians a second either way, turned into degrees: about 172.
  ps->angularVelocityMin = -3 * 57.2957795f;
  ps->angularVelocityMax = 3 * 57.2957795f;
  const auto& star = WinterLightSparkleFx::StarTexture();
  ps->sprite = render::Sprite::Create(star, render::Rect{0, 0, static_cast<float>(star->width()), static_cast<float>(star->height())},
                                      {0.5f, 0.5f}, static_cast<float>(star->width()));
  ps->sortingOrder = WinterLightSparkleFx::SortingOrder;
  ps->Play();
  st.ps = ps;
  return ps;
}

// Draws from the square until a point lands in the unit circle, which keeps the spread even over
// the disc. About 79% of the draws pass, so the loop is short.
engine::Vec2 InDisc(engine::Random& rng) {
  for (;;) {
    const engine::Vec2 p{rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f)};
    if (p.x * p.x + p.y * p.y <= 1) return p;
  }
}

}  // namespace

// With a carry of 0.10, a step of 0.40 makes 0.50: two sparkles, 0.06 left.
int SparklesOwed(float& carry, float distance) {
  carry += distance;
  const int n = std::min(static_cast<int>(std::floor(carry / WinterLightSparkleFx::Spacing)), 2);
  if (n < 1) return 0;
  carry -= WinterLightSparkleFx::Spacing * static_cast<float>(n);
  // More than one spacing can remain only when the cap of two cut the count. A jump of 5 units
  // would leave 4.56; dropping it keeps later steps from paying off a long debt.
  if (carry > WinterLightSparkleFx::Spacing) carry = 0;
  return n;
}

void WinterLightSparkleFx::Trail(engine::Vec3 prev, engine::Vec3 pos) {
  engine::World* w = engine::World::Current();
  if (!w || DedicatedServer::ActiveIn(*w)) return;
  auto& st = w->Service<SparkleState>();
  render::ParticleSystem* ps = st.ps.Get();
  // Also rebuilds the system if its object was destroyed, because the handle then resolves to
  // null.
  if (!ps) ps = Build(*w, st);
  const auto frame = static_cast<int64_t>(w->time().frameCount);
  if (frame != st.budgetFrame) {
    st.budgetFrame = frame;
    st.emittedThisFrame = 0;
  }
  // The path is spent before the budget is checked, so sparkles refused by a full frame are not
  // made up later.
  const int n = SparklesOwed(st.carry, (pos - prev).Magnitude());
  engine::Random& rng = w->random();
  for (int i = 0; i < n && st.emittedThisFrame < MaxPerFrame; ++i) {
    // Gives each sparkle its own stretch of the step: with two, the first falls in the front half
    // and the second in the back half, so they do not bunch up.
    const float k = Clamp01((rng.Value() + static_cast<float>(i)) / static_cast<float>(n));
    render::EmitParams e;
    e.position = engine::Vec2{prev.x + (pos.x - prev.x) * k, prev.y + (pos.y - prev.y) * k} + InDisc(rng) * 0.06f;
    e.velocity = InDisc(rng) * 0.25f + engine::Vec2{0, -0.05f};
    e.lifetime = rng.Range(0.35f, 0.7f);
    e.size = rng.Range(0.06f, 0.16f);
    e.rotation = rng.Range(0.0f, 360.0f);
    e.color = rng.Value() < 0.35f ? render::Color::White() : render::Color{1, rng.Range(0.75f, 0.9f), rng.Range(0.35f, 0.55f), 1};
    ps->Emit(e);
    ++st.emittedThisFrame;
  }
}

render::ParticleSystem* WinterLightSparkleFx::System(engine::World& world) {
  // FindService only looks, so asking does not create the state.
  auto* st = world.FindService<SparkleState>();
  return st ? st->ps.Get() : nullptr;
}

float WinterLightSparkleFx::Carry(engine::World& world) {
  auto* st = world.FindService<SparkleState>();
  return st ? st->carry : 0;
}

std::shared_ptr<render::Texture> WinterLightSparkleFx::MakeStar(int n) {
  auto tex = render::Texture::Create(n, n, render::FilterMode::Bilinear, render::WrapMode::Clamp);
  tex->name = "WinterLightStar";
  auto& px = tex->mutablePixels();
  for (int row = 0; row < n; ++row)
    for (int col = 0; col < n; ++col) {
      // Pixel centres are mapped to -1..1, which keeps the star symmetric: at 48 pixels the outer
      // columns lie at -0.979 and 0.979.
      const float x = (static_cast<float>(col) + 0.5f) / static_cast<float>(n) * 2 - 1;
      const float y = (static_cast<float>(row) + 0.5f) / static_cast<float>(n) * 2 - 1;
      const float r = std::sqrt(x * x + y * y);
      // The core fades out at a radius of 1/2.2, about 0.45.
      const float core = Clamp01(1 - 2.2f * r);
      // Two crossed arms, each fading to nothing about 0.07 from its axis and tapering towards the
      // edge.
      const float rays = Clamp01(1 - 14 * std::abs(y)) * Clamp01(1 - std::abs(x)) +
                         Clamp01(1 - std::abs(y)) * Clamp01(1 - 14 * std::abs(x));
      const float halo = 0.35f * Clamp01(1 - r);
      const float value = std::clamp(core * core + 0.9f * rays + halo * halo, 0.0f, 1.0f);
      // The shape lives in alpha alone, so the particle's colour can tint it.
      px[static_cast<size_t>(row) * static_cast<size_t>(n) + static_cast<size_t>(col)] =
          render::Color32{255, 255, 255, static_cast<uint8_t>(value * 255.0f)};
    }
  tex->Apply();
  return tex;
}

const std::shared_ptr<render::Texture>& WinterLightSparkleFx::StarTexture() {
  static const std::shared_ptr<render::Texture> tex = MakeStar();
  return tex;
}

}  // namespace tdw
