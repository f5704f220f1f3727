/*
 * Gives a computer ship its entry sound and its ice overlay on the client. NpcAppearSound polls
 * the camera's view and raises a sound request when the ship goes from unseen to seen.
 * NpcFreezeVisual::Play finds the hull renderer, copies the freeze settings and hands them to
 * Show, which fits an ice sprite as a child object and starts Animate. That coroutine reads
 * endTime_ at each step, so moving endTime_ prolongs a freeze already running.
 */
#include "game/npc/view/NpcClientVisuals.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/ViewEvent.h"
#include "game/maps/view/ShipSpriteController.h"
#include "game/common/DedicatedServer.h"
#include "game/loadout/BuffViewEvents.h"
#include "game/loadout/PlayerFreezeEffectOnline.h"
#include "render/Camera.h"

namespace tdw {

// --- appear sound ---

void NpcAppearSound::Awake() { sr_ = gameObject().GetComponentInChildren<render::SpriteRenderer>(false); }

void NpcAppearSound::OnEnable() {
  // A ship enabled while already in view counts as entering it and sounds at its first check.
  wasVisible_ = false;
  nextCheck_ = 0;
}

bool NpcAppearSound::IsOnScreen(const render::SpriteRenderer* sr) {
  if (!sr) return false;
  render::Camera* cam = render::Camera::Main(sr->world());
  if (!cam || !sr->enabled() || !sr->gameObject().activeInHierarchy()) return false;
  const render::Rect b = sr->WorldBounds();
  const float x0 = b.xMin(), x1 = b.xMax(), y0 = b.yMin(), y1 = b.yMax();
  const render::Rect v = cam->ViewRect();
  if (v.width <= 0 || v.height <= 0) return false;
  // Edges are expressed as fractions of the view, where 0 to 1 is visible. With a view starting at
  // 10 and 20 wide, a sprite from 28 to 34 spans 0.9 to 1.2 and counts as seen; one that merely
  // touches the edge does not.
  const float minX = (x0 - v.x) / v.width, maxX = (x1 - v.x) / v.width;
  const float minY = (y0 - v.y) / v.height, maxY = (y1 - v.y) / v.height;
  return maxX > 0 && minX < 1 && minY < 1 && maxY > 0;
}

void NpcAppearSound::Update() {
  if (DedicatedServer::ActiveIn(world()) || !clip || !sr_.Get()) return;
  const double now = world().time().unscaledTime;
  if (now < nextCheck_) return;
  nextCheck_ = now + checkInterval;
  const bool visible = IsOnScreen(sr_.Get());
  if (visible && !wasVisible_) {
    ++playedCount;
    ViewEvent<EffectSoundRequested>::Raise(world(), EffectSoundRequested{clip});
  }
  wasVisible_ = visible;
}

// --- freeze overlay ---

void NpcFreezeVisual::Play(engine::GameObject* npc, const PlayerFreezeEffectOnline* settings, float seconds) {
  // Rejecting an empty frame list here is what lets Fit read the last frame and Animate clamp to n
  // - 1.
  if (!npc || !settings || settings->freezeFrames.empty()) return;
  render::SpriteRenderer* hull = nullptr;
  if (auto* ctrl = npc->GetComponent<ShipSpriteController>()) hull = ctrl->shipSpriteRenderer.Get();
  if (!hull) hull = npc->GetComponentInChildren<render::SpriteRenderer>(false);
  if (!hull || !hull->sprite) return;
  // The component lives on the hull's object, so a repeated freeze finds the same one and its
  // current end time.
  auto* visual = hull->GetComponent<NpcFreezeVisual>();
  if (!visual) visual = hull->gameObject().AddComponent<NpcFreezeVisual>();
  Settings s;
  s.frames = settings->freezeFrames;
  s.frameSpeed = settings->frameSpeed;
  s.loopStartFrame = settings->loopStartFrame;
  s.iceSizeToShip = settings->iceSizeToShip;
  s.iceBlobWidthFraction = settings->iceBlobWidthFraction;
  s.iceAlpha = settings->iceAlpha;
  if (auto* r = settings->freezeRenderer.Get()) s.material = r->material;
  visual->Show(*hull, std::move(s), seconds);
}

double NpcFreezeVisual::GameTime() const { return world().time().time; }

void NpcFreezeVisual::Show(render::SpriteRenderer& shipSr, Settings s, float seconds) {
  // Taking the later end means a shorter second freeze cannot cut the first one short.
  endTime_ = std::max(endTime_, GameTime() + seconds);
  // The running animation picks up the new end by itself; the settings passed with this call are
  // dropped.
  if (routine_ != 0 && ice_.Get() && ice_->gameObject().activeSelf()) return;
  if (!ice_.Get()) {
    engine::GameObject* g = world().CreateObject("NpcFreezeIce", &gameObject());
    ice_ = g->AddComponent<render::SpriteRenderer>();
  }
  Fit(shipSr, s);
  ice_->gameObject().SetActive(true);
  routine_ = StartRoutine(Animate(std::move(s)));
}

void NpcFreezeVisual::Fit(const render::SpriteRenderer& shipSr, const Settings& s) {
  render::SpriteRenderer* ice = ice_.Get();
  if (!ice) return;
  const auto& ref = s.frames.back();
  const engine::Vec2 size = shipSr.sprite ? shipSr.sprite->worldSize() : engine::Vec2{0, 0};
  const float shipSize = std::max(size.x, size.y);
  const float iceWidth = ref ? ref->worldSize().x : 0;
  engine::Transform& t = ice->transform();
  if (shipSize > 0.01f && iceWidth > 0.01f && s.iceBlobWidthFraction > 0.01f) {
    // Only part of the ice picture's width is the blob, so the scale is based on that part. A ship
    // 4 units in size, a ratio of 1.35, a picture 2 wide and a fraction of 0.51 give 5.4 / 1.02,
    // about 5.3.
    const float k = shipSize * s.iceSizeToShip / (iceWidth * s.iceBlobWidthFraction);
    t.localScale = {k, k, 1};
  }
  const engine::Vec2 pivot = shipSr.sprite ? shipSr.sprite->pivot() : engine::Vec2{0.5f, 0.5f};
  // The offset centres the ice on the picture, not on its pivot: a pivot at the bottom middle of a
  // hull 4 high raises the ice by 2.
  t.localPosition = {(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y, 0};
  t.localEulerAngles = {0, 0, 0};
  ice->sortingLayer = shipSr.sortingLayer;
  ice->sortingOrder = shipSr.sortingOrder + 20;
  if (s.material) ice->material = s.material;
  ice->color = render::Color{1, 1, 1, s.iceAlpha};
}

void NpcFreezeVisual::ShowFrame(const Settings& s, int f) {
  frame_ = f;
  if (auto* ice = ice_.Get()) ice->sprite = s.frames[static_cast<size_t>(f)];
}

engine::Routine NpcFreezeVisual::Animate(Settings s) {
  const int n = static_cast<int>(s.frames.size());
  const double wait = std::max(s.frameSpeed, 0.01f);
  // The opening run stops early if the freeze ends first; the loop below then hides the ice at
  // once.
  for (int i = 0; i < n && GameTime() < endTime_; ++i) {
    ShowFrame(s, i);
    co_await engine::WaitSeconds(wait);
  }
  const int start = std::clamp(s.loopStartFrame, 0, n - 1);
  // The swing starts from the last frame, which the opening run has just shown. With 10 frames and
  // a loop start of 6 it goes 8, 7, 6, 7, 8, 9, 8, so neither end is shown twice in a row.
  int f = n - 1, direction = -1;
  for (;;) {
    if (GameTime() >= endTime_) {
      if (auto* ice = ice_.Get()) ice->gameObject().SetActive(false);
      routine_ = 0;
      co_return;
    }
    // When the loop start is the last frame there is nothing to swing between, and that picture
    // stays until the end.
    if (start < n - 1) {
      f += direction;
      if (f <= start) {
        f = start;
        direction = 1;
      } else if (f >= n - 1) {
        f = n - 1;
        direction = -1;
      }
      ShowFrame(s, f);
    }
    co_await engine::WaitSeconds(wait);
  }
}

void NpcFreezeVisual::OnDisable() {
  if (routine_ != 0) StopRoutine(routine_);
  if (auto* ice = ice_.Get()) ice->gameObject().SetActive(false);
  routine_ = 0;
  // Without this reset, the old end would outlast a shorter freeze begun after the object is
  // enabled again.
  endTime_ = 0;
}

}  // namespace tdw
