#pragma once
// An island tower made from the game's tower template and spawned on the world's server, for
// tests of what hits, heals or smokes towers. Its map is set when given (0: none known).
#include "engine/World.h"
#include "game/guild/IslandTowerIdentity.h"
#include "game/maps/MapLocationOnline.h"
#include "net/NetworkServer.h"

namespace tdw::test {

inline IslandTowerIdentity* SpawnTower(engine::World& w, engine::Vec3 at, int ownerGuildId = 0, int hp = 5000,
                                       int mapNumber = 0, int mapLayer = 0) {
  engine::World::Scope s(w);
  engine::GameObject* g = w.Instantiate("IslandTower");
  g->transform().SetPosition(at);
  auto* t = g->GetComponent<IslandTowerIdentity>();
  t->ownerGuildId = ownerGuildId;
  auto* loc = g->GetComponent<MapLocationOnline>();
  loc->mapNumber = mapNumber;
  loc->mapLayer = mapLayer;
  net::NetworkServer::For(w).Spawn(g);
  // The spawn raises a fallen tower to its maximum; the hit points asked for come after it.
  t->currentHp = hp;
  return t;
}

}  // namespace tdw::test
