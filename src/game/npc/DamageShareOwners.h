#pragma once
// Damage per attacker as computer ships and sea monsters keep it. Keys are object handles:
// an attacker whose ship object was destroyed stays a distinct, findable key (it only reads
// as gone), and the tables are walked in the order of first hits. Resolve moves a vanished
// attacker's damage to the same account's live player object (a reconnect makes a new one).
#include <algorithm>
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
  // Adds damage to a key's sum, stopping at the largest 32-bit value.
  static void AddDamage(DamageTable& table, const DamageTable::Key& key, int32_t amount);
  // A hit's credit: the damage added to the attacker's sum and its account recorded.
  static void Credit(DamageTable& table, DamageAccounts& accounts, engine::GameObject* attacker, int32_t amount);
  // Stores the attacker's account id (its wallet's, above 0) unless it is already known.
  static void Record(DamageAccounts& accounts, engine::GameObject* attacker);
  // Moves each vanished attacker's damage to the live player object of its account; entries
  // without an account or without an online player stay (payouts skip them).
  static void Resolve(DamageTable& table, DamageAccounts& accounts);
  // The player object of the first connection whose player carries a wallet of that account.
  static engine::GameObject* FindOnlinePlayer(int accountId);
  // The account id an attacker's wallet carries (0 without one).
  static int AccountOf(const engine::GameObject* attacker);

  // The attackers whose objects still live, in the order of first hits.
  static std::vector<engine::GameObject*> LivingAttackers(const DamageTable& table);
  // The damage of the living attackers.
  static int64_t LivingTotal(const DamageTable& table);
  // The living attacker with the most damage (the first of equals), or null.
  static engine::GameObject* TopAttacker(const DamageTable& table);
  // Calls pay(player, share) for every living attacker with damage, share = damage /
  // `whole` clamped to [0, 1]. It walks a copy, so a payout cannot change the table under it.
  template <typename Pay>
  static void ForEachShare(const DamageTable& table, float whole, Pay&& pay) {
    const auto entries = std::vector<DamageTable::Entry>(table.begin(), table.end());
    for (const auto& [k, d] : entries) {
      engine::GameObject* g = k.Get();
      if (!g || g->Destroyed() || d < 1) continue;
      const float share = std::clamp(static_cast<float>(d) / whole, 0.0f, 1.0f);
      if (!(share > 0)) continue;
      pay(*g, share);
    }
  }
};

}  // namespace tdw
