#include "game/npc/NpcModule.h"

#include "engine/World.h"
#include "game/npc/MonsterKinds.h"
#include "game/npc/MonsterSpawner.h"
#include "game/npc/NpcShipKinds.h"
#include "game/npc/NpcSpawner.h"

namespace tdw::NpcModule {

bool InstallShared(engine::World& world) {
  bool ok = NpcShipKinds::Ensure(world);
  ok = MonsterKinds::Ensure(world) && ok;
  return ok;
}

bool InstallServer(engine::World& world) {
  bool ok = NpcSpawner::Ensure(world);
  ok = MonsterSpawner::Ensure(world) && ok;
  return ok;
}

void InstallClientScene(engine::World& world) { InstallServer(world); }

}  // namespace tdw::NpcModule
