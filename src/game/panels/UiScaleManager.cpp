/*
 * Reads and writes the interface scale in the current world's preferences, passing it through
 * Clamp both ways, so a stored value out of range is corrected on reading.
 */
#include "game/panels/UiScaleManager.h"

#include <algorithm>

#include "engine/World.h"
#include "util/Rounding.h"

namespace tdw {

int UiScaleManager::Clamp(int p) {
  const int capped = std::min(p, MaxPercent);
  // 73 is 4.6 steps above 50, rounds to 5 and gives 75.
  const double steps = std::max(capped - MinPercent, 0) / static_cast<double>(StepPercent);
  return MinPercent + StepPercent * util::RoundToInt(steps);
}

int UiScaleManager::Percent() {
  auto* w = engine::World::Current();
  return w ? Clamp(w->prefs().GetInt(PrefKey, 100)) : 100;
}

void UiScaleManager::SetPercent(int percent) {
  auto* w = engine::World::Current();
  if (!w) return;
  w->prefs().SetInt(PrefKey, Clamp(percent));
  (void)w->prefs().Save();
}

// A small delta can vanish in the rounding: 100 + 2 falls back to 100.
void UiScaleManager::Nudge(int delta) { SetPercent(Percent() + delta); }

}  // namespace tdw
