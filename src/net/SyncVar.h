#pragma once
// A synchronised field: the server writes it, clients receive the change and run the
// hook (old value, new value). Declared in one line of a NetworkBehaviour:
//   SyncVar<int32_t> mapNumber{this, 0, &MapLocationOnline::OnMapSynced};
// A player object holds a couple of hundred of these, so a field keeps a member-function hook
// as a call stub and the member's bytes (as RemoteSlot does), and any other hook or watch
// apart, made only for the fields that have one.
#include <concepts>
#include <cstring>
#include <functional>
#include <memory>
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
    if constexpr (std::is_member_function_pointer_v<H> && sizeof(H) <= sizeof(member_)) {
      static_assert(std::is_trivially_copyable_v<H>);
      std::memcpy(member_, &hook, sizeof(H));
      call_ = [](SyncVar& self, const T& o, const T& n) {
        H h;
        std::memcpy(&h, self.member_, sizeof(H));
        (static_cast<B*>(self.owner_)->*h)(o, n);
      };
    } else if constexpr (std::is_member_function_pointer_v<H>) {
      SetHook([owner, hook](const T& o, const T& n) { (owner->*hook)(o, n); });
    } else {
      SetHook(Hook(std::move(hook)));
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
    if (hooks_ && hooks_->watch) hooks_->watch(old, value_);
    if (HasHook() && HostRunsHooks()) RunHook(old);
  }
  // Replaces the hook, whichever way it was given.
  void SetHook(Hook h) {
    call_ = nullptr;
    if (h || hooks_) Hooks().hook = std::move(h);
  }
  // Runs on every write through Set that changes the value, on whichever side writes it
  // (the server's own bookkeeping of a field; a client's received values do not call it).
  void Watch(Hook w) {
    if (w || hooks_) Hooks().watch = std::move(w);
  }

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
    if (HasHook()) RunHook(old);
    return true;
  }
  bool HasHook() const { return call_ || (hooks_ && hooks_->hook); }
  void RunHook(const T& old) {
    if (call_) call_(*this, old, value_);
    else hooks_->hook(old, value_);
  }
  struct HookSet {
    Hook hook;
    Hook watch;
  };
  HookSet& Hooks() {
    if (!hooks_) hooks_ = std::make_unique<HookSet>();
    return *hooks_;
  }
  T value_;
  // A member-function hook: its stub and the member pointer's bytes.
  void (*call_)(SyncVar&, const T&, const T&) = nullptr;
  alignas(void*) unsigned char member_[2 * sizeof(void*)];
  // Any other hook, and the watch.
  std::unique_ptr<HookSet> hooks_;
};

}  // namespace tdw::net
