#pragma once
// Who hears a ship's shots, a per-world setting of cannon combat: everybody near hears every
// ship's shots, or each shooter hears only its own. The server picks the sound calls' audience
// by it and a client's visual spawner plays other ships' shot sounds by it.
#include "engine/World.h"

namespace tdw {

struct CombatSoundSettings {
  bool othersHearShots = false;

  static CombatSoundSettings& For(engine::World& world) { return world.Service<CombatSoundSettings>(); }
  static bool OthersHearShots(engine::World& world) {
    auto* s = world.FindService<CombatSoundSettings>();
    return s && s->othersHearShots;
  }
};

}  // namespace tdw
