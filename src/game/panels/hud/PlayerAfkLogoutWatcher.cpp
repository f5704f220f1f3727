/*
 * Counts how long the local player has gone without input and, once afkSeconds is reached, asks
 * the top bar to begin the logout. Update does the work each frame: activity reported by
 * InputThisFrame, or a running auto-attack, sets the idle time back to zero. Otherwise the idle
 * time grows, and a second timer spaces the attempts.
 */
#include "game/panels/hud/PlayerAfkLogoutWatcher.h"

#include <algorithm>

#include "engine/World.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/common/DedicatedServer.h"
#include "game/panels/hud/TopPanelUI.h"
#include "render/Input.h"

namespace tdw {

void PlayerAfkLogoutWatcher::OnStartLocalPlayer() {
  topPanel = TopPanelUI::Find(world());
  combat = GetComponent<PlayerCombatOnline>();
  idleTimer = retryTimer = 0;
  mouseTrackingReady = false;
}

bool PlayerAfkLogoutWatcher::InputThisFrame() {
  const render::Input& in = render::Input::Of(world());
  bool active = in.anyKey();
  const engine::Vec2 scroll = in.mouseScrollDelta();
  if (scroll.x * scroll.x + scroll.y * scroll.y > 0.0001f) active = true;
  if (countMouseMovementAsActivity) {
    const engine::Vec2 m = in.mousePosition();
    const engine::Vec3 now{m.x, m.y, 0};
    if (!mouseTrackingReady) {
      // The first frame only learns where the pointer is.
      lastMousePosition = now;
      mouseTrackingReady = true;
    } else {
      const engine::Vec3 d = now - lastMousePosition;
      // The distance is compared squared, so the pointer must move more than 2 units. Below that
      // the stored position stays put and slow drift adds up: at 1 unit a frame, the third frame
      // counts (9 > 4).
      if (d.x * d.x + d.y * d.y + d.z * d.z > 4) {
        lastMousePosition = now;
        active = true;
      }
    }
  }
  return active;
}

void PlayerAfkLogoutWatcher::Update() {
  // The idle watch is the local player's: a dedicated server's copy leaves the pass.
  if (DedicatedServer::ActiveIn(world())) return StopUpdates();
  if (!isLocalPlayer()) return;
  if (!topPanel.Get()) {
    // A scene without a top bar: nothing to start.
    topPanel = TopPanelUI::Find(world());
    if (!topPanel.Get()) return;
  }
  const bool attacking = combat.Get() && combat->IsAutoAttacking();
  if (InputThisFrame() || attacking) {
    idleTimer = 0;
    return;
  }
  const float dt = world().time().unscaledDeltaTime;
  idleTimer += dt;
  if (idleTimer < afkSeconds) return;
  // Starts at zero and runs only past the idle limit, so the first attempt comes at once.
  retryTimer -= dt;
  if (retryTimer > 0) return;
  retryTimer = std::max(1.0f, retryIntervalSeconds);
  topPanel->TryTriggerAutoLogout();
}

}  // namespace tdw
