#pragma once
// The player's rebindable action keys, read every frame on the local player's own object.
// Only the map-change key is wired so far; the other actions come with their HUD parts.
#include "engine/Handle.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class MapChangeButtonUI;

class PlayerHotkeyInput : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(PlayerHotkeyInput);

 public:
  static constexpr const char* kMapChangeAction = "MapChange";

  // Found on first use, inactive objects included; looked up again when gone.
  MapChangeButtonUI* mapChangeButton();

 protected:
  void Update() override;

 private:
  engine::Handle<MapChangeButtonUI> mapChangeButton_;
};

}  // namespace tdw
