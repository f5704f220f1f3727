#pragma once
// A synchronised dictionary from item id to count that enumerates in insertion order, the
// same on the server and on every client that receives it: a new id goes to the end, a
// changed count keeps its place, a removed id leaves the order of the rest alone. The
// inventories walk their stacks in this order (the earliest equipped entries go back to the
// depot first when a limit falls), and combat fires the equipped cannons in it.
//
// The server changes it; each change reaches the clients and runs the change hook there
// (operation, id, old count, new count), and on a host at once.
//
// Lookups scan the entries: a stack holds the kinds of one table (tens of ids; the account
// store keeps 200) and is read far more often than it changes, so a flat vector beats a node
// map for both. A client refuses a state or a change that would take it past MaxEntries ids,
// so no stream of updates makes those scans long.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "net/NetworkBehaviour.h"

namespace tdw {

class SyncItemCounts final : public net::SyncObject {
 public:
  using Op = net::SyncDictionaryOp;
  using Hook = std::function<void(Op, const std::string& id, int32_t oldCount, int32_t newCount)>;
  struct Entry {
    std::string id;
    int32_t count = 0;
  };

  static constexpr size_t MaxEntries = 1024;

  explicit SyncItemCounts(net::NetworkBehaviour* owner) : SyncObject(owner) {}
  // hook: a member function of the component taking (op, id, old, new).
  template <class B>
  SyncItemCounts(B* owner, void (B::*hook)(Op, const std::string&, int32_t, int32_t)) : SyncObject(owner) {
    hook_ = [owner, hook](Op op, const std::string& id, int32_t o, int32_t n) { (owner->*hook)(op, id, o, n); };
  }

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  const std::vector<Entry>& entries() const { return entries_; }
  bool Contains(std::string_view id) const { return Find(id) != nullptr; }
  // The count of an id, or null when the id is not there.
  const int32_t* Find(std::string_view id) const;
  // The count of an id; 0 when the id is not there.
  int32_t CountOf(std::string_view id) const {
    const int32_t* c = Find(id);
    return c ? *c : 0;
  }
  // The sum of all counts, in 64 bits; kept up to date by every change (combat reads it on
  // every salvo).
  int64_t Total() const { return total_; }
  // The ids in order (a snapshot, for walks that change the dictionary).
  std::vector<std::string> Ids() const;

  // Adds the id at the end, or changes its count in place.
  void Set(std::string_view id, int32_t count);
  bool Remove(std::string_view id);
  void Clear();
  void SetHook(Hook hook) { hook_ = std::move(hook); }

  void WriteFull(net::NetworkWriter& w) const override;
  void WriteDelta(net::NetworkWriter& w) const override;
  bool ReadFull(net::NetworkReader& r) override;
  bool ReadDelta(net::NetworkReader& r) override;
  void ClearChanges() override { changes_.clear(); }

 private:
  struct Change {
    Op op;
    std::string id;
    int32_t count;
  };
  Entry* FindEntry(std::string_view id);
  void Changed(Op op, const std::string& id, int32_t oldCount, int32_t newCount);
  void Notify(Op op, const std::string& id, int32_t oldCount, int32_t newCount) {
    if (hook_) hook_(op, id, oldCount, newCount);
  }
  // The client's replay of one operation; false on data that cannot apply.
  bool Apply(Op op, std::string id, int32_t count);

  std::vector<Entry> entries_;
  int64_t total_ = 0;
  std::vector<Change> changes_;
  Hook hook_;
};

}  // namespace tdw
