#pragma once
// What the ship's buffs, status effects and repair tell the client's views (ViewEvent),
// raised on the owner's client where the components refresh the active-buff display, the
// crystal timer, the support page or the market, with that call's arguments.
#include <cstdint>
#include <memory>
#include <string>

#include "game/common/ViewEvent.h"

namespace tdw::render {
class Sprite;
}
namespace tdw::audio {
class AudioClip;
}

namespace tdw {

// --- active-buff display ---

// A dynamic slot (gain boosts, winter buffs) shown or updated under its key.
struct BuffSlotShown {
  std::string key;
  std::shared_ptr<render::Sprite> icon;
  std::string shortText, title, body;
};
struct BuffSlotHidden {
  std::string key;
};
// The frost slot with the seconds left of the frost debuff.
struct FrostShown {
  std::shared_ptr<render::Sprite> icon;
  double secondsLeft = 0;
};
struct FrostHidden {};
// A fixed slot ("repair"): count -1 shows none; empty texts keep the slot's defaults.
struct SpecialSlotShown {
  std::string slot;
  int count = -1;
  std::string title, body;
};
struct SpecialSlotHidden {
  std::string slot;
};

// --- crystal blessing timer ---

// The seconds left of the crystal blessing; the timer hides itself at 0 or below.
struct CrystalRemainingShown {
  int64_t seconds = 0;
};

// --- pages ---

// The support page rebuilds its slots from the timed buffs.
struct SupportPageRefresh {};
// The market refreshes its open page (buy buttons follow lookout tiers and winter days).
struct MarketOpenPageRefresh {};

// --- vision ---

// The owner's lookout vision bonus in sea cells.
struct LookoutBonusChanged {
  float cells = 0;
};

// --- ship effects (every client) ---

// A ship effect's sound plays once through the sound manager; a listener that played it
// sets `played`, otherwise the component plays it through its own source.
struct EffectSoundRequested {
  std::shared_ptr<audio::AudioClip> clip;
  mutable bool played = false;
};

}  // namespace tdw
