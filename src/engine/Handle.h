#pragma once
// A handle to an engine object that knows when the object is gone. Handles compare and
// hash by the object's instance id, so a destroyed object stays a distinct key in maps.
#include <cstdint>
#include <functional>
#include <memory>

namespace tdw::engine {

// Shared by an object and its handles; reset when the object is destroyed.
using LifeToken = std::shared_ptr<const uint64_t>;

template <typename T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}  // NOLINT
  Handle(T* obj) {           // NOLINT: implicit, handles are made from live objects everywhere
    if (obj) { ptr_ = obj; life_ = obj->Life(); id_ = obj->InstanceId(); }
  }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& o) : ptr_(o.ptr_), life_(o.life_), id_(o.id_) {}  // NOLINT

  T* Get() const { return life_.expired() ? nullptr : ptr_; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool Alive() const { return Get() != nullptr; }
  // True when the handle once pointed at an object (alive or not).
  bool Assigned() const { return id_ != 0; }
  uint64_t Id() const { return id_; }
  void Reset() { *this = Handle(); }

  friend bool operator==(const Handle& a, const Handle& b) { return a.id_ == b.id_; }
  friend bool operator<(const Handle& a, const Handle& b) { return a.id_ < b.id_; }

 private:
  template <typename U> friend class Handle;
  T* ptr_ = nullptr;
  std::weak_ptr<const uint64_t> life_;
  uint64_t id_ = 0;
};

}  // namespace tdw::engine

template <typename T>
struct std::hash<tdw::engine::Handle<T>> {
  size_t operator()(const tdw::engine::Handle<T>& h) const noexcept { return std::hash<uint64_t>{}(h.Id()); }
};
