/*
 * Emits each cannon flash by hand into two particle systems shared by a whole world, and computes
 * the two alpha pictures they draw with. Spawn first takes a slot from the frame's budget, builds
 * the systems if either is gone, then sends core, streak and sparks to the fire and puffs to the
 * smoke. Build and SetMobile both write the smoke cap kept in MuzzleFlashState, and Spawn reads it
 * before adding puffs. The puff picture rests on Hash and Noise, which hold no state, so it comes
 * out the same each time it is made.
 */
#include "game/combat/view/MuzzleFlashFx.h"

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

// A zero vector comes back as zero instead of dividing by zero, so callers get no NaN.
engine::Vec2 Normalise(engine::Vec2 v) {
  const float m = v.Magnitude();
  return m > 0 ? engine::Vec2{v.x / m, v.y / m} : engine::Vec2{0, 0};
}

// Signed overflow is undefined in C++, while unsigned multiplication wraps modulo 2^32, hence the
// trip through uint32_t.
int32_t WrapMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// One 64 x 64 white picture whose alpha comes from `alpha(u, v, r)` in [0, 1], truncated.
template <typename F>
std::shared_ptr<render::Texture> MakeAlphaTexture(const char* name, F alpha) {
  constexpr int n = MuzzleFlashFx::TextureSize;
  auto tex = render::Texture::Create(n, n, render::FilterMode::Bilinear, render::WrapMode::Clamp);
  tex->name = name;
  auto& px = tex->mutablePixels();
  for (int row = 0; row < n; ++row)
    for (int col = 0; col < n; ++col) {
      // Samples at the pixel's centre, so the picture is symmetric: column 0 gives u = -0.984 and
      // column 63 gives 0.984. In the corners r reaches about 1.39, so `alpha` must cope with r
      // above 1.
      const float u = (static_cast<float>(col) + 0.5f) / n * 2 - 1;
      const float v = (static_cast<float>(row) + 0.5f) / n * 2 - 1;
      const float r = std::sqrt(u * u + v * v);
      // The clamp comes before the cast because converting a float outside the byte's range is
      // undefined.
      const auto a = static_cast<uint8_t>(std::clamp(alpha(u, v, r), 0.0f, 1.0f) * 255.0f);
      px[static_cast<size_t>(row) * n + static_cast<size_t>(col)] = render::Color32{255, 255, 255, a};
    }
  tex->Apply();
  return tex;
}

// The world's two shared systems and the frame budget.
struct MuzzleFlashState {
  bool built = false;
  bool mobile = false;
  bool mobileSet = false;
  int smokeMax = MuzzleFlashFx::SmokeMaxDesktop;
  engine::Handle<render::ParticleSystem> fire, smoke;
  MuzzleFlashBudget budget;
};

render::ParticleSystem* CreateSystem(engine::GameObject* root, const char* name, int capacity, int order,
                                     const std::shared_ptr<render::Texture>& tex) {
  engine::GameObject* g = root->world().CreateObject(name, root);
  auto* ps = g->AddComponent<render::ParticleSystem>();
  ps->Stop(true);
  ps->looping = true;
  ps->playOnAwake = false;
  ps->simulateInWorldSpace = true;
  ps->maxParticles = capacity;
  ps->startSpeedMin = ps->startSpeedMax = 0;
  ps->gravity = {0, 0};
  // With emission off and a zero rate, particles come just from Spawn's Emit calls, though the
  // system itself keeps playing to age them.
  ps->emissionEnabled = false;
  ps->rateOverTime = 0;
  ps->shape = render::EmitShape::Point;
  ps->sortingOrder = order;
  ps->sprite = render::Sprite::Create(tex, render::Rect{0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())},
                                      {0.5f, 0.5f}, static_cast<float>(tex->width()));
  ps->Play();
  return ps;
}

