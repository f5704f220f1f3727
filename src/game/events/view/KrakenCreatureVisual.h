#pragma once
// The kraken creature's look; it comes with the kraken event. So far the picture of its
// final pose, which the combat panel shows for the creature.
#include <memory>

#include "engine/Component.h"
#include "render/Sprite.h"

namespace tdw {

class KrakenCreatureVisual : public engine::Component {
 public:
  std::shared_ptr<render::Sprite> finalPose;  // may be unset
};

}  // namespace tdw
