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
#include <cstdint>
#include <functional>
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
  using Value = T;
};
}  // namespace detail

template <auto... Members> struct Fields {
  using Values = std::tuple<std::optional<typename detail::SyncMember<decltype(Members)>::Value>...>;

  // Fills the fields the blob carries (a change leaves the unchanged ones empty); false when
  // the blob does not read cleanly that far.
  static bool Read(std::span<const uint8_t> blob, bool full, Values& out) {
    net::NetworkReader r(blob);
    const uint64_t mask = full ? ~uint64_t{0} : r.ReadVarUInt();
    if (!r.ok()) return false;
    return ReadEach(r, mask, out, std::index_sequence_for<decltype(Members)...>{});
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
