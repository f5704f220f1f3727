/*
 * Runs the speed boost's look on a ship in one of two ways: through SpeedBoostFx, or through a
 * coroutine that drops animated icon pieces behind the ship. Starting a look first stops the one
 * before, and stopping covers both ways. The coroutine and its starter share `speedEffectRoutine`,
 * which is 0 when no trail is kept, and a run number.
 */
#include "game/items/view/PlayerItemVisual.h"

#include <cmath>
#include <numbers>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/view/SpriteFrames.h"
#include "game/data/ItemDatabase.h"
#include "game/items/view/SpeedBoostFx.h"
#include "game/items/view/WorldItemEffectAnimator.h"
#include "render/SpriteRenderer.h"

namespace tdw {

namespace {
engine::GameObject* MakeIconTrailPiece(engine::World& world) {
  auto* g = world.CreateObject(PlayerItemVisual::IconTrailPieceTemplate);
  auto* sr = g->AddComponent<render::SpriteRenderer>();
  sr->sortingOrder = 3;
  g->AddComponent<WorldItemEffectAnimator>()->spriteRenderer = sr;
  return g;
}
}  // namespace

void PlayerItemVisual::InstallTemplates(engine::World& world) {
  world.RegisterPrefab(IconTrailPieceTemplate, MakeIconTrailPiece);
}

void PlayerItemVisual::PlaySpeedEffect(const UsableItemDefinition* item) {
  if (!item) return;
  StopSpeedEffect();
  if (!useLegacyIconEffect) {
    SpeedBoostFx::For(gameObject())->Play(item->itemId == "strong_speed_stone", item->durationSeconds);
    return;
  }
  if (speedEffectPrefab.empty()) return;
  // A trail can finish inside StartRoutine, before its id is returned. The run number reveals
  // that, so the id of a finished routine is not stored over the 0 the trail has set.
  const uint64_t run = ++iconTrailRuns_;
  const uint64_t id = StartRoutine(IconTrail(run, item->durationSeconds, CombatPictures(item->iconFrames), item->iconFrameRate));
  // A trail with no time ends inside the start: there is nothing left to keep.
  if (iconTrailEnded_ != run) speedEffectRoutine = id;
}

void PlayerItemVisual::StopSpeedEffect() {
  if (auto* fx = GetComponent<SpeedBoostFx>()) fx->Stop();
  if (speedEffectRoutine) StopRoutine(speedEffectRoutine);
  speedEffectRoutine = 0;
}

// The frames come by value because the coroutine outlives the call that started it; a reference to
// the caller's list would dangle after the first wait.
engine::Routine PlayerItemVisual::IconTrail(uint64_t run, float durationSeconds, SpriteFrameList frames,
                                            float frameRate) {
  // A duration of 0 (no limit for the sparks) drops no piece here.
  float remaining = durationSeconds;
  // Time is counted in whole intervals, so `spawnInterval` must be above 0. One second at 0.4
  // drops bursts with 1, 0.6 and 0.2 left, then ends.
  while (remaining > 0) {
    for (int i = 0; i < burstCount; ++i) SpawnIconPiece(frames, frameRate);
    co_await engine::WaitSeconds(spawnInterval);
    remaining -= spawnInterval;
  }
  iconTrailEnded_ = run;
  speedEffectRoutine = 0;
}

void PlayerItemVisual::SpawnIconPiece(const SpriteFrameList& frames, float frameRate) {
  engine::GameObject* origin = effectSpawnPoint ? effectSpawnPoint.Get() : &gameObject();
  engine::Random& rng = world().random();
  const engine::Vec3 base = origin->transform().position();
  // The scatter follows the ship's own rotation even when a spawn point gives the position. At 90
  // degrees `up` is (-1, 0), so the pieces fall towards positive x.
  const float a = transform().rotationZ() * std::numbers::pi_v<float> / 180.0f;
  const engine::Vec3 right{std::cos(a), std::sin(a), 0}, up{-std::sin(a), std::cos(a), 0};
  const engine::Vec3 at = base + right * rng.Range(-sideSpread, sideSpread) - up * rng.Range(0.0f, behindDistance);
  engine::GameObject* piece = world().Instantiate(speedEffectPrefab);
  if (!piece) return;
  piece->transform().SetPosition(at);
  piece->transform().SetRotationZ(0);
  if (auto* anim = piece->GetComponent<WorldItemEffectAnimator>()) anim->Play(frames, frameRate);
  // Each piece has its own timed removal, so pieces already dropped live out their time after the
  // trail is stopped.
  world().Destroy(piece, effectLifeTime);
}

}  // namespace tdw
