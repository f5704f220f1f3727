#pragma once
// What the tests of map changes do with a rig of one server and one logged-in client (a rig
// built on ShipPairAccess, such as the maps tests' MovementRig): the own ship's map-change part
// on either side and its location on the server, the map-change press as the client's button
// sends it, and a sail to a point by the move command that waits until the ship stands still.
#include <cstdint>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapTransitionOnline.h"
#include "game/maps/ShipMovement.h"

namespace tdw::test {

template <class Rig>
struct MapTransitionRig {
  Rig rig;
  // Frames stepped after the ship is put down and after it stops.
  int settleFrames = 2;

  MapTransitionOnline& SMT() { return *rig.ServerShip()->template GetComponent<MapTransitionOnline>(); }
  MapTransitionOnline& CMT() { return *rig.ClientShip()->template GetComponent<MapTransitionOnline>(); }
  MapLocationOnline& SLoc() { return *rig.ServerShip()->template GetComponent<MapLocationOnline>(); }

  void Press() {
    engine::World::Scope s(rig.client);
    CMT().CmdChangeMap();
  }
  // Puts the ship down `from` short of `p`, sails it there by the move command and waits until
  // it stands still (at most 30 s of frames).
  void SailTo(engine::Vec2 p, engine::Vec2 from, uint16_t seq) {
    rig.Teleport(p - from);
    rig.Step(settleFrames);
    rig.Move(p, seq);
    for (int i = 0; i < 50 * 30 && (i < 3 || rig.SM().DebugHasWaypoint()); ++i) rig.Step(1);
    rig.Step(settleFrames);
  }
};

}  // namespace tdw::test
