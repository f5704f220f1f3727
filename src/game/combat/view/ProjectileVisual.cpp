/*
 * Flies one shot's picture from where its object stands to a target on this client, then plays an
 * impact animation there. Rent supplies an object, PlayToTarget resets it for the ammo and sets
 * the timing, and Update feeds StepFlight until Arrive spawns the impact and calls Release, which
 * pools or destroys the object. Each step writes both the drawn position and GroundPosition, the
 * same path without the arc; the water reflection mirrors the picture across that ground line. The
 * idle list and the list of made projectiles belong to the world, while a reflection is a separate
 * object that its projectile must hide and destroy.
 */
#include "game/combat/view/ProjectileVisual.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/World.h"
#include "game/common/PerfCompat.h"
#include "game/combat/view/IceTrailFx.h"
#include "game/combat/view/WinterLightSparkleFx.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/maps/SeaLookSetting.h"
#include "game/maps/view/ShipSpriteController.h"
#include "game/common/DedicatedServer.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"

namespace tdw {
namespace {

// Passed to CombatStrip along with the id, so the flight and impact strips of one ammo id are told
// apart.
enum StripKind { kAmmoFlight = 1, kHarpoonFlight = 2, kAmmoImpact = 3 };

struct ProjectilePool {
  ProjectilePool() {
    idle.reserve(64);
    all.reserve(64);
  }
  std::vector<engine::Handle<ProjectileVisual>> idle;
  // Every projectile made in this world, idle ones included, so a probe reads them without
  // searching the scene. Destroyed ones are dropped when the list has doubled since the last
  // sweep, which keeps the legacy mode's one-per-shot projectiles from piling up.
  std::vector<engine::Handle<ProjectileVisual>> all;
  // The list size that triggers the next sweep. If 40 of 64 entries are still alive, the next
  // sweep comes at 80; if 10 are, it stays at 64.
  size_t sweepAt = 64;
  uint64_t rents = 0;

  // Records a new projectile and returns it. Dead handles are swept before the new one is added,
  // so the cost is spread over many additions.
  ProjectileVisual* Made(ProjectileVisual* p) {
    if (all.size() >= sweepAt) {
      std::erase_if(all, [](const engine::Handle<ProjectileVisual>& h) { return !h.Alive(); });
      sweepAt = std::max<size_t>(64, 2 * all.size());
    }
    all.emplace_back(p);
    return p;
  }
};

constexpr int kProjectileSortingOrder = ProjectileVisual::kSortingOrder;

engine::GameObject* NewProjectile(engine::World& w, engine::Vec3 position) {
  engine::GameObject* g = w.CreateObject("Projectile");
  g->transform().SetPosition(position);
  // The picture on the object itself: a pooled projectile has no children to walk when it is
  // switched on and off.
  auto* sr = g->AddComponent<render::SpriteRenderer>();
  sr->sortingOrder = kProjectileSortingOrder;
  sr->sprite = CombatPicture(ProjectileVisual::kTemplateSprite);
  return g;
}

// Averages corners 0 and 2, taken as diagonal, which gives the middle of the quad even when the
// sprite is rotated. Z is set to 0, so callers should take just x and y.
engine::Vec3 WorldBoundsCentre(const render::SpriteRenderer& r) {
  engine::Vec3 c[4];
  r.WorldCorners(c);
  return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f, 0};
}

}  // namespace

// --- pool ---

ProjectileVisual* ProjectileVisual::Rent(engine::Vec3 position) {
  // Returns null without a current world. The caller still has to start the shot with
  // PlayToTarget, which clears what the last flight left behind.
  auto* w = engine::World::Current();
  if (!w) return nullptr;
  auto& pool = w->Service<ProjectilePool>();
  ++pool.rents;
  if (PerfCompat::Legacy(*w)) {
    auto* p = pool.Made(NewProjectile(*w, position)->AddComponent<ProjectileVisual>());
    // Makes Release destroy this object instead of adding it to the idle list.
    p->pooled_ = false;
    p->Init();
    return p;
  }
  while (!pool.idle.empty()) {
    ProjectileVisual* p = pool.idle.back().Get();
    pool.idle.pop_back();
    // An idle projectile may have been destroyed while it waited, so dead handles are dropped
    // until a live one turns up or the list runs out.
    if (!p || p->Destroyed()) continue;
    // Placed and turned upright before it is switched on, so it does not become active at the end
    // of its previous flight.
    p->transform().SetPosition(position);
    p->transform().SetRotationZ(0);
    p->gameObject().SetActive(true);
    return p;
  }
  auto* p = pool.Made(NewProjectile(*w, position)->AddComponent<ProjectileVisual>());
  p->Init();
  return p;
}

