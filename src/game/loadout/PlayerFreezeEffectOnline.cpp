/*
 * Runs a ship's freeze and its frost countdown on the server and turns both into visuals on the
 * clients. The freeze is a synced flag plus one timer routine, with an RPC at each change to start
 * or stop the overlay through FreezeView. The frost debuff has no timer: the server stores an end
 * time, and the owner's Update compares it with the network clock to raise the icon events.
 */
#include "game/loadout/PlayerFreezeEffectOnline.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/DedicatedServer.h"
#include "game/common/ServerGuard.h"
#include "game/loadout/BuffIconSource.h"
#include "game/loadout/BuffViewEvents.h"

namespace tdw {
namespace {
constexpr std::string_view kClass = "PlayerFreezeEffectOnline";
}  // namespace

ShipMovement* PlayerFreezeEffectOnline::Mover() {
  if (!mover_) mover_ = GetComponent<ShipMovement>();
  return mover_.Get();
}

// --- server ---

void PlayerFreezeEffectOnline::ServerApplyFreeze(float duration) {
  if (!RequireServer(*this, kClass, "ServerApplyFreeze")) return;
  // Written as a negated test so that NaN is refused along with zero and negative durations.
  if (!(duration > 0)) return;
  if (freezeRoutine_) StopRoutine(freezeRoutine_);
  const bool wasFrozen = isFrozen;
  isFrozen = true;
  if (auto* mover = Mover()) mover->ServerForceStopMovement("donduruldu");
  // A renewed freeze sends no second RPC, so an overlay already running is not started again.
  if (!wasFrozen) RpcSetFreezeVisual(true);
  freezeRoutine_ = StartRoutine(FreezeRoutine(duration));
}

engine::Routine PlayerFreezeEffectOnline::FreezeRoutine(float duration) {
  co_await engine::WaitSeconds(duration);
  // The handle is cleared first, so a later freeze does not try to stop this finished routine.
  freezeRoutine_ = 0;
  isFrozen = false;
  RpcSetFreezeVisual(false);
}

void PlayerFreezeEffectOnline::ServerSetFrostDebuff(float seconds) {
  if (!RequireServer(*this, kClass, "ServerSetFrostDebuff")) return;
  // Negative seconds count as 0. With the clock at 100 and an end of 108, a call with 5 gives 105
  // and changes nothing, while 12 moves the end to 112.
  const double end = NetworkTimeNow() + std::max(0.0, static_cast<double>(seconds));
  if (end > frostDebuffEndTime) frostDebuffEndTime = end;
}

void PlayerFreezeEffectOnline::ServerClearFrostDebuff() {
  if (!RequireServer(*this, kClass, "ServerClearFrostDebuff")) return;
  frostDebuffEndTime = 0;
}

void PlayerFreezeEffectOnline::OnStopServer() {
  // The flag is not saved: a freeze ends with its object.
  if (freezeRoutine_) StopRoutine(freezeRoutine_);
  freezeRoutine_ = 0;
}

// --- client ---

void PlayerFreezeEffectOnline::OnStartClient() {
  // A client that joins during a freeze missed the RPC, so the synced flag decides its first look.
  if (isFrozen) StartFreezeAnim();
  else HideVisualImmediate();
}

void PlayerFreezeEffectOnline::Update() {
  // The frost icon is the local player's: a dedicated server's copy leaves the pass.
  if (DedicatedServer::ActiveIn(world())) return StopUpdates();
  if (isLocalPlayer()) RefreshFrostIcon();
}

void PlayerFreezeEffectOnline::OnDisable() {
  if (isLocalPlayer() && frostIconShown) {
    frostIconShown = false;
    ViewEvent<FrostHidden>::Raise(world(), {});
  }
}

void PlayerFreezeEffectOnline::RefreshFrostIcon() {
  const double remaining = frostDebuffEndTime - NetworkTimeNow();
  if (frostDebuffEndTime > 0 && remaining > 0.02) {
    const double now = world().time().unscaledTime;
    // A visible icon is refreshed every 0.2 seconds; a hidden one skips the wait and appears at
    // once.
    if (frostIconShown && now < nextIconRefresh_) return;
    nextIconRefresh_ = now + FrostIconRefreshSeconds;
    // Leaving before frostIconShown is set lets a later frame try again once something listens.
    if (!ViewEvent<FrostShown>::HasSubscribers(world())) return;
    if (!frostDebuffIcon)
      if (auto* icons = BuffIconSource::Of(world())) frostDebuffIcon = icons->FrostIcon();
    ViewEvent<FrostShown>::Raise(world(), {frostDebuffIcon, remaining});
    frostIconShown = true;
  } else if (frostIconShown) {
    frostIconShown = false;
    ViewEvent<FrostHidden>::Raise(world(), {});
  }
}

void PlayerFreezeEffectOnline::StartFreezeAnim() {
  if (auto* view = View()) view->ShowFreeze(true);
}

void PlayerFreezeEffectOnline::StopFreezeAnim() {
  if (auto* view = View()) view->ShowFreeze(false);
}

void PlayerFreezeEffectOnline::HideVisualImmediate() {
  if (auto* view = View()) view->HideFreezeNow();
}

}  // namespace tdw
