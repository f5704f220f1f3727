#pragma once
// Engine time of one world. Advanced only by World::Step, so tests drive it by hand.
#include <chrono>
#include <cstdint>
#include <optional>

namespace tdw::engine {

struct Time {
  double time = 0;               // scaled seconds since the world started
  double unscaledTime = 0;       // real seconds since the world started
  float deltaTime = 0;           // scaled seconds of this frame
  float unscaledDeltaTime = 0;   // real seconds of this frame
  float timeScale = 1;
  uint64_t frameCount = 0;       // frames stepped so far; 1 during the first frame
  float fixedDeltaTime = 0.02f;  // game seconds of one fixed physics step
  double fixedTime = 0;          // game time the fixed steps have reached
  // A long frame catches up with fixed steps for at most this much game time.
  float maximumDeltaTime = 0.25f;
  double realtimeSinceStartup() const { return unscaledTime; }
};

// UTC wall clock. Game code reads UTC only through this, so tests can pin and advance it.
class UtcClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  TimePoint Now() const {
    if (fixed_) return *fixed_;
    return std::chrono::system_clock::now() + offset_;
  }
  int64_t UnixSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count();
  }
  int64_t UnixMilliseconds() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Now().time_since_epoch()).count();
  }
  // Pins the clock to a moment; it then moves only through Advance.
  void SetFixed(TimePoint t) { fixed_ = t; }
  void SetFixedUnixSeconds(int64_t s) { fixed_ = TimePoint{std::chrono::seconds(s)}; }
  void Advance(std::chrono::system_clock::duration d) {
    if (fixed_) *fixed_ += d;
    else offset_ += d;
  }
  void Release() { fixed_.reset(); offset_ = {}; }
  bool IsFixed() const { return fixed_.has_value(); }

 private:
  std::optional<TimePoint> fixed_;
  std::chrono::system_clock::duration offset_{};
};

}  // namespace tdw::engine
