#pragma once
// A one-line overlay in a screen corner: frames per second and the network round trip,
// "FPS: 60 | Ping: 42 ms", the ping green, amber or red by its size.
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine
namespace tdw::ui {
class Text;
}

namespace tdw {

enum class ScreenCorner { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

class PerformanceStatsUI : public engine::Component {
 public:
  engine::Handle<ui::Text> statsText;
  float updateInterval = 0.5f;
  bool snapToCorner = true;
  ScreenCorner corner = ScreenCorner::BottomLeft;
  engine::Vec2 cornerPadding{14, 12};
  int32_t goodPingMs = 40;
  int32_t okPingMs = 90;
  float timer = 0;
  int frameCount = 0;
  float fps = 0;
  float smoothedPing = -1;

  // The colour of a round trip: green up to good, amber up to ok, red above.
  static const char* PingColor(int32_t ms, int32_t goodMs, int32_t okMs);
  // Moves the smoothed ping a quarter of the way to a new sample (the first is taken as is).
  static float Smooth(float smoothed, float sampleMs);
  // The ping part of the line, from the connection's state; resets the smoothing offline.
  std::string PingText();
  std::string Line();

 protected:
  void Start() override;
  void Update() override;
};

// The HUD's overlay text, in the bottom left corner.
PerformanceStatsUI* BuildPerformanceOverlay(engine::World& w, engine::GameObject* hud);

}  // namespace tdw
