#pragma once
// On the local player's ship: after five minutes without any input, and while the ship is not
// auto-attacking, starts the top bar's ordinary logout countdown, so an idle player leaves the
// sea like one who pressed logout (moving, attacking or being attacked still cancel it).
// Where logging out is not allowed yet, it tries again every 5 s. Input only resets the idle
// time: a countdown it started runs on.
#include "engine/Handle.h"
#include "engine/Math.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class PlayerCombatOnline;
class TopPanelUI;

class PlayerAfkLogoutWatcher : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(PlayerAfkLogoutWatcher);

 public:
  float afkSeconds = 300;
  float retryIntervalSeconds = 5;
  bool countMouseMovementAsActivity = true;
  engine::Handle<TopPanelUI> topPanel;
  engine::Handle<PlayerCombatOnline> combat;
  float idleTimer = 0, retryTimer = 0;
  engine::Vec3 lastMousePosition;
  bool mouseTrackingReady = false;

  // Whether this frame's input counts as activity; records the pointer when it moved on.
  bool InputThisFrame();

 protected:
  void OnStartLocalPlayer() override;
  void Update() override;
};

}  // namespace tdw
