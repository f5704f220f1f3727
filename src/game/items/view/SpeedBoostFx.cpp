/*
 * Leaves twinkling sparks behind a boosted ship, drawn from a fixed pool of objects. Play builds
 * the pool on first use and sets strength and end time; LateUpdate then spawns sparks from the
 * hull's bounds, ages the living ones, and disables the component once the run is over and no
 * spark is left. The end time and the sparks' births are measured on clock_, which LateUpdate
 * advances, so they do not age while the component is disabled.
 */
#include "game/items/view/SpeedBoostFx.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/items/view/ItemFxCommon.h"
#include "game/common/DedicatedServer.h"
#include "render/Sprite.h"
#include "render/SpriteRenderer.h"
#include "render/Texture.h"

namespace tdw {

namespace {
// Also keeps the bases given to std::pow below from going negative, which with a fractional power
// would give NaN.
float C01(float t) { return std::clamp(t, 0.0f, 1.0f); }
}  // namespace

SpeedBoostFx* SpeedBoostFx::For(engine::GameObject& ship) {
  if (auto* fx = ship.GetComponent<SpeedBoostFx>()) return fx;
  return ship.AddComponent<SpeedBoostFx>();
}

// Maps pixels 0 to 63 onto -1 to 1 and adds a soft core, a halo that ends at radius 0.3125 and two
// thin crossed rays. The edges come out at 0, so the square texture shows no border.
float SpeedBoostFx::SparkAlpha(int x, int y) {
  const float u = (static_cast<float>(x) - 31.5f) / 31.5f, v = (static_cast<float>(y) - 31.5f) / 31.5f;
  const float r = std::sqrt(u * u + v * v);
  const float core = 0.55f * std::pow(C01(1 - r), 2.2f);
  const float halo = std::pow(C01(1 - 3.2f * r), 1.5f);
  const float rays = 0.9f * (C01(1 - std::fabs(u)) * std::pow(C01(1 - 14 * std::fabs(v)), 2.0f) +
                             C01(1 - std::fabs(v)) * std::pow(C01(1 - 14 * std::fabs(u)), 2.0f));
  return C01(core + halo + rays);
}

const std::shared_ptr<render::Sprite>& SpeedBoostFx::SparkSprite() {
  // Built on the first call and shared by all ships; plain white, so each renderer's colour tints
  // it.
  static const std::shared_ptr<render::Sprite> sprite = [] {
    auto tex = render::Texture::Create(64, 64, render::FilterMode::Bilinear, render::WrapMode::Clamp);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        tex->SetPixel32(x, y, {255, 255, 255, static_cast<uint8_t>(std::lround(SparkAlpha(x, y) * 255))});
    tex->Apply();
    return render::Sprite::Create(tex, render::Rect{0, 0, 64, 64}, {0.5f, 0.5f}, 100);
  }();
  return sprite;
}

int SpeedBoostFx::AliveCount() const {
  return static_cast<int>(std::count_if(sparks_.begin(), sparks_.end(), [](const Spark& s) { return s.alive; }));
}

void SpeedBoostFx::Play(bool strongStone, float duration) {
  if (DedicatedServer::ActiveIn(world())) return;
  if (sparks_.empty()) Build();
  strong_ = strongStone;
  running_ = true;
  // At clock 12 a duration of 5 ends the run at 17; zero or less gives an end the clock does not
  // reach in practice. A second call replaces the end.
  endTime_ = duration > 0 ? clock_ + duration : std::numeric_limits<float>::max();
  // Otherwise the first velocity would span all the way travelled since the last run.
  lastPos_ = transform().position();
  SetEnabled(true);
}

void SpeedBoostFx::Build() {
  shipRenderer_ = FindShipRenderer(gameObject(), true);
  auto* ship = shipRenderer_.Get();
  sparks_.reserve(PoolSize);
  for (int i = 0; i < PoolSize; ++i) {
    // Not under the ship: a spark stays where it was spawned, so together they trail.
    engine::GameObject* g = world().CreateObject("Spark");
    auto* sr = g->AddComponent<render::SpriteRenderer>();
    sr->sprite = SparkSprite();
    if (ship) {
      sr->sortingLayer = ship->sortingLayer;
      sr->sortingOrder = ship->sortingOrder + 2;
    }
    g->SetActive(false);
    Spark s;
    s.sr = sr;
    sparks_.push_back(s);
  }
}

void SpeedBoostFx::LateUpdate() {
  if (sparks_.empty()) return;
  const float dt = world().time().deltaTime;
  clock_ += dt;
  // Stops the spawning only; sparks already out live to their end below.
  if (running_ && clock_ >= endTime_) running_ = false;
  const engine::Vec3 pos = transform().position();
  const engine::Vec3 vel = dt > 0 ? (pos - lastPos_) * (1.0f / dt) : engine::Vec3{};
  lastPos_ = pos;
  const float speed = engine::Vec2{vel.x, vel.y}.Magnitude();
  engine::Random& rng = world().random();
  if (auto* ship = shipRenderer_.Get(); running_ && ship) {
    const bool moving = speed > 0.05f;
    // Sparks per second: 65 or 95 moving, about 23 or 33 at rest. The fraction carries over: 95 at
    // a dt of 0.02 adds 1.9, so one spark now and 0.9 kept.
    spawnAcc_ += (moving ? 1.0f : 0.35f) * (strong_ ? 95.0f : 65.0f) * dt;
    const render::Rect b = ship->WorldBounds();
    const engine::Vec2 centre{b.x + b.width * 0.5f, b.y + b.height * 0.5f};
    const engine::Vec2 e{b.width * 0.5f, b.height * 0.5f};
    while (spawnAcc_ >= 1) {
      spawnAcc_ -= 1;
      engine::Vec2 offset;
      engine::Vec3 push{};
      if (moving) {
        const engine::Vec2 d{vel.x / speed, vel.y / speed};
        const engine::Vec2 side{-d.y, d.x};
        offset = side * (rng.Range(-0.22f, 0.22f) * e.x) - d * rng.Range(0.1f, 0.55f * e.Magnitude());
        push = {-d.x, -d.y, 0};
      } else {
        offset = InsideUnitDisc(rng) * (e.x * 0.8f);
      }
      SpawnSpark({centre.x + offset.x, centre.y + offset.y, pos.z}, push);
    }
  }
  bool anyAlive = false;
  for (size_t i = 0; i < sparks_.size(); ++i) {
    Spark& s = sparks_[i];
    if (!s.alive) continue;
    render::SpriteRenderer* sr = s.sr.Get();
    const float m = (clock_ - s.born) / s.life;
    if (!sr || m >= 1) {
      s.alive = false;
      if (sr) sr->gameObject().SetActive(false);
      continue;
    }
    anyAlive = true;
    engine::Transform& t = sr->transform();
    t.SetPosition(t.position() + s.drift * dt);
    s.drift = s.drift * (1 - 1.8f * dt);
    // Swings between 0.685 and 1; the index shifts the phase so sparks born together do not
    // twinkle together.
    const float w = 0.55f + 0.45f * (0.65f + 0.35f * std::sin(clock_ * s.twinkle + static_cast<float>(i)));
    const float scale = (1 - 0.35f * m) * s.size * w;
    t.localScale = {scale, scale, 1};
    // Fades in over the first eighth of the life, then out: halfway through, the first factor is
    // 0.75.
    sr->color = {s.color.r, s.color.g, s.color.b, (1 - m * m) * C01(8 * m) * w * s.color.a};
  }
  if (!running_ && !anyAlive) SetEnabled(false);
}

// Takes the slots in turn, so when the pool is full the oldest spark is replaced early. The pool
// must not be empty, as the modulo would divide by zero; LateUpdate checks this first.
void SpeedBoostFx::SpawnSpark(engine::Vec3 at, engine::Vec3 pushBack) {
  Spark& s = sparks_[static_cast<size_t>(nextSpark_)];
  nextSpark_ = (nextSpark_ + 1) % static_cast<int>(sparks_.size());
  render::SpriteRenderer* sr = s.sr.Get();
  if (!sr) return;
  engine::Random& rng = world().random();
  s.alive = true;
  s.born = clock_;
  s.life = rng.Range(0.9f, strong_ ? 2.0f : 1.6f);
  s.size = rng.Range(0.16f, strong_ ? 0.46f : 0.38f);
  s.twinkle = rng.Range(10.0f, 22.0f);
  const float k = rng.Range(0.05f, 0.3f);
  const engine::Vec2 wobble = InsideUnitDisc(rng) * 0.12f;
  s.drift = pushBack * k + engine::Vec3{wobble.x, wobble.y, 0};
  const float p = rng.Value();
  static constexpr render::Color kNormal[3] = {{0.45f, 0.8f, 1.0f, 1}, {0.7f, 0.9f, 1.0f, 1}, {0.92f, 0.97f, 1.0f, 1}};
  static constexpr render::Color kStrong[3] = {{1.0f, 0.82f, 0.25f, 1}, {1.0f, 0.93f, 0.55f, 1}, {1.0f, 0.98f, 0.85f, 1}};
  const int band = p < 0.6f ? 0 : p < 0.9f ? 1 : 2;
  s.color = strong_ ? kStrong[band] : kNormal[band];
  engine::Transform& t = sr->transform();
  t.SetPosition(at);
  t.SetRotationZ(rng.Range(0.0f, 45.0f));
  t.localScale = {0, 0, 1};  // until its first update
  ++spawned;
  sr->gameObject().SetActive(true);
}

void SpeedBoostFx::OnDestroy() {
  // The sparks are not children of the ship and would stay behind.
  for (auto& s : sparks_)
    if (auto* sr = s.sr.Get()) world().Destroy(&sr->gameObject());
  sparks_.clear();
}

}  // namespace tdw
