#include "game/loadout/PlayerFreezeEffectOnline.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/ServerGuard.h"
#include "game/loadout/BuffViewEvents.h"
#include "game/loadout/StatusEffectRules.h"
#include "render/PixelSprite.h"
#include "render/Sprite.h"
#include "render/SpriteRenderer.h"

namespace tdw {
namespace {
constexpr std::string_view kClass = "PlayerFreezeEffectOnline";

// The sprite's bounds in its renderer's space: size and centre (the pivot sits at 0).
struct SpriteBounds {
  engine::Vec2 size;
  engine::Vec3 center;
};
SpriteBounds BoundsOf(const render::Sprite& s) {
  const engine::Vec2 size = s.worldSize();
  return {size, {(0.5f - s.pivot().x) * size.x, (0.5f - s.pivot().y) * size.y, 0}};
}
}  // namespace

ShipMovement* PlayerFreezeEffectOnline::Mover() {
  if (!mover_) mover_ = GetComponent<ShipMovement>();
  return mover_.Get();
}

void PlayerFreezeEffectOnline::Awake() { HideVisualImmediate(); }

// --- server ---

void PlayerFreezeEffectOnline::ServerApplyFreeze(float duration) {
  if (!RequireServer(*this, kClass, "ServerApplyFreeze")) return;
  if (!(duration > 0)) return;
  if (freezeRoutine_) StopRoutine(freezeRoutine_);
  const bool wasFrozen = isFrozen;
  isFrozen = true;
  if (auto* mover = Mover()) mover->ServerForceStopMovement();
  if (!wasFrozen) RpcSetFreezeVisual(true);
  freezeRoutine_ = StartRoutine(FreezeRoutine(duration));
}

engine::Routine PlayerFreezeEffectOnline::FreezeRoutine(float duration) {
  co_await engine::WaitSeconds(duration);
  freezeRoutine_ = 0;
  isFrozen = false;
  RpcSetFreezeVisual(false);
}

void PlayerFreezeEffectOnline::ServerSetFrostDebuff(float seconds) {
  if (!RequireServer(*this, kClass, "ServerSetFrostDebuff")) return;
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
  if (isFrozen) StartFreezeAnim();
  else HideVisualImmediate();
}

void PlayerFreezeEffectOnline::Update() {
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
    if (frostIconShown && now < nextIconRefresh_) return;
    nextIconRefresh_ = now + FrostIconRefreshSeconds;
    if (!ViewEvent<FrostShown>::HasSubscribers(world())) return;
    if (!frostDebuffIcon) frostDebuffIcon = render::PixelSprite::LoadPicture(FrostIconPath);
    ViewEvent<FrostShown>::Raise(world(), {frostDebuffIcon, remaining});
    frostIconShown = true;
  } else if (frostIconShown) {
    frostIconShown = false;
    ViewEvent<FrostHidden>::Raise(world(), {});
  }
}

void PlayerFreezeEffectOnline::StartFreezeAnim() {
  if (auto* root = freezeEffectRoot.Get()) {
    FitToShip();
    root->SetActive(true);
  }
  if (animRoutine_) StopRoutine(animRoutine_);
  animRoutine_ = 0;
  ++clientFreezeVisualStarts;
  animRoutine_ = StartRoutine(AnimRoutine());
}

void PlayerFreezeEffectOnline::StopFreezeAnim() {
  if (animRoutine_) StopRoutine(animRoutine_);
  animRoutine_ = 0;
  HideVisualImmediate();
}

void PlayerFreezeEffectOnline::HideVisualImmediate() {
  if (auto* root = freezeEffectRoot.Get()) root->SetActive(false);
}

bool PlayerFreezeEffectOnline::FitToShip() {
  auto* ice = freezeRenderer.Get();
  auto* root = freezeEffectRoot.Get();
  if (!ice || !root || freezeFrames.empty() || !freezeFrames.back()) return false;
  auto* parent = root->parent();
  auto* ship = parent ? parent->GetComponent<render::SpriteRenderer>() : nullptr;
  if (!ship || !ship->sprite) return false;
  const SpriteBounds s = BoundsOf(*ship->sprite);
  IceOverlayInputs in;
  in.shipSize = s.size;
  in.shipCenter = s.center;
  in.iceWidth = freezeFrames.back()->worldSize().x;
  in.iceSizeToShip = iceSizeToShip;
  in.iceBlobWidthFraction = iceBlobWidthFraction;
  in.iceSortingOrder = ice->sortingOrder;
  in.shipSortingOrder = ship->sortingOrder;
  in.iceAlpha = iceAlpha;
  IceOverlayFit fit;
  if (!FitIceOverlay(in, fit)) return false;
  root->transform().localScale = {fit.scale, fit.scale, 1};
  root->transform().localPosition = fit.localPosition;
  ice->sortingLayer = ship->sortingLayer;
  ice->sortingOrder = fit.sortingOrder;
  ice->color.a = fit.alpha;
  return true;
}

engine::Routine PlayerFreezeEffectOnline::AnimRoutine() {
  auto* ice = freezeRenderer.Get();
  if (!ice || freezeFrames.empty()) co_return;
  IceFrameSequence frames(static_cast<int>(freezeFrames.size()), loopStartFrame);
  int frame = 0;
  while (frames.Next(frame)) {
    if (auto* r = freezeRenderer.Get()) r->sprite = freezeFrames[static_cast<size_t>(frame)];
    clientFrame = frame;
    co_await engine::WaitSeconds(frameSpeed);
  }
  animRoutine_ = 0;
}

}  // namespace tdw
