#pragma once
// What rigs with one server world and one logged-in client world ask of the pair: step both,
// reach either side's endpoint, the own ship on each side, a point of a map, and the two
// ways a test moves the ship. A rig derives from ShipPairAccess<Rig> and provides `server`
// (a unique_ptr to the server world), `client` (the client world) and `dt`.
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/ShipMovement.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"

namespace tdw {

template <class Rig>
struct ShipPairAccess {
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      self().server->Step(self().dt);
      self().client.Step(self().dt);
    }
  }
  net::NetworkServer& S() { return net::NetworkServer::For(*self().server); }
  net::NetworkClient& C() { return net::NetworkClient::For(self().client); }
  engine::GameObject* ServerShip() {
    auto* lp = C().localPlayer();
    if (!lp) return nullptr;
    auto* id = S().FindSpawned(lp->netId());
    return id ? id->Owner() : nullptr;
  }
  engine::GameObject* ClientShip() {
    auto* lp = C().localPlayer();
    return lp ? lp->Owner() : nullptr;
  }
  ShipMovement& SM() { return *ServerShip()->template GetComponent<ShipMovement>(); }
  ShipMovement& CM() { return *ClientShip()->template GetComponent<ShipMovement>(); }
  // A point of map n/l given relative to its lower-left corner.
  engine::Vec2 OnMap(int n, int l, engine::Vec2 rel) {
    engine::World::Scope s(*self().server);
    return MapGridLayout::Instance()->GetMapBounds(n, l).min().xy() + rel;
  }
  void Teleport(engine::Vec2 p) {
    engine::World::Scope s(*self().server);
    SM().ServerClearTargetPosition({p.x, p.y, 0});
  }
  void Move(engine::Vec2 to, uint16_t seq) {
    engine::World::Scope s(self().client);
    CM().CmdMoveToWorld(engine::Vec3{to.x, to.y, 0}, CM().basePos.Value(), seq);
  }

 private:
  Rig& self() { return static_cast<Rig&>(*this); }
};

}  // namespace tdw