// Returns the live list, not a copy: a Rent during iteration can add to it or sweep it and
// invalidate iterators. The static empty list gives the reference something to point at when there
// is no world.
const std::vector<engine::Handle<ProjectileVisual>>& ProjectileVisual::All() {
  static const std::vector<engine::Handle<ProjectileVisual>> none;
  auto* w = engine::World::Current();
  return w ? w->Service<ProjectilePool>().all : none;
}

size_t ProjectileVisual::PooledCount() {
  auto* w = engine::World::Current();
  return w ? w->Service<ProjectilePool>().idle.size() : 0;
}

uint64_t ProjectileVisual::RentCount() {
  auto* w = engine::World::Current();
  return w ? w->Service<ProjectilePool>().rents : 0;
}

// Both Rent and PlayToTarget call this, so the guard makes it run once per object. The arc height
// must be captured before any ammo override; captured later, one ammo's override would become the
// default for the shots after it.
void ProjectileVisual::Init() {
  if (initialised_) return;
  initialised_ = true;
  baseArcHeight = arcHeight;
  if (!spriteRenderer.Get()) {
    auto* r = GetComponent<render::SpriteRenderer>();
    spriteRenderer = r ? r : GetComponentInChildren<render::SpriteRenderer>(true);
  }
  // Decided once in the object's life: a pooled projectile keeps its reflection, or its lack of
  // one, through later rents.
  if (auto* r = spriteRenderer.Get(); r && SeaLookSetting::Is3D(world()) && !DedicatedServer::ActiveIn(world()))
    gameObject().AddComponent<ProjectileWaterReflection>()->Init(this, r);
}

// Ends the object's use. Call it once per flight, since the idle list is not checked for
// duplicates and a second entry would hand the same projectile to two shots.
void ProjectileVisual::Release() {
  running_ = false;
  InFlight = false;
  if (!pooled_) {
    world().Destroy(&gameObject());
    return;
  }
  auto& pool = world().Service<ProjectilePool>();
  if (pool.idle.size() >= kPoolCapacity) {
    world().Destroy(&gameObject());
    return;
  }
  gameObject().SetActive(false);
  pool.idle.emplace_back(this);
}

ProjectileWaterReflection* ProjectileVisual::reflection() const { return GetComponent<ProjectileWaterReflection>(); }

// --- a shot ---

void ProjectileVisual::PlayToTarget(uint32_t targetNetId, engine::Vec3 fallback, const std::string& ammoId,
                                    float duration, int variantIndex, bool suppressImpact) {
  // The flight starts from the object's current position, so it must be placed before this call.
  // Calling it again in mid-flight drops the old flight without an impact.
  Init();
  running_ = false;
  InFlight = false;
  currentAmmoId = ammoId;
  suppressHitEffect = suppressImpact;
  variantIndex_ = variantIndex;
  ApplyAmmoVisual(ammoId, variantIndex);
  // Arrive clears the trail handles, so a trail is still held here when the previous shot was cut
  // short. It is hidden if the new ammo has no ice trail.
  if (!useIceTrail)
    for (auto* trail : {iceTrail.Get(), iceRibbon.Get()})
      if (trail && trail->gameObject().activeSelf()) trail->gameObject().SetActive(false);
  auto& random = world().random();
  // Shots of one volley spread out slightly: with a duration of 1 second, a speed of 1.08 gives a
  // flight of about 0.93 seconds and 0.92 gives about 1.09. Stream ammo gets neither change and
  // keeps its exact timing.
  randomDelay = streamAmmo ? 0 : random.Range(0.0f, 0.05f);
  randomSpeed = streamAmmo ? 1 : random.Range(0.92f, 1.08f);
  from_ = transform().position();
  fallback_ = fallback;
  targetNetId_ = targetNetId;
  // The floor keeps flightTime_ above zero, which StepFlight divides by.
  duration_ = std::max(duration, 0.05f);
  flightTime_ = duration_ / randomSpeed;
  elapsed_ = 0;
  delayLeft_ = randomDelay;
  running_ = true;
  if (delayLeft_ <= 0) StepFlight(0);
}

