#pragma once
// What the map components tell the client's views (ViewEvent): each is raised where the
// component's client hook drives a panel or the camera, with that call's arguments.
#include "engine/Math.h"
#include "game/common/ViewEvent.h"

namespace tdw {

class MapTransitionOnline;
class OnlineSeaMap;

// --- map location (MapLocationOnline) ---

// The local ship's map is now this one (after it synchronised).
struct LocalMapShown {
  int mapNumber = 0, mapLayer = 0;
};

// --- map change (MapTransitionOnline) ---

// Every frame of the own ship: whether the map-change button shows, and the map change that
// decided it (the one a click starts).
struct MapEdgeButtonShown {
  bool visible = false;
  MapTransitionOnline* transition = nullptr;
};
// The own ship jumps to the next map: the camera stays where it is instead of chasing it.
struct MapJumpStarted {};
// The jump is over: the camera returns to the local ship, the map-change button hides.
struct MapJumpFinished {};
// Each frame for a while after the local ship's jump: a view farther than maxCameraDistance
// from the ship goes back to it.
struct MapJumpSettling {
  engine::Vec2 shipPosition;
  float maxCameraDistance = 0;
};

// --- sea map (OnlineSeaMap) ---

// The world data built a sea map's object (before it starts): a client's view gives it its
// sea picture, tiled over exactly the grid's box.
struct SeaMapBuilt {
  OnlineSeaMap* map = nullptr;
};
// A sea map placed itself as it starts, before its look is dressed: the lattice lines (while
// shown) build over its sea picture, drawn just above it.
struct SeaMapPlaced {
  OnlineSeaMap* map = nullptr;
};
// A sea map started: it takes the sea look of the world.
struct SeaMapStarted {
  OnlineSeaMap* map = nullptr;
};

}  // namespace tdw