void Build(engine::World& w, MuzzleFlashState& st) {
  st.built = true;
  // A value given through SetMobile before the build wins over the platform's own.
  if (!st.mobileSet) st.mobile = MobileSession::StateOf(w).mobilePlatform;
  st.smokeMax = st.mobile ? MuzzleFlashFx::SmokeMaxMobile : MuzzleFlashFx::SmokeMaxDesktop;
  engine::GameObject* root = w.CreateObject("MuzzleFlashFx");
  // The root outlives scene loads, so the handles in the state stay good from one scene to the
  // next.
  w.DontDestroyOnLoad(root);

  auto* fire = CreateSystem(root, "Fire", MuzzleFlashFx::FireMax, MuzzleFlashFx::SortingOrder + 1, MuzzleFlashFx::GlowTexture());
  fire->colorOverLifetime = render::LifeGradient({{0, render::Color::White()}, {1, render::Color{1, 0.6f, 0.3f, 1}}},
                                                 {{0, 1}, {0.4f, 0.85f}, {1, 0}});
  fire->sizeOverLifetime = render::LifeCurve({{0, 0.7f}, {0.3f, 1.1f}, {1, 0.5f}});
  fire->speedOverLifetime = render::LifeCurve({{0, 1}, {1, 0.2f}});
  st.fire = fire;

  auto* smoke = CreateSystem(root, "Smoke", st.smokeMax, MuzzleFlashFx::SortingOrder, MuzzleFlashFx::PuffTexture());
  smoke->colorOverLifetime = render::LifeGradient(
      {{0, render::Color{1, 0.92f, 0.8f, 1}}, {0.25f, render::Color::White()}, {1, render::Color::White()}},
      {{0, 0}, {0.1f, 1}, {0.5f, 0.55f}, {1, 0}});
  smoke->sizeOverLifetime = render::LifeCurve({{0, 0.45f}, {0.35f, 1}, {1, 1.7f}});
  smoke->speedOverLifetime = render::LifeCurve({{0, 1}, {0.3f, 0.35f}, {1, 0.08f}});
  // Each puff turns at its own rate of up to 0.6 radians per second either way.
  smoke->angularVelocityMin = -0.6f * 57.2957795f;
  smoke->angularVelocityMax = 0.6f * 57.2957795f;
  st.smoke = smoke;
}

}  // namespace

void MuzzleFlashFx::Spawn(engine::Vec3 pos, engine::Vec2 dir, float size, bool light) {
  engine::World* w = engine::World::Current();
  if (!w || DedicatedServer::ActiveIn(*w)) return;
  auto& st = w->Service<MuzzleFlashState>();
  const FlashWeight weight = st.budget.Take(w->time().frameCount, st.mobile);
  if (weight == FlashWeight::None) return;
  // The handles are tested as well as `built`, so systems destroyed from outside are made again at
  // the next flash.
  if (!st.built || !st.fire.Get() || !st.smoke.Get()) Build(*w, st);
  render::ParticleSystem* fire = st.fire.Get();
  render::ParticleSystem* smoke = st.smoke.Get();
  if (!fire) return;
  // The budget was taken before the systems knew the platform: the first flash of a phone is
  // light as well.
  if (weight == FlashWeight::Light || st.mobile) light = true;

  engine::Random& rng = w->random();
  const engine::Vec2 d = MuzzleDirection(dir);
  // Undoes the vertical squash to get the direction on the ground; q is that direction turned a
  // quarter on the ground and squashed again. For d = (1, 0), q is (0, 0.7); for d = (0, 1), q is
  // (-1, 0). Sideways scatter along q therefore lies flat like the rest of the scene.
  const engine::Vec2 n = Normalise({d.x, d.y / VerticalScale});
  const engine::Vec2 q{-n.y, VerticalScale * n.x};
  const engine::Vec2 p{pos.x, pos.y};

  // One parameter block serves all the particles below. Each loop sets all six fields again; a
  // field set in one loop alone would carry over into the next.
  render::EmitParams e;
  e.position = p + d * (size * 0.15f);
  e.velocity = {0, 0};
  e.lifetime = 0.09f;
  e.size = 1.1f * size;
  e.rotation = rng.Range(0.0f, 360.0f);
  e.color = render::Color{1, 0.97f, 0.8f, 1};
  fire->Emit(e);

  const int streak = light ? 2 : 3;
  for (int j = 1; j <= streak; ++j) {
    // c runs up to 1 at the streak's tip. A full flash has c = 1/3, 2/3 and 1, which puts the
    // flames at 0.35, 0.5 and 0.65 of `size` and shrinks them from 0.63 to 0.4 while they turn
    // redder.
    const float c = static_cast<float>(j) / static_cast<float>(streak);
    e.position = p + d * (size * (0.2f + 0.45f * c));
    e.velocity = d * (size * rng.Range(2.2f, 3.2f));
    e.lifetime = rng.Range(0.1f, 0.16f);
    e.size = (0.75f - 0.35f * c) * size;
    e.rotation = rng.Range(0.0f, 360.0f);
    e.color = render::Color{1, 0.85f - 0.4f * c, 0.35f - 0.25f * c, 1 - 0.1f * c};
    fire->Emit(e);
  }

  if (!light) {
    const int sparks = rng.Range(3, 6);
    for (int j = 0; j < sparks; ++j) {
      e.position = p + d * (size * 0.3f);
      e.velocity = (d * rng.Range(2.5f, 4.5f) + q * rng.Range(-1.4f, 1.4f)) * size;
      e.lifetime = rng.Range(0.15f, 0.28f);
      e.size = rng.Range(0.07f, 0.12f) * size;
      e.rotation = 0;
      e.color = render::Color{1, rng.Range(0.6f, 0.85f), 0.25f, 1};
      fire->Emit(e);
    }
  }

  const int puffs = light ? 2 : 4;
  // The puffs go in together or not at all. With the mobile cap of 120 and two puffs, 118 live
  // particles still leave room and 119 do not. The fire is already out by then, so a full smoke
  // system costs just the smoke.
  if (!smoke || smoke->particleCount() > st.smokeMax - puffs) return;
  for (int j = 0; j < puffs; ++j) {
    // Spreads the puffs evenly from 0.25 to 0.75 of `size`; four land at 0.25, 0.42, 0.58 and
    // 0.75. The division needs at least two puffs.
    const float along = 0.25f + 0.5f * static_cast<float>(j) / static_cast<float>(puffs - 1);
    e.position = p + d * (size * along) + q * (rng.Range(-0.15f, 0.15f) * size);
    e.velocity = (d * rng.Range(0.9f, 1.6f) + q * rng.Range(-0.35f, 0.35f) + engine::Vec2{0, 0.15f}) * size;
    e.lifetime = rng.Range(0.6f, 0.9f);
    e.size = (light ? 1.2f : 1.0f) * rng.Range(0.55f, 0.8f) * size;
    e.rotation = rng.Range(0.0f, 360.0f);
    const float g = rng.Range(0.72f, 0.88f);
    e.color = render::Color{g, g, 0.97f * g, rng.Range(0.45f, 0.6f)};
    smoke->Emit(e);
  }
}

