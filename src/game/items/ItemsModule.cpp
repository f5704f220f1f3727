#include "game/items/ItemsModule.h"

#include "engine/World.h"
#include "game/items/LootTables.h"
#include "game/items/MojoDataOnline.h"

namespace tdw::ItemsModule {

bool InstallShared(engine::World& world) { return EnsureLootTables(world); }

bool InstallServer(engine::World& world) {
  bool ok = MojoDataOnline::EnsureSceneObject(world) != nullptr;
  ok = StartLootSpawners(world) && ok;
  return ok;
}

void InstallClientScene(engine::World& world) {
  EnsureLootTables(world);
  MojoDataOnline::EnsureSceneObject(world);
}

}  // namespace tdw::ItemsModule
