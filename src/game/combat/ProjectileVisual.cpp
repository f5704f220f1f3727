/*
 * Moves a shot through one cycle per world: Rent takes an idle object from the pool or builds one,
 * PlayToTarget arms it, and Update carries it along the arc until it arrives. Arrival spawns the
 * impact and hands the object to Release, which parks or destroys it. PlayToTarget reads the
 * launch point from the transform, so the object must already be in position when it is called.
 */
#include "game/combat/ProjectileVisual.h"

#include <algorithm>

#include "engine/World.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"

namespace tdw {
namespace {

struct ProjectilePool {
  std::vector<engine::Handle<ProjectileVisual>> idle;
};

}  // namespace

ProjectileVisual* ProjectileVisual::Rent(engine::Vec3 position) {
  auto* w = engine::World::Current();
  if (!w) return nullptr;
  auto& pool = w->Service<ProjectilePool>();
  while (!pool.idle.empty()) {
    ProjectileVisual* p = pool.idle.back().Get();
    pool.idle.pop_back();
    // The pool holds handles, so an entry whose object is gone is dropped and the search goes on
    // to the next.
    if (!p || p->Destroyed()) continue;
    p->transform().SetPosition(position);
    p->gameObject().SetActive(true);
    return p;
  }
  engine::GameObject* g = w->CreateObject("Projectile");
  g->transform().SetPosition(position);
  g->AddComponent<render::SpriteRenderer>();
  return g->AddComponent<ProjectileVisual>();
}

size_t ProjectileVisual::PooledCount() {
  auto* w = engine::World::Current();
  return w ? w->Service<ProjectilePool>().idle.size() : 0;
}

void ProjectileVisual::PlayToTarget(uint32_t targetNetId, engine::Vec3 fallback, const std::string& ammoId,
                                    float duration, int variantIndex, bool suppressImpact) {
  from_ = transform().position();
  fallback_ = fallback;
  ammoId_ = ammoId;
  targetNetId_ = targetNetId;
  // The floor keeps the division in Update finite: a duration of 0 flies for 0.05 seconds.
  duration_ = std::max(duration, 0.05f);
  elapsed_ = 0;
  variantIndex_ = variantIndex;
  suppressImpact_ = suppressImpact;
  flying_ = true;
}

engine::Vec3 ProjectileVisual::AimPoint() const {
  engine::Vec3 at = fallback_;
  if (targetNetId_ != 0) {
    auto& client = net::NetworkClient::For(world());
    if (auto* id = client.FindSpawned(targetNetId_)) at = id->transform().position();
  }
  at.y += targetYOffset;
  return at;
}

void ProjectileVisual::Update() {
  if (!flying_) return;
  elapsed_ += world().time().deltaTime;
  const float t = std::min(elapsed_ / duration_, 1.0f);
  const engine::Vec3 aim = AimPoint();
  engine::Vec3 p = from_ + (aim - from_) * t;
  // The lift 4t(1 - t) is 0 at both ends and 1 at t = 0.5, so an arcHeight of 1.4 raises the
  // midpoint by 1.4 and still lands on the aim point.
  p.y += arcHeight * 4.0f * t * (1.0f - t);
  transform().SetPosition(p);
  if (t < 1.0f) return;
  flying_ = false;
  // The impact comes before Release, which may deactivate or destroy the object whose renderer is
  // passed here.
  if (!suppressImpact_) AmmoHitEffect::SpawnIfConfigured(ammoId_, aim, Renderer());
  Release();
}

void ProjectileVisual::Release() {
  flying_ = false;
  sparkle = false;
  auto& pool = world().Service<ProjectilePool>();
  if (pool.idle.size() >= kPoolCapacity) {
    world().Destroy(&gameObject());
    return;
  }
  gameObject().SetActive(false);
  pool.idle.emplace_back(this);
}

AmmoHitEffect* AmmoHitEffect::SpawnIfConfigured(const std::string& ammoId, engine::Vec3 position,
                                                const render::SpriteRenderer*) {
  auto* w = engine::World::Current();
  if (!w || w->isBatchMode()) return nullptr;
  engine::GameObject* g = w->CreateObject("AmmoHit");
  g->transform().SetPosition(position);
  g->AddComponent<render::SpriteRenderer>();
  auto* e = g->AddComponent<AmmoHitEffect>();
  e->ammoId = ammoId;
  w->Destroy(g, kLifetime);
  return e;
}

}  // namespace tdw