render::ParticleSystem* MuzzleFlashFx::Fire(engine::World& world) {
  // The state can exist with no systems in it, for instance after SetMobile alone, so both the
  // lookup and the handle may give null.
  auto* st = world.FindService<MuzzleFlashState>();
  return st ? st->fire.Get() : nullptr;
}

render::ParticleSystem* MuzzleFlashFx::Smoke(engine::World& world) {
  auto* st = world.FindService<MuzzleFlashState>();
  return st ? st->smoke.Get() : nullptr;
}

void MuzzleFlashFx::SetMobile(engine::World& world, bool mobile) {
  auto& st = world.Service<MuzzleFlashState>();
  st.mobile = mobile;
  st.mobileSet = true;
  // Before the build there is nothing to adjust, as Build picks the cap from `mobile`. Afterwards
  // the cap in the state and the live system's maxParticles must change together, because Spawn
  // tests room against the state's copy.
  if (st.built) st.smokeMax = mobile ? SmokeMaxMobile : SmokeMaxDesktop;
  if (auto* smoke = st.smoke.Get()) smoke->maxParticles = st.smokeMax;
}

const std::shared_ptr<render::Texture>& MuzzleFlashFx::GlowTexture() {
  // A function-local static is initialised once, on the first call; MakeGlowTexture, by contrast,
  // makes a new picture at each call.
  static const std::shared_ptr<render::Texture> tex = MakeGlowTexture();
  return tex;
}

const std::shared_ptr<render::Texture>& MuzzleFlashFx::PuffTexture() {
  static const std::shared_ptr<render::Texture> tex = MakePuffTexture();
  return tex;
}

engine::Vec3 MuzzleFlashFx::HullMuzzle(const render::Rect& bounds, engine::Vec2 facing, engine::Vec2 toTarget, float t) {
  // Just the signs of `facing` count, so the deck lies along one of four diagonals, and a zero
  // component is taken as positive.
  const float fx = facing.x >= 0 ? 1.0f : -1.0f;
  const float fy = facing.y >= 0 ? 1.0f : -1.0f;
  const engine::Vec2 along = Normalise({fx, VerticalScale * fy});
  engine::Vec2 across = Normalise({-fy, VerticalScale * fx});
  // Of the two sides of the hull, takes the one facing the target. For a 2 x 1 sprite centred on
  // the origin, facing (1, 1), with the target up and to the left and t = 1, the point is about
  // (0.33, 0.36).
  if (toTarget.x * across.x + toTarget.y * across.y < 0) across = {-across.x, -across.y};
  const float W = bounds.width, H = bounds.height;
  const float s = std::clamp(t, -1.0f, 1.0f) * W * 0.27f;
  const float cx = bounds.x + W / 2, cy = bounds.y + H / 2;
  return {cx + along.x * s + across.x * 0.07f * W, cy - 0.03f * H + along.y * s + across.y * 0.07f * W, 0};
}

