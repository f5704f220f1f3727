#pragma once
// The scene's guild store. Guild records, their loading and saving come with the guilds
// subsystem; so far the store holds the guilds put into it and saving does nothing.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/World.h"
#include "game/guild/GuildData.h"

namespace tdw {

class GuildManagerOnline : public engine::Component, public engine::WorldSingleton<GuildManagerOnline> {
 public:
  std::vector<std::unique_ptr<GuildData>> guilds;

  GuildData* ServerGetPlayerGuild(int accountId) {
    for (auto& g : guilds)
      if (g->GetMember(accountId)) return g.get();
    return nullptr;
  }
  void ServerSaveGuild(GuildData& /*guild*/) { ++saveCount; }
  // The member's level in its guild record follows the player's level.
  void ServerSyncMemberLevel(int accountId, int level) {
    if (accountId < 1) return;
    GuildData* g = ServerGetPlayerGuild(accountId);
    GuildMember* m = g ? g->GetMember(accountId) : nullptr;
    if (!m || m->level == level) return;
    m->level = level;
    ServerSaveGuild(*g);
  }
  int saveCount = 0;

  // The owning guild's tag by island id, as the islands keep it when an island changes hands.
  std::map<int32_t, std::string> islandOwnerTags;
  // The owners the world map shows: parallel arrays of island ids and guild tags.
  void ServerGetWorldMapOwners(std::vector<int32_t>& islandIds, std::vector<std::string>& tags) const {
    islandIds.clear();
    tags.clear();
    for (const auto& [id, tag] : islandOwnerTags) {
      islandIds.push_back(id);
      tags.push_back(tag);
    }
  }
  // The guild the account left less than a day ago ("PvpLeftGuildId" while "PvpLeftGuildAt"
  // lies at most 86399 s back), else 0.
  static int ServerRecentFormerGuildId(int accountId);

 protected:
  void Awake() override { world().SetSingleton<GuildManagerOnline>(this); }
  void OnDestroy() override { world().ClearSingleton<GuildManagerOnline>(this); }
};

}  // namespace tdw
