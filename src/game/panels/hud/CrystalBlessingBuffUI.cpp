/*
 * Turns each remaining-time event into the panel's visibility and text, through SetRemaining and
 * FormatTime.
 */
#include "game/panels/hud/CrystalBlessingBuffUI.h"

#include "engine/GameObject.h"
#include "game/loadout/BuffViewEvents.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"

namespace tdw {

void CrystalBlessingBuffUI::Awake() {
  remaining_ = ViewEvent<CrystalRemainingShown>::Subscribe(
      world(), [this](const CrystalRemainingShown& e) { SetRemaining(e.seconds); });
}

std::string CrystalBlessingBuffUI::FormatTime(int64_t seconds) {
  // Here s counts hours and minutes are dropped: 93000 leaves 6600 past the day, giving "1g 1s".
  if (seconds >= 86400) return util::Format("{0}g {1}s", seconds / 86400, seconds % 86400 / 3600);
  if (seconds < 3600) return util::Format("{0}dk", seconds / 60);
  return util::Format("{0}s {1}dk", seconds / 3600, seconds % 3600 / 60);
}

void CrystalBlessingBuffUI::SetRemaining(int64_t seconds) {
  // Root can be this component's own object, so events must still arrive while it is inactive.
  if (auto* r = root.Get()) r->SetActive(seconds > 0);
  // The last 59 seconds read "0dk" with the panel still shown.
  if (auto* t = timerText.Get()) t->text = seconds < 1 ? std::string() : FormatTime(seconds);
}

}  // namespace tdw
