/*
 * Turns the seconds of each event into the timer's text, and hides and empties it at 0 or below.
 */
#include "game/panels/CrystalBlessingBuffUI.h"

#include <fmt/format.h>

#include "game/player/BuffViewEvents.h"

namespace tdw {

void CrystalBlessingBuffUI::Awake() {
  remaining_ = ViewEvent<CrystalRemainingShown>::Subscribe(
      world(), [this](const CrystalRemainingShown& e) { SetRemaining(e.seconds); });
}

void CrystalBlessingBuffUI::SetRemaining(int64_t seconds) {
  ++redraws;
  shown = seconds > 0;
  if (!shown) {
    shownText.clear();
    return;
  }
  // 93784 s gives 1 day, 2 h, 3 min, 4 s: "1g 02:03:04".
  const int64_t days = seconds / 86400, h = seconds / 3600 % 24, m = seconds / 60 % 60, s = seconds % 60;
  shownText = days > 0 ? fmt::format("{}g {:02}:{:02}:{:02}", days, h, m, s) : fmt::format("{:02}:{:02}:{:02}", h, m, s);
}

}  // namespace tdw
