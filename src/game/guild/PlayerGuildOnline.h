#pragma once
// The player's guild membership (0 or below: no guild), and the world map's question for
// the island owners: the server answers the asking client with the owners' guild tags.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/NetworkBehaviour.h"
#include "net/SyncVar.h"

namespace tdw {

// The island owners reached the client: parallel arrays of island ids and guild tags
// (either may be missing, which clears every tag).
struct WorldMapOwnersShown {
  std::optional<std::vector<int32_t>> islandIds;
  std::optional<std::vector<std::string>> tags;
};

class PlayerGuildOnline : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(PlayerGuildOnline);

 public:
  net::SyncVar<int32_t> guildId{this, 0};

  // Sent by the local player's world map when it opens; answered to the sender only.
  TDW_COMMAND(CmdRequestWorldMapOwners)();
  TDW_TARGET_RPC(TargetWorldMapOwners)(net::NetworkConnection* target, std::vector<int32_t> islandIds,
                                       std::vector<std::string> tags);
};

}  // namespace tdw
