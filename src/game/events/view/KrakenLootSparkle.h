#pragma once
// The kraken loot's sparkle: each sparkle renderer pulses its alpha and scale on a sine of the
// game time, shifted per sparkle so they twinkle in turn. Nothing on a dedicated server.
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace tdw::render {
class SpriteRenderer;
}

namespace tdw {

class KrakenLootSparkle : public engine::Component {
 public:
  std::vector<engine::Handle<render::SpriteRenderer>> sparkles;
  float speed = 3;
  // Each sparkle's local scale when the component was made.
  std::vector<engine::Vec3> baseScales;

  // The pulse of sparkle i at game time t: alpha in 0..1.
  static float Alpha(size_t i, double t, float speed);
  // Notes the sparkles' scales (the template calls it once the sparkles are set).
  void TakeBaseScales();
  void Apply(double t);

 protected:
  void Update() override;
};

}  // namespace tdw
