#include "game/items/ItemsModule.h"

#include "engine/World.h"
#include "game/items/ChestSpawnerOnline.h"
#include "game/items/GlitterSpawnerOnline.h"
#include "game/items/LootTables.h"
#include "game/items/MojoDataOnline.h"

namespace tdw {

// The loot's start: the tables load after the scene (the item, ammunition and cannon tables
// stand by then, so the rewards' ids are checked against them) and the server gets its
// spawners. A headless server with broken loot tables does not start.
bool StartLootSpawners(engine::World& world) {
  if (!EnsureLootTables(world)) return false;
  engine::World::Scope scope(world);
  const auto* tables = LootTables::Instance();
  if (!tables || !world.FindObjectsOfType<ChestSpawnerOnline>(true).empty() ||
      !world.FindObjectsOfType<GlitterSpawnerOnline>(true).empty())
    return true;
  ChestSpawnerOnline::BuildFromTables(world, *tables);
  GlitterSpawnerOnline::BuildFromTables(world, *tables);
  return true;
}

}  // namespace tdw

namespace tdw::ItemsModule {

bool InstallShared(engine::World& world) { return EnsureLootTables(world); }

bool InstallServer(engine::World& world) {
  ListenToSessionSave(world);
  ListenToWallet(world);
  bool ok = MojoDataOnline::EnsureSceneObject(world) != nullptr;
  ok = StartLootSpawners(world) && ok;
  return ok;
}

void InstallClientScene(engine::World& world) {
  EnsureLootTables(world);
  MojoDataOnline::EnsureSceneObject(world);
}

}  // namespace tdw::ItemsModule
