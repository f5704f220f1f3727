/*
 * Serves the sea look from a value cached per world; setting it updates that cache and then the
 * stored preference, so both agree without another read.
 */
#include "game/maps/SeaLookSetting.h"

#include "engine/World.h"

namespace tdw {

namespace {
struct SeaLook {
  int cached3D = -1;  // -1 not read yet, 0 flat, 1 three-dimensional
};
}  // namespace

bool SeaLookSetting::Is3D(engine::World& world) {
  auto& s = world.Service<SeaLook>();
  // Any stored value other than 1 counts as flat.
  if (s.cached3D < 0) s.cached3D = world.prefs().GetInt(PrefKey, 0) == 1 ? 1 : 0;
  return s.cached3D == 1;
}

void SeaLookSetting::Set3D(engine::World& world, bool on) {
  world.Service<SeaLook>().cached3D = on ? 1 : 0;
  world.prefs().SetInt(PrefKey, on ? 1 : 0);
  world.prefs().Save();
}

}  // namespace tdw
