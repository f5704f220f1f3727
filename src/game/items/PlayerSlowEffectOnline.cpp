/*
 * Slows a ship on the server by lowering its mover's speed multiplier, and sets it back to 1 when
 * the slow ends. A single routine watches the synchronised end time, so a further slow only has to
 * move that time and needs no timer of its own. Changes of isSlowed reach the owner's client
 * through OnSlowChanged, which shows or hides the buff.
 */
#include "game/items/PlayerSlowEffectOnline.h"

#include <algorithm>

#include "engine/World.h"
#include "game/common/ServerGuard.h"
#include "game/common/WaitCache.h"
#include "game/items/ItemViewEvents.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/maps/ShipMovement.h"

namespace tdw {

void PlayerSlowEffectOnline::Awake() { movement_ = GetComponent<ShipMovement>(); }

ShipMovement* PlayerSlowEffectOnline::Movement() {
  if (!movement_) movement_ = GetComponent<ShipMovement>();
  return movement_.Get();
}

// Take a slow of 0.5 for 4 s, then one of 0.7 for 10 s applied 1 s later: the end moves from
// second 4 to second 11 and the factor stays 0.5.
void PlayerSlowEffectOnline::ServerApplySlow(float slowFactor, float durationSeconds) {
  if (!RequireServer(*this, "PlayerSlowEffectOnline", "ServerApplySlow")) return;
  // Written as negated comparisons so that NaN is turned away too.
  if (!(slowFactor < 1) || !(durationSeconds > 0)) return;
  const bool fresh = slowRoutine_ == 0 || !isSlowed;
  const double now = NetworkTimeNow();
  double end = now + durationSeconds;
  float factor = std::clamp(slowFactor, MinSlowFactor, 1.0f);
  ShipMovement* mover = Movement();
  if (!fresh) {
    end = std::max(end, slowEndTime.Value());
    if (mover) factor = std::min(factor, mover->slowEffectMultiplier.Value());
  }
  slowEndTime = end;
  // Holds the whole time left from now, which is longer than the given duration when an earlier
  // slow ends later.
  lastSlowDuration = static_cast<float>(end - now);
  if (mover) mover->slowEffectMultiplier = factor;
  isSlowed = true;
  // A non-zero id means the routine is running; it rereads slowEndTime on every tick, so it picks
  // up an extension by itself.
  if (slowRoutine_ == 0) slowRoutine_ = StartRoutine(SlowRoutine());
}

engine::Routine PlayerSlowEffectOnline::SlowRoutine() {
  // One wait object for every tick of this slow.
  const WaitForSeconds tick(TimerTickSeconds);
  while (NetworkTimeNow() < slowEndTime) co_await tick;
  // Exactly 1 again, whatever changed the factor meanwhile.
  if (ShipMovement* mover = Movement()) mover->slowEffectMultiplier = 1.0f;
  isSlowed = false;
  slowEndTime = 0.0;
  slowRoutine_ = 0;
}

void PlayerSlowEffectOnline::OnStopServer() {
  if (slowRoutine_) StopRoutine(slowRoutine_);
  slowRoutine_ = 0;
}

void PlayerSlowEffectOnline::OnSlowChanged(const bool&, const bool& now) {
  if (!isClient() || !isLocalPlayer()) return;
  if (!now) {
    ViewEvent<SlowBuffHidden>::Raise(world(), {});
    return;
  }
  ViewEvent<SlowBuffShown>::Raise(
      world(), {lastSlowDuration.Value(), PlayerItemInventoryOnline::L("BUFF_TOOLTIP_SLOW_TITLE", "Yavaşlatıldın")});
}

}  // namespace tdw
