#pragma once
// What a player ship's hit points tell the views of its look (ViewEvent): the bar over it,
// its flames, its hit and explosion, and the sunk look. Each is raised where the stats' client
// call or hook acts; the fire going out is raised on the server too, as the sinking happens.
#include "engine/GameObject.h"
#include "game/common/ViewEvent.h"

namespace tdw {

// The ship's world hit-point bar shows `fraction` of its full width.
struct ShipHpBarShown {
  engine::GameObject* ship = nullptr;
  float fraction = 1.0f;
};
// The ship's ratio of current to maximum hit points changed: its flames follow.
struct ShipHpRatioShown {
  engine::GameObject* ship = nullptr;
  float ratio = 1.0f;
};
// The ship sank: its flames go out.
struct ShipFireStopped {
  engine::GameObject* ship = nullptr;
};
// A shot hit the ship; the ship blew up as it sank.
struct ShipHitShown {
  engine::GameObject* ship = nullptr;
};
struct ShipExplosionShown {
  engine::GameObject* ship = nullptr;
};
// The ship lies sunk (its own look hidden, its effects playing on) or is back.
struct ShipDeadLookShown {
  engine::GameObject* ship = nullptr;
  bool dead = false;
};

}  // namespace tdw
