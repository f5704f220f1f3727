#pragma once
// One message for a frame's run of object updates to one connection. A send pass gives each
// observer one update message (tdw.EntityState) per changed object it sees, and they follow
// one another in the connection's batch; each repeated its length, its 4-byte type id and
// its payload's length. When the batch is handed to the transport, every run of two or more
// of them becomes one tdw.EntityStates message: the type id once, then one record an update
// to the message's end, each the object's net id (compact) and its payload as in
// tdw.EntityState (the entries' count, then each entry's behaviour index and length-prefixed
// bytes) without the payload's own length, which the entries give. Order within the batch is
// kept: a run ends at any other message.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "net/NetworkMessages.h"
#include "net/NetworkReader.h"

namespace tdw::net {

namespace msg {
struct EntityStatesTag {};
inline constexpr std::string_view NetMessageName(const EntityStatesTag*) { return "tdw.EntityStates"; }
}  // namespace msg

// Rewrites the batch into out with its runs of updates merged; false (out untouched) when it
// holds no run of two, so that the batch goes as it is. A merged message stays within
// maxMessageSize (a longer run is cut into several). An update whose payload does not read
// as entries to its end is not merged (it goes as it came), and a batch that does not split
// into messages is left alone.
bool MergeStateRuns(std::span<const uint8_t> batch, size_t maxMessageSize, std::vector<uint8_t>& out);

// The end of an update's payload read from `at`: the entries' count, then each entry; 0 when
// they do not read within the bytes.
size_t EntriesEnd(std::span<const uint8_t> bytes, size_t at);

// Reads the records of a tdw.EntityStates message (`body`: what follows its type id);
// fn(netId, payload) returns false to stop. False when the body is empty or a record does not
// read.
template <class Fn> bool ForEachMergedState(std::span<const uint8_t> body, Fn&& fn) {
  if (body.empty()) return false;
  NetworkReader r(body);
  while (!r.AtEnd()) {
    const uint32_t netId = r.ReadVarUInt32();
    if (!r.ok()) return false;
    const size_t start = r.position();
    const size_t end = EntriesEnd(body, start);
    if (end == 0) return false;
    r.ReadBytes(end - start);
    if (!fn(netId, body.subspan(start, end - start))) return true;
  }
  return r.ok();
}

}  // namespace tdw::net
