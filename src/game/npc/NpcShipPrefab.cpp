// The computer ship object: server and clients build it from the same template. The spawner
// gives each ship its kind (name, hit points, rewards) through ServerSetData. What it draws
// comes from the world's looks, at the same places among its parts.
#include "engine/World.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/ShipNetworkSync.h"
#include "game/maps/TargetableEntity.h"
#include "game/npc/NpcCombatController.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcLooks.h"
#include "game/npc/NpcPatrolController.h"
#include "game/npc/NpcShipPrefab.h"
#include "net/NetworkIdentity.h"
#include "physics/CircleCollider2D.h"

namespace tdw {
namespace {
constexpr float kTargetRadius = 0.9f;

// What makes the ship a target the player can click: the marker with its rings (the looks'),
// and (clients only, where clicks are tested) a collider on the target layer.
void AddTargetingParts(engine::World& world, engine::GameObject& ship, NpcLooks* looks) {
  auto* marker = ship.AddComponent<TargetableEntity>();
  if (looks) looks->AddShipRings(*marker);
  if (world.isBatchMode()) return;
  auto* hit = world.CreateObject("TargetCollider", &ship);
  hit->layer = TargetableEntity::Layer;
  auto* circle = hit->AddComponent<physics::CircleCollider2D>();
  circle->isTrigger = true;
  circle->SetRadius(kTargetRadius);
}

engine::GameObject* MakeNpcShip(engine::World& world) {
  NpcLooks* looks = NpcLooks::Of(world);
  auto* g = world.CreateObject(NpcShipPrefab::kName);
  g->AddComponent<net::NetworkIdentity>();
  g->AddComponent<MapLocationOnline>();
  g->AddComponent<ShipNetworkSync>();
  g->AddComponent<ShipMovement>();
  auto* id = g->AddComponent<NpcIdentityOnline>();
  if (looks) looks->AddShipOverhead(*id);
  g->AddComponent<NpcCombatController>();
  g->AddComponent<NpcPatrolController>();
  if (looks) looks->DressShipHull(*g);
  AddTargetingParts(world, *g, looks);
  return g;
}
}  // namespace

void NpcShipPrefab::Install(engine::World& world) { world.RegisterPrefab(kName, MakeNpcShip); }
}  // namespace tdw