// A null picture leaves the current one showing.
void ProjectileVisual::ShowFrame(const std::shared_ptr<render::Sprite>& s) {
  if (auto* r = spriteRenderer.Get(); r && s) r->sprite = s;
}

void ProjectileVisual::ApplyAmmoVisual(const std::string& ammoId, int variant) {
  auto* r = spriteRenderer.Get();
  if (!r) return;
  // A pooled object still carries the last ammo's look, so every setting an ammo can change goes
  // back to its default before the tables are read.
  frames = nullptr;
  sparkle = false;
  animFps = 12;
  frameIndex = 0;
  frameTimer = 0;
  arcHeight = baseArcHeight;
  spriteAngleOffset = 0;
  streamAmmo = false;
  useIceTrail = false;
  baseSpriteScale = 1;
  r->SetEnabled(true);
  r->transform().localScale = {1, 1, 1};
  float rate = 12;
  // Harpoons are looked up first, and a match never reaches the ammo table. Harpoons therefore fly
  // with the default scale, angle and arc set above.
  if (const HarpoonDatabase* harpoons = HarpoonDatabase::Instance())
    if (const HarpoonDefinition* h = harpoons->Get(ammoId)) {
      if (!h->projectileFrames.empty()) {
        frames = &CombatStrip(kHarpoonFlight, ammoId, h->projectileFrames);
        rate = h->projectileAnimFps;
      } else {
        if (!h->icon.empty()) ShowFrame(CombatPicture(h->icon));
        return;
      }
    }
  if (!frames) {
    const AmmoDatabase* table = AmmoDatabase::Instance();
    const AmmoDefinition* a = table ? table->GetAmmo(ammoId) : nullptr;
    if (!a) return;
    const float scale = std::max(a->projectileScale, 0.01f);
    r->transform().localScale = {scale, scale, scale};
    baseSpriteScale = scale;
    spriteAngleOffset = a->projectileSpriteAngle;
    useIceTrail = a->iceTrail && !DedicatedServer::ActiveIn(world());
    if (a->hideProjectileSprite) r->SetEnabled(false);
    streamAmmo = a->singleStreamBroadside;
    if (a->overrideArcHeight) arcHeight = a->arcHeightOverride;
    if (a->projectileFrames.empty()) {
      if (!a->icon.empty()) ShowFrame(CombatPicture(a->icon));
      return;
    }
    const SpriteFrameList& strip = CombatStrip(kAmmoFlight, ammoId, a->projectileFrames);
    if (a->useFixedVariantPerShot) {
      const size_t n = strip.size();
      // The variant wraps around the strip: with 3 pictures, variant 7 shows picture 1, and a
      // negative variant shows picture 0. Because frames stays null, StepFlight does not animate
      // over the choice.
      const size_t i = variant < 0 ? 0 : static_cast<size_t>(variant) % n;
      ShowFrame(strip[i]);
      return;
    }
    frames = &strip;
    rate = a->projectileAnimFps;
  }
  animFps = std::max(rate, 1.0f);
  if (!frames->empty()) ShowFrame((*frames)[0]);
}

