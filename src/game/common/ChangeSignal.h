#pragma once
// A list of change handlers that a component raises and that views join and leave by id
// (a panel registers while it is shown and leaves when it is hidden):
//   uint64_t id = ammo->OnSelectedAmmoIdChanged.Subscribe([this](auto&, auto&) { Refresh(); });
//   ammo->OnSelectedAmmoIdChanged.Unsubscribe(id);
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace tdw {

template <class... Args>
class ChangeSignal {
 public:
  using Handler = std::function<void(Args...)>;
  uint64_t Subscribe(Handler handler) {
    handlers_.emplace_back(++lastId_, std::move(handler));
    return lastId_;
  }
  void Unsubscribe(uint64_t id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
  }
  size_t Count() const { return handlers_.size(); }
  // A copy is walked, so a handler may leave or join while it runs.
  void Raise(Args... args) const {
    const auto copy = handlers_;
    for (const auto& [id, fn] : copy)
      if (fn) fn(args...);
  }

 private:
  std::vector<std::pair<uint64_t, Handler>> handlers_;
  uint64_t lastId_ = 0;
};

}  // namespace tdw
