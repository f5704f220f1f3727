#pragma once
// One message for a frame's run of object updates to one connection. A send pass gives each
// observer one update message (tdw.EntityState) per changed object it sees, and they follow
// one another in the connection's batch; each repeated its length and its 4-byte type id.
// When the batch is handed to the transport, every run of two or more of them becomes one
// tdw.EntityStates message: the type id once, then the updates' own bodies (net id and
// entries, exactly as in tdw.EntityState) one after another to the message's end. Order
// within the batch is kept: a run ends at any other message.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "net/NetworkMessages.h"
#include "net/NetworkReader.h"
#include "net/Serialization.h"

namespace tdw::net {

namespace msg {
struct EntityStatesTag {};
inline constexpr std::string_view NetMessageName(const EntityStatesTag*) { return "tdw.EntityStates"; }
}  // namespace msg

// Rewrites the batch into out with its runs of updates merged; false (out untouched) when it
// holds no run of two, so that the batch goes as it is. A merged message stays within
// maxMessageSize (a longer run is cut into several). A batch that does not split into
// messages is left alone.
bool MergeStateRuns(std::span<const uint8_t> batch, size_t maxMessageSize, std::vector<uint8_t>& out);

// Reads the updates of a tdw.EntityStates message, its type id already read, into one kept
// record each in turn; fn(record) returns false to stop. False when the message is empty or
// does not read to its end.
template <class Fn> bool ForEachMergedState(NetworkReader& r, msg::EntityState& record, Fn&& fn) {
  if (r.AtEnd()) return false;
  while (!r.AtEnd()) {
    if (!Read(r, record) || !r.ok()) return false;
    if (!fn(record)) return true;
  }
  return r.ok();
}

}  // namespace tdw::net
