/*
 * Holds a map and a log of the changes made to it, and sends either the whole map or just the log.
 * Set, Remove and Clear alter the map first, then share one private step that logs the change,
 * marks the object dirty and may run the callback. Each write method has a read method that takes
 * the same fields in the same order, so a pair must change together. ClearChanges belongs after
 * the delta is written, or the same changes would go out again.
 */
#pragma once
// A synchronised dictionary (ordered by key): the server changes it, clients replay each
// change and get a callback (operation, key, old value, new value).
//   SyncDictionary<std::string, int64_t> counters{this, &Quests::OnCounterChanged};
#include <functional>
#include <map>

#include "net/NetworkBehaviour.h"

namespace tdw::net {

// Travels as one byte in a delta, so reordering the values changes the wire format; ReadDelta
// refuses a byte above Clear (3).
enum class SyncDictionaryOp : uint8_t { Add, Set, Remove, Clear };

template <class K, class V>
class SyncDictionary final : public SyncObject {
 public:
  using Callback = std::function<void(SyncDictionaryOp, const K& key, const V& oldValue, const V& newValue)>;
  explicit SyncDictionary(NetworkBehaviour* owner) : SyncObject(owner) {}
  template <class B, class H>
  SyncDictionary(B* owner, H cb) : SyncObject(owner) {
    if constexpr (std::is_member_function_pointer_v<H>)
      callback_ = [owner, cb](SyncDictionaryOp op, const K& k, const V& o, const V& n) { (owner->*cb)(op, k, o, n); };
    else
      callback_ = std::move(cb);
  }

  size_t size() const { return map_.size(); }
  bool empty() const { return map_.empty(); }
  bool Contains(const K& k) const { return map_.count(k) > 0; }
  // The pointer aims into the map: it holds until that key is removed, or the map is cleared or
  // replaced by ReadFull.
  const V* Find(const K& k) const {
    auto it = map_.find(k);
    return it == map_.end() ? nullptr : &it->second;
  }
  auto begin() const { return map_.begin(); }
  auto end() const { return map_.end(); }
  const std::map<K, V>& items() const { return map_; }
  void SetCallback(Callback cb) { callback_ = std::move(cb); }

  // Adds or replaces.
  void Set(const K& k, V v) {
    auto it = map_.find(k);
    if (it == map_.end()) {
      auto& slot = map_[k];
      slot = std::move(v);
      Changed(SyncDictionaryOp::Add, k, V{}, slot);
    } else {
      // The values are not compared, so setting an equal one is still logged and reported.
      V old = std::move(it->second);
      it->second = std::move(v);
      Changed(SyncDictionaryOp::Set, k, old, it->second);
    }
  }
  bool Remove(const K& k) {
    auto it = map_.find(k);
    if (it == map_.end()) return false;
    V old = std::move(it->second);
    map_.erase(it);
    Changed(SyncDictionaryOp::Remove, k, old, V{});
    return true;
  }
  void Clear() {
    map_.clear();
    Changed(SyncDictionaryOp::Clear, K{}, V{}, V{});
  }

  void WriteFull(NetworkWriter& w) const override {
    w.WriteVarUInt(map_.size());
    for (const auto& [k, v] : map_) {
      Write(w, k);
      Write(w, v);
    }
  }
  void WriteDelta(NetworkWriter& w) const override {
    w.WriteVarUInt(changes_.size());
    for (const auto& c : changes_) {
      w.WriteByte(static_cast<uint8_t>(c.op));
      if (c.op != SyncDictionaryOp::Clear) Write(w, c.key);
      if (c.op == SyncDictionaryOp::Add || c.op == SyncDictionaryOp::Set) Write(w, c.value);
    }
  }
  bool ReadFull(NetworkReader& r) override {
    uint64_t n = r.ReadVarUInt();
    // Bounds the count before the loop: with 10 bytes left, a count of 11 fails at once.
    if (!r.ok() || n > r.remaining()) return false;
    // Filled aside, so a failed read leaves the current entries alone; success replaces them
    // without running the callback.
    std::map<K, V> m;
    for (uint64_t i = 0; i < n; ++i) {
      K k{};
      V v{};
      Read(r, k);
      Read(r, v);
      if (!r.ok()) return false;
      m[std::move(k)] = std::move(v);
    }
    map_ = std::move(m);
    return true;
  }
  // Changes apply one by one, so a false return part way leaves the earlier ones applied and
  // reported.
  bool ReadDelta(NetworkReader& r) override {
    uint64_t n = r.ReadVarUInt();
    if (!r.ok() || n > r.remaining()) return false;
    for (uint64_t i = 0; i < n; ++i) {
      auto op = static_cast<SyncDictionaryOp>(r.ReadByte());
      K k{};
      V v{};
      if (op != SyncDictionaryOp::Clear) Read(r, k);
      if (op == SyncDictionaryOp::Add || op == SyncDictionaryOp::Set) Read(r, v);
      if (!r.ok()) return false;
      switch (op) {
        case SyncDictionaryOp::Add:
        case SyncDictionaryOp::Set: {
          auto it = map_.find(k);
          V old{};
          // What is reported follows this map, not the byte received: an Add for a key already
          // here is reported as Set.
          SyncDictionaryOp seen = SyncDictionaryOp::Add;
          if (it != map_.end()) {
            old = std::move(it->second);
            seen = SyncDictionaryOp::Set;
          }
          V& slot = map_[k];
          slot = std::move(v);
          Notify(seen, k, old, slot);
          break;
        }
        case SyncDictionaryOp::Remove: {
          auto it = map_.find(k);
          if (it == map_.end()) return false;
          V old = std::move(it->second);
          map_.erase(it);
          Notify(op, k, old, V{});
          break;
        }
        case SyncDictionaryOp::Clear:
          map_.clear();
          Notify(op, K{}, V{}, V{});
          break;
        default:
          return false;
      }
    }
    return true;
  }
  // The room the change log holds between sends (memory per object).
  size_t changeRoom() const { return changes_.capacity(); }
  // Sent: a burst of changes (a login's) gives its room back, a change or two at a time keeps it.
  void ClearChanges() override {
    // Clearing alone would keep the capacity; swapping with an empty vector gives it up. Five
    // logged changes need room for five, so theirs is released.
    if (changes_.capacity() > 4) std::vector<Change>().swap(changes_);
    else changes_.clear();
  }

 private:
  struct Change {
    SyncDictionaryOp op;
    K key;
    V value;
  };
  void Changed(SyncDictionaryOp op, const K& k, const V& oldValue, const V& newValue) {
    if (Recording()) {
      // A clear makes the earlier entries pointless: Set a, Set b, Clear, Set c leaves two in the
      // log, Clear and Add c.
      if (op == SyncDictionaryOp::Clear) changes_.clear();
      changes_.push_back({op, k, newValue});
      MarkDirty();
    }
    if (HostRunsHooks()) Notify(op, k, oldValue, newValue);
  }
  void Notify(SyncDictionaryOp op, const K& k, const V& oldValue, const V& newValue) {
    if (callback_) callback_(op, k, oldValue, newValue);
  }
  std::map<K, V> map_;
  std::vector<Change> changes_;
  Callback callback_;
};

}  // namespace tdw::net
