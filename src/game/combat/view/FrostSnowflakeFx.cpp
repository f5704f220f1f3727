/*
 * Draws a snowflake picture from distance formulas and plays bursts of it over targets. Play finds
 * or creates the world's one shared component, whose StartBurst fills a free slot with randomised
 * flakes. Update advances the live slots, placing flakes relative to the target's current
 * position, and Finish returns their sprites to the pool once time is up or the target is gone.
 * ScaleAt and AlphaAt are pure functions of a flake's age, so a flake's look depends on its age
 * and the values drawn at the start, not on the frame rate.
 */
#include "game/combat/view/FrostSnowflakeFx.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "render/Texture.h"

namespace tdw {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }

// Distance from p to the segment a-b, and the clamped projection parameter of p on it.
float Proj(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b) {
  const engine::Vec2 ab = b - a;
  const float len2 = ab.x * ab.x + ab.y * ab.y;
  // A segment of no length counts as its start point, which avoids dividing by zero.
  if (len2 <= 0) return 0;
  return Clamp01(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2);
}
float Seg(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b) {
  const float t = Proj(p, a, b);
  const engine::Vec2 c = a + (b - a) * t;
  return (p - c).Magnitude();
}

struct SharedBursts {
  // A handle, so that Play notices when the shared object is gone and creates another.
  engine::Handle<FrostSnowflakeFx> instance;
};

}  // namespace

// --- the generated flake ---

FrostSnowflakeFx::SampleResult FrostSnowflakeFx::Sample(float u, float v) {
  constexpr float edge = 0.02f;
  // Folds the direction into one 30-degree wedge, so drawing half an arm yields all six: 50
  // degrees becomes 10, and -20 becomes 40, then 20.
  float theta = std::atan2(v, u);
  const float sixth = kPi / 3;
  theta = std::fmod(theta, sixth);
  if (theta < 0) theta += sixth;
  if (theta > kPi / 6) theta = sixth - theta;
  const float r = std::sqrt(u * u + v * v);
  const engine::Vec2 p{r * std::cos(theta), r * std::sin(theta)};

  const float xa = std::clamp(p.x, 0.0f, 0.9f);
  // The arm tapers from a half width of 0.05 at the centre to 0.018 at 0.9.
  const float armHalf = 0.05f - 0.032f * Clamp01(xa / 0.9f);
  const float armRaw = Seg(p, {0, 0}, {0.9f, 0});
  // From here q is the distance to the nearest main line relative to its half width, used for the
  // bright core; e is the distance to the nearest edge, negative inside the flake.
  float q = std::min(armRaw / armHalf, 10.0f);
  float e = armRaw - armHalf;
  // A small barb near the tip; the fold mirrors it to the arm's other side.
  e = std::min(e, Seg(p, {0.78f, 0}, {0.86f, 0.06f}) - 0.014f);
  constexpr float at[3] = {0.30f, 0.48f, 0.64f}, len[3] = {0.19f, 0.20f, 0.13f}, half[3] = {0.03f, 0.025f, 0.02f};
  for (int k = 0; k < 3; ++k) {
    // The branches leave the arm at 60 degrees: the first runs from (0.30, 0) to about (0.395,
    // 0.165).
    const engine::Vec2 a{at[k], 0}, b{at[k] + 0.5f * len[k], 0.8660254f * len[k]};
    const float raw = Seg(p, a, b);
    q = std::min(q, raw / half[k]);
    // A branch narrows to 60% of its half width at its end.
    e = std::min(e, raw - half[k] * (1 - 0.4f * Proj(p, a, b)));
    if (k < 2) {
      // The twig starts 55% of the way along the branch, 0.275 being 0.5 times 0.55, and runs
      // parallel to the arm.
      const engine::Vec2 t0{at[k] + 0.275f * len[k], 0.8660254f * 0.55f * len[k]};
      e = std::min(e, Seg(p, t0, t0 + engine::Vec2{0.32f * len[k], 0}) - 0.012f);
    }
  }
  // One side of a hexagon of radius 0.17, the end point being that radius at 60 degrees; the fold
  // completes the ring.
  e = std::min(e, Seg(p, {0.17f, 0}, {0.085f, 0.14722432f}) - 0.016f);
  // Coverage goes from 1 to 0 as e goes from -0.01 to 0.01, which softens the outline. Within the
  // central disc it stays at 0.35 or more.
  const float coverage = std::max(Clamp01(0.5f - e / edge), r < 0.17f ? 0.35f : 0.0f);
  // The halo fades with distance from the outline, to a third at 0.05, and reaches zero towards
  // the corners.
  const float glow = Clamp01(1.15f - r) * std::exp(-22 * std::max(e, 0.0f)) * 0.55f;
  const float core = Clamp01(1 - 1.4f * q) * coverage;
  return {coverage, glow, core};
}

