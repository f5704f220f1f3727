// The computer ship object: server and clients build it from the same template. The spawner
// gives each ship its kind (name, hit points, rewards) through ServerSetData.
#include "engine/World.h"
#include "game/combat/ShipEffects.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/ShipNetworkSync.h"
#include "game/npc/NpcAnimatedSpriteController.h"
#include "game/npc/NpcCombatController.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcPatrolController.h"
#include "game/npc/NpcShipPrefab.h"
#include "net/NetworkIdentity.h"
#include "render/SpriteRenderer.h"

namespace tdw {
namespace {
engine::GameObject* MakeNpcShip(engine::World& world) {
  auto* g = world.CreateObject(NpcShipPrefab::kName);
  g->AddComponent<net::NetworkIdentity>();
  g->AddComponent<MapLocationOnline>();
  g->AddComponent<ShipNetworkSync>();
  g->AddComponent<ShipMovement>();
  g->AddComponent<NpcIdentityOnline>();
  g->AddComponent<NpcCombatController>();
  g->AddComponent<NpcPatrolController>();
  g->AddComponent<render::SpriteRenderer>();
  // The hull's facing sets (their art comes with the computer-ship kinds).
  g->AddComponent<NpcAnimatedSpriteController>();
  ShipEffects::Dress(world, *g);
  return g;
}
}  // namespace
TDW_REGISTER_PREFAB(NpcShipPrefab::kName, MakeNpcShip);
}  // namespace tdw
