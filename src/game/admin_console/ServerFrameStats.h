#pragma once
// Frame-time statistics of the server world over windows of 10 s: the console's status view
// shows the last closed window. Sampled once per frame by the console's per-frame work.
#include <cstdint>

namespace tdw::engine {
class World;
}

namespace tdw {

class ServerFrameStats {
 public:
  static constexpr float WindowSeconds = 10;
  static constexpr float HitchMs = 50;

  // Published at the close of each window; 0 until the first one closes.
  float AvgMs = 0;
  float MaxMs = 0;
  int Hitches = 0;

  // One frame of `frameMs` milliseconds, ending `nowSeconds` after start-up.
  void Add(float frameMs, double nowSeconds);

  // The current world's statistics (nullptr without a world).
  static ServerFrameStats* Current();
  static ServerFrameStats& For(engine::World& world);
  // Adds the current world's last frame (its unscaled duration, at its real time since start-up).
  static void Sample();

 private:
  float windowStart_ = -1;
  int frames_ = 0;
  double sumMs_ = 0;
  float maxMs_ = 0;
  int hitches_ = 0;
};

}  // namespace tdw
