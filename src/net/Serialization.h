#pragma once
// One writer and one reader per type, chosen at compile time:
//   Write(w, value);   bool ok = Read(r, value);
//
// Built in: bool, 8/16-bit (fixed), 32/64-bit integers (compact; signed ones zigzag),
// float, double, enumerations (compact signed 32-bit value), std::string (never null on
// the wire... unless held in std::optional), Vec2, Vec3, std::vector<T> (arrays; null
// only as std::optional<std::vector<T>>), std::shared_ptr<T> (a reference record: a bool
// presence flag, then the fields).
//
// A record type lists its fields once, in declaration order, next to the type:
//   struct RankingEntry { int32_t rank; int32_t accountId; std::string playerName; int64_t score; };
//   TDW_NET_RECORD(RankingEntry, rank, accountId, playerName, score);
// A typed message does the same with TDW_NET_MESSAGE, which also names its type on the wire.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "net/NetworkReader.h"
#include "net/NetworkWriter.h"
#include "net/StableHash.h"

namespace tdw::net {

namespace detail {
template <class T> struct IsVector : std::false_type {};
template <class E, class A> struct IsVector<std::vector<E, A>> : std::true_type { using Elem = E; };
template <class T> struct IsOptional : std::false_type {};
template <class E> struct IsOptional<std::optional<E>> : std::true_type { using Elem = E; };
template <class T> struct IsOptionalVector : std::false_type {};
template <class E, class A> struct IsOptionalVector<std::optional<std::vector<E, A>>> : std::true_type {
  using Vec = std::vector<E, A>;
  using Elem = E;
};
template <class T> struct IsShared : std::false_type {};
template <class E> struct IsShared<std::shared_ptr<E>> : std::true_type { using Elem = E; };
template <class T> inline constexpr bool kAlwaysFalse = false;
}  // namespace detail

// Smallest encoded size of one value, used to bound array counts read from the wire.
template <class T> constexpr size_t MinWireSize() {
  if constexpr (std::is_same_v<T, float> || std::is_same_v<T, engine::Vec2>) return std::is_same_v<T, float> ? 4 : 8;
  else if constexpr (std::is_same_v<T, double>) return 8;
  else if constexpr (std::is_same_v<T, engine::Vec3>) return 12;
  else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::optional<std::string>>) return 2;
  else if constexpr (std::is_integral_v<T> && sizeof(T) == 2) return 2;
  else return 1;
}

template <class T> void Write(NetworkWriter& w, const T& v);
template <class T> bool Read(NetworkReader& r, T& v);

template <class T> void Write(NetworkWriter& w, const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    w.WriteBool(v);
  } else if constexpr (std::is_enum_v<T>) {
    w.WriteVarInt(static_cast<int32_t>(v));
  } else if constexpr (std::is_integral_v<T>) {
    if constexpr (sizeof(T) == 1) w.WriteByte(static_cast<uint8_t>(v));
    else if constexpr (sizeof(T) == 2) w.WriteUInt16(static_cast<uint16_t>(v));
    else if constexpr (std::is_signed_v<T> && sizeof(T) == 4) w.WriteVarInt(static_cast<int32_t>(v));
    else if constexpr (std::is_signed_v<T>) w.WriteVarLong(static_cast<int64_t>(v));
    else w.WriteVarUInt(static_cast<uint64_t>(v));
  } else if constexpr (std::is_same_v<T, float>) {
    w.WriteFloat(v);
  } else if constexpr (std::is_same_v<T, double>) {
    w.WriteDouble(v);
  } else if constexpr (std::is_same_v<T, std::string>) {
    w.WriteString(std::string_view(v));
  } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    if (v) w.WriteString(std::string_view(*v));
    else w.WriteString(std::nullopt);
  } else if constexpr (std::is_same_v<T, engine::Vec2>) {
    w.WriteVector2(v);
  } else if constexpr (std::is_same_v<T, engine::Vec3>) {
    w.WriteVector3(v);
  } else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
    w.WriteArrayCount(static_cast<uint64_t>(v.size()));
    if (!w.failed()) w.WriteBytes(v);
  } else if constexpr (detail::IsVector<T>::value) {
    w.WriteArrayCount(static_cast<uint64_t>(v.size()));
    if (w.failed()) return;
    for (const auto& e : v) Write<typename detail::IsVector<T>::Elem>(w, e);
  } else if constexpr (detail::IsOptionalVector<T>::value) {
    if (!v) w.WriteArrayCount(std::nullopt);
    else Write(w, *v);
  } else if constexpr (detail::IsShared<T>::value) {
    w.WriteBool(v != nullptr);
    if (v) Write(w, *v);
  } else if constexpr (requires { NetSerialize(w, v); }) {
    NetSerialize(w, v);
  } else {
    static_assert(detail::kAlwaysFalse<T>, "no wire form for this type: declare it with TDW_NET_RECORD");
  }
}

