#pragma once
// One message for a frame's run of object updates to one connection. A send pass gives each
// observer one update message (tdw.EntityState) per changed object it sees, and they follow
// one another in the connection's batch; each repeated its length, its 4-byte type id and
// its payload's length. When the batch is handed to the transport, every run of them (one
// alone too, when that is shorter, as it nearly always is) becomes one tdw.EntityStates
// message: the type id once, then one record an update to the message's end, the run's
// updates in net id order (an object's own keep theirs). A record is the update's entries in
// fewer bytes:
//   key:           n * 4 + c, where c = 1..3 is the entries' count (c = 0: the count follows,
//                  compact); n is the net id in a message's first record, its key seven bits
//                  a byte from the lowest, the high bit set on all but the last (two bytes up
//                  to net id 4095), and in every later one (compact) its step from the record
//                  before: 2d - 1 for d up, 2d for d down (a peer's updates follow the send
//                  pass's order, where near ids sit together)
//   each entry:    for an index up to 14: one byte index * 16 + length when the bytes are
//                  at most 15 long, else 240 + index and the length (compact); for a larger
//                  index: 255, the index byte and the length; then the bytes: the change
//                  mask, then the fields' bytes as the update held them
//   change mask:   a byte below 128 is the mask itself; 128 + i: field i alone; 192 + h and
//                  a byte b: the mask h * 256 + b; 255: the mask follows (compact)
// An update's entries each begin with their mask (NetworkBehaviour writes a change so); one
// that does not, or whose mask is not written the shortest way, is not merged. A record
// holds what the update's payload held; readers get it back in that form. Every other
// message keeps its place: a run ends at it. A merged message that ends its batch (as the
// frame's updates mostly do) goes without its type id and length: a length of 0, then its
// body to the packet's end (ForEachMessage hands it on with its type id).
//
// A spawn (tdw.Spawn) goes in the same pass as tdw.SpawnShort when that is shorter: the
// spawn's fields up to its payload (the net id; a byte of flags: 1 the local player, 2 the
// owner, 4 a scene id, 8 a height, 16 a turn; the template's name, its length compact; the
// scene id so, when there is one; the position's x and y, then its height and the turn
// when their bits are not all zero), then its payload with the
// behaviours' framing in fewer bytes (a spawn lists most of an object's behaviours, many
// of them with nothing to send): the slots (compact: the largest behaviour index + 1, 0 for
// none), a bitmap of the slots present, a bitmap of those with bytes (a byte for eight
// slots each, the lowest slot in the lowest bit), then each one with bytes in index order:
// its length (compact) and its bytes. Readers get the spawn back as tdw.Spawn carries it
// (ReadShortSpawn).
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "net/NetworkMessages.h"
#include "net/NetworkReader.h"

namespace tdw::net {

namespace msg {
struct EntityStatesTag {};
inline constexpr std::string_view NetMessageName(const EntityStatesTag*) { return "tdw.EntityStates"; }
struct SpawnShortTag {};
inline constexpr std::string_view NetMessageName(const SpawnShortTag*) { return "tdw.SpawnShort"; }
}  // namespace msg

// Rewrites the batch into out with its runs of updates merged and its spawns short; false
// (out untouched) when nothing in it would be shorter so, and the batch goes as it is. A merged message stays within
// maxMessageSize (a longer run is cut into several). An update whose payload does not read
// as entries to its end is not merged (it goes as it came), and a batch that does not split
// into messages is left alone.
bool MergeStateRuns(std::span<const uint8_t> batch, size_t maxMessageSize, std::vector<uint8_t>& out);

// Reads the record at `at` of a merged message's body: its net id and its entries written
// out as an update's payload (the count, then each behaviour index and length-prefixed
// bytes) into payload. `previous` is the net id of the record before (unused for the first,
// at 0). The record's end, or 0 when it does not read within the bytes.
size_t ReadMergedRecord(std::span<const uint8_t> body, size_t at, uint32_t previous, uint32_t& netId,
                        std::vector<uint8_t>& payload);

// Reads a tdw.SpawnShort message (`body`: what follows its type id) into the spawn it was
// made from; false when it does not read to its end.
bool ReadShortSpawn(std::span<const uint8_t> body, msg::Spawn& spawn);

// Whether a message ForEachMessage handed on carried its type id in the packet: a merged
// message that ended its packet is handed on rebuilt, outside the packet's bytes, and its
// 4-byte type id was never sent.
inline bool TypeIdOnWire(std::span<const uint8_t> packet, std::span<const uint8_t> message) {
  const auto at = reinterpret_cast<uintptr_t>(message.data()), begin = reinterpret_cast<uintptr_t>(packet.data());
  return at >= begin && at < begin + packet.size();
}

// Reads the records of a tdw.EntityStates message (`body`: what follows its type id);
// fn(netId, payload) returns false to stop, the payload as tdw.EntityState carries it (valid
// during the call). fn may take the record's own size on the wire as a third argument.
// False when the body is empty or a record does not read.
template <class Fn> bool ForEachMergedState(std::span<const uint8_t> body, Fn&& fn) {
  if (body.empty()) return false;
  thread_local std::vector<uint8_t> payload;
  size_t at = 0;
  uint32_t netId = 0;
  while (at < body.size()) {
    const size_t end = ReadMergedRecord(body, at, netId, netId, payload);
    if (end == 0) return false;
    const std::span<const uint8_t> p(payload);
    bool go;
    if constexpr (std::is_invocable_v<Fn&, uint32_t, std::span<const uint8_t>, size_t>) go = fn(netId, p, end - at);
    else go = fn(netId, p);
    if (!go) return true;
    at = end;
  }
  return true;
}

}  // namespace tdw::net
