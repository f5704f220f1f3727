/*
 * Turns a ship's movement between frames into foam particles, and builds their texture from noise.
 * In WakeFoam, hashed lattice points feed value noise, four octaves of it form Fbm, and two Fbm
 * samples shape the blob. Each ShipWake smooths its own velocity in LateUpdate, finds stern and
 * bow from the hull sprite's corners, and emits particles in left and right pairs as distance
 * builds up. The particle system, the budget and the last sorting layer sit in one WakeShared
 * service per world, and Build creates the system when a ship first sails fast enough. LateUpdate
 * does nothing until Start has recorded a position.
 */
#include "game/maps/view/ShipWake.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/maps/SeaLookSetting.h"
#include "game/maps/ShipNetworkSync.h"
#include "game/maps/view/ShipSpriteController.h"
#include "game/common/DedicatedServer.h"
#include "game/player/MobileSession.h"
#include "net/NetworkIdentity.h"

namespace tdw {

using engine::Vec2;

// --- foam texture ---

float WakeFoam::Hash(int32_t x, int32_t y) {
  // 32-bit wrap-around arithmetic; the shifts are arithmetic, as on signed integers.
  uint32_t u = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  int32_t h = static_cast<int32_t>(u);
  h = h ^ (h >> 13);
  h = static_cast<int32_t>(static_cast<uint32_t>(h) * 1274126177u);
  h = h ^ (h >> 16);
  // The mask drops the sign bit. The largest values round up to 2^31 as floats, so the result runs
  // from 0 to 1 with 1 included.
  return static_cast<float>(h & 0x7FFFFFFF) / 2147483648.0f;
}

// Hashes the four lattice corners around the point and blends them with smoothstep weights, so the
// slope has no creases at cell borders. A positive period repeats the noise along x only.
float WakeFoam::ValueNoise(float x, float y, int period) {
  const float fx0 = std::floor(x), fy0 = std::floor(y);
  int x0 = static_cast<int>(fx0), y0 = static_cast<int>(fy0);
  int x1 = x0 + 1;
  const int y1 = y0 + 1;
  if (period > 0) {
    // The remainder of a negative number is negative in C++, hence the second step: with period 4,
    // -1 becomes 3. At x = 3.5 the right corner 4 wraps to 0.
    x0 = ((x0 % period) + period) % period;
    x1 = ((x1 % period) + period) % period;
  }
  const float tx = x - fx0, ty = y - fy0;
  const float sx = tx * tx * (3.0f - 2.0f * tx);
  const float sy = ty * ty * (3.0f - 2.0f * ty);
  const float a = Hash(x0, y0), b = Hash(x1, y0), c = Hash(x0, y1), d = Hash(x1, y1);
  const float ab = a + (b - a) * sx;
  const float cd = c + (d - c) * sx;
  return ab + (cd - ab) * sy;
}

float WakeFoam::Fbm(float x, float y, int period) {
  float sum = 0, amp = 0.5f, total = 0;
  for (int i = 0; i < 4; ++i) {
    sum += ValueNoise(x, y, period) * amp;
    total += amp;
    x *= 2.0f;
    y *= 2.0f;
    // The period doubles along with x, so every octave repeats over the same original width.
    if (period > 0) period *= 2;
    amp *= 0.5f;
  }
  // The weights add up to 0.9375; dividing by them brings the sum back to the 0 to 1 range.
  return sum / total;
}

std::shared_ptr<render::Texture> WakeFoam::MakeFoamBlob() {
  auto tex = render::Texture::Create(Size, Size, render::FilterMode::Bilinear, render::WrapMode::Clamp);
  for (int y = 0; y < Size; ++y) {
    for (int x = 0; x < Size; ++x) {
      // Maps pixel centres to -1..1, so column 0 lands at -0.984 and column 63 at 0.984. The 64 is
      // Size written out, and both have to change together.
      const float u = (static_cast<float>(x) + 0.5f) / 64.0f * 2.0f - 1.0f;
      const float v = (static_cast<float>(y) + 0.5f) / 64.0f * 2.0f - 1.0f;
      const float f1 = Fbm(u * 2.2f + 7.3f, v * 2.2f + 3.1f);
      const float f2 = Fbm(u * 6.0f + 11.0f, v * 6.0f + 5.0f);
      // Coarse noise moves the blob's radius between 0.62 and 0.92. The outermost pixels lie at
      // 0.984 or beyond, so the texture border is fully transparent and shows no square edge.
      const float r = std::clamp(1.0f - std::sqrt(u * u + v * v) / (0.3f * f1 + 0.62f), 0.0f, 1.0f);
      const float edge = r * r * (3.0f - 2.0f * r);
      const float g = (f2 - 0.38f) * 2.6f;
      // Fine noise thins the foam without opening holes: detail stays at 0.35 up to f2 = 0.38 and
      // reaches 1 near 0.76. An f2 of 0.58 gives about 0.69.
      const float detail = g < 0 ? 0.35f : 0.35f + 0.65f * std::min(g, 1.0f);
      const int alpha = static_cast<int>(std::floor(std::clamp(detail * edge, 0.0f, 1.0f) * 255.0f));
      tex->SetPixel32(x, y, render::Color32{255, 255, 255, static_cast<uint8_t>(alpha)});
    }
  }
  tex->Apply();
  return tex;
}

const std::shared_ptr<render::Texture>& WakeFoam::BlobTexture() {
  // Pure function of nothing: built once, read by every world, never written again.
  static const std::shared_ptr<render::Texture> kBlob = MakeFoamBlob();
  return kBlob;
}

// --- shared system ---

namespace {
struct WakeShared {
  engine::Handle<render::ParticleSystem> ps;
  ShipWake::Budget budget;
  // A starting value unlike ordinary layers makes the first ship pass its layer on to the system.
  int lastSortingLayer = INT_MIN;
  bool mobile = false;
};
constexpr float kRad2DegF = 57.29578f;
}  // namespace

render::ParticleSystem* ShipWake::SharedSystem(engine::World& world) {
  auto* s = world.FindService<WakeShared>();
  return s ? s->ps.Get() : nullptr;
}

int ShipWake::EmittedThisFrame(engine::World& world) {
  auto* s = world.FindService<WakeShared>();
  // The counter is reset only when a ship next reaches the budget check, so a count from an older
  // frame reads as 0.
  return s && s->budget.frame == world.time().frameCount ? s->budget.emitted : 0;
}

ShipWake::Budget& ShipWake::BudgetOf(engine::World& world) { return world.Service<WakeShared>().budget; }

render::ParticleSystem* ShipWake::Build() {
  auto& shared = world().Service<WakeShared>();
  // The handle is checked on each call, so a destroyed system is built anew.
  if (auto* ps = shared.ps.Get()) return ps;
  shared.mobile = MobileSession::StateOf(world()).mobilePlatform;
  auto* go = world().CreateObject(SharedObjectName);
  world().DontDestroyOnLoad(go);
  auto* ps = go->AddComponent<render::ParticleSystem>();
  ps->Stop(true);
  ps->playOnAwake = false;
  ps->looping = true;
  ps->simulateInWorldSpace = true;
  ps->maxParticles = shared.mobile ? MobileMaxParticles : DesktopMaxParticles;
  // Movement comes from the velocity given with each emitted particle.
  ps->startSpeedMin = ps->startSpeedMax = 0;
  ps->gravity = {0, 0};
  ps->emissionEnabled = false;  // only emitted by hand
  ps->rateOverTime = 0;
  ps->speedOverLifetime = render::LifeCurve{{0, 1}, {0.35f, 0.45f}, {1, 0.12f}};
  ps->sizeOverLifetime = render::LifeCurve{{0, 0.5f}, {0.4f, 1.15f}, {1, 1.9f}};
  // Alpha starts at 0 and peaks at 8% of the lifetime, so foam fades in instead of popping up.
  ps->colorOverLifetime = render::LifeGradient({{0, render::Color::White()}, {1, render::Color(0.8f, 0.92f, 0.98f)}},
                                               {{0, 0}, {0.08f, 1}, {0.5f, 0.5f}, {1, 0}});
  // A slow random spin of up to 0.4 radians a second either way.
  ps->angularVelocityMin = -0.4f * kRad2DegF;
  ps->angularVelocityMax = 0.4f * kRad2DegF;
  auto sprite = render::Sprite::Whole(WakeFoam::BlobTexture());
  sprite->name = "WakeFoamBlob";
  ps->sprite = sprite;
  // Taken from the ship that happens to build the system; the values of later ships are not read.
  ps->sortingOrder = sortingOrder;
  ps->Play();
  shared.ps = ps;
  return ps;
}

// --- per ship ---

void ShipWake::Awake() {
  if (DedicatedServer::DisableIfDedicated(this) || world().isBatchMode()) {
    SetEnabled(false);
    return;
  }
  // The controller's renderer is set only once its own Awake has run; otherwise the search below
  // finds one.
  if (auto* c = GetComponent<ShipSpriteController>(); c && c->sr()) shipSr_ = c->sr();
  else shipSr_ = gameObject().GetComponentInChildren<render::SpriteRenderer>(true);
  sync_ = GetComponent<ShipNetworkSync>();
  netIdentity_ = GetComponent<net::NetworkIdentity>();
}

void ShipWake::Start() {
  lastPos = transform().position().xy();
  initialized = true;
}

bool ShipWake::IsLocalShip() const {
  auto* id = netIdentity_.Get();
  return id && id->isLocalPlayer();
}

void ShipWake::LateUpdate() {
  if (!initialized) return;
  auto* sr = shipSr_.Get();
  const float dt = world().time().deltaTime;
  // Leaves before dividing by dt. lastPos is untouched, so movement during such a frame counts in
  // the next one.
  if (!sr || dt <= 0) return;
  const Vec2 here = transform().position().xy();
  const Vec2 delta = here - lastPos;
  // Updated before the visibility test, so a hidden ship does not reappear with a large jump.
  lastPos = here;
  // A costume empties the hull sprite, so a ship wearing one counts as not visible here.
  const bool visible = sr->isActiveAndEnabled() && sr->sprite && sr->color.a > 0.25f;
  if (!SeaLookSetting::Is3D(world()) || !visible) {
    distSinceSpray = 0;
    smoothVel = {};
    distSinceWake = 0;
    return;
  }
  if (delta.SqrMagnitude() > 9.0f) {  // a jump, not sailing: no streak between the two places
    smoothVel = {};
    return;
  }
  // Exponential smoothing that hardly depends on frame rate: one step at 30 frames a second closes
  // 23.4% of the gap, the same as two steps of 12.5% at 60.
  const float follow = std::clamp(1.0f - std::exp(-8.0f * dt), 0.0f, 1.0f);
  smoothVel = smoothVel + (delta / dt - smoothVel) * follow;
  const float speed = smoothVel.Magnitude();
  if (speed <= minSpeed) {
    distSinceWake = 0;
    return;
  }
  // With the default speeds, 1.25 gives 0.95 / 1.9 = 0.5. The 0.01 floor prevents division by zero
  // when both speeds are equal.
  const float intensity = std::clamp((speed - minSpeed) / std::max(0.01f, fullSpeed - minSpeed), 0.0f, 1.0f);

  render::ParticleSystem* ps = Build();
  auto& shared = world().Service<WakeShared>();
  if (shared.budget.frame != world().time().frameCount) {
    shared.budget.frame = world().time().frameCount;
    shared.budget.emitted = 0;
  }
  const bool local = IsLocalShip();
  // Checked once per ship, so a ship that starts below the limit finishes its frame: 22 can grow
  // to 32 with four wake pairs and one spray pair. Clearing the distance avoids a burst once there
  // is budget again.
  if (!local && shared.budget.emitted >= SharedEmitBudget) {
    distSinceWake = 0;
    return;
  }

  Vec2 heading = lastHeading;
  if (speed > 0.05f) heading = smoothVel / speed;
  else if (auto* s = sync_.Get(); s && s->Dir().SqrMagnitude() > 0.001f) heading = s->Dir().Normalized();
  lastHeading = heading;
  // The sea is drawn squashed vertically, so the heading is unsquashed, turned by 90 degrees and
  // squashed again. Heading (1, 0) gives side (0, 0.7), while (0, 1) gives (-1, 0).
  const Vec2 n = Vec2{heading.x, heading.y / VerticalScale}.Normalized();
  const Vec2 side{-n.y, n.x * VerticalScale};

  engine::Vec3 c[4];
  sr->WorldCorners(c);
  float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, c[i].x);
    maxX = std::max(maxX, c[i].x);
    minY = std::min(minY, c[i].y);
    maxY = std::max(maxY, c[i].y);
  }
  const float width = maxX - minX, height = maxY - minY;
  const float length = std::max(width, height);
  const Vec2 base{(minX + maxX) * 0.5f, (minY + maxY) * 0.5f - 0.12f * height};
  const Vec2 stern = base - heading * (sternOffset * length);
  const Vec2 bow = base + heading * (sternOffset * length * 0.9f);
  const float beam = length * beamWidth;

  const float step = delta.Magnitude();
  const float spacing = std::max(0.05f, length * (shared.mobile ? 0.1f : 0.07f));
  distSinceWake += step;
  // All pairs of one frame start from the current stern; only their random offsets and speeds
  // separate them.
  for (int i = 0; i < MaxEmitPerFrame && distSinceWake >= spacing; ++i) {
    distSinceWake -= spacing;
    EmitPair(*ps, stern, side, heading, length, beam, intensity, false);
    if (!local) shared.budget.emitted += 2;
  }
  // Drops a backlog after a slow frame. For length 2 on desktop the spacing is 0.14: a step of 0.8
  // uses 0.56 for four pairs, and the remaining 0.24 is discarded.
  if (distSinceWake >= spacing) distSinceWake = 0;

  if (intensity > 0.35f && (local || !shared.mobile)) {
    distSinceSpray += step;
    if (distSinceSpray >= 0.12f * length) {
      // Reset rather than reduced, so a frame emits at most one spray pair.
      distSinceSpray = 0;
      EmitPair(*ps, bow, side, heading, length, beam, intensity, true);
      if (!local) shared.budget.emitted += 2;
    }
  }
  // The shared system has one sorting layer, so the latest emitting ship with a different layer
  // sets it for all foam.
  if (sr->sortingLayer != shared.lastSortingLayer) {
    shared.lastSortingLayer = sr->sortingLayer;
    ps->sortingLayer = sr->sortingLayer;
  }
}

