#pragma once
// A scene singleton of the client's interface (notice line, buff display, ship panel...)
// looked up at most once a second while it is missing, and then kept until it is gone.
// State is per world and per type.
#include "engine/Handle.h"
#include "engine/World.h"

namespace tdw {

template <typename T>
class CachedFind {
 public:
  static constexpr double RetrySeconds = 1;

  static T* Get() {
    auto* w = engine::World::Current();
    if (!w) return nullptr;
    auto& s = w->Service<State>();
    if (T* hit = s.cached.Get(); hit && !hit->Destroyed()) return hit;
    double now = w->time().realtimeSinceStartup();
    if (now < s.nextTry) return nullptr;
    s.nextTry = now + RetrySeconds;
    s.cached = w->template FindObjectOfType<T>(true);
    ++s.searches;
    return s.cached.Get();
  }
  // Searches made so far in the current world (diagnostics and tests).
  static int SearchCount() {
    auto* w = engine::World::Current();
    return w ? w->Service<State>().searches : 0;
  }

 private:
  struct State {
    engine::Handle<T> cached;
    double nextTry = 0;
    int searches = 0;
  };
};

}  // namespace tdw
