/*
 * Lends out pooled trails that follow a shot and fade after it. A user rents one, which arrives
 * switched off under its parent, calls Restart to begin, and calls Detach when the shot ends.
 * Detach stops new output, lets what is visible fade, and then returns the trail to the pool for
 * its kind or destroys it. InstallTemplates registers the two built-in kinds under the names Rent
 * is given.
 */
#include "game/combat/view/IceTrailFx.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "render/ParticleSystem.h"
#include "render/TrailRenderer.h"

namespace tdw {
namespace {

struct IceTrailPools {
  std::map<std::string, std::vector<engine::Handle<IceTrailFx>>, std::less<>> byKind;
};

// Finds or creates the list for one kind. Map entries do not move, so the reference stays valid
// when other kinds are added.
std::vector<engine::Handle<IceTrailFx>>& PoolFor(engine::World& w, std::string_view kind) {
  auto& pools = w.Service<IceTrailPools>().byKind;
  auto it = pools.find(kind);
  if (it == pools.end()) {
    it = pools.emplace(std::string(kind), std::vector<engine::Handle<IceTrailFx>>{}).first;
    it->second.reserve(32);
  }
  return it->second;
}

// The templates: frost specks shed behind the shot, and a pale ribbon that narrows to nothing.
engine::GameObject* MakeIceTrail(engine::World& w) {
  engine::GameObject* g = w.CreateObject(IceTrailFx::TrailTemplate);
  auto* ps = g->AddComponent<render::ParticleSystem>();
  ps->playOnAwake = false;
  ps->looping = true;
  ps->simulateInWorldSpace = true;
  ps->maxParticles = 80;
  // Specks are shed by distance travelled alone, so a trail at rest sheds none.
  ps->rateOverTime = 0;
  ps->rateOverDistance = 28;
  ps->shape = render::EmitShape::Circle;
  ps->radius = 0.04f;
  ps->startLifetimeMin = 0.25f;
  ps->startLifetimeMax = 0.45f;
  ps->startSpeedMin = 0.05f;
  ps->startSpeedMax = 0.25f;
  ps->startSizeMin = 0.05f;
  ps->startSizeMax = 0.11f;
  ps->startColor = render::Color{0.82f, 0.94f, 1.0f, 0.9f};
  ps->endColor = render::Color{0.6f, 0.85f, 1.0f, 0};
  ps->endSizeMultiplier = 0.4f;
  // One above the ribbon's order, so the specks draw over it.
  ps->sortingOrder = 149;
  g->AddComponent<IceTrailFx>()->kind = IceTrailFx::TrailTemplate;
  return g;
}

engine::GameObject* MakeIceRibbon(engine::World& w) {
  engine::GameObject* g = w.CreateObject(IceTrailFx::RibbonTemplate);
  auto* ribbon = g->AddComponent<render::TrailRenderer>();
  ribbon->time = 0.22f;
  ribbon->minVertexDistance = 0.04f;
  ribbon->startWidth = 0.09f;
  ribbon->endWidth = 0;
  ribbon->startColor = render::Color{0.86f, 0.96f, 1.0f, 0.75f};
  ribbon->endColor = render::Color{0.55f, 0.8f, 1.0f, 0};
  ribbon->sortingOrder = 148;
  g->AddComponent<IceTrailFx>()->kind = IceTrailFx::RibbonTemplate;
  return g;
}

}  // namespace

void IceTrailFx::InstallTemplates(engine::World& world) {
  world.RegisterPrefab(TrailTemplate, MakeIceTrail);
  world.RegisterPrefab(RibbonTemplate, MakeIceRibbon);
}

IceTrailFx* IceTrailFx::Rent(std::string_view templateName, engine::GameObject* parent) {
  engine::World* w = parent ? &parent->world() : engine::World::Current();
  if (!w || templateName.empty()) return nullptr;
  auto& pool = PoolFor(*w, templateName);
  IceTrailFx* fx = nullptr;
  // Skips pooled handles whose trail has been destroyed.
  while (!pool.empty() && !fx) {
    fx = pool.back().Get();
    pool.pop_back();
  }
  if (!fx) {
    engine::GameObject* g = w->Instantiate(templateName);
    if (!g) return nullptr;
    g->SetName(std::string(templateName));
    fx = g->GetComponent<IceTrailFx>();
    if (!fx) fx = g->AddComponent<IceTrailFx>();
    // The kind names the pool the trail returns to, so it must match the name it was rented by.
    fx->kind = std::string(templateName);
  }
  engine::GameObject& g = fx->gameObject();
  // Switched off before it is moved, so that it gives off nothing on the way; Restart switches it
  // on. The local pose is reset because Detach left the trail with its old world pose.
  g.SetActive(false);
  g.SetParent(parent, false);
  g.transform().localPosition = {0, 0, 0};
  g.transform().localEulerAngles = {0, 0, 0};
  g.transform().localScale = {1, 1, 1};
  return fx;
}

size_t IceTrailFx::PooledCount(std::string_view kind) {
  auto* w = engine::World::Current();
  auto* pools = w ? w->FindService<IceTrailPools>() : nullptr;
  if (!pools) return 0;
  auto it = pools->byKind.find(kind);
  return it == pools->byKind.end() ? 0 : it->second.size();
}

// Looks the components up once. A trail without a kind takes its object's name, so ReturnToPool
// has a pool to use.
void IceTrailFx::Cache() {
  if (cached_) return;
  cached_ = true;
  ps_ = GetComponent<render::ParticleSystem>();
  ribbon_ = GetComponent<render::TrailRenderer>();
  if (kind.empty()) kind = gameObject().name();
}

void IceTrailFx::Restart() {
  Cache();
  if (!gameObject().activeSelf()) gameObject().SetActive(true);
  if (auto* ps = ps_.Get()) {
    ps->Stop(true);
    ps->Play();
  }
  if (auto* ribbon = ribbon_.Get()) {
    // Drops the old points; otherwise the ribbon would stretch from where it was last used.
    ribbon->Clear();
    ribbon->emitting = true;
  }
}

void IceTrailFx::Detach(bool pooled) {
  Cache();
  // Leaves the parent with its world pose kept, so the trail stays in place and survives the
  // shot's removal.
  gameObject().SetParent(nullptr, true);
  float fade = 0;
  if (auto* ps = ps_.Get()) {
    ps->Stop(false);
    // Waits for the slowest part to fade: specks living up to 0.45 s outlast a ribbon of 0.22 s.
    fade = std::max(fade, std::max(0.0f, ps->startLifetimeMax));
  }
  if (auto* ribbon = ribbon_.Get()) {
    ribbon->emitting = false;
    fade = std::max(fade, ribbon->time);
  }
  fade_ = fade;
  if (pooled)
    StartRoutine(ReturnAfterFade(fade));
  else
    world().Destroy(&gameObject(), fade);
}

engine::Routine IceTrailFx::ReturnAfterFade(float seconds) {
  co_await engine::WaitSeconds(seconds);
  ReturnToPool();
}

// Clears leftovers before the trail goes idle. When its kind already has MaxPooledPerKind waiting,
// the trail is destroyed instead.
void IceTrailFx::ReturnToPool() {
  Cache();
  if (auto* ps = ps_.Get()) ps->Clear();
  if (auto* ribbon = ribbon_.Get()) ribbon->Clear();
  auto& pool = PoolFor(world(), kind);
  if (pool.size() >= static_cast<size_t>(MaxPooledPerKind)) {
    world().Destroy(&gameObject());
    return;
  }
  gameObject().SetActive(false);
  pool.emplace_back(this);
}

}  // namespace tdw
