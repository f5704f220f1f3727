#pragma once
// The game scene's map-change controls on the HUD: the map-change button, the hunt-map
// leave button and the channel countdown panel.
namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine

namespace tdw {

class MapChangeButtonUI;
class HuntMapLeaveButtonUI;
class TalismanChannelCountdownUI;

struct MapChangeHud {
  MapChangeButtonUI* changeButton = nullptr;
  HuntMapLeaveButtonUI* leaveButton = nullptr;
  TalismanChannelCountdownUI* countdown = nullptr;
};

// Builds the three controls under a HUD canvas (the game scene does it under "HUD").
MapChangeHud BuildMapChangeHud(engine::World& world, engine::GameObject* hud);

}  // namespace tdw