// Asked anew on each step, so the shot follows a moving target and falls back to the throw-time
// point when the target is not spawned here. Ordinary ammo aims targetYOffset above that point.
// Stream ammo aims at the middle of the hull picture, or at the bare point if the hull is hidden
// or has no sprite.
engine::Vec3 ProjectileVisual::AimPoint() const {
  engine::Vec3 at = fallback_;
  if (targetNetId_ != 0)
    if (auto* id = net::NetworkClient::For(world()).FindSpawned(targetNetId_)) at = id->transform().position();
  if (!streamAmmo) {
    at.y += targetYOffset;
    return at;
  }
  if (auto* hull = aimRenderer_.Get(); hull && hull->enabled() && hull->sprite) {
    const engine::Vec3 c = WorldBoundsCentre(*hull);
    at.x = c.x;
    at.y = c.y;
  }
  return at;
}

// Counts down the start delay, then begins the flight with a zero step, so movement starts on the
// following update.
void ProjectileVisual::Update() {
  if (!running_) return;
  const float dt = world().time().deltaTime;
  if (!InFlight) {
    delayLeft_ -= dt;
    if (delayLeft_ > 0) return;
    StepFlight(0);
    return;
  }
  StepFlight(dt);
}

// The first call of a flight does the setup, and a zero dt stops there. Later calls advance the
// time and derive the position afresh from the elapsed share, so errors do not build up.
void ProjectileVisual::StepFlight(float dt) {
  if (!InFlight) {
    // The start of the flight, after the delay.
    transform().SetPosition(from_);
    InFlight = true;
    GroundPosition = from_;
    aimRenderer_ = {};
    if (useIceTrail) {
      if (!iceTrail.Get()) iceTrail = IceTrailFx::Rent(iceTrailPrefab, &gameObject());
      if (auto* t = iceTrail.Get()) t->Restart();
      if (!iceRibbon.Get()) iceRibbon = IceTrailFx::Rent(iceRibbonPrefab, &gameObject());
      if (auto* t = iceRibbon.Get()) t->Restart();
    }
    // The hull renderer is looked up once per flight and kept for AimPoint. If the target is not
    // spawned at this moment, the whole flight uses the target's plain position.
    if (streamAmmo && targetNetId_ != 0)
      if (auto* id = net::NetworkClient::For(world()).FindSpawned(targetNetId_))
        if (auto* ctrl = id->GetComponent<ShipSpriteController>()) aimRenderer_ = ctrl->shipSpriteRenderer;
    if (dt <= 0) return;
  }
  elapsed_ += dt;
  if (elapsed_ >= flightTime_) {
    Arrive();
    return;
  }
  const float p = std::clamp(elapsed_ / flightTime_, 0.0f, 1.0f);
  const engine::Vec3 aim = AimPoint();
  float e = p;
  if (streamAmmo) {
    // Blends linear progress towards a smooth start and stop, then towards its square, which holds
    // the shot back early and speeds it up late. Both blends leave 0 at 0 and 1 at 1, so the
    // endpoints do not move.
    e = p + (p * p * (3 - 2 * p) - p) * kStreamEase;
    e = e + (e * e - e) * kStreamAccel;
    if (auto* r = spriteRenderer.Get()) {
      // Short shots get a smaller picture, down to kStreamMinTailScale. The sine stretches its
      // length most at mid-flight and not at all at either end.
      const float g = std::clamp((from_ - aim).Magnitude() / kStreamFullTailDistance, kStreamMinTailScale, 1.0f);
      const float s = std::sin(std::numbers::pi_v<float> * p);
      r->transform().localScale = {g * (1 + s * kStreamStretch) * baseSpriteScale, g * baseSpriteScale, 1};
    }
  }
  // Interpolates towards the current aim, not the first one, so a moving target bends the path and
  // the shot still ends on it.
  const engine::Vec3 ground = from_ + (aim - from_) * std::clamp(e, 0.0f, 1.0f);
  engine::Vec3 pos = ground;
  // The arc adds nothing at the start and end and the full arcHeight halfway. GroundPosition
  // leaves it out, and the reflection reads the height from the difference.
  if (!streamAmmo) pos.y += std::sin(std::numbers::pi_v<float> * p) * arcHeight;
  // Must run before SetPosition, while the transform still holds the previous point of the
  // segment.
  if (sparkle) WinterLightSparkleFx::Trail(transform().position(), pos);
  transform().SetPosition(pos);
  GroundPosition = ground;
  if (frames && !frames->empty()) {
    frameTimer += dt;
    if (frameTimer >= 1.0f / std::max(animFps, 1.0f)) {
      // Restarting from zero moves the strip by at most one picture per update, however long that
      // update was.
      frameTimer = 0;
      frameIndex = (frameIndex + 1) % static_cast<int>(frames->size());
      ShowFrame((*frames)[static_cast<size_t>(frameIndex)]);
    }
  }
  // Stream ammo points along the whole line from start to aim. Arcing ammo points from its present
  // place to the aim, so its nose drops as it comes down.
  if (streamAmmo) {
    const engine::Vec3 d = aim - from_;
    if (d.x * d.x + d.y * d.y + d.z * d.z > 0.0001f) RotateToDirection(d, dt);
  } else {
    RotateToDirection(aim - pos, dt);
  }
}

