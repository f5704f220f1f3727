#pragma once
// Time spent per frame in each phase of the frame, for measurement tools. The world times
// its own update passes; layers add the phases they run (rendering, interface, physics).
// A phase that nothing timed during a frame has no value for that frame.
#include <array>
#include <chrono>
#include <cstddef>
#include <optional>

namespace tdw::engine {

enum class TimedPhase { Update, FixedUpdate, LateUpdate, Render, Physics, Interface };
inline constexpr size_t kTimedPhaseCount = 6;

class FrameTimings {
 public:
  // Adds time to the phase in the frame under way (a phase may run several times a frame).
  void Add(TimedPhase phase, double milliseconds);
  // Milliseconds of the last completed frame; nothing when the phase was not timed then.
  std::optional<double> LastMs(TimedPhase phase) const;
  // Like LastMs, 0 when not timed.
  double LastMsOrZero(TimedPhase phase) const { return LastMs(phase).value_or(0.0); }
  // Closes the frame under way: its values become the last frame's. The world calls it at
  // the start of each step, so rendering after a step counts with that step's frame.
  void EndFrame();
  // Wall time of the last whole World::Step (every pass, hook and timer), for load figures.
  double LastStepMs() const { return lastStepMs_; }
  void SetLastStepMs(double milliseconds) { lastStepMs_ = milliseconds; }

 private:
  struct Slot {
    double ms = 0;
    bool timed = false;
  };
  std::array<Slot, kTimedPhaseCount> current_{};
  std::array<Slot, kTimedPhaseCount> last_{};
  double lastStepMs_ = 0;
};

// Times a scope into a phase.
class ScopedPhaseTimer {
 public:
  ScopedPhaseTimer(FrameTimings& timings, TimedPhase phase)
      : timings_(timings), phase_(phase), start_(std::chrono::steady_clock::now()) {}
  ~ScopedPhaseTimer() {
    auto d = std::chrono::steady_clock::now() - start_;
    timings_.Add(phase_, std::chrono::duration<double, std::milli>(d).count());
  }
  ScopedPhaseTimer(const ScopedPhaseTimer&) = delete;
  ScopedPhaseTimer& operator=(const ScopedPhaseTimer&) = delete;

 private:
  FrameTimings& timings_;
  TimedPhase phase_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace tdw::engine
