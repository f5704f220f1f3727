#pragma once
// A synchronised list: the server changes it, clients replay each change and get a
// callback (operation, index, old item, new item). After the initial state only the
// changes travel.
//   SyncList<AuctionSlot> slots{this, &AuctionManager::OnSlotsChanged};
#include <cstdint>
#include <functional>
#include <vector>

#include "net/NetworkBehaviour.h"

namespace tdw::net {

enum class SyncListOp : uint8_t { Add, Insert, Set, RemoveAt, Clear };

template <class T>
class SyncList final : public SyncObject {
 public:
  using Callback = std::function<void(SyncListOp, size_t index, const T& oldItem, const T& newItem)>;
  explicit SyncList(NetworkBehaviour* owner) : SyncObject(owner) {}
  template <class B, class H>
  SyncList(B* owner, H cb) : SyncObject(owner) {
    if constexpr (std::is_member_function_pointer_v<H>)
      callback_ = [owner, cb](SyncListOp op, size_t i, const T& o, const T& n) { (owner->*cb)(op, i, o, n); };
    else
      callback_ = std::move(cb);
  }

  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const T& operator[](size_t i) const { return items_[i]; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  const std::vector<T>& items() const { return items_; }
  // Counts every change of the items, on the server and as a client replays them: an index
  // kept beside the list is current while the revision it was built at still holds.
  uint64_t revision() const { return revision_; }
  void SetCallback(Callback cb) { callback_ = std::move(cb); }

  void Add(T item) { Insert(items_.size(), std::move(item), SyncListOp::Add); }
  void Insert(size_t index, T item) { Insert(index, std::move(item), SyncListOp::Insert); }
  void Set(size_t index, T item) {
    if (index >= items_.size()) return;
    T old = items_[index];
    items_[index] = std::move(item);
    Changed(SyncListOp::Set, index, old, items_[index]);
  }
  void RemoveAt(size_t index) {
    if (index >= items_.size()) return;
    T old = std::move(items_[index]);
    items_.erase(items_.begin() + static_cast<long>(index));
    Changed(SyncListOp::RemoveAt, index, old, T{});
  }
  void Clear() {
    items_.clear();
    Changed(SyncListOp::Clear, 0, T{}, T{});
  }

  void WriteFull(NetworkWriter& w) const override { Write(w, items_); }
  void WriteDelta(NetworkWriter& w) const override {
    w.WriteVarUInt(changes_.size());
    for (const auto& c : changes_) {
      w.WriteByte(static_cast<uint8_t>(c.op));
      if (c.op != SyncListOp::Clear && c.op != SyncListOp::Add) w.WriteVarUInt(c.index);
      if (c.op == SyncListOp::Add || c.op == SyncListOp::Insert || c.op == SyncListOp::Set) Write(w, c.item);
    }
  }
  bool ReadFull(NetworkReader& r) override {
    std::vector<T> v;
    if (!Read(r, v)) return false;
    items_ = std::move(v);
    ++revision_;
    return true;
  }
  bool ReadDelta(NetworkReader& r) override {
    uint64_t n = r.ReadVarUInt();
    if (!r.ok() || n > r.remaining()) return false;
    for (uint64_t i = 0; i < n; ++i) {
      auto op = static_cast<SyncListOp>(r.ReadByte());
      uint64_t index = 0;
      if (op != SyncListOp::Clear && op != SyncListOp::Add) index = r.ReadVarUInt();
      T item{};
      if (op == SyncListOp::Add || op == SyncListOp::Insert || op == SyncListOp::Set) Read(r, item);
      if (!r.ok()) return false;
      ++revision_;
      switch (op) {
        case SyncListOp::Add:
          items_.push_back(std::move(item));
          Notify(op, items_.size() - 1, T{}, items_.back());
          break;
        case SyncListOp::Insert:
          if (index > items_.size()) return false;
          items_.insert(items_.begin() + static_cast<long>(index), std::move(item));
          Notify(op, index, T{}, items_[index]);
          break;
        case SyncListOp::Set: {
          if (index >= items_.size()) return false;
          T old = std::move(items_[index]);
          items_[index] = std::move(item);
          Notify(op, index, old, items_[index]);
          break;
        }
        case SyncListOp::RemoveAt: {
          if (index >= items_.size()) return false;
          T old = std::move(items_[index]);
          items_.erase(items_.begin() + static_cast<long>(index));
          Notify(op, index, old, T{});
          break;
        }
        case SyncListOp::Clear:
          items_.clear();
          Notify(op, 0, T{}, T{});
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
    if (changes_.capacity() > 4) std::vector<Change>().swap(changes_);
    else changes_.clear();
  }

 private:
  struct Change {
    SyncListOp op;
    size_t index;
    T item;
  };
  void Insert(size_t index, T item, SyncListOp op) {
    if (index > items_.size()) return;
    items_.insert(items_.begin() + static_cast<long>(index), std::move(item));
    Changed(op, index, T{}, items_[index]);
  }
  void Changed(SyncListOp op, size_t index, const T& oldItem, const T& newItem) {
    ++revision_;
    if (Recording()) {
      if (op == SyncListOp::Clear) changes_.clear();  // nothing before a clear matters
      changes_.push_back({op, index, newItem});
      MarkDirty();
    }
    if (HostRunsHooks()) Notify(op, index, oldItem, newItem);
  }
  void Notify(SyncListOp op, size_t index, const T& oldItem, const T& newItem) {
    if (callback_) callback_(op, index, oldItem, newItem);
  }
  std::vector<T> items_;
  uint64_t revision_ = 0;
  std::vector<Change> changes_;
  Callback callback_;
};

}  // namespace tdw::net