std::shared_ptr<render::Texture> FrostSnowflakeFx::MakeSnowflakeTexture() {
  constexpr int n = TextureSize;
  auto tex = render::Texture::Create(n, n, render::FilterMode::Bilinear, render::WrapMode::Clamp);
  tex->name = "FrostSnowflake";
  auto& px = tex->mutablePixels();
  auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float S = 0, G = 0, C = 0;
      // Four samples at the quarter points of the pixel are averaged to smooth the fine lines.
      for (int k = 0; k < 4; ++k) {
        const float sx = static_cast<float>(x) + 0.25f + 0.5f * static_cast<float>(k % 2);
        const float sy = static_cast<float>(y) + 0.25f + 0.5f * static_cast<float>(k / 2);
        const SampleResult s = Sample(sx / n * 2 - 1, sy / n * 2 - 1);
        S += s.coverage / 4;
        G += s.glow / 4;
        C += s.core / 4;
      }
      const float shade = Clamp01(0.55f + 0.45f * S);
      const float c = Clamp01(0.9f * C);
      const float br = lerp(0.42f + 0.2f * shade, 1, c), bg = lerp(0.7f + 0.16f * shade, 1, c),
                  bb = lerp(0.98f + 0.02f * shade, 1, c);
      // The glow fills just what the flake leaves uncovered: coverage 0.5 and glow 0.4 give alpha
      // 0.7.
      const float alpha = Clamp01(S + G * (1 - S));
      // The flake's share of the alpha, 0.71 in that case, mixes its colour with the glow's. The
      // floor avoids dividing by zero in clear pixels, which take the glow's blue.
      const float m = Clamp01(S / std::max(alpha, 0.0001f));
      const render::Color col{lerp(0.62f, br, m), lerp(0.86f, bg, m), lerp(1.0f, bb, m), alpha};
      px[static_cast<size_t>(y) * n + static_cast<size_t>(x)] = col.To32();
    }
  tex->Apply();
  return tex;
}

const std::shared_ptr<render::Sprite>& FrostSnowflakeFx::GetGeneratedSprite() {
  static const std::shared_ptr<render::Sprite> sprite = [] {
    auto s = render::Sprite::Create(MakeSnowflakeTexture(), render::Rect{0, 0, TextureSize, TextureSize}, {0.5f, 0.5f},
                                    static_cast<float>(TextureSize));
    s->name = "FrostSnowflake";
    return s;
  }();
  return sprite;
}

// --- the rules of a burst ---

FrostSnowflakeFx::Extent FrostSnowflakeFx::ExtentOf(float width, float height, bool hasRenderer) {
  // Bounds with a side under 0.5 are ignored in favour of the default extent, so 0.3 by 4 gives 2
  // by 1.5 with scale 2. A 10 by 3 target keeps its spread, but its flake scale stops at 6.
  Extent e;
  if (hasRenderer && std::min(width, height) >= 0.5f) {
    e.w = width;
    e.h = height;
  }
  e.s = std::clamp(std::max(e.w, e.h), 1.0f, 6.0f);
  return e;
}

