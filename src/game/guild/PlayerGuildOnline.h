#pragma once
// The player's guild membership (0 or below: no guild) with the tag and the friend and enemy
// tag lists that colour the tag labels over ships, and the world map's question for the
// island owners: the server answers the asking client with the owners' guild tags.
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

// The local player's guild changed on this client: the chat window shows or hides its guild
// tab.
struct LocalGuildChanged {};

class PlayerGuildOnline : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(PlayerGuildOnline);

 public:
  net::SyncVar<int32_t> guildId{this, 0, &PlayerGuildOnline::OnGuildIdChanged};
  net::SyncVar<std::string> guildTag{this, "", &PlayerGuildOnline::OnGuildTextChanged};
  // The guild's enemy and friend tags, each list joined by ",".
  net::SyncVar<std::string> enemyTagsSync{this, "", &PlayerGuildOnline::OnAllianceChanged};
  net::SyncVar<std::string> friendTagsSync{this, "", &PlayerGuildOnline::OnAllianceChanged};

  // Refreshes the tag label among the ship's children.
  void RefreshWorldTag();

  // Sent by the local player's world map when it opens; answered to the sender only.
  TDW_COMMAND(CmdRequestWorldMapOwners)();
  TDW_TARGET_RPC(TargetWorldMapOwners)(net::NetworkConnection* target, std::vector<int32_t> islandIds,
                                       std::vector<std::string> tags);

 private:
  void OnGuildIdChanged(const int32_t& oldId, const int32_t& newId);
  void OnGuildTextChanged(const std::string&, const std::string&) { RefreshWorldTag(); }
  // Label colours follow the local player's lists, so every label of the scene redraws.
  void OnAllianceChanged(const std::string&, const std::string&);
};

}  // namespace tdw
