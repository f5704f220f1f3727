#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tdw::net {

// Ids to pointers in one open-addressed array (linear probing, power-of-two size, id 0 never
// stored): a lookup is a hash and, at the load it keeps (at most half full), mostly one
// cache line, where a node-based hash map costs a bucket read and a node read. For lookups
// by id asked many times a frame (a transport's peers by connection, every send and every
// figure the network thread publishes).
template <class T>
class FlatIdIndex {
 public:
  size_t size() const { return count_; }
  T* find(uint32_t id) const {
    if (slots_.empty() || id == 0) return nullptr;
    for (size_t i = Home(id);; i = (i + 1) & Mask()) {
      const Slot& s = slots_[i];
      if (s.id == id) return s.value;
      if (s.id == 0) return nullptr;
    }
  }
  // Stores value under id (replacing what id held). id 0 is refused.
  void insert(uint32_t id, T* value) {
    if (id == 0) return;
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    for (size_t i = Home(id);; i = (i + 1) & Mask()) {
      Slot& s = slots_[i];
      if (s.id == id) {
        s.value = value;
        return;
      }
      if (s.id == 0) {
        s = Slot{id, value};
        ++count_;
        return;
      }
    }
  }
  bool erase(uint32_t id) {
    if (slots_.empty() || id == 0) return false;
    size_t i = Home(id);
    while (slots_[i].id != id) {
      if (slots_[i].id == 0) return false;
      i = (i + 1) & Mask();
    }
    // Backward shift: the entries after the hole that may move into it do, so that no
    // probe chain is cut and no tombstones build up.
    for (size_t j = (i + 1) & Mask();; j = (j + 1) & Mask()) {
      const Slot& s = slots_[j];
      if (s.id == 0) break;
      const size_t home = Home(s.id);
      // s stays when its home lies cyclically in (i, j].
      const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
      if (stays) continue;
      slots_[i] = s;
      i = j;
    }
    slots_[i] = Slot{};
    --count_;
    return true;
  }
  void clear() {
    slots_.clear();
    count_ = 0;
  }

 private:
  struct Slot {
    uint32_t id = 0;
    T* value = nullptr;
  };
  size_t Mask() const { return slots_.size() - 1; }
  // Ids are handed out in sequence: a multiplicative hash spreads neighbours apart.
  size_t Home(uint32_t id) const { return (static_cast<uint32_t>(id * 2654435769u) >> Shift()) & Mask(); }
  unsigned Shift() const { return 32u - static_cast<unsigned>(std::countr_zero(slots_.size())); }
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    count_ = 0;
    for (const Slot& s : old)
      if (s.id) insert(s.id, s.value);
  }
  std::vector<Slot> slots_;
  size_t count_ = 0;
};

}  // namespace tdw::net
