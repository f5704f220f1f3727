#pragma once
// A small map from ids to values kept as one sorted array: the same ascending iteration as
// std::map, without a node allocation per entry or pointer chasing when walked. For the
// per-object tables the server walks every frame (an object's observers), which hold tens
// to a few hundred entries and are walked far more often than changed.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace tdw::net {

template <class K, class V>
class FlatIdMap {
 public:
  using value_type = std::pair<K, V>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  void clear() { items_.clear(); }

  const_iterator find(K key) const {
    auto it = LowerBound(key);
    return it != items_.end() && it->first == key ? it : items_.end();
  }
  size_t count(K key) const { return find(key) != items_.end() ? 1 : 0; }
  bool contains(K key) const { return count(key) != 0; }
  // The value of key, inserted as V{} when missing.
  V& operator[](K key) {
    auto it = LowerBound(key);
    if (it == items_.end() || it->first != key) it = items_.insert(it, value_type{key, V{}});
    return it->second;
  }
  size_t erase(K key) {
    auto it = LowerBound(key);
    if (it == items_.end() || it->first != key) return 0;
    items_.erase(it);
    return 1;
  }

 private:
  iterator LowerBound(K key) {
    return std::lower_bound(items_.begin(), items_.end(), key, [](const value_type& e, K k) { return e.first < k; });
  }
  const_iterator LowerBound(K key) const {
    return std::lower_bound(items_.begin(), items_.end(), key, [](const value_type& e, K k) { return e.first < k; });
  }
  std::vector<value_type> items_;
};

}  // namespace tdw::net
