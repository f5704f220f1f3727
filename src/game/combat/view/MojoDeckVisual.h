#pragma once
// The mojo deck's effect object under a ship, shown on every client while the mojo deck runs.
// It is moved down by half its sprite's height once, when it is wired up, so it sits under
// the hull; a deck object without a sprite at that moment is never moved.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"

namespace tdw {

class MojoDeckVisual : public engine::Component {
 public:
  static constexpr float DownShiftOfHeight = 0.5f;

  engine::Handle<engine::GameObject> deckEffectObject;  // scene data

  // The one-time shift (no-op once tried), then the deck object on or off.
  void SetActive(bool active);
  // The one-time shift alone; the template calls it once the deck object is set.
  void ShiftOnce();

  bool shifted() const { return shifted_; }

 private:
  bool shifted_ = false;  // the shift was attempted
};

}  // namespace tdw
