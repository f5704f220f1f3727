#pragma once
// A list of listeners invoked in the order they were added (button clicks, value changes).
#include <functional>
#include <vector>

namespace tdw::ui {

template <typename... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;
  void AddListener(Listener l) { listeners_.push_back(std::move(l)); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }
  void Invoke(Args... args) {
    // Listeners may add or clear listeners while running.
    auto copy = listeners_;
    for (auto& l : copy)
      if (l) l(args...);
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace tdw::ui