float MuzzleFlashFx::Hash(int32_t x, int32_t y) {
  int32_t h = static_cast<int32_t>(static_cast<uint32_t>(WrapMul(x, 374761393)) + static_cast<uint32_t>(WrapMul(y, 668265263)));
  // These shifts are on a signed value and copy the sign bit; making h unsigned would change the
  // noise and so the puff's shape.
  h ^= h >> 13;
  h = WrapMul(h, 1274126177);
  h ^= h >> 16;
  return static_cast<float>(h & 0x7FFFFFFF) / 2147483648.0f;
}

float MuzzleFlashFx::Noise(float x, float y) {
  // Floor, not truncation, keeps the fraction in [0, 1) below zero too: -1.2 is cell -2 with
  // fraction 0.8. The puff's finer layer does reach about -0.72 in y.
  const float flx = std::floor(x), fly = std::floor(y);
  const auto ix = static_cast<int32_t>(flx), iy = static_cast<int32_t>(fly);
  const float fx = x - flx, fy = y - fly;
  // Smoothstep flattens the blend at cell borders, so no grid lines show; a fraction of 0.8
  // becomes 0.896.
  const float sx = std::clamp(fx * fx * (3 - 2 * fx), 0.0f, 1.0f);
  const float sy = std::clamp(fy * fy * (3 - 2 * fy), 0.0f, 1.0f);
  auto lerp = [](float a, float b, float k) { return a + (b - a) * k; };
  return lerp(lerp(Hash(ix, iy), Hash(ix + 1, iy), sx), lerp(Hash(ix, iy + 1), Hash(ix + 1, iy + 1), sx), sy);
}

std::shared_ptr<render::Texture> MuzzleFlashFx::MakeGlowTexture() {
  return MakeAlphaTexture("MuzzleGlow", [](float, float, float r) {
    // Falls to zero at r = 1, leaving the corners clear. At r = 0.5 the result is 0.194, stored as
    // alpha 49.
    const float b = std::clamp(1 - r, 0.0f, 1.0f);
    return b * b * (0.45f * b + 0.55f);
  });
}

std::shared_ptr<render::Texture> MuzzleFlashFx::MakePuffTexture() {
  return MakeAlphaTexture("MuzzlePuff", [](float u, float v, float r) {
    const float N = 0.6f * Noise(2.5f * u + 3.7f, 2.5f * v + 1.3f) + 0.4f * Noise(5 * u + 9.1f, 5 * v + 4.2f);
    // The noise moves the puff's edge between radius 0.6 and 0.95, which makes it ragged yet keeps
    // it inside the picture.
    const float c = std::clamp(1 - r / (0.6f + 0.35f * N), 0.0f, 1.0f);
    return (0.7f + 0.3f * N) * c * c * (3 - 2 * c);
  });
}

FlashWeight MuzzleFlashBudget::Take(uint64_t frame, bool mobile) {
  // budgetFrame_ starts at -1, so frame 0 counts as a new frame too.
  if (static_cast<int64_t>(frame) != budgetFrame_) {
    budgetFrame_ = static_cast<int64_t>(frame);
    spawnedThisFrame_ = 0;
  }
  if (spawnedThisFrame_ >= MuzzleFlashFx::MaxPerFrame) return FlashWeight::None;
  ++spawnedThisFrame_;
  // The counter already includes this flash, so the eighth is still full. Of 30 flashes in one
  // desktop frame, 8 are full, 16 light and 6 dropped; on mobile, 24 are light and 6 dropped.
  return spawnedThisFrame_ > MuzzleFlashFx::FullPerFrame || mobile ? FlashWeight::Light : FlashWeight::Full;
}

engine::Vec2 MuzzleDirection(engine::Vec2 dir) {
  // The limit is on the squared length, so anything up to 0.01 long counts as no direction.
  return dir.SqrMagnitude() > 0.0001f ? Normalise(dir) : engine::Vec2{1, 0};
}

}  // namespace tdw
