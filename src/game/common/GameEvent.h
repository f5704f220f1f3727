#pragma once
// Per-world events between subsystems. An earlier subsystem raises what happened (a ship took
// damage, a ship sank, an account's file was loaded, a reward was granted) and later
// subsystems subscribe in their install function, so the earlier folder never names them.
// Handlers run at once, in the order they subscribed: the module list installs the subsystems
// in their order, which is the order in which they hear an event.
//
//   struct ShipSunk { engine::GameObject* ship; engine::GameObject* killer; };  // earlier folder
//   GameEvent<ShipSunk>::Raise(world(), {&gameObject(), killer});                 // earlier folder
//   GameEvent<ShipSunk>::Subscribe(world, [](const ShipSunk& e) { ... });         // later install
//
// A subscription made here lasts as long as the world. The event type is plain data; a handler
// that needs to answer (a bonus, a veto) takes a pointer to the answer in the event.
#include <utility>
#include <vector>

#include "engine/World.h"
#include "game/common/ViewEvent.h"

namespace tdw {

template <typename Event>
class GameEvent {
 public:
  using Handler = typename ViewEvent<Event>::Handler;

  // True when at least one subsystem listened.
  static bool Raise(engine::World& world, const Event& event) { return ViewEvent<Slot>::Raise(world, Slot{&event}); }

  // For the world's whole life.
  static void Subscribe(engine::World& world, Handler handler) {
    world.Service<Kept>().subscriptions.push_back(ViewEvent<Slot>::Subscribe(
        world, [h = std::move(handler)](const Slot& s) { h(*s.event); }));
  }

  static bool HasSubscribers(engine::World& world) { return ViewEvent<Slot>::HasSubscribers(world); }

 private:
  // Its own channel, apart from the views' channel of the same type.
  struct Slot {
    const Event* event;
  };
  struct Kept {
    std::vector<ViewSubscription> subscriptions;
  };
};

}  // namespace tdw
