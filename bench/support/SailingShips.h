#pragma once
// A patch of server ships that stay under way for as long as a benchmark runs: each sails
// between its home and a point beside it, and sets off again whenever it arrives.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/World.h"
#include "game/maps/ShipMovement.h"
#include "net/NetworkServer.h"

namespace tdw::bench {

struct SailingShips {
  std::vector<ShipMovement*> ships;  // the server's copies
  std::vector<engine::Vec2> homes;
  std::vector<uint8_t> outward;

  // Spawns `count` ships of the prefab over a 40 x 40 patch around the origin: seen from a
  // ship at the centre some lie in full sight, some at the edge, most beyond.
  void Spawn(engine::World& server, const char* prefab, int count) {
    engine::World::Scope s(server);
    auto& srv = net::NetworkServer::For(server);
    for (int i = 0; i < count; ++i) {
      const float x = static_cast<float>((i * 37) % 40) - 20.0f, y = static_cast<float>((i * 53) % 39) - 19.5f;
      auto* g = srv.SpawnPrefab(prefab, nullptr, engine::Vec3{x, y, 0});
      ships.push_back(g->GetComponent<ShipMovement>());
      homes.push_back({x, y});
      outward.push_back(0);
    }
  }
  // Sends every ship that arrived on its way again, out to its home plus `away(i)` or back
  // home; a ship whose `away` is empty stands still.
  void Sail(engine::World& server, const std::function<std::optional<engine::Vec2>(size_t)>& away) {
    engine::World::Scope s(server);
    for (size_t i = 0; i < ships.size(); ++i) {
      ShipMovement* m = ships[i];
      if (m->IsMoving()) continue;
      const std::optional<engine::Vec2> offset = away(i);
      if (!offset) continue;
      outward[i] = !outward[i];
      const engine::Vec2 to = outward[i] ? homes[i] + *offset : homes[i];
      m->MoveToWorld(engine::Vec3{to.x, to.y, 0});
    }
  }
};

}  // namespace tdw::bench