void ProjectileVisual::RotateToDirection(engine::Vec3 dir, float dt) {
  if (dir.x * dir.x + dir.y * dir.y + dir.z * dir.z > 0.0001f) {
    // spriteAngleOffset is the direction the art faces when unrotated. Art drawn pointing up has
    // 90, so flying straight up gives 90 - 90 = 0 and no turn.
    transform().SetRotationZ(std::atan2(dir.y, dir.x) * 180.0f / std::numbers::pi_v<float> - spriteAngleOffset);
  } else if (rotateSpeed != 0) {
    transform().SetRotationZ(transform().rotationZ() + rotateSpeed * dt);
  }
}

void ProjectileVisual::Arrive() {
  // Read before aimRenderer_ is cleared, because stream ammo needs the hull to find its aim.
  const engine::Vec3 aim = AimPoint();
  aimRenderer_ = {};
  transform().SetPosition(aim);
  GroundPosition = aim;
  InFlight = false;
  running_ = false;
  if (!suppressHitEffect) AmmoHitEffect::SpawnIfConfigured(currentAmmoId, aim, spriteRenderer.Get());
  if (useIceTrail) {
    const bool pooled = !PerfCompat::Legacy(world());
    // Trails are detached and their handles cleared before Release, so they are not tied to an
    // object about to be switched off or destroyed, and the next ice shot rents its own.
    if (auto* t = iceTrail.Get()) t->Detach(pooled);
    if (auto* t = iceRibbon.Get()) t->Detach(pooled);
    iceTrail = {};
    iceRibbon = {};
  }
  // Kept last, since the object may be idle or destroyed afterwards.
  Release();
}

// --- water reflection ---

void ProjectileWaterReflection::Init(ProjectileVisual* owner, render::SpriteRenderer* source) {
  projectile_ = owner;
  source_ = source;
  if (!source) {
    SetEnabled(false);
    return;
  }
  // Created as an object of its own, so it does not inherit the projectile's movement, and
  // LateUpdate has to copy position, turn and scale.
  engine::GameObject* g = world().CreateObject("WaterReflection");
  auto* r = g->AddComponent<render::SpriteRenderer>();
  r->sortingLayer = source->sortingLayer;
  r->sortingOrder = kSortingOrder;
  r->SetEnabled(false);
  reflection_ = r;
  // A random phase within one full turn keeps the reflections of different projectiles from
  // swaying in step.
  phase_ = world().random().Range(0.0f, 6.2832f);
}

