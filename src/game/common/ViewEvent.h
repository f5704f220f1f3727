#pragma once
// Per-world events from the game state to its views. Where a component's client hook
// refreshes a panel, the component raises an event at that moment with the arguments the
// panel needs; the panels, the camera and the other views subscribe while they live. The
// state never learns which views exist, so it includes none of them.
//
//   struct WalletShown { int64_t gold, pearl, coin; };              // beside the component
//   ViewEvent<WalletShown>::Raise(world(), {gold, pearl, coin});     // in the component
//   shown_ = ViewEvent<WalletShown>::Subscribe(world(), [this](const WalletShown& e) { ... });
//                                                                    // in the view's Awake
//
// Handlers run at once, in the order they subscribed. One subscribed during a raise hears
// the next raise; one dropped during a raise is not called again, not even later in it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/World.h"

namespace tdw {

// The handlers of one event type in one world, type-erased so the bookkeeping is compiled once.
class ViewChannel {
 public:
  using Handler = std::function<void(const void* event)>;

  uint64_t Add(Handler handler);
  void Remove(uint64_t id);
  // Calls every live handler; true when there was at least one.
  bool Raise(const void* event);
  size_t Count() const;

 private:
  struct Entry {
    uint64_t id;  // 0 once removed during a raise
    Handler fn;
  };
  void Settle();

  std::vector<Entry> entries_;
  std::vector<Entry> added_;  // subscribed during a raise, joined when it ends
  uint64_t lastId_ = 0;
  int raising_ = 0;
  bool removed_ = false;
};

// A view's standing order for one event. Dropping it (destruction, Reset, assigning another)
// ends it; it never outlives its world's channel in a harmful way: once the world is gone it
// holds nothing.
class ViewSubscription {
 public:
  ViewSubscription() = default;
  ViewSubscription(std::weak_ptr<ViewChannel> channel, uint64_t id) : channel_(std::move(channel)), id_(id) {}
  ViewSubscription(ViewSubscription&& other) noexcept { *this = std::move(other); }
  ViewSubscription& operator=(ViewSubscription&& other) noexcept;
  ViewSubscription(const ViewSubscription&) = delete;
  ViewSubscription& operator=(const ViewSubscription&) = delete;
  ~ViewSubscription() { Reset(); }

  void Reset();
  // Still subscribed to a world that exists.
  bool Active() const { return id_ != 0 && !channel_.expired(); }

 private:
  std::weak_ptr<ViewChannel> channel_;
  uint64_t id_ = 0;
};

template <typename Event>
class ViewEvent {
 public:
  using Handler = std::function<void(const Event&)>;

  // Tells the world's views; true when at least one was listening (a caller that retries
  // until its view exists reads this).
  static bool Raise(engine::World& world, const Event& event) {
    auto* slot = world.FindService<Slot>();
    return slot && slot->channel->Raise(&event);
  }

  [[nodiscard]] static ViewSubscription Subscribe(engine::World& world, Handler handler) {
    auto& channel = world.Service<Slot>().channel;
    const uint64_t id = channel->Add([h = std::move(handler)](const void* e) { h(*static_cast<const Event*>(e)); });
    return ViewSubscription(channel, id);
  }

  static bool HasSubscribers(engine::World& world) {
    auto* slot = world.FindService<Slot>();
    return slot && slot->channel->Count() > 0;
  }

 private:
  struct Slot {
    std::shared_ptr<ViewChannel> channel = std::make_shared<ViewChannel>();
  };
};

}  // namespace tdw
