/*
 * Runs the moving parts of a ship's repair display. Two spawners, one a routine and the other
 * driven by Update, create plus signs through SpawnRepairPluses, and each sign then animates and
 * destroys itself. PlayerRepairVisual polls the hit points to blink the warning icon, while
 * PlayerRepairLook reacts to ShowRepairing calls with the effect object, status icon and sound.
 * Both may hold the same warning icon.
 */
#include "game/loadout/view/PlayerRepairVisual.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "audio/AudioSource.h"
#include "game/loadout/BuffViewEvents.h"
#include "game/player/PlayerStatsOnline.h"

namespace tdw {

// --- plus signs ---

void RepairPlusBase::Awake() {
  sr = GetComponent<render::SpriteRenderer>();
  // Picked once, so a sign keeps its sideways direction for life. With drift 0.5 and sideDrift
  // 0.25 it moves 0.125 units a second.
  drift = world().random().Range(-1.0f, 1.0f);
  transform().localScale = {startScale, startScale, 1};
}

void RepairPlusBase::Update() {
  const float dt = world().time().deltaTime;
  timer += dt;
  auto& t = transform();
  t.SetPosition(t.position() + engine::Vec3{drift * sideDrift * dt, moveUpSpeed * dt, 0});
  t.localEulerAngles.z += rotateSpeed * dt;
  // Progress from 0 to 1. A lifeTime of zero or less counts as finished, which avoids the
  // division, and the sign is destroyed in this same update. With the defaults, 0.55 of 1.1
  // seconds gives k 0.5, scale 0.12 and alpha 0.5.
  const float k = engine::mathf::Clamp01(lifeTime > 0 ? timer / lifeTime : 1);
  const float scale = startScale + k * (endScale - startScale);
  t.localScale = {scale, scale, scale};
  if (auto* r = sr.Get()) r->color = r->color.WithAlpha(1 - k);
  if (timer >= lifeTime) world().Destroy(&gameObject());
}

int SpawnRepairPluses(engine::World& world, const std::string& prefab, engine::Vec3 centre, int count, float radiusX,
                      float radiusY, const RepairEffectAutoSpawner* settings) {
  int made = 0;
  for (int i = 0; i < count; ++i) {
    engine::GameObject* g = world.Instantiate(prefab);
    // A template that yields no object ends the batch, so the result can be below `count`.
    if (!g) break;
    auto& rnd = world.random();
    g->transform().SetPosition(centre + engine::Vec3{rnd.Range(-radiusX, radiusX), rnd.Range(-radiusY, radiusY), 0});
    g->SetActive(true);
    // Only the automatic spawner passes settings, and they reach only copies carrying
    // RepairFloatingPlus. Other copies keep the values of their template.
    if (auto* plus = settings ? g->GetComponent<RepairFloatingPlus>() : nullptr) {
      plus->lifeTime = settings->lifeTime;
      plus->moveUpSpeed = settings->moveUpSpeed;
      plus->sideDrift = settings->sideDrift;
      plus->startScale = settings->startScale;
      plus->endScale = settings->endScale;
      g->transform().localScale = {plus->startScale, plus->startScale, 1};
    }
    ++made;
  }
  return made;
}

// --- spawners ---

void RepairEffectSpawner::StartEffect() {
  if (plusPrefab.empty()) {
    engine::Log::Warning("RepairEffectSpawner: Plus Prefab boş.");
    return;
  }
  // A second start would otherwise run two burst loops at once.
  if (running) return;
  running = true;
  spawnRoutine = StartRoutine(Bursts());
}

void RepairEffectSpawner::StopEffect() {
  running = false;
  // Clearing the flag is not enough: a routine still waiting would find `running` true again after
  // a quick restart and go on beside the new one.
  if (spawnRoutine) StopRoutine(spawnRoutine);
  spawnRoutine = 0;
}

engine::Routine RepairEffectSpawner::Bursts() {
  while (running) {
    SpawnRepairPluses(world(), plusPrefab, transform().position(), plusPerBurst, radiusX, radiusY, nullptr);
    co_await engine::WaitSeconds(spawnInterval);
  }
}

void RepairEffectAutoSpawner::Update() {
  if (plusPrefab.empty()) return;
  timer += world().time().deltaTime;
  if (timer < interval) return;
  // Time beyond the interval is dropped, so a long frame makes one batch and not several.
  timer = 0;
  SpawnRepairPluses(world(), plusPrefab, transform().position(), plusPerTick, radiusX, radiusY, this);
}

// --- the ship's visual ---

void PlayerRepairVisual::Awake() {
  if (!stats) stats = GetComponent<PlayerStatsOnline>();
  SetRepairing(false);
  if (auto* icon = lowHpWarningIcon.Get()) icon->SetActive(false);
}

void PlayerRepairVisual::SetRepairing(bool on) {
  if (auto* fx = repairEffectObject.Get()) fx->SetActive(on);
  if (auto* icon = repairStatusIcon.Get()) icon->SetActive(on);
  if (auto* s = spawner.Get()) {
    if (on) s->StartEffect();
    else s->StopEffect();
  }
}

void PlayerRepairVisual::Update() {
  PlayerStatsOnline* s = stats.Get();
  engine::GameObject* icon = lowHpWarningIcon.Get();
  if (!s || !icon) return;
  const int max = s->maxHp.Value();
  const float ratio = max > 0 ? static_cast<float>(s->currentHp.Value()) / static_cast<float>(max) : 0.0f;
  // Zero hit points give no warning, and neither does a maximum of zero. With a maximum of 200 the
  // icon blinks from 1 to 50 and stays off at 51.
  if (max > 0 && ratio > 0 && ratio <= LowHpRatio) {
    blinkTimer += world().time().deltaTime;
    if (blinkTimer >= BlinkSeconds) {
      blinkTimer = 0;
      blinkState = !blinkState;
      icon->SetActive(blinkState);
    }
    return;
  }
  if (icon->activeSelf()) icon->SetActive(false);
}

// --- the repair's look ---

void PlayerRepairLook::Awake() {
  // A source assigned beforehand is kept. Otherwise the object's own source is reused, and a new
  // one is added only if there is none.
  if (audioSource) return;
  auto* source = GetComponent<audio::AudioSource>();
  if (!source) {
    source = gameObject().AddComponent<audio::AudioSource>();
    source->loop = false;
    source->playOnAwake = false;
  }
  audioSource = source;
}

void PlayerRepairLook::ShowRepairing(bool repairing, bool owner) {
  // The effect: a scene object directly, or a copy of the template under the ship.
  if (auto* fx = repairEffectObject.Get()) {
    fx->SetActive(repairing);
  } else if (!repairEffectTemplate.empty()) {
    // The copy is made on the first repair, so a stop before that creates nothing. Later calls
    // only switch the same copy.
    if (!spawnedRepairEffect && repairing) {
      if (auto* copy = world().Instantiate(repairEffectTemplate)) {
        copy->SetParent(&gameObject(), false);
        copy->transform().localPosition = {0, 0, 0};
        copy->transform().localEulerAngles = {0, 0, 0};
        copy->transform().localScale = {1, 1, 1};
        spawnedRepairEffect = copy;
      }
    }
    if (auto* copy = spawnedRepairEffect.Get()) copy->SetActive(repairing);
  }
  // The status icon on the owner's own ship only.
  if (auto* icon = repairStatusIcon.Get()) icon->SetActive(repairing && owner);
  // The low-hit-point warning goes with any stop.
  if (!repairing)
    if (auto* warn = lowHpWarningIcon.Get()) warn->SetActive(false);
  // The sound, once, on the owner's client.
  if (repairing && owner && repairSound) {
    // A listener that plays the sound marks the request as played. The ship's own source is the
    // fallback, so the clip is not heard twice.
    EffectSoundRequested request{repairSound};
    ViewEvent<EffectSoundRequested>::Raise(world(), request);
    if (!request.played)
      if (auto* source = audioSource.Get()) source->PlayOneShot(repairSound);
    ++clientRepairSoundsPlayed;
  }
}

}  // namespace tdw
