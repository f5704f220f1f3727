/*
 * Plays an explosion either on the effect's own renderer through a routine, or on a separate
 * object stepped by its own component. For the first, PlayExplosion records the routine id and a
 * latest end time, which Update uses to hide a renderer that is still on too late. The second
 * copies what it needs from the source at the start and then no longer depends on the ship.
 */
#include "game/combat/view/ShipExplosionEffect.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/DedicatedServer.h"

namespace tdw {
namespace {

// Hidden at creation, placed at the template's offset (keeping its depth).
void PrepareRenderer(render::SpriteRenderer* r, engine::Vec2 offset) {
  if (!r) return;
  r->SetEnabled(false);
  auto& t = r->transform();
  t.localPosition = {offset.x, offset.y, t.localPosition.z};
}

}  // namespace

// Fills the handle only when it is empty or dead, so an assigned renderer is kept. Update reads
// the handle without searching and relies on this.
render::SpriteRenderer* ShipExplosionEffect::CacheRenderer() {
  auto* r = Renderer();
  if (r && !explosionRenderer.Get()) explosionRenderer = r;
  return r;
}

void ShipExplosionEffect::Awake() { PrepareRenderer(CacheRenderer(), explosionOffset); }

void ShipExplosionEffect::OnEnable() { CacheRenderer(); }

void ShipExplosionEffect::PlayExplosion() {
  auto* r = CacheRenderer();
  if (!r) {
    engine::Log::Warning(
        "[ShipExplosionEffect] '{}' üzerinde SpriteRenderer bulunamadı: explosionRenderer alanı boş ve otomatik "
        "arama da bulamadı, patlama gösterilemiyor.",
        gameObject().name());
    return;
  }
  if (explosionFrames.empty()) {
    engine::Log::Warning(
        "[ShipExplosionEffect] '{}' için explosionFrames listesi boş: hiç kare atanmamış, gösterilecek bir şey yok.",
        gameObject().name());
    return;
  }
  if (!gameObject().activeSelf()) gameObject().SetActive(true);
  // Two routines would otherwise write their frames to the same renderer.
  if (activeRoutine_) StopRoutine(activeRoutine_);
  // The playing time plus a quarter second of slack, so that the routine normally ends first: 8
  // frames of 1/16 s take 0.5 s, and the watchdog acts after 0.75 s.
  activeUntilTime_ = static_cast<float>(world().time().time) +
                     static_cast<float>(static_cast<double>(explosionFrames.size()) * SecondsPerFrame(explosionFps)) +
                     0.25f;
  activeRoutine_ =
      StartRoutine(PlayFramesOnce(r, explosionFrames, explosionFps, orderInLayerWhenPlaying, &activeRoutine_));
}

void ShipExplosionEffect::PlayExplosionDetached(std::optional<engine::Vec3> center) {
  if (DedicatedServer::ActiveIn(world())) return;
  auto* source = CacheRenderer();
  // PlayExplosion shows nothing without frames either, but it logs the reason.
  if (explosionFrames.empty()) {
    PlayExplosion();
    return;
  }
  engine::GameObject& from = source ? source->gameObject() : gameObject();
  const engine::Vec3 at = from.transform().position();
  const engine::Vec3 pos = center ? engine::Vec3{center->x, center->y, at.z} : at;
  const engine::Vec3 scale = from.transform().lossyScale();
  engine::GameObject* g = world().CreateObject("DetachedExplosion");
  g->transform().SetPosition(pos);
  // The new object has no parent, so it needs the world scale. The absolute values undo mirroring:
  // (-2, 2, 1) becomes (2, 2, 1).
  g->transform().localScale = {std::abs(scale.x), std::abs(scale.y), 1};
  auto* sr = g->AddComponent<render::SpriteRenderer>();
  if (source) {
    sr->material = source->material;
    sr->sortingLayer = source->sortingLayer;
    sr->color = source->color;
  }
  sr->sortingOrder = orderInLayerWhenPlaying;
  sr->sprite = explosionFrames[0];
  g->AddComponent<DetachedExplosionRunner>()->Play(explosionFrames, explosionFps);
}

void ShipExplosionEffect::Update() {
  if (DedicatedServer::DisableIfDedicated(this)) return;
  auto* r = explosionRenderer.Get();
  // After a normal end the renderer is already off and nothing happens here.
  if (!r || !r->enabled() || static_cast<float>(world().time().time) <= activeUntilTime_) return;
  r->SetEnabled(false);
  if (activeRoutine_) StopRoutine(activeRoutine_);
  activeRoutine_ = 0;
}

void DetachedExplosionRunner::Play(SpriteFrameList f, float framesPerSecond) {
  frames_ = std::move(f);
  t_ = 0;
  // The floor of 1 keeps a zero or negative rate from holding the first frame forever.
  fps_ = std::max(framesPerSecond, 1.0f);
  sr_ = GetComponent<render::SpriteRenderer>();
}

void DetachedExplosionRunner::Update() {
  auto* r = sr_.Get();
  // Play must come before the first Update, because an empty list destroys the object here.
  if (frames_.empty() || !r) {
    world().Destroy(&gameObject());
    return;
  }
  t_ += world().time().deltaTime;
  // The index comes from the total time, so a slow update skips frames instead of stretching the
  // explosion: 0.2 s at 16 fps gives frame 3.
  const auto index = static_cast<size_t>(std::floor(t_ * fps_));
  if (index >= frames_.size()) {
    world().Destroy(&gameObject());
    return;
  }
  if (const auto& s = frames_[index]; s && s != r->sprite) r->sprite = s;
}

}  // namespace tdw
