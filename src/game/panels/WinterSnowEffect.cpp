/*
 * Reads and writes the snow switch in the current world's preferences; without a world it reads as
 * on and writes are dropped.
 */
#include "game/panels/WinterSnowEffect.h"

#include "engine/World.h"

namespace tdw {

bool WinterSnowEffect::Enabled() {
  auto* w = engine::World::Current();
  return !w || w->prefs().GetInt(PrefKey, 1) == 1;
}

void WinterSnowEffect::SetEnabled(bool on) {
  auto* w = engine::World::Current();
  if (!w) return;
  w->prefs().SetInt(PrefKey, on ? 1 : 0);
  (void)w->prefs().Save();
}

}  // namespace tdw