template <class T> bool Read(NetworkReader& r, T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    v = r.ReadBool();
  } else if constexpr (std::is_enum_v<T>) {
    v = static_cast<T>(r.ReadVarInt());
  } else if constexpr (std::is_integral_v<T>) {
    if constexpr (sizeof(T) == 1) v = static_cast<T>(r.ReadByte());
    else if constexpr (sizeof(T) == 2) v = static_cast<T>(r.ReadUInt16());
    else if constexpr (std::is_signed_v<T> && sizeof(T) == 4) v = static_cast<T>(r.ReadVarInt());
    else if constexpr (std::is_signed_v<T>) v = static_cast<T>(r.ReadVarLong());
    else if constexpr (sizeof(T) == 4) v = static_cast<T>(r.ReadVarUInt32());
    else v = static_cast<T>(r.ReadVarUInt());
  } else if constexpr (std::is_same_v<T, float>) {
    v = r.ReadFloat();
  } else if constexpr (std::is_same_v<T, double>) {
    v = r.ReadDouble();
  } else if constexpr (std::is_same_v<T, std::string>) {
    // No null std::string exists; a null string arrives as empty.
    auto s = r.ReadString();
    v = s ? std::move(*s) : std::string();
  } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    v = r.ReadString();
  } else if constexpr (std::is_same_v<T, engine::Vec2>) {
    v = r.ReadVector2();
  } else if constexpr (std::is_same_v<T, engine::Vec3>) {
    v = r.ReadVector3();
  } else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
    v.clear();
    if (auto n = r.ReadArrayCount(1)) {
      auto bytes = r.ReadBytes(static_cast<size_t>(*n));
      v.assign(bytes.begin(), bytes.end());
    }
  } else if constexpr (detail::IsVector<T>::value) {
    using E = typename detail::IsVector<T>::Elem;
    v.clear();
    auto n = r.ReadArrayCount(MinWireSize<E>());
    if (!n) return r.ok();
    // Grows with what is actually read: the count was checked against the bytes left.
    for (uint64_t i = 0; i < *n && r.ok(); ++i) {
      E e{};
      Read(r, e);
      v.push_back(std::move(e));
    }
  } else if constexpr (detail::IsOptionalVector<T>::value) {
    using V = typename detail::IsOptionalVector<T>::Vec;
    using E = typename detail::IsOptionalVector<T>::Elem;
    v.reset();
    auto n = r.ReadArrayCount(MinWireSize<E>());
    if (!n) return r.ok();
    V out;
    for (uint64_t i = 0; i < *n && r.ok(); ++i) {
      E e{};
      Read(r, e);
      out.push_back(std::move(e));
    }
    if (r.ok()) v = std::move(out);
  } else if constexpr (detail::IsShared<T>::value) {
    using E = typename detail::IsShared<T>::Elem;
    v.reset();
    if (r.ReadBool()) {
      auto e = std::make_shared<E>();
      Read(r, *e);
      if (r.ok()) v = std::move(e);
    }
  } else if constexpr (requires { NetDeserialize(r, v); }) {
    NetDeserialize(r, v);
  } else {
    static_assert(detail::kAlwaysFalse<T>, "no wire form for this type: declare it with TDW_NET_RECORD");
  }
  return r.ok();
}

// Wire id of a typed message type.
template <class T> constexpr uint32_t MessageId() { return StableHash(NetMessageName(static_cast<const T*>(nullptr))); }
template <class T> constexpr std::string_view MessageName() { return NetMessageName(static_cast<const T*>(nullptr)); }

}  // namespace tdw::net

// --- declaring records and messages ---
#define TDW_NET_PARENS ()
#define TDW_NET_EXPAND(...) TDW_NET_EXPAND4(TDW_NET_EXPAND4(TDW_NET_EXPAND4(TDW_NET_EXPAND4(__VA_ARGS__))))
#define TDW_NET_EXPAND4(...) TDW_NET_EXPAND3(TDW_NET_EXPAND3(TDW_NET_EXPAND3(TDW_NET_EXPAND3(__VA_ARGS__))))
#define TDW_NET_EXPAND3(...) TDW_NET_EXPAND2(TDW_NET_EXPAND2(TDW_NET_EXPAND2(TDW_NET_EXPAND2(__VA_ARGS__))))
#define TDW_NET_EXPAND2(...) TDW_NET_EXPAND1(TDW_NET_EXPAND1(TDW_NET_EXPAND1(TDW_NET_EXPAND1(__VA_ARGS__))))
#define TDW_NET_EXPAND1(...) __VA_ARGS__
#define TDW_NET_FOR_EACH(macro, ...) __VA_OPT__(TDW_NET_EXPAND(TDW_NET_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define TDW_NET_FOR_EACH_HELPER(macro, a1, ...) \
  macro(a1) __VA_OPT__(TDW_NET_FOR_EACH_AGAIN TDW_NET_PARENS(macro, __VA_ARGS__))
#define TDW_NET_FOR_EACH_AGAIN() TDW_NET_FOR_EACH_HELPER
#define TDW_NET_WRITE_FIELD(f) ::tdw::net::Write(w, v.f);
#define TDW_NET_READ_FIELD(f) ::tdw::net::Read(r, v.f);

// Fields of a record in wire order. Use at namespace scope, in the type's namespace.
#define TDW_NET_RECORD(Type, ...)                                                          \
  [[maybe_unused]] inline void NetSerialize(::tdw::net::NetworkWriter& w, const Type& v) { \
    (void)w; (void)v;                                                                      \
    TDW_NET_FOR_EACH(TDW_NET_WRITE_FIELD, __VA_ARGS__)                                    \
  }                                                                                        \
  [[maybe_unused]] inline void NetDeserialize(::tdw::net::NetworkReader& r, Type& v) {     \
    (void)r; (void)v;                                                                      \
    TDW_NET_FOR_EACH(TDW_NET_READ_FIELD, __VA_ARGS__)                                     \
  }                                                                                        \
  static_assert(true)

// A typed message: its fields, and its name, whose stable hash identifies it on the wire.
#define TDW_NET_MESSAGE(Type, ...)                                                         \
  [[maybe_unused]] inline constexpr std::string_view NetMessageName(const Type*) { return #Type; } \
  TDW_NET_RECORD(Type, __VA_ARGS__)
