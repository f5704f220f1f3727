/*
 * Flies a thrown item's picture from the thrower to its target, then hands over to the hit effect.
 * Play resets the state and picks one of two modes: a smoke bomb goes straight, spinning and
 * dropping puffs, while other items follow an arc with either a smoke streak or a trail and tip
 * glow. Update then steps the chosen mode, and the step records past positions from which the
 * trail's head lags behind. Land runs one update after the end is reached; it cuts trail and
 * streak loose before destroying the item, so that they can fade. SmokePuff objects live and die
 * on their own.
 */
#include "game/combat/view/ProjectileItemVisual.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/combat/view/HitEffectPlayer.h"
#include "game/combat/view/ProjectileVisual.h"
#include "game/combat/view/SpriteFrames.h"
#include "game/data/ItemDatabase.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/ParticleSystem.h"
#include "render/SpriteRenderer.h"
#include "render/TrailRenderer.h"

namespace tdw {
namespace {

// The thrown items' strips among the combat strips (the shots use 1 to 3).
enum StripKind { kItemFlight = 11, kSmokeBall = 12 };

constexpr float kPi = std::numbers::pi_v<float>;

render::Color ToColor(const ItemColor& c) { return {c.r, c.g, c.b, c.a}; }
const char* YesNo(bool b) { return b ? "True" : "False"; }
float SquaredLength(engine::Vec3 d) { return d.x * d.x + d.y * d.y + d.z * d.z; }

// The template: the visual on the root, the flying picture on a child. Its pictures point
// along +x, so the heading needs no offset.
engine::GameObject* MakeTemplate(engine::World& w) {
  engine::GameObject* g = w.CreateObject(ProjectileItemVisual::kTemplateName);
  engine::GameObject* pic = w.CreateObject("Sprite", g);
  auto* sr = pic->AddComponent<render::SpriteRenderer>();
  sr->sortingOrder = ProjectileVisual::kSortingOrder;
  auto* v = g->AddComponent<ProjectileItemVisual>();
  v->spriteRenderer = sr;
  v->rotationOffset = 0;
  // Just names the streak; Play uses it when the item asks for the look and the world has the
  // template.
  v->smokeStreakPrefab = ProjectileItemVisual::kStreakTemplateName;
  return g;
}

// The streak look: grey smoke left behind in the world as the item moves, widening and fading,
// with a small hot "Head" that travels with it.
engine::GameObject* MakeStreakTemplate(engine::World& w) {
  engine::GameObject* g = w.CreateObject(ProjectileItemVisual::kStreakTemplateName);
  auto* smoke = g->AddComponent<render::ParticleSystem>();
  // StartStreak starts the systems itself once the streak is in place, so no smoke appears where
  // the template is created.
  smoke->playOnAwake = false;
  smoke->sprite = CombatPicture("Items/Projectiles/smoke_streak");
  smoke->sortingOrder = ProjectileVisual::kSortingOrder - 1;
  smoke->simulateInWorldSpace = true;
  smoke->shape = render::EmitShape::Point;
  smoke->rateOverTime = 12;
  smoke->rateOverDistance = 28;
  smoke->startLifetimeMin = 0.35f;
  // DetachStreak reads this as well, to know how long the last smoke needs.
  smoke->startLifetimeMax = 0.55f;
  smoke->startSpeedMin = 0;
  smoke->startSpeedMax = 0.15f;
  smoke->startSizeMin = 0.14f;
  smoke->startSizeMax = 0.22f;
  smoke->startRotationMax = 360;
  smoke->angularVelocityMin = -60;
  smoke->angularVelocityMax = 60;
  smoke->startColor = {0.85f, 0.85f, 0.88f, 0.75f};
  smoke->sizeOverLifetime = render::LifeCurve{{0, 1}, {1, 2.6f}};
  smoke->colorOverLifetime = render::LifeGradient{{{0, render::Color::White()}, {1, render::Color{0.7f, 0.7f, 0.72f, 1}}},
                                                  {{0, 1}, {0.6f, 0.6f}, {1, 0}}};
  smoke->maxParticles = 200;
  // DetachStreak finds this child by the name "Head", so the two must match.
  engine::GameObject* head = w.CreateObject("Head", g);
  auto* glow = head->AddComponent<render::ParticleSystem>();
  glow->playOnAwake = false;
  glow->sprite = CombatPicture("Items/Projectiles/tip_glow");
  glow->sortingOrder = ProjectileVisual::kSortingOrder + 1;
  glow->simulateInWorldSpace = false;
  glow->shape = render::EmitShape::Point;
  glow->rateOverTime = 40;
  glow->startLifetimeMin = 0.08f;
  glow->startLifetimeMax = 0.12f;
  glow->startSpeedMin = 0;
  glow->startSpeedMax = 0;
  glow->startSizeMin = 0.22f;
  glow->startSizeMax = 0.3f;
  glow->startColor = {1, 0.85f, 0.55f, 0.9f};
  glow->maxParticles = 20;
  return g;
}

}  // namespace

void ProjectileItemVisual::InstallTemplates(engine::World& world) {
  world.RegisterPrefab(kTemplateName, MakeTemplate);
  world.RegisterPrefab(kStreakTemplateName, MakeStreakTemplate);
}

// --- start ---

void ProjectileItemVisual::FindRenderers() {
  // Runs before SetUpSmokeTrail adds a trail child of its own; the search for a trail renderer
  // would otherwise find that one and switch it off.
  if (!spriteRenderer.Get()) spriteRenderer = GetComponentInChildren<render::SpriteRenderer>(false);
  if (!trailRenderer.Get()) trailRenderer = GetComponentInChildren<render::TrailRenderer>(true);
  if (auto* t = trailRenderer.Get()) t->SetEnabled(false);
}

void ProjectileItemVisual::Play(engine::Vec3 from, uint32_t targetNetId, engine::Vec3 fallback,
                                const UsableItemDefinition* item, float duration) {
  FindRenderers();
  // Kept as a plain pointer until landing, so the definition must outlive the flight. Null is
  // accepted: the item then flies unseen and still lands.
  item_ = item;
  itemId_ = item ? item->itemId : std::string();
  from_ = from;
  fallback_ = fallback;
  targetNetId_ = targetNetId;
  t_ = 0;
  reachedEnd_ = false;
  transform().SetPosition(from);
  lastPos = from;
  posHistory.clear();
  // Seeding the history with the start keeps the lagging trail head at the launch point for the
  // first moments.
  posHistory.push_back({world().time().time, from});
  smokeFollowerPos = from;
  if (item && item->isSmokeBomb) {
    smokeBombMode = true;
    ApplySmokeBallLook(*item);
    // The steps divide by duration_, so a zero or tiny duration is raised to the minimum. It must
    // be set before SetUpSmokeTrail, which may use it as the trail's lifetime.
    duration_ = std::max(duration, kMinSmokeBombFlight);
    SetUpSmokeTrail(item);
  } else {
    smokeBombMode = false;
    ApplyItemLook(item);
    duration_ = std::max(duration, kMinFlight);
    // The streak takes the place of both trail and glow. Without a registered template the item
    // falls back to those two instead of flying bare.
    if (item && item->smokeStreakLook && !smokeStreakPrefab.empty() && world().HasPrefab(smokeStreakPrefab)) {
      StartStreak();
    } else {
      SetUpSmokeTrail(item);
      SetUpTipGlow(item);
    }
  }
  // Set last, since Update does nothing until then.
  flying_ = true;
}

void ProjectileItemVisual::ApplyItemLook(const UsableItemDefinition* item) {
  // `frames` points at the list CombatStrip returns and does not copy it, so that list has to stay
  // valid during the flight.
  frames = item ? &CombatStrip(kItemFlight, item->itemId, item->projectileFrames) : nullptr;
  // With no item the current rate is kept; either way it is at least 1, as Animate divides by it.
  animFps = std::max(item ? item->projectileAnimFps : animFps, 1.0f);
  frameIndex = 0;
  frameTimer = 0;
  if (auto* r = spriteRenderer.Get()) {
    // A strip may be empty or have a null first picture; both count as no frame.
    const bool hasFrame = frames && !frames->empty() && frames->front();
    r->sprite = hasFrame ? frames->front() : nullptr;
    r->SetEnabled(hasFrame);  // an item without frames flies unseen, with its trail and glow
  }
}

// The smoke ball: the item's flight frames, else the middle third of its icon frames.
void ProjectileItemVisual::ApplySmokeBallLook(const UsableItemDefinition& item) {
  if (auto* t = trailRenderer.Get()) t->SetEnabled(false);
  if (auto* glow = tipGlowRenderer.Get()) glow->SetEnabled(false);
  if (!item.projectileFrames.empty()) {
    frames = &CombatStrip(kItemFlight, item.itemId, item.projectileFrames);
  } else {
    const size_t n = item.iconFrames.size();
    // Nine icon frames give indices 3 to 5, four give index 1, and a single one gives index 0.
    // With none, the `i < n` test keeps the loop from running.
    const size_t first = n / 3, end = std::max(first + 1, 2 * n / 3);
    std::vector<std::string> middle;
    for (size_t i = first; i < end && i < n; ++i) middle.push_back(item.iconFrames[i]);
    frames = &CombatStrip(kSmokeBall, item.itemId, middle);
  }
  smokePuffFrames = *frames;
  animFps = std::max(item.projectileAnimFps, 1.0f);
  frameIndex = 0;
  frameTimer = 0;
  smokeBaseScale = std::max(item.smokeProjectileScale, 0.05f);
  if (auto* r = spriteRenderer.Get()) {
    // Without a first frame the ball shows the item's icon, so unlike other items its renderer
    // stays on.
    r->sprite = !frames->empty() && frames->front() ? frames->front() : CombatPicture(item.icon);
    r->color = ToColor(item.smokeEffectColor);
    r->SetEnabled(true);
  }
  transform().localScale = {smokeBaseScale, smokeBaseScale, smokeBaseScale};
}

void ProjectileItemVisual::SetUpSmokeTrail(const UsableItemDefinition* item) {
  const auto trailSprite = item ? CombatPicture(item->smokeTrailSprite) : nullptr;
  if (!item || !trailSprite) {
    engine::Log::Debug("[SmokeTrail] Atlanıyor — item null mu: {0}, smokeTrailSprite null mu: {1}", YesNo(!item),
                       YesNo(!trailSprite));
    return;
  }
  render::TrailRenderer* trail = smokeTrail.Get();
  if (!trail) {
    engine::GameObject* head = world().CreateObject("SmokeFollower", &gameObject());
    head->transform().SetPosition(transform().position());
    trail = head->AddComponent<render::TrailRenderer>();
    smokeTrail = trail;
    smokeFollower = head;
  }
  trail->texture = trailSprite->texture();
  // An item without a trail time of its own keeps its trail for as long as the flight lasts.
  trail->time = item->smokeTrailTime > 0 ? item->smokeTrailTime : duration_;
  trail->minVertexDistance = std::max(item->smokeTrailMinVertexDistance, 0.01f);
  trail->startWidth = std::max(item->smokeTrailStartWidth, 0.01f);
  trail->endWidth = std::max(item->smokeTrailEndWidth, 0.01f);  // widening towards the tail
  trail->startColor = ToColor(item->smokeTrailColor);
  trail->endColor = ToColor(item->smokeTrailColor).WithAlpha(0);
  trail->emitting = true;
  // Drops points left from an earlier flight, which would otherwise be joined to the new start by
  // a long stripe.
  trail->Clear();
  if (auto* r = spriteRenderer.Get()) {
    trail->sortingLayer = r->sortingLayer;
    trail->sortingOrder = r->sortingOrder;
  }
  engine::Log::Debug(
      "[SmokeTrail] Kuruldu — sprite={0}, material=YOK, sortingLayer={1}, order={2}, time={3}, followDelay={4}, "
      "enabled={5}, activeInHierarchy={6}",
      item->smokeTrailSprite, trail->sortingLayer, trail->sortingOrder, trail->time, smokeFollowDelay,
      YesNo(trail->enabled()), YesNo(trail->gameObject().activeInHierarchy()));
}

void ProjectileItemVisual::SetUpTipGlow(const UsableItemDefinition* item) {
  const auto glowSprite = item ? CombatPicture(item->tipGlowSprite) : nullptr;
  if (!item || !glowSprite) {
    engine::Log::Debug("[TipGlow] Atlanıyor — item null mu: {0}, tipGlowSprite null mu: {1}", YesNo(!item),
                       YesNo(!glowSprite));
    return;
  }
  render::SpriteRenderer* glow = tipGlowRenderer.Get();
  if (!glow) {
    engine::GameObject* g = world().CreateObject("TipGlow", &gameObject());
    glow = g->AddComponent<render::SpriteRenderer>();
    tipGlowRenderer = glow;
  }
  glow->sprite = glowSprite;
  glow->color = ToColor(item->tipGlowColor);
  const float s = std::max(item->tipGlowScale, 0.01f);
  auto& t = glow->transform();
  t.localPosition = {0, 0, 0};
  t.localEulerAngles = {0, 0, 0};
  // The scale is relative to the item, so the glow swells along with it in StepNormal.
  t.localScale = {s, s, s};
  if (auto* r = spriteRenderer.Get()) {
    glow->material = r->material;
    glow->sortingLayer = r->sortingLayer;
    glow->sortingOrder = r->sortingOrder + 1;  // in front of the projectile
  }
  glow->SetEnabled(true);
  engine::Log::Debug("[TipGlow] Kuruldu — sprite={0}, material={1}, sortingLayer={2}, order={3}, enabled={4}, "
                     "activeInHierarchy={5}",
                     item->tipGlowSprite, glow->material ? "var" : "YOK", glow->sortingLayer, glow->sortingOrder,
                     YesNo(glow->enabled()), YesNo(glow->gameObject().activeInHierarchy()));
}

void ProjectileItemVisual::StartStreak() {
  // The streak's own glowing head stands in for the item's picture.
  if (auto* r = spriteRenderer.Get()) r->SetEnabled(false);
  // The item is put at the start before the streak is attached, so its world-space smoke begins
  // there.
  transform().SetPosition(from_);
  engine::GameObject* streak = world().Instantiate(smokeStreakPrefab);
  // If nothing could be made, the flight goes on unseen and still lands.
  if (!streak) return;
  streak->SetParent(&gameObject(), false);
  streak->transform().localPosition = {0, 0, 0};
  streak->transform().localEulerAngles = {0, 0, 0};
  // Covers the smoke and its "Head" alike; clearing first removes particles the fresh copy may
  // hold.
  for (auto* ps : streak->GetComponentsInChildren<render::ParticleSystem>(true)) {
    ps->Clear();
    ps->Play();
  }
  smokeStreak = streak->GetComponent<render::ParticleSystem>();
}

// --- flight ---

engine::Vec3 ProjectileItemVisual::TargetPosition() const {
  // Asked again at each step, so the item follows a moving target. Once the target is no longer
  // spawned, the aim switches to the fallback point.
  if (targetNetId_ != 0)
    if (auto* id = net::NetworkClient::For(world()).FindSpawned(targetNetId_)) return id->transform().position();
  return fallback_;
}

void ProjectileItemVisual::Update() {
  if (!flying_) return;
  const float dt = world().time().deltaTime;
  if (smokeBombMode) StepSmokeBomb(dt);
  else StepNormal(dt);
}

void ProjectileItemVisual::StepNormal(float dt) {
  // Landing waits for the update after the last step, so the item is drawn once at its end point
  // before it is destroyed.
  if (reachedEnd_) {
    Land();
    return;
  }
  t_ += dt;
  const float u = std::clamp(t_ / duration_, 0.0f, 1.0f);
  // Smoothstep, a slow start and a slow end: a quarter of the time covers 0.156 of the way, half
  // the time covers half.
  const float e = u * u * (3 - 2 * u);
  engine::Vec3 aim = TargetPosition();
  aim.y += targetYOffset;
  // Zero at both ends and 1 half way, so the height added below is gone again on arrival.
  const float arc = std::sin(kPi * e);
  // The rotation here is still the one from the step before; the wobble pushes the item back and
  // forth along it.
  const float heading = transform().rotationZ() * kPi / 180;
  const float wobble = wobbleAmount * std::sin(static_cast<float>(world().time().time) * wobbleSpeed);
  // Worked out afresh from the start point, not added to the last position, so wobble does not
  // build up and a moving target bends the path smoothly.
  engine::Vec3 pos = from_ + (aim - from_) * e;
  pos.y += arcHeight * arc;
  pos.x += std::cos(heading) * wobble;
  pos.y += std::sin(heading) * wobble;
  transform().SetPosition(pos);
  const engine::Vec3 move = pos - lastPos;
  // Moves of 0.01 or less keep the old heading, since the angle of so small a step would jitter.
  if (move.x * move.x + move.y * move.y > 0.0001f)
    transform().SetRotationZ(std::atan2(move.y, move.x) * 180 / kPi + rotationOffset);
  lastPos = pos;
  const float s = 1 + (scaleMax - 1) * std::clamp(arc, 0.0f, 1.0f);
  transform().localScale = {s, s, 1};
  // Has to follow the turn above, because a child turns with its parent.
  if (auto* glow = tipGlowRenderer.Get()) glow->transform().SetRotationZ(0);  // it does not turn
  // Must come after SetPosition, as it stores the position the transform has now.
  Record();
  Animate(dt);
  reachedEnd_ = t_ >= duration_;
}

void ProjectileItemVisual::StepSmokeBomb(float dt) {
  if (reachedEnd_) {
    Land();
    return;
  }
  t_ += dt;
  const float a = std::clamp(t_ / duration_, 0.0f, 1.0f);
  // Straight and at even speed, without arc, easing or targetYOffset.
  const engine::Vec3 pos = from_ + (TargetPosition() - from_) * a;
  transform().SetPosition(pos);
  smokeSpin += 220 * dt;
  transform().SetRotationZ(smokeSpin);
  // Pulses the size by 8 % either way, a little under three times a second.
  const float s = smokeBaseScale * (1 + 0.08f * std::sin(18 * static_cast<float>(world().time().time)));
  transform().localScale = {s, s, 1};
  smokePuffTimer += dt;
  // At most one puff in 0.05 seconds, and just while the ball moves more than 0.01 in the step.
  // The timer runs on while it stands still, so the first real move puffs at once. With steps of
  // 0.02 seconds a puff comes on every third.
  if (smokePuffTimer >= 0.05f && SquaredLength(pos - lastPos) > 0.0001f) {
    smokePuffTimer = 0;
    const auto* r = spriteRenderer.Get();
    SmokePuff::Spawn(pos, smokePuffFrames, item_ ? ToColor(item_->smokeEffectColor) : render::Color::White(),
                     smokeBaseScale * world().random().Range(0.45f, 0.7f), r ? r->sortingLayer : 0,
                     r ? r->sortingOrder - 1 : 0);
  }
  lastPos = pos;
  Record();
  Animate(dt);
  reachedEnd_ = t_ >= duration_;
}

// The history keeps at least half a second of positions; the trail's head stands at the
// lagged one.
void ProjectileItemVisual::Record() {
  const double now = world().time().time;
  posHistory.push_back({now, transform().position()});
  // A follow delay of 0.2 keeps 0.8 seconds of history and one of 0.05 keeps 0.5. At least two
  // entries stay, so that there is a pair to blend between.
  const double window = std::max(4.0 * smokeFollowDelay, 0.5);
  while (posHistory.size() > 2 && posHistory.front().time < now - window) posHistory.pop_front();
  if (engine::GameObject* head = smokeFollower.Get()) {
    // A negative delay counts as zero, which puts the trail's head on the newest position.
    smokeFollowerPos = LaggedPosition(now - std::max(smokeFollowDelay, 0.0f));
    head->transform().SetPosition(smokeFollowerPos);
  }
}

engine::Vec3 ProjectileItemVisual::LaggedPosition(double at) const {
  if (posHistory.empty()) return transform().position();
  // Times outside the history give its nearest end, so the trail's head does not run beyond the
  // known path.
  if (at <= posHistory.front().time) return posHistory.front().position;
  if (at >= posHistory.back().time) return posHistory.back().position;
  for (size_t i = 1; i < posHistory.size(); ++i) {
    const PastPosition& b = posHistory[i];
    if (b.time < at) continue;
    const PastPosition& a = posHistory[i - 1];
    const double span = b.time - a.time;
    // Blends between the two entries around `at`: with x = 0 at time 1.0 and x = 4 at time 1.2,
    // time 1.05 gives f = 0.25 and x = 1. The test on span avoids a division by zero.
    const float f = span > 0 ? static_cast<float>(std::clamp((at - a.time) / span, 0.0, 1.0)) : 0.0f;
    return a.position + (b.position - a.position) * f;
  }
  return posHistory.back().position;
}

void ProjectileItemVisual::Animate(float dt) {
  if (!frames || frames->size() < 2) return;
  frameTimer += dt;
  if (frameTimer < 1.0f / std::max(animFps, 1.0f)) return;
  // The surplus time is dropped and one call moves on by one picture at most, so a long frame
  // slows the animation instead of skipping pictures.
  frameTimer = 0;
  frameIndex = (frameIndex + 1) % static_cast<int>(frames->size());
  // A missing picture leaves the previous one showing.
  if (auto* r = spriteRenderer.Get(); r && (*frames)[static_cast<size_t>(frameIndex)])
    r->sprite = (*frames)[static_cast<size_t>(frameIndex)];
}

// --- landing ---

void ProjectileItemVisual::Land() {
  flying_ = false;
  // Trail and streak are children of this object and would be destroyed with it, so they are cut
  // loose first.
  DetachTrailHead();
  if (!smokeBombMode) DetachStreak();
  const engine::Vec3 at = TargetPosition();
  const UsableItemDefinition* item = item_;
  const uint32_t target = targetNetId_;
  // The same offset the flight aimed with, so the hit effect appears where the item arrived; the
  // smoke bomb flew without one.
  const float yOffset = smokeBombMode ? 0.0f : targetYOffset;
  // What the hit effect needs was copied to locals above, so the call after this no longer touches
  // the object.
  world().Destroy(&gameObject());
  HitEffectPlayer::Spawn(item, target, at, yOffset);
}

// The trail stays where it is and fades out on its own.
void ProjectileItemVisual::DetachTrailHead() {
  engine::GameObject* head = smokeFollower.Get();
  if (!head) return;
  // Keeps the world position, so the trail does not jump when it loses its parent.
  head->SetParent(nullptr, true);
  if (auto* trail = smokeTrail.Get()) {
    trail->emitting = false;
    // The last point needs the trail's whole lifetime to vanish; 0.2 seconds are added before the
    // object goes.
    world().Destroy(head, trail->time + 0.2);
  } else {
    world().Destroy(head);
  }
  // Emptied handles make a second call do nothing.
  smokeFollower = {};
  smokeTrail = {};
}

void ProjectileItemVisual::DetachStreak() {
  render::ParticleSystem* streak = smokeStreak.Get();
  if (!streak) return;
  engine::GameObject& g = streak->gameObject();
  // The hot head goes out at once, particles included, while the smoke below is left to finish.
  if (engine::GameObject* head = g.FindChild("Head"))
    if (auto* ps = head->GetComponent<render::ParticleSystem>()) ps->Stop(true);
  g.SetParent(nullptr, true);
  streak->Stop(false);  // live particles finish
  // The longest-lived smoke particle decides the delay: with the template's 0.55 the object goes
  // after 0.75 seconds.
  world().Destroy(&g, streak->startLifetimeMax + 0.2);
  smokeStreak = {};
}

// --- puffs ---

SmokePuff* SmokePuff::Spawn(engine::Vec3 pos, const SpriteFrameList& frames, render::Color color, float scale,
                            int sortingLayer, int sortingOrder) {
  auto* w = engine::World::Current();
  if (!w || frames.empty()) return nullptr;
  auto& random = w->random();
  // A point of the unit disc.
  float dx = 0, dy = 0;
  // Draws from the square and rejects what lies outside the circle, which spreads points evenly
  // over the disc. About 79 % of draws pass, so the loop is short. The offset used below is at
  // most 0.05.
  do {
    dx = random.Range(-1.0f, 1.0f);
    dy = random.Range(-1.0f, 1.0f);
  } while (dx * dx + dy * dy > 1);
  engine::GameObject* g = w->CreateObject("SmokePuff");
  g->transform().SetPosition({pos.x + dx * 0.05f, pos.y + dy * 0.05f, pos.z});
  g->transform().SetRotationZ(random.Range(0.0f, 360.0f));
  auto* r = g->AddComponent<render::SpriteRenderer>();
  // The index is valid because the integer Range leaves out its upper bound; `frames` was found
  // non-empty above.
  r->sprite = frames[static_cast<size_t>(random.Range(0, static_cast<int>(frames.size())))];
  r->sortingLayer = sortingLayer;
  r->sortingOrder = sortingOrder;
  auto* puff = g->AddComponent<SmokePuff>();
  puff->sr = r;
  puff->baseColor = color.WithAlpha(color.a * 0.55f);
  r->color = puff->baseColor;
  puff->startScale = scale;
  puff->spin = random.Range(-90.0f, 90.0f);
  g->transform().localScale = {scale, scale, scale};
  return puff;
}

void SmokePuff::Update() {
  const float dt = world().time().deltaTime;
  age += dt;
  const float k = age / Life;
  // Tested before the fade, whose square would rise again once k passes 1.
  if (k >= 1) {
    world().Destroy(&gameObject());
    return;
  }
  // Size and alpha are both computed from the starting values, so nothing compounds from frame to
  // frame. Half way through its life a puff is 1.4 times its first size with a quarter of its
  // first alpha.
  const float s = startScale * (1 + 0.8f * k);
  transform().localScale = {s, s, s};
  transform().SetRotationZ(transform().rotationZ() + spin * dt);
  if (auto* r = sr.Get()) r->color = baseColor.WithAlpha(baseColor.a * (1 - k) * (1 - k));
}

}  // namespace tdw