void ProjectileWaterReflection::LateUpdate() {
  auto* r = reflection_.Get();
  auto* p = projectile_.Get();
  if (!r || !p) return;
  auto* src = source_.Get();
  const bool show = p->InFlight && src && src->enabled() && src->sprite;
  if (r->enabled() != show) r->SetEnabled(show);
  if (!show) return;
  const engine::Vec3 pos = p->transform().position();
  const float h = pos.y - p->GroundPosition.y;
  const float w = static_cast<float>(world().time().time) * 6 + phase_;
  auto& t = r->transform();
  // Puts the picture as far below the ground line as the shot is above it: a shot at y 5 over
  // ground 3 has h 2 and reflects at y 1.
  t.SetPosition({pos.x + std::sin(w) * 0.015f, p->GroundPosition.y - h, pos.z});
  // A mirror image needs both the opposite turn and the negative y scale below; either one alone
  // would point it the wrong way.
  t.SetRotationZ(-p->transform().rotationZ());
  const engine::Vec3 s = src->transform().lossyScale();
  t.localScale = {(1 + std::sin(1.3f * w) * 0.04f) * s.x, -s.y, 1};
  r->sprite = src->sprite;
  r->flipX = src->flipX;
  // The reflection fades with height: at h 1 its alpha is multiplied by 0.775, and from h 2
  // upwards by 0.55.
  const float c = std::clamp(h * 0.5f, 0.0f, 1.0f);
  const render::Color sc = src->color;
  r->color = {sc.r * kTint.r, sc.g * kTint.g, sc.b * kTint.b, sc.a * kAlpha * (1 - 0.45f * c)};
}

// Switching off a pooled projectile does not reach the separate reflection object, so it is hidden
// here.
void ProjectileWaterReflection::OnDisable() {
  if (auto* r = reflection_.Get()) r->SetEnabled(false);
}

void ProjectileWaterReflection::OnDestroy() {
  if (auto* r = reflection_.Get()) world().Destroy(&r->gameObject());
}

// --- impact ---

AmmoHitEffect* AmmoHitEffect::SpawnIfConfigured(const std::string& ammoId, engine::Vec3 position,
                                                const render::SpriteRenderer* sortingReference) {
  // Returns null when there is no world, id, ammo entry or impact strip, so ammo without an impact
  // simply shows none.
  auto* w = engine::World::Current();
  if (!w || ammoId.empty()) return nullptr;
  const AmmoDatabase* table = AmmoDatabase::Instance();
  const AmmoDefinition* a = table ? table->GetAmmo(ammoId) : nullptr;
  if (!a || a->hitEffectFrames.empty()) return nullptr;
  engine::GameObject* g = w->CreateObject("AmmoHitEffect_" + ammoId);
  g->transform().SetPosition(position);
  auto* e = g->AddComponent<AmmoHitEffect>();
  e->ammoId = ammoId;
  e->Play(CombatStrip(kAmmoImpact, ammoId, a->hitEffectFrames), a->hitEffectFps, a->hitEffectScale, sortingReference);
  return e;
}

// Takes its own copy of the strip and draws one order above the projectile's sprite when given a
// reference. An empty strip destroys the object at once.
void AmmoHitEffect::Play(SpriteFrameList f, float fps, float scale, const render::SpriteRenderer* sortingReference) {
  auto* r = GetComponent<render::SpriteRenderer>();
  if (!r) r = gameObject().AddComponent<render::SpriteRenderer>();
  sr_ = r;
  const float s = std::max(scale, 0.01f);
  transform().localScale = {s, s, s};
  if (sortingReference) {
    r->sortingLayer = sortingReference->sortingLayer;
    r->sortingOrder = sortingReference->sortingOrder + 1;
  }
  frames_ = std::move(f);
  frameTime_ = static_cast<float>(SecondsPerFrame(fps));
  frameTimer_ = 0;
  frameIndex_ = 0;
  if (frames_.empty()) {
    world().Destroy(&gameObject());
    return;
  }
  if (frames_[0]) r->sprite = frames_[0];
  playing_ = true;
}

// Each picture, the last included, stays for at least one frame time before the object destroys
// itself. A null picture in the strip leaves the previous one on screen for its turn.
void AmmoHitEffect::Update() {
  if (!playing_) return;
  frameTimer_ += world().time().deltaTime;
  if (frameTimer_ < frameTime_) return;
  frameTimer_ = 0;
  ++frameIndex_;
  if (frameIndex_ >= static_cast<int>(frames_.size())) {
    playing_ = false;
    world().Destroy(&gameObject());
    return;
  }
  if (auto* r = sr_.Get(); r && frames_[static_cast<size_t>(frameIndex_)]) r->sprite = frames_[static_cast<size_t>(frameIndex_)];
}

}  // namespace tdw
