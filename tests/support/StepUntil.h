#pragma once
// Steps worlds until a condition holds or a real-time limit passes (for work that finishes
// on other threads, such as HTTP requests, whose results the worlds pick up in a frame).
#include <chrono>
#include <functional>
#include <initializer_list>
#include <thread>

#include "engine/World.h"

namespace tdw::test {

// The limit only ends a test that would otherwise hang; a loaded CI host may need long.

inline bool StepUntil(std::initializer_list<engine::World*> worlds, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(60), double dt = 1.0 / 60) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    for (auto* w : worlds) w->Step(dt);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The same for a rig that steps its worlds itself.
inline bool StepUntilReal(const std::function<void()>& step, const std::function<bool()>& done,
                          std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    step();
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  return true;
}

inline bool StepUntil(engine::World& world, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  return StepUntil({&world}, done, limit);
}

}  // namespace tdw::test
