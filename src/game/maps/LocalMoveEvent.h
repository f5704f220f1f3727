#pragma once
// The owner's local move requests (the target point), raised by the client's input before a
// move command goes. The prediction listens; it never needs the input itself, which is a
// client view.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/Math.h"

namespace tdw {

// Listeners of the owner's local move requests (the target point).
class LocalMoveEvent {
 public:
  using Listener = std::function<void(engine::Vec3)>;
  // Returns an id for Unsubscribe.
  uint64_t Subscribe(Listener fn) {
    listeners_.push_back({++lastId_, std::move(fn)});
    return lastId_;
  }
  void Unsubscribe(uint64_t id) {
    for (size_t i = 0; i < listeners_.size(); ++i)
      if (listeners_[i].first == id) { listeners_.erase(listeners_.begin() + static_cast<std::ptrdiff_t>(i)); return; }
  }
  void Raise(engine::Vec3 p) const {
    for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i].second(p);
  }
  size_t Count() const { return listeners_.size(); }

 private:
  std::vector<std::pair<uint64_t, Listener>> listeners_;
  uint64_t lastId_ = 0;
};

// What the prediction finds on its ship: the input that raises the requests.
class LocalMoveSource {
 public:
  virtual LocalMoveEvent& LocalMoveRequests() = 0;

 protected:
  ~LocalMoveSource() = default;
};

}  // namespace tdw
