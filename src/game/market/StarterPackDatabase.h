#pragma once
// The starter packs of a world: the scene's list, completed at creation with the pack assets
// under "Market/StarterPackExtra" (in file-name order; a scene pack wins over an asset of the
// same id). Placed in the server's world and in the client's game scene.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/World.h"
#include "game/data/TableReader.h"
#include "game/market/StarterPackDefinition.h"

namespace tdw {

class StarterPackDatabase : public engine::Component, public engine::WorldSingleton<StarterPackDatabase> {
 public:
  static constexpr const char* ExtraResourcesPath = "Market/StarterPackExtra";
  static constexpr const char* SceneFile = "tables/starter_packs.json";
  static constexpr const char* kObjectName = "StarterPackDatabase";

  std::vector<StarterPackDefinition> packs;

  // The first pack of exactly that id; none for a blank id or an empty table.
  const StarterPackDefinition* GetPack(std::string_view packId) const;

  // Scene packs, then the extras whose id is not blank and not yet listed, in their order.
  static std::vector<StarterPackDefinition> Assemble(std::vector<StarterPackDefinition> scene,
                                                     const std::vector<StarterPackDefinition>& extras);
  // {"packs":[...]} or, for an asset, one pack object. Nothing when any record is faulty.
  static std::optional<std::vector<StarterPackDefinition>> Parse(std::string_view file,
                                                                 const std::optional<std::string>& text,
                                                                 TableErrors& errors, bool single);
  // The scene list and the assets of the world's data; nothing when any file is faulty.
  static std::optional<std::vector<StarterPackDefinition>> Load(const engine::World& world, TableErrors& errors);
  // The world's table object, made from its data when there is none; null when a file is
  // faulty (each fault logged with its file and member).
  static StarterPackDatabase* EnsureSceneObject(engine::World& world);

 protected:
  void Awake() override { world().SetSingleton<StarterPackDatabase>(this); }
  void OnDestroy() override { world().ClearSingleton<StarterPackDatabase>(this); }
};

}  // namespace tdw
