#pragma once
// The gift-box look on a client: the ships carrying the winter gift boxes (the manager's
// three synchronised holders) play the manager's gift-box frames instead of their hulls, and
// get their own look back once the box drops or the event ends. Checked five times a second
// on the unscaled clock, after the frame's updates; an animation starts only on a ship that
// plays none. Lives on the manager's object of a client; does nothing on a dedicated server.
#include <cstdint>
#include <set>
#include <vector>

#include "engine/Component.h"

namespace tdw {

class WinterEventManager;

class WinterGiftBoxLook : public engine::Component {
 public:
  static constexpr double kStepSeconds = 0.2;

  // Network ids of the ships showing the look now.
  std::set<uint32_t> giftVisualApplied;
  std::vector<uint32_t> giftVisualScratch;  // reused for the removals of a step
  double nextGiftVisual = 0;                // unscaled time of the next step

  // One step: the look onto every holder's ship, off every other ship that shows it.
  void Apply();

  // Puts the look on the client's winter manager (once).
  static WinterGiftBoxLook* AttachTo(WinterEventManager& manager);

 protected:
  void LateUpdate() override;
};

}  // namespace tdw
