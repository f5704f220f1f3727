#pragma once
// The world binding that the server and client endpoints share: one endpoint per world,
// kept as a world service and stepped by the world's early (receive) and late (send)
// frame hooks.
#include <cstdint>

#include "engine/World.h"

namespace tdw::net {

template <typename T>
class WorldEndpoint {
 public:
  // The world's endpoint, created and bound on first use.
  static T& For(engine::World& world) {
    auto& e = world.Service<T>();
    e.BindTo(world);
    return e;
  }
  // The endpoint of the current world, if it has one.
  static T* Current() {
    engine::World* w = engine::World::Current();
    return w ? w->FindService<T>() : nullptr;
  }
  // The current world's endpoint exists and runs.
  static bool Active() {
    T* e = Current();
    return e && e->active();
  }
  engine::World* world() const { return world_; }

 protected:
  WorldEndpoint() = default;
  ~WorldEndpoint() {
    if (world_) {
      world_->RemoveFrameHook(earlyHook_);
      world_->RemoveFrameHook(lateHook_);
    }
  }
  WorldEndpoint(const WorldEndpoint&) = delete;
  WorldEndpoint& operator=(const WorldEndpoint&) = delete;

  engine::World* world_ = nullptr;

 private:
  void BindTo(engine::World& w) {
    if (world_) return;
    world_ = &w;
    earlyHook_ = w.AddFrameHook(engine::FramePhase::Early, [this] { static_cast<T*>(this)->EarlyUpdate(); });
    lateHook_ = w.AddFrameHook(engine::FramePhase::Late, [this] { static_cast<T*>(this)->LateUpdate(); });
  }
  uint64_t earlyHook_ = 0, lateHook_ = 0;
};

}  // namespace tdw::net
