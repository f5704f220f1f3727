/*
 * Switches sea maps between the flat and the 3D look by swapping the material on their sea sprite
 * renderers. Per-world state holds the 3D material, the materials the renderers wore before, and
 * the subscription that applies the look to a starting map. Set3DIn stores the choice and
 * reapplies it; Apply does the work for one map. The methods that take no world or map use the
 * current world, and without one they do nothing or answer false or null.
 */
#include "game/maps/view/SeaMapPicture.h"
#include "game/shell/SeaVisualMode.h"

#include <map>
#include <memory>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/ViewEvent.h"
#include "game/maps/MapViewEvents.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/common/DedicatedServer.h"
#include "game/shell/FogOfWar.h"
#include "render/Material.h"
#include "render/Sprite.h"
#include "render/SpriteRenderer.h"

namespace tdw {

namespace {
struct SeaLookState {
  ViewSubscription mapStarted;
  std::shared_ptr<render::Material> material3D;
  bool material3DLoaded = false;
  // Each sea renderer's own material, recorded the first time the look touched it; an
  // entry may be empty (the renderer had none, or already wore the 3D one).
  std::map<engine::Handle<render::SpriteRenderer>, std::shared_ptr<render::Material>> originals;
};

// Subscribes on the first call for a world, which is why Bootstrap, Is3DIn and Set3DIn call it and
// ignore the result.
SeaLookState& StateOf(engine::World& world) {
  auto& s = world.Service<SeaLookState>();
  if (!s.mapStarted.Active())
    s.mapStarted = ViewEvent<SeaMapStarted>::Subscribe(world, [](const SeaMapStarted& e) { SeaVisualMode::Apply(e.map); });
  return s;
}

// Folds ASCII letters only, whatever the locale; other bytes pass unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

void CollectSpriteRenderers(engine::GameObject& go, std::vector<render::SpriteRenderer*>& out) {
  for (const auto& c : go.components())
    if (!c->Destroyed())
      if (auto* r = dynamic_cast<render::SpriteRenderer*>(c.get())) out.push_back(r);
  for (engine::GameObject* ch : go.children()) CollectSpriteRenderers(*ch, out);
}
}  // namespace

bool SeaVisualMode::IsSeaSpriteName(std::string_view name) {
  constexpr std::string_view kPrefix = "water";
  if (name.size() < kPrefix.size()) return false;
  for (size_t i = 0; i < kPrefix.size(); ++i)
    if (Lower(name[i]) != kPrefix[i]) return false;
  return true;
}

bool SeaVisualMode::IsSeaRenderer(const render::SpriteRenderer* renderer, const render::Texture* seaTexture) {
  if (!renderer || !renderer->sprite) return false;
  // Without the null check, a sprite that has no texture would equal a missing sea texture and
  // count as sea.
  if (seaTexture && renderer->sprite->texture().get() == seaTexture) return true;
  return IsSeaSpriteName(renderer->sprite->name);
}

void SeaVisualMode::Bootstrap(engine::World& world) { StateOf(world); }

bool SeaVisualMode::Is3DIn(engine::World& world) {
  StateOf(world);
  return SeaLookSetting::Is3D(world);
}

void SeaVisualMode::Set3DIn(engine::World& world, bool on) {
  StateOf(world);
  // Must come before the apply, because Apply reads the setting back.
  SeaLookSetting::Set3D(world, on);
  ApplyAllIn(world);
}

void SeaVisualMode::ApplyAllIn(engine::World& world) {
  for (OnlineSeaMap* map : world.FindObjectsOfType<OnlineSeaMap>(true)) Apply(map);
}

std::shared_ptr<render::Material> SeaVisualMode::Load3DIn(engine::World& world) {
  auto& s = StateOf(world);
  if (!s.material3DLoaded) {
    // Set before the attempt, so a failed load counts too and later calls return null without
    // trying or warning again.
    s.material3DLoaded = true;
    engine::World::Scope scope(world);
    RegisterShellEffects(world);
    auto m = render::Material::Load(world, Material3DPath);
    if (m && m->IsSupported(world)) {
      s.material3D = std::move(m);
    } else {
      engine::Log::Warning("[SeaVisualMode] 3D deniz materyali yok ya da bu cihazda desteklenmiyor — 2D kullanılıyor.");
    }
  }
  return s.material3D;
}

void SeaVisualMode::Apply(OnlineSeaMap* map) {
  if (!map || map->Destroyed()) return;
  engine::World& world = map->world();
  if (DedicatedServer::ActiveIn(world)) return;
  auto& s = StateOf(world);
  // Null both when the flat look is chosen and when the 3D material is unavailable; either way the
  // loop below restores the renderers.
  std::shared_ptr<render::Material> material = Is3DIn(world) ? Load3DIn(world) : nullptr;
  const render::Texture* seaTexture = nullptr;
  render::SpriteRenderer* sea = SeaMapPicture::Of(*map);
  if (sea && sea->sprite) seaTexture = sea->sprite->texture().get();

  std::vector<render::SpriteRenderer*> renderers;
  CollectSpriteRenderers(map->gameObject(), renderers);
  for (render::SpriteRenderer* r : renderers) {
    if (!IsSeaRenderer(r, seaTexture)) continue;
    auto& own = s.originals[r];
    if (!own) {
      // The shared 3D material must not be recorded as a renderer's own, or switching to flat
      // would put it back. A renderer that wore A keeps A recorded while it shows 3D, and gets A
      // again afterwards.
      const bool wearing3D = r->material && s.material3D && r->material == s.material3D;
      own = wearing3D ? nullptr : r->material;
    }
    if (material)
      r->material = material;
    else if (own)
      r->material = own;
    else if (r->material && r->material == s.material3D)
      r->material = nullptr;  // it had no material of its own: back to the plain drawing
  }
}

bool SeaVisualMode::Is3D() {
  auto* w = engine::World::Current();
  return w && Is3DIn(*w);
}

void SeaVisualMode::Set3D(bool on) {
  if (auto* w = engine::World::Current()) Set3DIn(*w, on);
}

void SeaVisualMode::ApplyAll() {
  if (auto* w = engine::World::Current()) ApplyAllIn(*w);
}

std::shared_ptr<render::Material> SeaVisualMode::Load3D() {
  auto* w = engine::World::Current();
  return w ? Load3DIn(*w) : nullptr;
}


}  // namespace tdw
