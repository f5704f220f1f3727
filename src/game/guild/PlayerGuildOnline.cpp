#include "game/guild/PlayerGuildOnline.h"

#include "engine/World.h"
#include "game/common/ServerGuard.h"
#include "game/common/ViewEvent.h"
#include "game/guild/IslandManager.h"
#include "game/guild/GuildTagLabel.h"
#include "game/player/PlayerIdentityOnline.h"

namespace tdw {

void PlayerGuildOnline::OnGuildIdChanged(const int32_t&, const int32_t&) {
  RefreshWorldTag();
  if (isLocalPlayer() || isOwned()) ViewEvent<LocalGuildChanged>::Raise(world(), {});
}

void PlayerGuildOnline::CmdRequestWorldMapOwnersBody() {
  if (!RequireServer(*this, "PlayerGuildOnline", "CmdRequestWorldMapOwners")) return;
  if (auto* id = GetComponent<PlayerIdentityOnline>(); !id || id->playerId <= 0) return;
  auto* conn = connectionToClient();
  if (!conn) return;
  std::vector<int32_t> ids;
  std::vector<std::string> tags;
  if (auto* islands = IslandManager::Instance()) islands->GetWorldMapOwnerArrays(ids, tags);
  TargetWorldMapOwners(conn, std::move(ids), std::move(tags));
}

void PlayerGuildOnline::TargetWorldMapOwnersBody(net::NetworkConnection*, std::vector<int32_t> islandIds,
                                                 std::vector<std::string> tags) {
  ViewEvent<WorldMapOwnersShown>::Raise(world(), {std::move(islandIds), std::move(tags)});
}

void PlayerGuildOnline::RefreshWorldTag() {
  if (auto* label = gameObject().GetComponentInChildren<GuildTagLabel>(true)) label->Refresh();
}

void PlayerGuildOnline::OnAllianceChanged(const std::string&, const std::string&) {
  for (auto* label : world().FindObjectsOfType<GuildTagLabel>(true)) label->Refresh();
}

}  // namespace tdw
