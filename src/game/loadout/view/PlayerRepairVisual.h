#pragma once
// The repair visuals on a client: floating plus signs that rise from a repairing ship and a
// warning icon that blinks while the hit points are low. The plus signs are objects made
// from a template and destroyed when their life ends.
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "game/loadout/PlayerRepairOnline.h"
#include "render/SpriteRenderer.h"

namespace tdw::audio {
class AudioClip;
class AudioSource;
}  // namespace tdw::audio

namespace tdw {

class PlayerStatsOnline;

// One plus sign: rises, drifts sideways, turns, grows and fades, then is destroyed.
class RepairPlusBase : public engine::Component {
 public:
  float lifeTime = 1.1f;
  float moveUpSpeed = 0.65f;
  float sideDrift = 0.25f;
  float rotateSpeed = 90;
  float startScale = 0.06f;
  float endScale = 0.18f;
  engine::Handle<render::SpriteRenderer> sr;
  float timer = 0;
  float drift = 0;

 protected:
  void Awake() override;
  void Update() override;
};

class RepairFloatingPlus : public RepairPlusBase {};

class RepairPlusEffect : public RepairPlusBase {
 public:
  RepairPlusEffect() {
    moveUpSpeed = 0.55f;
    sideDrift = 0.18f;
    rotateSpeed = 80;
    startScale = 0.08f;
    endScale = 0.22f;
  }
};

// Bursts of plus signs around its object while started.
class RepairEffectSpawner : public engine::Component {
 public:
  std::string plusPrefab;  // template name of the object copied
  float spawnInterval = 0.15f;
  int plusPerBurst = 5;
  float radiusX = 0.45f;
  float radiusY = 0.18f;
  uint64_t spawnRoutine = 0;
  bool running = false;

  void StartEffect();
  void StopEffect();

 private:
  engine::Routine Bursts();
};

// Plus signs around its object every `interval` for as long as the object is active.
class RepairEffectAutoSpawner : public engine::Component {
 public:
  std::string plusPrefab;
  int plusPerTick = 6;
  float interval = 0.12f;
  float radiusX = 0.45f;
  float radiusY = 0.2f;
  float lifeTime = 1.1f;
  float moveUpSpeed = 0.65f;
  float sideDrift = 0.25f;
  float startScale = 0.06f;
  float endScale = 0.18f;
  float timer = 0;

 protected:
  void OnEnable() override { timer = 0; }
  void Update() override;
};

class PlayerRepairVisual : public engine::Component {
 public:
  static constexpr float LowHpRatio = 0.25f;
  static constexpr float BlinkSeconds = 0.35f;
  engine::Handle<engine::GameObject> repairEffectObject;
  engine::Handle<engine::GameObject> repairStatusIcon;
  engine::Handle<engine::GameObject> lowHpWarningIcon;
  engine::Handle<PlayerStatsOnline> stats;
  engine::Handle<RepairEffectSpawner> spawner;
  float blinkTimer = 0;
  bool blinkState = false;

  void SetRepairing(bool on);

 protected:
  void Awake() override;
  void Update() override;
};

// What the repair component's client hook shows: the repair effect on every client, the status
// icon and the sound on the owner's own ship, and the low-hit-point warning put out with any stop.
class PlayerRepairLook : public engine::Component, public RepairView {
 public:
  // The repair effect: an object of the scene, shown and hidden directly, or (when empty) a
  // template registered under `repairEffectTemplate`, copied under the ship on first show.
  engine::Handle<engine::GameObject> repairEffectObject;
  std::string repairEffectTemplate;
  engine::Handle<engine::GameObject> repairStatusIcon;  // the owner's own ship only
  std::shared_ptr<audio::AudioClip> repairSound;
  engine::Handle<audio::AudioSource> audioSource;
  engine::Handle<engine::GameObject> lowHpWarningIcon;
  // The copy made from the effect template.
  engine::Handle<engine::GameObject> spawnedRepairEffect;
  int clientRepairSoundsPlayed = 0;

  void ShowRepairing(bool repairing, bool owner) override;

 protected:
  void Awake() override;
};

// Makes `count` copies of the template around `centre`, within +-radius; the copies made.
int SpawnRepairPluses(engine::World& world, const std::string& prefab, engine::Vec3 centre, int count, float radiusX,
                      float radiusY, const RepairEffectAutoSpawner* settings);

}  // namespace tdw
