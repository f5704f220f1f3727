// The chest and glitter objects, which server and clients build from the same templates,
// and the loot's start: the tables load after the scene (the item, ammunition and cannon
// tables stand by then, so the rewards' ids are checked against them) and the server gets
// its spawners. A headless server with broken loot tables does not start.
#include "engine/World.h"
#include "game/common/SceneNames.h"
#include "game/items/ChestOnline.h"
#include "game/items/ChestSpawnerOnline.h"
#include "game/items/GlitterPickupOnline.h"
#include "game/items/GlitterSpawnerOnline.h"
#include "game/items/LootTables.h"
#include "game/maps/MapLocationOnline.h"
#include "net/NetworkIdentity.h"
#include "render/SpriteRenderer.h"

namespace tdw {

namespace {

engine::GameObject* MakeChest(engine::World& world) {
  auto* g = world.CreateObject(ChestOnline::kPrefabName);
  g->AddComponent<net::NetworkIdentity>();
  g->AddComponent<MapLocationOnline>();
  world.CreateObject("Picture", g)->AddComponent<render::SpriteRenderer>();
  g->AddComponent<ChestOnline>();
  return g;
}

engine::GameObject* MakeGlitter(engine::World& world) {
  auto* g = world.CreateObject(GlitterPickupOnline::kPrefabName);
  g->AddComponent<net::NetworkIdentity>();
  g->AddComponent<MapLocationOnline>();
  world.CreateObject("Picture", g)->AddComponent<render::SpriteRenderer>();
  g->AddComponent<GlitterPickupOnline>();
  return g;
}

}  // namespace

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

TDW_REGISTER_PREFAB(ChestOnline::kPrefabName, MakeChest);
TDW_REGISTER_PREFAB(GlitterPickupOnline::kPrefabName, MakeGlitter);

}  // namespace tdw
