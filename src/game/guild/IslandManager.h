#pragma once
// The server's registry of guild islands. The islands themselves (slots, towers, capture and
// their files) come with the guild islands; so far the registry keeps the owning guild's tag
// by island id, as the islands set it when an island changes hands, and answers the world
// map.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/World.h"
#include "util/Text.h"

namespace tdw {

class IslandManager : public engine::Component, public engine::WorldSingleton<IslandManager> {
 public:
  static constexpr int MaxIslandId = 24;

  std::map<int32_t, std::string> islandOwnerTags;
  // The owning guild's id by island id, beside its tag.
  std::map<int32_t, int32_t> islandOwnerGuilds;

  // The owners the world map shows, as parallel lists of island ids (1..24, ascending) and
  // trimmed tags; an island without a tag is left out.
  void GetWorldMapOwnerArrays(std::vector<int32_t>& islandIds, std::vector<std::string>& tags) const {
    islandIds.clear();
    tags.clear();
    for (const auto& [id, tag] : islandOwnerTags) {
      if (id < 1 || id > MaxIslandId || util::IsNullOrWhiteSpace(tag)) continue;
      islandIds.push_back(id);
      tags.push_back(util::Trim(tag));
    }
  }

  // A guild's new tag goes onto the islands it owns.
  void ServerRelabelGuild(int guildId, const std::string& tag) {
    for (const auto& [island, owner] : islandOwnerGuilds)
      if (owner == guildId) islandOwnerTags[island] = tag;
  }

  // The market discount the guild's islands earn, as a fraction (0.03 per owned island). The
  // owners of islands come with the island towers; until then no guild owns one.
  float GetGuildMarketDiscount(int /*guildId*/) const { return 0.0f; }

 protected:
  void Awake() override { world().SetSingleton<IslandManager>(this); }
  void OnDestroy() override { world().ClearSingleton<IslandManager>(this); }
};

}  // namespace tdw
