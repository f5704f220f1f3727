/*
 * Draws the moving extras of ship skins: a trail behind a moving ship, a pulsing ghost look and
 * drifting sparkles. Trail drops and sparkles come from per-world pools: an effect rents one, its
 * Init resets it, and its own Update animates it until it goes back to the pool. The trail and the
 * ghost look turn themselves off where no network client is active. The ghost look rents nothing
 * and instead recolours the ship's renderer and keeps one glow object under it. Trail and sparkles
 * spawn only while the ship can be seen.
 */
#include "game/loadout/view/ShipSkinEffects.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/ShipSkinDefinition.h"
#include "game/loadout/view/ShipSkinPictures.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/view/ShipSpriteController.h"
#include "net/NetworkClient.h"
#include "render/Camera.h"
#include "render/PixelSprite.h"

namespace tdw {

namespace {

using engine::Vec3;

// Idle objects of one kind, per world; created with room for 64.
template <class T>
struct Pool {
  Pool() { idle.reserve(64); }
  std::vector<engine::Handle<T>> idle;
};

template <class T>
T* RentFrom(engine::World& world, T* (*make)(engine::World&)) {
  auto& pool = world.Service<Pool<T>>();
  while (!pool.idle.empty()) {
    T* t = pool.idle.back().Get();
    // Removed before the check, so handles to destroyed objects leave the pool for good.
    pool.idle.pop_back();
    // A pooled object destroyed by a scene change is skipped.
    if (t && !t->Destroyed()) {
      // The object still holds the values of its last use, so the caller must run Init on it after
      // renting.
      t->gameObject().SetActive(true);
      return t;
    }
  }
  return make(world);
}

template <class T>
void ReleaseTo(T& t) {
  auto& pool = t.world().template Service<Pool<T>>();
  t.gameObject().SetActive(false);
  // Beyond MaxIdlePooled the object is destroyed, which limits what a burst of effects leaves
  // behind.
  if (pool.idle.size() < MaxIdlePooled) pool.idle.emplace_back(&t);
  else t.world().Destroy(&t.gameObject());
}

// The renderer of the ship: the sprite controller's, else the object's own.
render::SpriteRenderer* ShipRenderer(const engine::Component& c) {
  if (auto* sc = c.GetComponent<ShipSpriteController>())
    if (auto* r = sc->sr()) return r;
  return c.GetComponent<render::SpriteRenderer>();
}

// Spawning needs a ship someone sees: an existing renderer that is disabled, inactive or
// outside every camera's view spawns nothing.
bool ShipSeen(const render::SpriteRenderer* r) { return !r || render::Camera::AnySees(*r); }

Vec3 Normalized(Vec3 v) {
  const float m = v.Magnitude();
  // A vector too short to have a direction gives zero instead of a division by almost nothing.
  return m <= 0.00001f ? Vec3{} : v / m;
}

struct TrailFrames {
  bool loaded = false;
  SpriteFrames ripple, ball;
};

TrailFrames& LoadTrailFrames(engine::World& world) {
  auto& f = world.Service<TrailFrames>();
  if (f.loaded) return f;
  // Set even if no picture turns up, so the search happens once per world.
  f.loaded = true;
  engine::World::Scope scope(world);
  auto load = [](const char* name, SpriteFrames& out) {
    for (int i = 0; i <= 15; ++i) {
      auto s = render::PixelSprite::LoadPicture(std::string("ChampionsLeague/Trail/") + name + "_" + std::to_string(i));
      // The first gap ends the list: with 0 to 5 and 7 present, six frames are loaded. At most 16
      // are read.
      if (!s) break;
      out.push_back(std::move(s));
    }
  };
  load("ripple", f.ripple);
  load("ball", f.ball);
  return f;
}

}  // namespace

bool ClientRunsIn(const engine::Component& c) {
  auto* client = c.world().FindService<net::NetworkClient>();
  // A world without a client service counts as not running a client.
  return client && client->active();
}

// --- trail drops ---

ChampionTrailDrop* ChampionTrailDrop::Rent(engine::World& world) {
  return RentFrom<ChampionTrailDrop>(world, [](engine::World& w) {
    auto* g = w.CreateObject(ObjectName);
    auto* drop = g->AddComponent<ChampionTrailDrop>();
    drop->ripple = g->AddComponent<render::SpriteRenderer>();
    auto* ballObject = w.CreateObject("Ball", g);
    drop->ball = ballObject->AddComponent<render::SpriteRenderer>();
    return drop;
  });
}

size_t ChampionTrailDrop::IdleCount(engine::World& world) { return world.Service<Pool<ChampionTrailDrop>>().idle.size(); }

void ChampionTrailDrop::Init(Vec3 position, float size, float lifetimeSeconds, float framesPerSecond, int sortingLayer,
                             int rippleOrder, int ballOrder, const SpriteFrames& ripples, const SpriteFrames& balls) {
  transform().SetPosition(position);
  scale = size;
  transform().localScale = {size, size, 1};
  age = 0;
  // The lower limit keeps the division by `life` in Draw valid.
  life = std::max(0.1f, lifetimeSeconds);
  fps = framesPerSecond;
  // Only the address is kept, so the lists must outlive the drop. The lists passed by the trail
  // effect belong to a service of the world.
  rippleFrames = &ripples;
  ballFrames = &balls;
  for (auto* r : {ripple.Get(), ball.Get()})
    if (r) r->sortingLayer = sortingLayer;
  if (auto* r = ripple.Get()) r->sortingOrder = rippleOrder;
  if (auto* r = ball.Get()) r->sortingOrder = ballOrder;
  // Drawn at once, so a reused drop does not show its last picture and alpha until the next
  // Update.
  Draw();
}

void ChampionTrailDrop::Update() {
  age += world().time().deltaTime;
  if (age >= life) {
    Release();
    return;
  }
  Draw();
}

void ChampionTrailDrop::Draw() {
  const float t = age / life;
  // Fully opaque for the first half of its life, then a straight fade: t 0.75 gives 0.5.
  const float alpha = t < 0.5f ? 1.0f : 1.0f - (t - 0.5f) * 2.0f;
  auto frame = [this](const SpriteFrames* frames) -> std::shared_ptr<render::Sprite> {
    if (!frames || frames->empty()) return nullptr;
    // The frames loop by age. With 16 frames at 12 a second, an age of 1.5 gives 18 % 16, frame 2.
    return (*frames)[static_cast<size_t>(age * fps) % frames->size()];
  };
  if (auto* r = ripple.Get()) {
    r->sprite = frame(rippleFrames);
    r->color = render::Color::White().WithAlpha(alpha);
  }
  if (auto* r = ball.Get()) {
    r->sprite = frame(ballFrames);
    r->color = render::Color::White().WithAlpha(alpha);
  }
  // Grows from 0.85 to 1.15 times the given size over its life.
  const float k = scale * (0.85f + 0.3f * t);
  transform().localScale = {k, k, 1};
}

void ChampionTrailDrop::Release() { ReleaseTo(*this); }

// --- champion trail ---

void ChampionTrailEffect::SetFor(engine::GameObject& ship, bool on) {
  auto* trail = ship.GetComponent<ChampionTrailEffect>();
  if (on) {
    if (!trail) trail = ship.AddComponent<ChampionTrailEffect>();
    trail->SetEnabled(true);
  } else if (trail && !trail->alwaysOn) {
    // A trail marked alwaysOn ignores the request to switch off.
    trail->SetEnabled(false);
  }
}

const SpriteFrames& ChampionTrailEffect::RippleFrames(engine::World& world) { return LoadTrailFrames(world).ripple; }
const SpriteFrames& ChampionTrailEffect::BallFrames(engine::World& world) { return LoadTrailFrames(world).ball; }

void ChampionTrailEffect::OnEnable() {
  if (!ClientRunsIn(*this)) {
    SetEnabled(false);
    return;
  }
  // Without this, the way covered while the effect was off would count as movement in the first
  // frame.
  lastPos = transform().position();
  timer = 0;
  if (!shipSr) shipSr = ShipRenderer(*this);
  LoadTrailFrames(world());
}

void ChampionTrailEffect::LateUpdate() {
  const float dt = world().time().deltaTime;
  // Speed is distance over time, so a frame with no time is skipped. lastPos stays as it was, and
  // the next frame counts the whole distance.
  if (dt <= 0) return;
  const Vec3 pos = transform().position();
  const Vec3 moved = pos - lastPos;
  const float d = moved.Magnitude();
  lastPos = pos;
  // The first test compares speed, the second the distance of this one frame, so a jump leaves no
  // drop in between.
  if (d / dt > moveThreshold && d < TeleportDistance) {
    const Vec3 dir = d <= 0.00001f ? Vec3{} : moved / d;
    // Turns halfway towards the new direction each frame, which smooths the trail in curves. From
    // (1, 0) towards (0, 1) it gives about (0.71, 0.71). An exact reversal gives zero, so a drop
    // then appears at the ship's own position.
    moveDir = Normalized(moveDir + (dir - moveDir) * 0.5f);
    timer -= dt;
    if (timer <= 0) {
      timer = spawnInterval;
      // The distance follows the ship's size. The absolute value is needed because a mirrored ship
      // has a negative x scale.
      Spawn(pos - moveDir * (behindDistance * std::fabs(transform().lossyScale().x)));
    }
  } else {
    // Standing or a jump: the first frame of new movement spawns at once.
    timer = 0;
  }
}

void ChampionTrailEffect::Spawn(Vec3 at) {
  const TrailFrames& frames = LoadTrailFrames(world());
  if (frames.ripple.empty() && frames.ball.empty()) return;
  render::SpriteRenderer* ship = shipSr.Get();
  if (!ShipSeen(ship)) return;
  const int layer = ship ? ship->sortingLayer : 0;
  // Ripple and ball are drawn two and one below the ship. Without a ship renderer they get 3 and
  // 4.
  const int order = ship ? ship->sortingOrder : 5;
  const float size = sizeMultiplier * std::fabs(transform().lossyScale().x);
  ChampionTrailDrop::Rent(world())->Init(at, size, lifetime, fps, layer, order - 2, order - 1, frames.ripple,
                                         frames.ball);
}

// --- ghost look ---

void ShipSkinGhostEffect::SetFor(engine::GameObject& ship, bool on, const ShipSkinDefinition* skin) {
  auto* ghost = ship.GetComponent<ShipSkinGhostEffect>();
  if (on) {
    if (!ghost) ghost = ship.AddComponent<ShipSkinGhostEffect>();
    // Set before enabling, because LateUpdate draws nothing without a definition. A repeated call
    // can also change the skin while the look is on.
    ghost->def = skin;
    ghost->SetEnabled(true);
  } else if (ghost && ghost->enabled()) {
    ghost->SetEnabled(false);
  }
}

float ShipSkinGhostEffect::Fade() const {
  auto* fade = dynamic_cast<const ShipFadeSource*>(fadeSource_.Get());
  // Without a fade source the ship counts as fully visible.
  return fade ? fade->CurrentDistanceFadeAlpha() : 1.0f;
}

void ShipSkinGhostEffect::OnEnable() {
  if (!shipSr) shipSr = ShipRenderer(*this);
  // The source is found by its interface, whichever component implements it. The loop does not
  // stop at a match, so the last one wins.
  if (!fadeSource_)
    for (auto* c : gameObject().GetComponents<engine::Component>())
      if (dynamic_cast<const ShipFadeSource*>(c)) fadeSource_ = c;
  if (!ClientRunsIn(*this) || !shipSr) {
    SetEnabled(false);
    return;
  }
  // The glow is created once under the ship renderer's object and only shown and hidden
  // afterwards.
  if (!aura) {
    auto* g = world().CreateObject(AuraName, &shipSr->gameObject());
    aura = g->AddComponent<render::SpriteRenderer>();
  }
  aura->gameObject().SetActive(true);
  // A random start keeps several ghost ships from pulsing in step.
  phase = world().random().Range(0.0f, 10.0f);
}

void ShipSkinGhostEffect::LateUpdate() {
  render::SpriteRenderer* ship = shipSr.Get();
  if (!def || !ship) return;
  const float fade = Fade();
  const float p = std::max(0.1f, def->ghostPulseSeconds);
  // Swings between 0 and 1 once per pulse. With a pulse of 2 seconds and phase 0, it is 1 at 0.5
  // seconds and 0 at 1.5 seconds.
  const float s = 0.5f + 0.5f * std::sin(static_cast<float>((world().time().time + phase) * 2 * engine::mathf::kPi / p));
  // The distance fade multiplies the pulse, so a ship fading out stays faded at the pulse's peak.
  ship->color = ShipSkinPictures::ColorOf(def->ghostTint).WithAlpha(fade * (def->ghostAlphaMin + s * (def->ghostAlphaMax - def->ghostAlphaMin)));
  render::SpriteRenderer* glow = aura.Get();
  if (!glow) return;
  // The glow has its own renderer and would stay visible over a hidden ship.
  if (!ship->enabled()) {
    glow->SetEnabled(false);
    return;
  }
  // Asked for every frame, so the glow follows a change of the ship's sprite.
  auto sprite = ShipSkinPictures::Of(world(), *def).GhostGlowFor(ship->sprite);
  const bool show = fade > 0.001f && sprite;
  glow->SetEnabled(show);
  if (!show) return;
  glow->sprite = std::move(sprite);
  glow->flipX = ship->flipX;
  glow->flipY = ship->flipY;
  glow->sortingLayer = ship->sortingLayer;
  glow->sortingOrder = ship->sortingOrder;
  auto& t = glow->transform();
  t.localPosition = {0, 0, 0.01f};
  // The glow runs against the pulse and is largest when s is 0. With ghostAuraScale 0.2, k goes
  // from 1.14 at s 1 to 1.2 at s 0.
  const float k = 1 + def->ghostAuraScale * (0.7f + 0.3f * (1 - s));
  t.localScale = {k, k, 1};
  glow->color = ShipSkinPictures::ColorOf(def->ghostGlowColor).WithAlpha(fade * def->ghostGlowColor.a * (0.6f + 0.4f * (1 - s)));
}

void ShipSkinGhostEffect::OnDisable() {
  // Removes the tint and pulse alpha from the shared ship renderer but keeps the current distance
  // fade.
  if (auto* ship = shipSr.Get()) ship->color = render::Color::White().WithAlpha(Fade());
  if (auto* glow = aura.Get()) glow->gameObject().SetActive(false);
}

// --- sparkle particles ---

SparkleParticle* SparkleParticle::Rent(engine::World& world) {
  return RentFrom<SparkleParticle>(world, [](engine::World& w) {
    auto* g = w.CreateObject(ObjectName);
    auto* p = g->AddComponent<SparkleParticle>();
    p->sr = g->AddComponent<render::SpriteRenderer>();
    return p;
  });
}

size_t SparkleParticle::IdleCount(engine::World& world) { return world.Service<Pool<SparkleParticle>>().idle.size(); }

float SparkleParticle::Envelope(float t) { return t < 0.25f ? Smooth(std::min(1.0f, 4 * t)) : 1 - Smooth((t - 0.25f) / 0.75f); }

void SparkleParticle::Init(float worldSize, float life) {
  age = 0;
  lifetime = std::max(0.05f, life);
  transform().localScale = {0, 0, 0};
  float w = 1;
  // The sprite must be set before Init, because its width turns the wanted world size into a
  // scale. A sprite 0.5 wide and a size of 0.2 give maxScale 0.4. Without a sprite the width
  // counts as 1.
  if (auto* r = sr.Get(); r && r->sprite) w = std::max(0.0001f, r->sprite->worldSize().x);
  maxScale = std::max(0.01f, worldSize) / w;
  auto& rnd = world().random();
  drift = {rnd.Range(-0.05f, 0.05f), rnd.Range(0.03f, 0.1f), 0};
}

void SparkleParticle::Update() {
  const float dt = world().time().deltaTime;
  age += dt;
  const float t = age / lifetime;
  if (t >= 1) {
    Release();
    return;
  }
  const float e = Envelope(t);
  transform().localScale = {e * maxScale, e * maxScale, 1};
  if (auto* r = sr.Get()) r->color = r->color.WithAlpha(e);
  transform().SetPosition(transform().position() + drift * dt);
}

void SparkleParticle::Release() { ReleaseTo(*this); }

// --- sparkles ---

void ShipSkinSparkleEffect::FindShip() {
  // Climbs from this object through its parents until both components are found or the root is
  // passed.
  for (engine::GameObject* g = &gameObject(); g && (!movement || !spriteController); g = g->parent()) {
    if (!movement) movement = g->GetComponent<ShipMovement>();
    if (!spriteController) spriteController = g->GetComponent<ShipSpriteController>();
  }
  if (auto* m = movement.Get()) shipTransform_ = &m->transform();
  else if (auto* p = gameObject().parent()) shipTransform_ = &p->transform();
}

void ShipSkinSparkleEffect::Awake() {
  FindShip();
  SetEnabled(active);
}

void ShipSkinSparkleEffect::SetActive(bool on, render::Color color) {
  active = on;
  currentColor = color;
  SetEnabled(on);
  // Zeroed timers make the first spawn happen at the next Update instead of after a full interval.
  trailTimer = 0;
  idleTimer = 0;
}

void ShipSkinSparkleEffect::Update() {
  if (!active) return;
  // The movement component may not have been there at Awake, so the search repeats until it is
  // found.
  if (!movement) FindShip();
  ShipMovement* mover = movement.Get();
  if (!mover) return;
  const float dt = world().time().deltaTime;
  if (mover->IsMoving()) {
    trailTimer -= dt;
    if (trailTimer <= 0) {
      // The lower limit stops a zero interval from spawning in every short frame. The timer is set
      // and not added to, so a long frame still makes one sparkle.
      trailTimer = std::max(0.02f, trailSpawnInterval);
      Spawn(trailSpawnArea, trailStartSize, trailLifetime);
    }
  } else {
    idleTimer -= dt;
    if (idleTimer <= 0) {
      idleTimer = std::max(0.05f, idleSpawnInterval);
      Spawn(idleSpawnArea, idleStartSize, idleLifetime);
    }
  }
}

void ShipSkinSparkleEffect::Spawn(engine::Vec2 area, float size, float life) {
  if (!sparkleSprite) return;
  render::SpriteRenderer* ship = spriteController ? spriteController->sr() : nullptr;
  if (!ShipSeen(ship)) return;
  auto& rnd = world().random();
  const Vec3 centre = shipTransform_ ? shipTransform_->position() : transform().position();
  SparkleParticle* p = SparkleParticle::Rent(world());
  p->transform().SetPosition(centre + Vec3{rnd.Range(-area.x, area.x), rnd.Range(-area.y, area.y), 0});
  if (auto* r = p->Renderer()) {
    r->sprite = sparkleSprite;
    r->color = currentColor;
    if (ship) {
      r->sortingLayer = ship->sortingLayer;
      r->sortingOrder = ship->sortingOrder + sortingOrderOffset;
    }
  }
  // Comes last because Init reads the width of the sprite set above.
  p->Init(size, life);
}

}  // namespace tdw
