#pragma once
// What the loot tests share: the shipped loot tables of data/, a server world of the real
// "Player" template (with the maps, loot and item tables its start loads), ships placed on a
// map at a point, and chests or glitter made from their templates.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ItemRig.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/items/ChestOnline.h"
#include "game/items/GlitterPickupOnline.h"
#include "game/items/LootTables.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"

namespace tdw::test {

inline LootTables ShippedLootTables() {
  TableErrors errors;
  auto exists = [](std::string_view rel) { return std::filesystem::exists(engine::SourceDataDir() / rel); };
  auto t = LootTables::Parse(LootTables::kFile, engine::ReadFileText(engine::SourceDataDir() / LootTables::kFile),
                             errors, exists);
  if (!t) throw std::runtime_error("the shipped loot tables do not load: " + (errors.empty() ? "" : errors.front()));
  return std::move(*t);
}

// A server of the real template, with the world maps, the loot and item tables the server
// loads (its chest and glitter spawners taken off the quiet sea).
class LootRig {
 public:
  engine::World& world() { return w.world(); }

  // A spawned ship of the template (no connection) on a map at a point.
  engine::GameObject* ShipAt(int map, int layer, engine::Vec2 at) {
    engine::World::Scope s(w.world());
    auto* g = w.NewShip();
    w.Spawn(g);
    Place(g, map, layer, at);
    return g;
  }
  // A ship logged in for the account (its session loaded, so its stores take grants), on a
  // map at a point.
  engine::GameObject* LoggedInShipAt(int accountId, int map, int layer, engine::Vec2 at) {
    engine::World::Scope s(w.world());
    auto* g = w.NewShip();
    w.Spawn(g);
    auto* id = Part<PlayerIdentityOnline>(g);
    id->ServerLoginDemoShip("Kaptan" + std::to_string(accountId), accountId);
    w.StepUntil([&] { return id->serverLoginLoadRoutine == 0 && Part<PlayerSessionSaveOnline>(g)->IsSessionLoaded(); });
    Place(g, map, layer, at);
    return g;
  }
  // Moves the ship there at once through its mover, onto the nearest node of the sea lattice
  // (the tests pick nodes: x and y multiples of 0.25 whose sum is a multiple of 0.5).
  void Place(engine::GameObject* g, int map, int layer, engine::Vec2 at) {
    engine::World::Scope s(w.world());
    Part<MapLocationOnline>(g)->ServerSetMap(map, layer);
    Part<ShipMovement>(g)->ServerClearTargetPosition({at.x, at.y, 0});
  }
  // The world position of a point given relative to a grid map's lower-left corner.
  engine::Vec2 On(int map, int layer, engine::Vec2 offset) {
    engine::World::Scope s(w.world());
    return MapGridLayout::Instance()->GetMapOrigin(map, layer) + offset;
  }
  ChestOnline* Chest(std::shared_ptr<const ChestDefinition> def, int map, int layer, engine::Vec2 at) {
    engine::World::Scope s(w.world());
    auto* g = w.world().Instantiate(ChestOnline::kPrefabName);
    auto* c = Part<ChestOnline>(g);
    c->definition = std::move(def);
    g->transform().SetPosition({at.x, at.y, 0});
    Part<net::NetworkIdentity>(g)->SetPrefabId(ChestOnline::kPrefabName);
    w.server().Spawn(g);
    Part<MapLocationOnline>(g)->ServerSetMap(map, layer);
    return c;
  }
  GlitterPickupOnline* Glitter(std::shared_ptr<const GlitterDefinition> def, int map, int layer, engine::Vec2 at) {
    engine::World::Scope s(w.world());
    auto* g = w.world().Instantiate(GlitterPickupOnline::kPrefabName);
    auto* c = Part<GlitterPickupOnline>(g);
    c->definition = std::move(def);
    g->transform().SetPosition({at.x, at.y, 0});
    Part<net::NetworkIdentity>(g)->SetPrefabId(GlitterPickupOnline::kPrefabName);
    w.server().Spawn(g);
    Part<MapLocationOnline>(g)->ServerSetMap(map, layer);
    return c;
  }

  PlayerWorld w;
};

}  // namespace tdw::test