// Pops in over 0.3 s with a fast start, 0.875 at 0.15 s, then shrinks by 15% over the last 40% of
// the life.
float FrostSnowflakeFx::ScaleAt(float a) {
  const float u = a / BurstDuration;
  const float pop = 1 - std::pow(1 - Clamp01(a / 0.3f), 3.0f);
  return pop * (1 - 0.15f * Clamp01((u - 0.6f) / 0.4f));
}

// Fades in over 0.18 s, holds, and fades out smoothly from 55% of the life, about 0.94 s, to zero
// at the end.
float FrostSnowflakeFx::AlphaAt(float a) {
  const float u = a / BurstDuration;
  const float x = Clamp01((u - 0.55f) / 0.45f);
  const float f = x * x * (3 - 2 * x);
  return Clamp01(a / 0.18f) * (1 - f);
}

// --- bursts ---

void FrostSnowflakeFx::Play(engine::GameObject* target, const std::shared_ptr<render::Sprite>& overrideSprite) {
  if (!target) return;
  engine::World& w = target->world();
  auto& shared = w.Service<SharedBursts>();
  FrostSnowflakeFx* fx = shared.instance.Get();
  if (!fx) {
    engine::GameObject* g = w.CreateObject("FrostSnowflakeFx");
    w.DontDestroyOnLoad(g);
    fx = g->AddComponent<FrostSnowflakeFx>();
    shared.instance = fx;
  }
  fx->StartBurst(target, overrideSprite ? overrideSprite : GetGeneratedSprite());
}

int FrostSnowflakeFx::RunningBursts() {
  auto* w = engine::World::Current();
  auto* shared = w ? w->FindService<SharedBursts>() : nullptr;
  FrostSnowflakeFx* fx = shared ? shared->instance.Get() : nullptr;
  return fx ? fx->running_ : 0;
}

// The renderer comes back disabled, because a reused flake still has its old pose and must not
// show before Advance has placed it.
render::SpriteRenderer* FrostSnowflakeFx::Rent() {
  while (!pool_.empty()) {
    render::SpriteRenderer* sr = pool_.back().Get();
    pool_.pop_back();
    if (!sr) continue;
    sr->gameObject().SetActive(true);
    sr->SetEnabled(false);
    return sr;
  }
  engine::GameObject* g = world().CreateObject("Snowflake", &gameObject());
  auto* sr = g->AddComponent<render::SpriteRenderer>();
  sr->SetEnabled(false);
  return sr;
}

void FrostSnowflakeFx::Return(render::SpriteRenderer* sr) {
  if (!sr) return;
  sr->gameObject().SetActive(false);
  pool_.emplace_back(sr);
}

