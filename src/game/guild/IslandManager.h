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

 protected:
  void Awake() override { world().SetSingleton<IslandManager>(this); }
  void OnDestroy() override { world().ClearSingleton<IslandManager>(this); }
};

}  // namespace tdw
