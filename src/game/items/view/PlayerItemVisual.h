#pragma once
// The looks a speed stone puts on a player ship on every client: the spark trail
// (SpeedBoostFx) or, behind a switch, the older trail of item icons dropped behind the ship.
// The speed boost's client call starts and stops it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "game/combat/view/SpriteFrames.h"

namespace tdw {

struct UsableItemDefinition;

class PlayerItemVisual : public engine::Component {
 public:
  // One icon-trail piece: a sprite with a WorldItemEffectAnimator.
  static constexpr const char* IconTrailPieceTemplate = "SpeedIconTrailPiece";
  // Registers the speed trail piece template in a world; the module list calls it.
  static void InstallTemplates(engine::World& world);

  // --- scene data ---
  std::string speedEffectPrefab;                        // template of one icon-trail piece
  engine::Handle<engine::GameObject> effectSpawnPoint;  // the ship when unset
  float spawnInterval = 0.12f;
  float effectLifeTime = 0.8f;
  float behindDistance = 0.45f;
  float sideSpread = 0.25f;
  int burstCount = 2;
  bool useLegacyIconEffect = false;

  uint64_t speedEffectRoutine = 0;  // the running icon trail

  // Stops what runs, then starts the item's look; nothing without an item.
  void PlaySpeedEffect(const UsableItemDefinition* item);
  // The sparks stop emitting (the live ones finish) and the icon trail ends.
  void StopSpeedEffect();

 private:
  engine::Routine IconTrail(uint64_t run, float durationSeconds, SpriteFrameList frames, float frameRate);
  void SpawnIconPiece(const SpriteFrameList& frames, float frameRate);

  uint64_t iconTrailRuns_ = 0;   // trails started
  uint64_t iconTrailEnded_ = 0;  // the last trail that ran to its end
};

}  // namespace tdw
