/*
 * Keeps each event's handlers in a list that stays in place while it is being walked. Changes made
 * during a raise are marked or set aside, and Settle applies them once the outermost raise ends.
 * ViewSubscription holds the channel weakly and removes its handler by id.
 */
#include "game/common/ViewEvent.h"

#include <algorithm>

namespace tdw {

uint64_t ViewChannel::Add(Handler handler) {
  // Ids start at 1, which leaves 0 free to mean removed or no subscription.
  const uint64_t id = ++lastId_;
  // A handler list that is being walked must not move under the handler that runs.
  (raising_ > 0 ? added_ : entries_).push_back({id, std::move(handler)});
  return id;
}

void ViewChannel::Remove(uint64_t id) {
  if (id == 0) return;
  auto match = [id](const Entry& e) { return e.id == id; };
  if (auto it = std::find_if(added_.begin(), added_.end(), match); it != added_.end()) {
    if (raising_ > 0) {
      it->id = 0;
      removed_ = true;
    } else {
      added_.erase(it);
    }
    return;
  }
  auto it = std::find_if(entries_.begin(), entries_.end(), match);
  if (it == entries_.end()) return;
  if (raising_ > 0) {
    // The handler may be the one running: it stays alive until the raise is over.
    it->id = 0;
    removed_ = true;
  } else {
    entries_.erase(it);
  }
}

bool ViewChannel::Raise(const void* event) {
  // Counts nested raises and also steps back when a handler throws; only the outermost settles. If
  // handler 1 of 1, 2, 3 drops 3 and adds 4, this raise calls 1 and 2, and the list becomes 1, 2,
  // 4.
  struct Depth {
    ViewChannel& c;
    explicit Depth(ViewChannel& channel) : c(channel) { ++c.raising_; }
    ~Depth() {
      if (--c.raising_ == 0) c.Settle();
    }
  } depth(*this);
  bool heard = false;
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    if (entries_[i].id == 0) continue;
    heard = true;
    entries_[i].fn(event);
  }
  return heard;
}

size_t ViewChannel::Count() const {
  auto live = [](const Entry& e) { return e.id != 0; };
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), live) +
                             std::count_if(added_.begin(), added_.end(), live));
}

void ViewChannel::Settle() {
  if (removed_) {
    std::erase_if(entries_, [](const Entry& e) { return e.id == 0; });
    std::erase_if(added_, [](const Entry& e) { return e.id == 0; });
    removed_ = false;
  }
  if (!added_.empty()) {
    for (auto& e : added_) entries_.push_back(std::move(e));
    added_.clear();
  }
}

ViewSubscription& ViewSubscription::operator=(ViewSubscription&& other) noexcept {
  if (this != &other) {
    // Ends the subscription held so far; without the self check, assigning to itself would drop
    // it.
    Reset();
    channel_ = std::move(other.channel_);
    id_ = std::exchange(other.id_, 0);
    other.channel_.reset();
  }
  return *this;
}

void ViewSubscription::Reset() {
  // The lock fails once the channel is gone, and Remove ignores id 0, so repeated calls do no
  // harm.
  if (auto channel = channel_.lock()) channel->Remove(id_);
  channel_.reset();
  id_ = 0;
}

}  // namespace tdw
