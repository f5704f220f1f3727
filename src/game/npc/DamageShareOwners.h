#pragma once
// Damage per attacker as computer ships and sea monsters keep it. Keys are object handles:
// an attacker whose ship object was destroyed stays a distinct, findable key (it only reads
// as gone), and the tables are walked in the order of first hits. Resolve moves a vanished
// attacker's damage to the same account's live player object (a reconnect makes a new one).
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"

namespace tdw {

// A small map that keeps its keys in insertion order; tables hold a handful of attackers.
template <typename V>
class AttackerTable {
 public:
  using Key = engine::Handle<engine::GameObject>;
  using Entry = std::pair<Key, V>;

  V* Find(const Key& k) {
    for (auto& e : entries_)
      if (e.first == k) return &e.second;
    return nullptr;
  }
  const V* Find(const Key& k) const { return const_cast<AttackerTable*>(this)->Find(k); }
  bool Contains(const Key& k) const { return Find(k) != nullptr; }
  // The entry of k, created with `init` at the end when missing.
  V& At(const Key& k, V init = V{}) {
    if (V* v = Find(k)) return *v;
    entries_.emplace_back(k, std::move(init));
    return entries_.back().second;
  }
  void Set(const Key& k, V v) { At(k) = std::move(v); }
  bool Erase(const Key& k) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->first == k) {
        entries_.erase(it);
        return true;
      }
    return false;
  }
  void Clear() { entries_.clear(); }
  bool Empty() const { return entries_.empty(); }
  size_t Size() const { return entries_.size(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
};

using DamageTable = AttackerTable<int32_t>;
using DamageAccounts = AttackerTable<int32_t>;

struct DamageShareOwners {
  // Stores the attacker's account id (its wallet's, above 0) unless it is already known.
  static void Record(DamageAccounts& accounts, engine::GameObject* attacker);
  // Moves each vanished attacker's damage to the live player object of its account; entries
  // without an account or without an online player stay (payouts skip them).
  static void Resolve(DamageTable& table, DamageAccounts& accounts);
  // The player object of the first connection whose player carries a wallet of that account.
  static engine::GameObject* FindOnlinePlayer(int accountId);
  // The account id an attacker's wallet carries (0 without one).
  static int AccountOf(const engine::GameObject* attacker);
};

}  // namespace tdw
