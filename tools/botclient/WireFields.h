#pragma once
// Reading an object's synchronised state off the wire without the object: a spawn or state
// message carries, per behaviour, its index and a blob with either every field (spawn) or a
// change mask and the changed fields (state), each in the net layer's encoding. A bot names
// the leading fields it needs by the real members, so their types follow the game's classes:
//
//   using NpcHp = bot::Fields<&NpcIdentityOnline::npcName, &NpcIdentityOnline::currentHp>;
//   NpcHp::Values v;
//   if (NpcHp::Read(blob, full, v) && std::get<1>(v)) hp = *std::get<1>(v);
//
// The members must be the behaviour's first fields in declaration order (the order they are
// sent); fields after the last one named are left unread.
//
// A spawn carries only the fields the server wrote since it made the object (after a mask,
// as a change does; nothing at all when none is written): the others hold the value the
// class gives them as it is made, and a spawn's read fills those in from a copy made here.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <tuple>
#include <utility>

#include "net/NetworkReader.h"
#include "net/Serialization.h"
#include "net/SyncVar.h"

namespace tdw::bot {

namespace detail {
template <class M> struct SyncMember;
template <class C, class T> struct SyncMember<net::SyncVar<T> C::*> {
  using Class = C;
  using Value = T;
};
template <auto First, auto...> struct FirstMember {
  using Class = typename SyncMember<decltype(First)>::Class;
};
}  // namespace detail

// The mask of what a behaviour's blob carries: a change's, or a spawn's (an empty spawn blob
// carries nothing).
inline uint64_t ReadMask(net::NetworkReader& r, std::span<const uint8_t> blob, bool full) {
  return full && blob.empty() ? 0 : r.ReadVarUInt();
}

template <auto... Members> struct Fields {
  using Values = std::tuple<std::optional<typename detail::SyncMember<decltype(Members)>::Value>...>;

  using Class = typename detail::FirstMember<Members...>::Class;

  // Fills the fields the blob carries (a change leaves the unchanged ones empty; a spawn gives
  // every one, those it leaves out at the class's starting value); false when the blob does
  // not read cleanly that far.
  static bool Read(std::span<const uint8_t> blob, bool full, Values& out) {
    net::NetworkReader r(blob);
    const uint64_t mask = ReadMask(r, blob, full);
    if (!r.ok()) return false;
    constexpr uint64_t kNamed = (uint64_t{1} << sizeof...(Members)) - 1;
    if (full && (mask & kNamed) != kNamed) out = Starting();
    return ReadEach(r, mask, out, std::index_sequence_for<decltype(Members)...>{});
  }

  // The named fields as the class makes them, before anything writes them.
  static const Values& Starting() {
    static const Values values = [] {
      const auto fresh = std::make_unique<Class>();
      return Values{std::optional((fresh.get()->*Members).Value())...};
    }();
    return values;
  }

 private:
  template <size_t... I> static bool ReadEach(net::NetworkReader& r, uint64_t mask, Values& out, std::index_sequence<I...>) {
    auto one = [&](auto& slot, size_t index) {
      if (!(mask & (uint64_t{1} << index))) return true;
      typename std::remove_reference_t<decltype(slot)>::value_type v{};
      if (!net::Read(r, v) || !r.ok()) return false;
      slot = std::move(v);
      return true;
    };
    return (one(std::get<I>(out), I) && ...);
  }
};

// The value a field starts with in its class (what a spawn that leaves the field out means).
template <auto Member> const auto& StartingValue() { return *std::get<0>(Fields<Member>::Starting()); }

// Calls fn(behaviourIndex, blob) for each entry of a spawn's or state's payload; false when
// the payload is malformed.
inline bool ForEachEntry(std::span<const uint8_t> payload, const std::function<void(uint8_t, std::span<const uint8_t>)>& fn) {
  net::NetworkReader r(payload);
  const uint64_t count = r.ReadVarUInt();
  if (!r.ok() || count > r.remaining()) return false;
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t index = r.ReadByte();
    auto blob = r.ReadBlob();
    if (!r.ok()) return false;
    fn(index, blob);
  }
  return r.AtEnd();
}

}  // namespace tdw::bot
