#pragma once
// Paces the main loop and hands out each frame's step. It follows the world's target frame
// rate when game code set one (above 0). A target of -1 (the engine's "platform default")
// means no limit on a client, whose loop then runs unpaced; a server without a target keeps
// its start-up rate.
#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/World.h"

namespace tdw::app {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kMaxFps = 1000;

  // The rate to pace at, 0 for none.
  static constexpr int PacedRate(int worldTarget, int startUpFps, bool client) {
    if (worldTarget > 0) return std::min(worldTarget, kMaxFps);
    return client ? 0 : startUpFps;
  }

  explicit FramePacer(int fps) : last_(Clock::now()) { SetRate(fps); }

  void Follow(const engine::World& world, int startUpFps, bool client) {
    const int fps = PacedRate(world.targetFrameRate(), startUpFps, client);
    if (fps != fps_) SetRate(fps);
  }
  // The rate paced at now; 0 when unpaced.
  int fps() const { return fps_; }

  // Sleeps until the next frame is due (not at all when unpaced) and returns its step in
  // seconds.
  double WaitNextFrame() {
    if (fps_ > 0) std::this_thread::sleep_until(next_);
    auto now = Clock::now();
    double dt = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    if (fps_ > 0) {
      next_ += frame_;
      // After a stall, start pacing afresh instead of running frames back to back.
      if (now - next_ > frame_ * 5) next_ = now + frame_;
    }
    // A long stall (debugger, suspended VM) must not become one giant step.
    return std::min(dt, 0.25);
  }
  Clock::time_point Now() const { return last_; }

 private:
  void SetRate(int fps) {
    fps_ = fps;
    if (fps <= 0) return;
    frame_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    next_ = Clock::now() + frame_;
  }
  int fps_ = 0;
  Clock::duration frame_{};
  Clock::time_point last_;
  Clock::time_point next_;
};

}  // namespace tdw::app
