/*
 * Drives a countdown panel from three view events: one opens it and picks the text format, one
 * rewrites the seconds and one closes it. Show, UpdateSeconds and Hide can also be called
 * directly, and a flag kept per world tells other code whether the panel is up.
 */
#include "game/panels/maps/TalismanChannelCountdownUI.h"

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/ChannelCountdown.h"
#include "game/panels/maps/HuntMapLeaveButtonUI.h"
#include "game/data/LocalizationManager.h"
#include "ui/Text.h"
#include "util/Text.h"

namespace tdw {

namespace {
// The flag lives per world, so a server and its client worlds in one process stay apart.
struct CountdownShowing {
  bool on = false;
};
}  // namespace

bool TalismanChannelCountdownUI::IsShowing() {
  // Reads the current world, while SetShowing writes the component's own, so callers need the
  // right world in scope; with none the answer is false.
  auto* w = engine::World::Current();
  auto* s = w ? w->FindService<CountdownShowing>() : nullptr;
  return s && s->on;
}

void TalismanChannelCountdownUI::SetShowing(bool on) { world().Service<CountdownShowing>().on = on; }

std::string TalismanChannelCountdownUI::FormatCountdown(std::string_view fmt, int seconds) {
  return util::ReplaceAll(fmt, "{0}", std::to_string(std::max(0, seconds)));
}

void TalismanChannelCountdownUI::Awake() {
  if (!root) root = &gameObject();
  // root may be this component's own object; the subscriptions below are still made, so a later
  // event can switch it on again.
  root->SetActive(false);
  SetShowing(false);
  shown_ = ViewEvent<ChannelCountdownShown>::Subscribe(
      world(), [this](const ChannelCountdownShown& e) { Show(e.seconds, e.format, e.cancellable); });
  updated_ = ViewEvent<ChannelCountdownUpdated>::Subscribe(
      world(), [this](const ChannelCountdownUpdated& e) { UpdateSeconds(e.seconds); });
  hidden_ = ViewEvent<ChannelCountdownHidden>::Subscribe(world(), [this](const ChannelCountdownHidden&) { Hide(); });
}

void TalismanChannelCountdownUI::OnDestroy() {
  // The handlers capture this and must not outlive it.
  shown_.Reset();
  updated_.Reset();
  hidden_.Reset();
}

void TalismanChannelCountdownUI::Show(int seconds, std::string_view formatOverride, bool cancellable) {
  // Cleared so that an earlier countdown's format doesn't stay; this must be settled before
  // UpdateSeconds reads it.
  if (formatOverride.empty()) activeFormat.reset();
  else activeFormat = std::string(formatOverride);
  if (root) root->SetActive(true);
  SetShowing(true);
  if (cancellable) {
    if (auto* leave = HuntMapLeaveButtonUI::Instance()) leave->SetChannelActive(true);
  }
  UpdateSeconds(seconds);
}

void TalismanChannelCountdownUI::UpdateSeconds(int seconds) {
  if (!countdownText) return;
  const std::string f = activeFormat ? *activeFormat : LocalizationManager::Text(kFormatKey, format);
  countdownText->text = FormatCountdown(f, seconds);
}

void TalismanChannelCountdownUI::Hide() {
  if (root) root->SetActive(false);
  SetShowing(false);
  // Done for non-cancellable countdowns too, as Hide isn't told which kind was shown.
  if (auto* leave = HuntMapLeaveButtonUI::Instance()) leave->SetChannelActive(false);
}

}  // namespace tdw
