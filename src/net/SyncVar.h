#pragma once
// A synchronised field: the server writes it, clients receive the change and run the
// hook (old value, new value). Declared in one line of a NetworkBehaviour:
//   SyncVar<int32_t> mapNumber{this, 0, &MapLocationOnline::OnMapSynced};
#include <concepts>
#include <functional>
#include <type_traits>

#include "net/NetworkBehaviour.h"

namespace tdw::net {

template <class T>
class SyncVar final : public SyncObject {
 public:
  using Hook = std::function<void(const T&, const T&)>;
  explicit SyncVar(NetworkBehaviour* owner, T initial = T{}) : SyncObject(owner), value_(std::move(initial)) {}
  // hook: a member function of the component taking (old, new), or any callable.
  template <class B, class H>
  SyncVar(B* owner, T initial, H hook) : SyncObject(owner), value_(std::move(initial)) {
    if constexpr (std::is_member_function_pointer_v<H>) {
      hook_ = [owner, hook](const T& o, const T& n) { (owner->*hook)(o, n); };
    } else {
      hook_ = std::move(hook);
    }
  }

  const T& Value() const { return value_; }
  operator const T&() const { return value_; }  // NOLINT: reads like the field itself
  const T* operator->() const { return &value_; }
  SyncVar& operator=(const T& v) {
    Set(v);
    return *this;
  }
  template <class U, class = std::enable_if_t<std::is_constructible_v<T, U&&> && !std::is_same_v<std::decay_t<U>, T>>>
  SyncVar& operator=(U&& v) {
    Set(T(std::forward<U>(v)));
    return *this;
  }
  // The server's write: marks the field for sending when it changed. On a host the
  // hook runs at once, as it would on a client.
  void Set(T v) {
    if (Equal(value_, v)) return;
    T old = std::move(value_);
    value_ = std::move(v);
    MarkDirty();
    if (watch_) watch_(old, value_);
    if (hook_ && HostRunsHooks()) hook_(old, value_);
  }
  void SetHook(Hook h) { hook_ = std::move(h); }
  // Runs on every write through Set that changes the value, on whichever side writes it
  // (the server's own bookkeeping of a field; a client's received values do not call it).
  void Watch(Hook w) { watch_ = std::move(w); }

  void WriteFull(NetworkWriter& w) const override { Write(w, value_); }
  void WriteDelta(NetworkWriter& w) const override { Write(w, value_); }
  bool ReadFull(NetworkReader& r) override { return Apply(r); }
  bool ReadDelta(NetworkReader& r) override { return Apply(r); }
  bool DeltaIsWholeValue() const override { return true; }

 private:
  static bool Equal(const T& a, const T& b) {
    if constexpr (std::equality_comparable<T>) return a == b;
    else return false;
  }
  bool Apply(NetworkReader& r) {
    T v{};
    if (!Read(r, v)) return false;
    if (Equal(value_, v)) return true;
    T old = std::move(value_);
    value_ = std::move(v);
    if (hook_) hook_(old, value_);
    return true;
  }
  T value_;
  Hook hook_;
  Hook watch_;
};

}  // namespace tdw::net