void FrostSnowflakeFx::StartBurst(engine::GameObject* t, const std::shared_ptr<render::Sprite>& sprite) {
  BurstState* slot = nullptr;
  for (BurstState& b : bursts_)
    if (!b.live) {
      slot = &b;
      break;
    }
  // Growing the list may move the slots, so the reference is taken afterwards and not kept beyond
  // this call.
  if (!slot) slot = &bursts_.emplace_back();
  BurstState& b = *slot;
  b.target = t;
  b.live = true;
  b.time = 0;
  ++running_;
  engine::Random& rng = world().random();
  render::SpriteRenderer* ref = t->GetComponentInChildren<render::SpriteRenderer>(false);
  float bw = 0, bh = 0;
  engine::Vec3 centre{};
  if (ref) {
    engine::Vec3 c[4];
    ref->WorldCorners(c);
    // Inside this block b is the bounds rectangle and hides the burst of the same name.
    const render::Rect b = ref->WorldBounds();
    bw = b.width;
    bh = b.height;
    const engine::Vec3 at = t->transform().position();
    // Kept relative to the target's position, so that Advance can follow the target by adding its
    // current one.
    centre = {b.center().x - at.x, b.center().y - at.y, c[0].z - at.z};
  }
  const Extent ext = ExtentOf(bw, bh, ref != nullptr);
  // The count must not exceed the five places in flakes.
  b.count = rng.Range(3, 6);
  // Leaves time for the last flake's full life: with five flakes the latest delay is 0.41 s, and
  // 0.5 s is allowed.
  b.end = 0.1f * static_cast<float>(b.count) + BurstDuration;
  for (int i = 0; i < b.count; ++i) {
    Flake& f = b.flakes[i];
    render::SpriteRenderer* sr = Rent();
    sr->sprite = sprite;
    if (ref) {
      sr->sortingLayer = ref->sortingLayer;
      sr->sortingOrder = ref->sortingOrder + 12;
    }
    f.sr = sr;
    // Spreads the flakes evenly around the circle with some jitter; even five, 1.26 radians apart,
    // keep about 0.26 between neighbours.
    const float angle = rng.Range(-0.5f, 0.5f) + 2 * kPi * static_cast<float>(i) / static_cast<float>(b.count);
    const float rho = rng.Range(0.15f, 0.42f);
    // The ring is an ellipse fitted to the target, raised by 8% of its height and flattened to
    // 80%.
    f.offset = {centre.x + ext.w * rho * std::cos(angle), centre.y + 0.08f * ext.h + 0.8f * ext.h * rho * std::sin(angle), centre.z};
    f.size = ext.s * rng.Range(0.13f, 0.21f);
    f.delay = 0.09f * static_cast<float>(i) + rng.Range(0.0f, 0.05f);
    f.spin = rng.Range(18.0f, 42.0f) * (rng.Value() < 0.5f ? -1.0f : 1.0f);
    f.rot0 = rng.Range(0.0f, 60.0f);
    f.drift = ext.s * rng.Range(0.06f, 0.12f);
    f.swayPhase = rng.Range(0.0f, 2 * kPi);
    const float x = rng.Value();
    f.tint = {1 - 0.2f * x, 1 - 0.07f * x, 1, 1};
  }
}

void FrostSnowflakeFx::Update() {
  const float dt = world().time().deltaTime;
  // Finish marks a slot free without erasing it, so the list does not change during the loop.
  for (BurstState& b : bursts_)
    if (b.live && !Advance(b, dt)) Finish(b);
}

// One frame of a burst; false once its time is up or its target is gone.
bool FrostSnowflakeFx::Advance(BurstState& b, float dt) {
  engine::GameObject* t = b.target.Get();
  if (b.time >= b.end || !t) return false;
  b.time += dt;
  const engine::Vec3 at = t->transform().position();
  for (int i = 0; i < b.count; ++i) {
    Flake& f = b.flakes[i];
    render::SpriteRenderer* sr = f.sr.Get();
    if (!sr) continue;
    // The flake's own age; it is negative, and the flake hidden, until its delay has passed.
    const float a = b.time - f.delay;
    const bool on = a >= 0 && a < BurstDuration;
    sr->SetEnabled(on);
    if (!on) continue;
    const float u = a / BurstDuration;
    engine::Transform& tr = sr->transform();
    tr.SetPosition({at.x + f.offset.x + 0.25f * f.drift * std::sin(f.swayPhase + 2.2f * a), at.y + f.offset.y - f.drift * u,
                    at.z + f.offset.z});
    tr.SetRotationZ(f.rot0 + f.spin * a);
    const float k = f.size * ScaleAt(a);
    tr.localScale = {k, k, 1};
    sr->color = render::Color{f.tint.r, f.tint.g, f.tint.b, AlphaAt(a)};
  }
  return true;
}

void FrostSnowflakeFx::Finish(BurstState& b) {
  for (int i = 0; i < b.count; ++i) {
    Return(b.flakes[i].sr.Get());
    // The sprite may soon serve another burst, so this slot must let go of it.
    b.flakes[i].sr = {};
  }
  b.live = false;
  b.target = {};
  // Pairs with the increment in StartBurst; RunningBursts reports this count.
  --running_;
}

}  // namespace tdw
