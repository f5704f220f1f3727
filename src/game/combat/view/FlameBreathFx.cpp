/*
 * Draws a fire breath as a stream of short-lived sprites. Play takes a finished breath from the
 * world's pool or makes one, then fills in the shot's state. From then on Update re-aims at the
 * target, emits flames at the mouth and moves the live ones until time runs out or the shooter is
 * gone. The remaining flames then burn out and Finish puts the breath back. Breaths and sprites
 * are pooled per world through handles, so an entry may have died while idle and is checked when
 * taken.
 */
#include "game/combat/view/FlameBreathFx.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/maps/view/ShipSpriteController.h"
#include "game/npc/view/NpcAnimatedSpriteController.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/Texture.h"

namespace tdw {
namespace {

// Finished breaths, kept switched off for the next fire-breathing shot.
struct BreathPool {
  std::vector<engine::Handle<FlameBreathFx>> idle;
};
constexpr size_t kIdleBreaths = 8;

// The world's idle flame sprites under one kept root.
struct FlamePool {
  engine::Handle<engine::GameObject> root;
  std::vector<engine::Handle<render::SpriteRenderer>> idle;
};

// Takes the newest idle sprite, dropping handles whose sprite no longer exists, and creates one
// when none is left. The sprite comes back active but with its old pose and colour.
render::SpriteRenderer* Rent(engine::World& w) {
  auto& pool = w.Service<FlamePool>();
  while (!pool.idle.empty()) {
    render::SpriteRenderer* sr = pool.idle.back().Get();
    pool.idle.pop_back();
    if (!sr) continue;
    sr->gameObject().SetActive(true);
    return sr;
  }
  // Reserving the full cap here means Return never has to grow the list, since it stops adding at
  // PoolMax.
  if (pool.idle.capacity() < FlameBreathFx::PoolMax) pool.idle.reserve(FlameBreathFx::PoolMax);
  engine::GameObject* root = pool.root.Get();
  if (!root) {
    root = w.CreateObject("FlameBreathPool");
    // The root outlives scene loads, so the idle sprites under it do too.
    w.DontDestroyOnLoad(root);
    pool.root = root;
  }
  engine::GameObject* g = w.CreateObject("flame", root);
  auto* sr = g->AddComponent<render::SpriteRenderer>();
  sr->sprite = FlameBreathFx::PuffSprite();
  return sr;
}

void Return(render::SpriteRenderer* sr) {
  if (!sr) return;
  engine::World& w = sr->world();
  sr->gameObject().SetActive(false);
  auto& pool = w.Service<FlamePool>();
  // The cap counts idle sprites, not those in use; one coming back to a full pool is destroyed.
  if (pool.idle.size() < FlameBreathFx::PoolMax)
    pool.idle.emplace_back(sr);
  else
    w.Destroy(&sr->gameObject());
}

// Rotates counter-clockwise for positive degrees: {1, 0} turned by 90 becomes {0, 1}.
engine::Vec2 Turn(engine::Vec2 v, float degrees) {
  const float a = degrees * std::numbers::pi_v<float> / 180.0f;
  const float c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Mixes the colour channels and fixes alpha at 1; FlameColor sets the alpha afterwards.
render::Color Lerp(render::Color a, render::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

}  // namespace

// --- starting ---

bool FlameBreathFx::TryPlay(uint32_t shooterNetId, uint32_t targetNetId, engine::Vec3 targetPos, float duration,
                            const FlameSortingRef* sortingRef) {
  auto* w = engine::World::Current();
  if (!w || shooterNetId == 0) return false;
  auto* id = net::NetworkClient::For(*w).FindSpawned(shooterNetId);
  if (!id) return false;
  return Play(&id->gameObject(), targetNetId, targetPos, duration, sortingRef) != nullptr;
}

FlameBreathFx* FlameBreathFx::Play(engine::GameObject* shooter, uint32_t targetNetId, engine::Vec3 targetPos,
                                   float duration, const FlameSortingRef* sortingRef) {
  if (!shooter) return nullptr;
  auto* source = shooter->GetComponent<FlameBreathSource>();
  if (!source || !source->enabled()) return nullptr;
  engine::World& w = shooter->world();
  auto& breaths = w.Service<BreathPool>().idle;
  FlameBreathFx* fx = nullptr;
  while (!fx && !breaths.empty()) {
    fx = breaths.back().Get();
    breaths.pop_back();
  }
  if (fx) {
    fx->gameObject().SetActive(true);
  } else {
    if (breaths.capacity() < kIdleBreaths) breaths.reserve(kIdleBreaths);
    fx = w.CreateObject("FlameBreath")->AddComponent<FlameBreathFx>();
  }
  // A reused breath still holds the last shot's values, so the per-shot fields are all rewritten.
  // Its flame list is already empty because Finish ran Cleanup.
  fx->time_ = 0;
  fx->emitAcc_ = 0;
  fx->shooter_ = shooter;
  fx->source_ = source;
  fx->hasSource_ = true;
  fx->targetPos_ = targetPos;
  fx->targetNetId_ = targetNetId;
  fx->duration_ = ClampDuration(duration);
  fx->sortingLayer_ = sortingRef ? sortingRef->sortingLayer : 0;
  // One order above the reference picture puts the flames just in front of it.
  fx->sortingOrder_ = sortingRef ? sortingRef->sortingOrder + 1 : 100;
  fx->emitting_ = true;
  fx->particles_.reserve(MaxFlames);
  return fx;
}

float FlameBreathFx::ClampDuration(float duration) { return std::clamp(duration, MinDuration, MaxDuration); }

// Takes 40% of the breath, within 0.12 to 0.378 s. A 0.2 s breath gives 0.08, raised to 0.12; a 1
// s breath gives 0.4, cut to 0.378, which is under the shortest flame life of about 0.386 s.
float FlameBreathFx::TravelTime(float duration) { return std::clamp(duration * 0.4f, 0.12f, 0.9f * ParticleLife); }

// --- every frame ---

void FlameBreathFx::Update() {
  const float dt = world().time().deltaTime;
  time_ += dt;
  // The aim follows the target while it is spawned here; after that the last known position stays
  // in use.
  if (targetNetId_ != 0)
    if (auto* id = net::NetworkClient::For(world()).FindSpawned(targetNetId_)) targetPos_ = id->transform().position();
  if (emitting_) {
    engine::GameObject* shooter = shooter_.Get();
    if (time_ >= duration_ || !shooter) {
      emitting_ = false;
    } else {
      const FlameBreathSource* source = source_.Get();
      // If the source component is gone but the shooter remains, the flames leave from the
      // shooter's own position.
      const engine::Vec2 mouth = source ? source->MouthWorld(targetPos_) : shooter->transform().position().xy();
      // Fractions of a flame carry over between frames: at 60 frames a second 1.83 is added, so
      // one flame leaves and 0.83 waits.
      emitAcc_ += dt * EmitPerSecond;
      Emit(mouth, dt);
    }
  }
  // Runs after Emit so that new flames get their position, scale and colour in the frame they are
  // created, and keeps running once emission has ended.
  StepFlames(dt);
  if (emitting_) return;
  // The time limit, 1.07 s past the breath's duration, ends the breath even if flames are still
  // listed; Finish returns those as well.
  if (particles_.empty() || time_ > duration_ + ParticleLife + 0.15f + 0.5f) Finish();
}

void FlameBreathFx::Emit(engine::Vec2 mouth, float) {
  if (emitAcc_ < 1) return;
  const engine::Vec2 to{targetPos_.x - mouth.x, targetPos_.y - mouth.y};
  // The floor prevents a division by zero when the mouth is on the target. Closer than
  // MinDistance, dir is shorter than one: at 0.25 its length is 0.5, which cancels the raised
  // speed, so a flame still covers 0.25 in the travel time.
  const float dist = std::max(to.Magnitude(), MinDistance);
  const engine::Vec2 dir{to.x / dist, to.y / dist};
  const float speed = dist / TravelTime(duration_);
  engine::Random& rng = world().random();
  // At the flame limit the unspent amount stays in emitAcc_ for later frames.
  while (emitAcc_ >= 1 && static_cast<int>(particles_.size()) < MaxFlames) {
    emitAcc_ -= 1;
    // Up to 2.5 degrees either way makes a narrow cone, about 0.44 units to the side at a distance
    // of 10.
    const engine::Vec2 h = Turn(dir, rng.Range(-2.5f, 2.5f));
    Particle p;
    render::SpriteRenderer* sr = Rent(world());
    p.sr = sr;
    p.pos = mouth + h * rng.Range(0.0f, 0.05f);
    p.vel = h * (speed * rng.Range(0.96f, 1.04f));
    p.age = 0;
    p.life = rng.Range(0.92f, 1.05f) * ParticleLife;
    p.size = rng.Range(0.92f, 1.08f);
    p.spin = rng.Range(-360.0f, 360.0f);
    sr->sortingLayer = sortingLayer_;
    sr->sortingOrder = sortingOrder_;
    sr->transform().localEulerAngles = {0, 0, rng.Range(0.0f, 360.0f)};
    particles_.push_back(p);
  }
}

void FlameBreathFx::StepFlames(float dt) {
  // Walks backwards so that erasing entry n shifts only flames already handled.
  for (size_t n = particles_.size(); n-- > 0;) {
    Particle& p = particles_[n];
    p.age += dt;
    const float k = p.age / p.life;
    render::SpriteRenderer* sr = p.sr.Get();
    if (k >= 1) {
      Return(sr);
      particles_.erase(particles_.begin() + static_cast<std::ptrdiff_t>(n));
      continue;
    }
    p.pos += p.vel * dt;
    // A flame whose sprite is gone still ages, so it leaves the list at its normal time.
    if (!sr) continue;
    engine::Transform& t = sr->transform();
    t.SetPosition({p.pos.x, p.pos.y, 0});
    t.localEulerAngles.z += p.spin * dt;
    // Grows quickly at first, then slowly: the factor is 0.2 at birth, 0.375 at a quarter of the
    // life and 0.55 at the end, times the flame's own size.
    const float s = p.size * (0.2f + 0.35f * std::min(std::sqrt(k), 1.0f));
    t.localScale = {s, s, 1};
    sr->color = FlameColor(k);
  }
}

// The breath is over: its flames go back and it waits, switched off, for the next shot.
void FlameBreathFx::Finish() {
  Cleanup();
  shooter_ = {};
  source_ = {};
  auto& breaths = world().Service<BreathPool>().idle;
  // With the pool full the breath is destroyed; OnDestroy then runs Cleanup on a list that is
  // already empty.
  if (breaths.size() >= kIdleBreaths) {
    world().Destroy(&gameObject());
    return;
  }
  gameObject().SetActive(false);
  breaths.emplace_back(this);
}

void FlameBreathFx::Cleanup() {
  for (Particle& p : particles_) Return(p.sr.Get());
  particles_.clear();
}

// The sprites hang under the pool's root, not under the breath, so a breath destroyed in
// mid-stream has to hand them back here.
void FlameBreathFx::OnDestroy() { Cleanup(); }

render::Color FlameBreathFx::FlameColor(float k) {
  // Colour stops at 0, 0.15, 0.5 and 1 of the life.
  const render::Color a{1, 0.97f, 0.75f}, b{1, 0.85f, 0.25f}, c{1, 0.42f, 0.08f}, d{0.45f, 0.08f, 0.04f};
  render::Color out = k < 0.15f  ? Lerp(a, b, k / 0.15f)
                      : k < 0.5f ? Lerp(b, c, (k - 0.15f) / 0.35f)
                                 : Lerp(c, d, std::min((k - 0.5f) / 0.5f, 1.0f));
  // Alpha climbs from 0.6 to 0.95 in the first tenth, then falls to 0 at the end of life; at 0.55
  // it is about 0.59.
  if (k < 0.1f) {
    out.a = 0.6f + 0.35f * k / 0.1f;
  } else {
    const float m = std::pow((k - 0.1f) / 0.9f, 1.4f);
    out.a = std::min(0.95f * (1 - m), 1.0f);
  }
  return out;
}

// --- pictures and pool ---

std::shared_ptr<render::Texture> FlameBreathFx::MakePuffTexture() {
  constexpr int n = TextureSize;
  auto tex = render::Texture::Create(n, n, render::FilterMode::Bilinear, render::WrapMode::Clamp);
  tex->name = "FlameBreathPuff";
  auto& px = tex->mutablePixels();
  for (int row = 0; row < n; ++row)
    for (int col = 0; col < n; ++col) {
      const float u = (static_cast<float>(col) + 0.5f) / n * 2 - 1;
      const float v = (static_cast<float>(row) + 0.5f) / n * 2 - 1;
      const float r = std::sqrt(u * u + v * v);
      const float a = std::atan2(v, u);
      // The edge radius varies with the angle between 0.64 and 1, so the ragged outline stays
      // inside the picture.
      const float limit = 0.82f + 0.12f * std::sin(5 * a) + 0.06f * std::sin(11 * a + 1.3f);
      float b = std::clamp(1 - r / limit, 0.0f, 1.0f);
      b = b * b * (3 - 2 * b);
      // Grey from 191 at the rim to 255 in the middle; the hue comes from the colour StepFlames
      // sets.
      const auto rgb = static_cast<uint8_t>((0.75f + 0.25f * b) * 255.0f);
      px[static_cast<size_t>(row) * n + static_cast<size_t>(col)] = render::Color32{rgb, rgb, rgb, static_cast<uint8_t>(b * 255.0f)};
    }
  tex->Apply();
  return tex;
}

const std::shared_ptr<render::Sprite>& FlameBreathFx::PuffSprite() {
  static const std::shared_ptr<render::Sprite> sprite = render::Sprite::Create(
      MakePuffTexture(), render::Rect{0, 0, TextureSize, TextureSize}, {0.5f, 0.5f}, static_cast<float>(TextureSize));
  return sprite;
}

size_t FlameBreathFx::PooledCount() {
  auto* w = engine::World::Current();
  auto* pool = w ? w->FindService<FlamePool>() : nullptr;
  return pool ? pool->idle.size() : 0;
}

// --- the source ---

void FlameBreathSource::Awake() { Find(); }

// Looks first for the animated controller's renderer, then the ship controller's, then one among
// the children. The results are caches, hence mutable.
void FlameBreathSource::Find() const {
  found_ = true;
  auto* anim = gameObject().GetComponentInChildren<NpcAnimatedSpriteController>(true);
  anim_ = anim;
  render::SpriteRenderer* sr = anim ? anim->targetRenderer.Get() : nullptr;
  if (!sr)
    if (auto* ctrl = GetComponent<ShipSpriteController>()) sr = ctrl->shipSpriteRenderer.Get();
  if (!sr) sr = gameObject().GetComponentInChildren<render::SpriteRenderer>(true);
  sr_ = sr;
}

engine::Vec2 FlameBreathSource::MouthWorld(engine::Vec3 target) const {
  // Looks again when the cached renderer has been destroyed; without a renderer the search repeats
  // at each call.
  if (!found_ || !sr_.Get()) Find();
  const render::SpriteRenderer* sr = sr_.Get();
  const engine::Transform& ref = sr ? sr->transform() : transform();
  const engine::Vec2* mouth = nullptr;
  if (const NpcAnimatedSpriteController* anim = anim_.Get(); anim && sr && sr->sprite) {
    const std::pair<const SpriteFrameList*, const engine::Vec2*> sets[] = {
        {&anim->topRightFrames, &mouthTopRight},
        {&anim->topLeftFrames, &mouthTopLeft},
        {&anim->bottomRightFrames, &mouthBottomRight},
        {&anim->bottomLeftFrames, &mouthBottomLeft}};
    // A frame listed in several sets takes the first match in this order.
    for (const auto& [frames, point] : sets)
      if (std::find(frames->begin(), frames->end(), sr->sprite) != frames->end()) {
        mouth = point;
        break;
      }
  }
  // With no matching frame the target's quadrant decides, ties going right and up: a target 3
  // right and 1 below uses mouthBottomRight.
  if (!mouth) {
    const engine::Vec3 at = ref.position();
    const bool right = target.x - at.x >= 0;
    mouth = target.y >= at.y ? (right ? &mouthTopRight : &mouthTopLeft) : (right ? &mouthBottomRight : &mouthBottomLeft);
  }
  // The points are local to the sprite, so its scale and rotation carry over to the mouth.
  return ref.TransformPoint({mouth->x, mouth->y, 0}).xy();
}

}  // namespace tdw