void ShipWake::EmitPair(render::ParticleSystem& ps, Vec2 at, Vec2 side, Vec2 heading, float length, float beam,
                        float intensity, bool spray) {
  engine::Random& rng = world().random();
  const float k = std::clamp(intensity, 0.0f, 1.0f);
  for (float s : {-1.0f, 1.0f}) {
    render::EmitParams e;
    if (!spray) {
      const float angle = rng.Range(0.0f, 6.2831853f);
      // The square root spreads points evenly over the disc; a plain random radius would crowd
      // them at the centre.
      const float radius = std::sqrt(rng.Value());
      const Vec2 disc{std::cos(angle) * radius, std::sin(angle) * radius};
      e.position = at + side * (0.55f * beam * s) + disc * (0.02f * length);
      e.velocity = side * ((0.45f * k + 0.25f) * length * s) - heading * (0.12f * length);
      e.lifetime = rng.Range(0.65f, 0.9f);
      e.size = (0.3f * k + 0.7f) * rng.Range(0.1f, 0.15f) * length;
      e.color = render::Color(1, 1, 1, (0.5f * k + 0.5f) * wakeAlpha);
    } else {
      e.position = at + side * (0.35f * beam * s);
      e.velocity = heading * (0.15f * length) + side * (rng.Range(0.6f, 1.0f) * length * s);
      e.lifetime = rng.Range(0.3f, 0.45f);
      e.size = rng.Range(0.05f, 0.08f) * length;
      e.color = render::Color(1, 1, 1, 0.55f * intensity);
    }
    // Every particle uses the same blob, and a random turn hides the repetition.
    e.rotation = rng.Range(0.0f, 360.0f);
    ps.Emit(e);
  }
}

}  // namespace tdw
