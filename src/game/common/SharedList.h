#pragma once
// A list that many owners read and hardly any changes: a copy shares the one vector instead of
// copying its entries (a table's rows handed to every player object cost a pointer each, not a
// copy of the rows). Reads see a const vector; a change goes through Edit(), which first gives
// this owner a vector of its own when another one shares it, so no other owner sees the change.
//
// Main thread only, like the tables and components that hold one.
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace tdw {

template <typename T>
class SharedList {
 public:
  using value_type = T;
  using const_iterator = typename std::vector<T>::const_iterator;
  using iterator = const_iterator;

  SharedList() = default;
  SharedList(std::vector<T> items)  // NOLINT(google-explicit-constructor): a list is given as a vector
      : items_(items.empty() ? nullptr : std::make_shared<std::vector<T>>(std::move(items))) {}
  SharedList(std::initializer_list<T> items) : SharedList(std::vector<T>(items)) {}

  const std::vector<T>& Get() const { return items_ ? *items_ : Empty(); }
  operator const std::vector<T>&() const { return Get(); }  // NOLINT(google-explicit-constructor)

  const_iterator begin() const { return Get().begin(); }
  const_iterator end() const { return Get().end(); }
  const T* data() const { return Get().data(); }
  size_t size() const { return items_ ? items_->size() : 0; }
  bool empty() const { return size() == 0; }
  const T& operator[](size_t i) const { return (*items_)[i]; }
  const T& front() const { return items_->front(); }
  const T& back() const { return items_->back(); }

  // The list to change, this owner's alone.
  std::vector<T>& Edit() {
    if (!items_) items_ = std::make_shared<std::vector<T>>();
    else if (items_.use_count() > 1) items_ = std::make_shared<std::vector<T>>(*items_);
    return *items_;
  }

  // Both read the same vector (neither copied it).
  bool SharesWith(const SharedList& other) const { return items_ && items_ == other.items_; }

  friend bool operator==(const SharedList& a, const SharedList& b) { return a.Get() == b.Get(); }

 private:
  static const std::vector<T>& Empty() {
    static const std::vector<T> none;
    return none;
  }
  std::shared_ptr<std::vector<T>> items_;
};

}  // namespace tdw
