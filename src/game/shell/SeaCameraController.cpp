/*
 * Moves and zooms the sea camera: it follows the local ship, or pans freely by keys and an
 * external pan vector, and keeps the view on the current map. Update finds the ship, applies
 * panning, then the centring key, then smooth following, and finishes with ClampToMap. The
 * followPlayer flag ties these together: panning clears it, while centring, respawning and the end
 * of a map jump set it. Zoom changes pass through SetZoomFromSlider, which also clamps the view,
 * since the visible area depends on the zoom.
 */
#include "game/shell/SeaCameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapViewEvents.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/common/DedicatedServer.h"
#include "game/player/PlayerViewEvents.h"
#include "game/panels/common/DeferredPrefsSave.h"
#include "game/panels/settings/SettingsControlsUI.h"
#include "game/shell/InputBlocker.h"
#include "game/shell/ZoomSliderSkin.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/Camera.h"
#include "render/Input.h"
#include "ui/Slider.h"

namespace tdw {

using engine::Vec2;
using engine::Vec3;
using render::Key;

namespace {
// Gives the vector a type of its own, because world services are requested by type.
struct ExternalPan {
  Vec2 value;
};

// A joystick reading that cannot pan faster than one key: finite, each axis in -1..1, length at most 1.
Vec2 SanitizedPan(Vec2 v) {
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) return {};
  v = {std::clamp(v.x, -1.0f, 1.0f), std::clamp(v.y, -1.0f, 1.0f)};
  return v.SqrMagnitude() > 1.0f ? v.Normalized() : v;
}
}  // namespace

// Returns a writable reference. Update reads it each frame and does not reset it, so a writer must
// set it back to zero to stop the pan.
Vec2& SeaCameraController::ExternalPanInputOf(engine::World& world) { return world.Service<ExternalPan>().value; }

float SeaCameraController::GetSavedPanSpeedMultiplier() {
  auto* w = engine::World::Current();
  return w ? w->prefs().GetFloat(PanSpeedPrefKey, 1.0f) : 1.0f;
}

float SeaCameraController::OrthoSizeFor(float value, float minZ, float maxZ) {
  const float size = maxZ + value * (minZ - maxZ);
  return std::clamp(size, std::min(minZ, maxZ), std::max(minZ, maxZ));
}

// Opposite keys cancel, and a diagonal is scaled to length 1, about (0.71, 0.71), so it is no
// faster than a straight pan. Key right plus an external (0.5, 0) adds up to 1.5 and is cut back
// to 1.
Vec2 SeaCameraController::PanVector(bool up, bool down, bool left, bool right, Vec2 external) {
  Vec2 v{(right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f), (up ? 1.0f : 0.0f) - (down ? 1.0f : 0.0f)};
  if (v.Magnitude() > 0.00001f) v = v.Normalized();
  external = SanitizedPan(external);
  if (external != Vec2{}) {
    v += external;
    if (v.Magnitude() > 1.0f) v = v.Normalized();
  }
  return v;
}

// Limits the centre so that the view's edges stay inside the box. For a map from x = 0 to 100,
// wide enough to be clamped, half height 10 and aspect 2 allow centres from 20 to 80. A ship at x
// = 70 with fraction 0.5 narrows that to 60 to 80, so a centre at 50 moves to 60.
Vec2 SeaCameraController::ClampViewCenter(Vec2 center, const MapBox& box, float halfHeight, float aspect,
                                          const Vec2* ship, float fraction) {
  if (box.size().x < MinClampedMapWidth) return center;
  const float h = halfHeight, w = halfHeight * aspect;
  const Vec3 lo = box.min(), hi = box.max();
  float minX = lo.x + w, maxX = hi.x - w, minY = lo.y + h, maxY = hi.y - h;
  if (ship) {
    // The ship may lag at most this part of the half view behind the centre; the map edge wins.
    const float f = std::clamp(fraction, 0.1f, 1.0f);
    const float nx0 = std::max(minX, ship->x - f * w), nx1 = std::min(maxX, ship->x + f * w);
    // Near an edge the two ranges may not meet: with the ship at x = 5 the example gives 20 to 15,
    // so the map's 20 to 80 stands.
    if (nx0 <= nx1) minX = nx0, maxX = nx1;
    const float ny0 = std::max(minY, ship->y - f * h), ny1 = std::min(maxY, ship->y + f * h);
    if (ny0 <= ny1) minY = ny0, maxY = ny1;
  }
  // A map narrower than the view keeps the view at its centre.
  return {minX <= maxX ? std::clamp(center.x, minX, maxX) : box.center.x,
          minY <= maxY ? std::clamp(center.y, minY, maxY) : box.center.y};
}

// Prefers the controller on the main camera. The event handlers compare themselves with this
// result, so with several controllers only the chosen one reacts.
SeaCameraController* SeaCameraController::Find(engine::World& world) {
  if (auto* main = render::Camera::Main(world))
    if (auto* c = main->GetComponent<SeaCameraController>()) return c;
  return world.FindObjectOfType<SeaCameraController>();
}

void SeaCameraController::Awake() {
  cam = GetComponent<render::Camera>();
  // The limits must be final before Start turns the slider value into a view size and before
  // SetVisionBonusPercent records them as its base.
  if (maxZoom < MinMaxZoomOut) maxZoom = MinMaxZoomOut;
  minZoom = ClosestZoom;
  ListenToTheOwnShip();
}

void SeaCameraController::ListenToTheOwnShip() {
  engine::World& w = world();
  // The camera stays where it is while the own ship jumps to the next map...
  jumpStarted_ = ViewEvent<MapJumpStarted>::Subscribe(w, [this](const MapJumpStarted&) {
    if (Find(world()) == this) SetFollowPlayer(false);
  });
  // ...and goes back to it when the jump is over,
  jumpFinished_ = ViewEvent<MapJumpFinished>::Subscribe(w, [this](const MapJumpFinished&) {
    if (Find(world()) == this) ReturnToLocalPlayerNow();
  });
  // ...again while the new position settles, whenever the view is far from the ship.
  jumpSettling_ = ViewEvent<MapJumpSettling>::Subscribe(w, [this](const MapJumpSettling& e) {
    if (Find(world()) != this || !cam) return;
    const Vec2 d = cam->transform().position().xy() - e.shipPosition;
    if (d.SqrMagnitude() > e.maxCameraDistance * e.maxCameraDistance) ReturnToLocalPlayerNow();
  });
  respawned_ = ViewEvent<LocalShipRespawned>::Subscribe(w, [this](const LocalShipRespawned&) {
    if (Find(world()) != this) return;
    followPlayer = true;
    ReturnToLocalPlayerNow();
  });
}

// The handlers capture a plain this pointer, so the subscriptions must end with the controller.
void SeaCameraController::OnDestroy() {
  jumpStarted_.Reset();
  jumpFinished_.Reset();
  jumpSettling_.Reset();
  respawned_.Reset();
}

void SeaCameraController::Start() {
  if (DedicatedServer::DisableIfDedicated(this)) return;
  followPlayer = followPlayerOnStart;
  ui::Slider* slider = zoomSlider.Get();
  if (!slider) return;
  slider->minValue = 0;
  slider->maxValue = 1;
  slider->wholeNumbers = false;
  ZoomSliderSkin::Apply(slider);
  float start = saveZoom ? world().prefs().GetFloat(ZoomPrefKey, DefaultZoomValue) : DefaultZoomValue;
  if (!std::isfinite(start)) start = DefaultZoomValue;
  // The value is set silently and then applied directly; the listener is added last, so the zoom
  // is applied once.
  slider->SetValueWithoutNotify(start);
  SetZoomFromSlider(start);
  ListenToSlider();
}

void SeaCameraController::ListenToSlider() {
  ui::Slider* slider = zoomSlider.Get();
  // The slider's listeners cannot be removed one by one, so this controller listens once.
  if (!slider || listenedSlider_ == engine::Handle<ui::Slider>(slider)) return;
  listenedSlider_ = slider;
  // The listener stays on the slider for good, so it holds a handle and does nothing once the
  // controller is gone.
  slider->onValueChanged.AddListener([self = engine::Handle<SeaCameraController>(this)](float v) {
    if (auto* c = self.Get()) c->SetZoomFromSlider(v);
  });
}

void SeaCameraController::SetZoomFromSlider(float value) {
  engine::World::Scope scope(world());
  if (!cam) cam = GetComponent<render::Camera>();
  render::Camera* c = cam.Get();
  // Non-finite values must be dropped before the clamp, because std::clamp passes NaN through.
  if (!c || !std::isfinite(value)) return;
  value = std::clamp(value, 0.0f, 1.0f);
  lastZoomValue = value;
  c->orthographicSize = OrthoSizeFor(value, minZoom, maxZoom);
  if (saveZoom) {
    world().prefs().SetFloat(ZoomPrefKey, value);
    DeferredPrefsSave::Request({}, {}, 1.0f);
  }
  ClampToMap();
}

// Applied zooms are stored as 0 to 1, so a negative lastZoomValue means none has been applied and
// the stored preference is used.
float SeaCameraController::CurrentSliderValue() const {
  if (auto* s = zoomSlider.Get()) return s->value();
  if (lastZoomValue >= 0) return lastZoomValue;
  return world().prefs().GetFloat(ZoomPrefKey, DefaultZoomValue);
}

// Scales the limits recorded on the first call, not the current ones, so bonuses do not pile up: a
// base of 20 with 25 percent gives 25 however often it is set. Negative percentages count as 0.
// The slider value is applied again because the same position now means a larger view.
void SeaCameraController::SetVisionBonusPercent(float percent) {
  engine::World::Scope scope(world());
  if (baseMaxZoom < 0 || baseMinZoom < 0) {
    baseMaxZoom = maxZoom;
    baseMinZoom = minZoom;
  }
  const float factor = 1.0f + std::max(0.0f, percent) / 100.0f;
  const float newMax = baseMaxZoom * factor, newMin = baseMinZoom * factor;
  if (engine::mathf::Approximately(newMax, maxZoom) && engine::mathf::Approximately(newMin, minZoom)) return;
  maxZoom = newMax;
  minZoom = newMin;
  SetZoomFromSlider(CurrentSliderValue());
}

// With no ship known yet this only turns following on; FindLocalPlayer then snaps to the ship when
// it appears.
void SeaCameraController::ReturnToLocalPlayerNow() {
  engine::World::Scope scope(world());
  followPlayer = true;
  if (!cam) cam = GetComponent<render::Camera>();
  if (localPlayer && cam) SnapToShip();
  ClampToMap();
}

void SeaCameraController::SnapToShip() {
  render::Camera* c = cam.Get();
  engine::GameObject* ship = localPlayer.Get();
  if (!c || !ship) return;
  const Vec3 p = c->transform().position();
  const Vec3 s = ship->transform().position();
  c->transform().SetPosition({s.x, s.y, p.z});
}

void SeaCameraController::FindLocalPlayer() {
  auto* client = world().FindService<net::NetworkClient>();
  net::NetworkIdentity* lp = client ? client->localPlayer() : nullptr;
  if (!lp) return;
  localPlayer = lp->Owner();
  localPlayerMap = lp->Owner()->GetComponent<MapLocationOnline>();
  if (followPlayer) SnapToShip();
}

float SeaCameraController::CameraAspect() const {
  render::Camera* c = cam.Get();
  return c ? c->aspect() : 1.0f;
}

// Prefers the grid cell of the ship's own map, then the sea map's bounds, and returns an empty box
// when neither is available.
MapBox SeaCameraController::CurrentMapBox() {
  if (localPlayer && !localPlayerMap) localPlayerMap = localPlayer->GetComponent<MapLocationOnline>();
  if (MapLocationOnline* loc = localPlayerMap.Get()) {
    if (auto* layout = MapGridLayout::Instance()) return layout->GetMapBounds(loc->mapNumber, loc->mapLayer);
  }
  if (auto* sea = OnlineSeaMap::Instance()) return sea->MapBounds();
  return MapBox::Empty();
}

void SeaCameraController::ClampToMap() {
  render::Camera* c = cam.Get();
  if (!c) return;
  const MapBox box = CurrentMapBox();
  const Vec3 p = c->transform().position();
  Vec2 ship;
  // Stays null during free panning, so the view may then leave the ship behind and only the map
  // limits it.
  const Vec2* followed = nullptr;
  if (followPlayer && localPlayer) {
    ship = localPlayer->transform().position().xy();
    followed = &ship;
  }
  const Vec2 n = ClampViewCenter(p.xy(), box, c->orthographicSize, CameraAspect(), followed, maxPlayerOffsetFraction);
  if (n != p.xy()) c->transform().SetPosition({n.x, n.y, p.z});
}

void SeaCameraController::Update() {
  if (DedicatedServer::DisableIfDedicated(this)) return;
  if (!localPlayer) FindLocalPlayer();
  if (!cam) cam = GetComponent<render::Camera>();
  render::Camera* c = cam.Get();
  const float dt = world().time().deltaTime;

  auto& input = render::Input::Of(world());
  const bool typing = InputBlocker::IsTypingIn(world());
  bool up = false, down = false, left = false, right = false;
  if (!typing) {
    up = input.GetKey(SettingsControlsUI::GetSavedKey("MoveUp", Key::W));
    down = input.GetKey(SettingsControlsUI::GetSavedKey("MoveDown", Key::S));
    left = input.GetKey(SettingsControlsUI::GetSavedKey("MoveLeft", Key::A));
    right = input.GetKey(SettingsControlsUI::GetSavedKey("MoveRight", Key::D));
  }
  const Vec2 pan = PanVector(up, down, left, right, ExternalPanInputOf(world()));
  // The squared length is compared, so a pan of 0.1 or less is ignored and a slightly off-centre
  // stick does not stop the following.
  if (pan.SqrMagnitude() > 0.01f) {
    followPlayer = false;
    if (c) {
      const Vec3 p = c->transform().position();
      const Vec2 d = pan * (moveSpeed * GetSavedPanSpeedMultiplier() * dt);
      c->transform().SetPosition({p.x + d.x, p.y + d.y, p.z});
    }
  }

  // Runs after panning, so the centring key wins when both happen in one frame.
  if (!typing && input.GetKeyDown(SettingsControlsUI::GetSavedKey("CenterShip", Key::Space))) ReturnToLocalPlayerNow();

  if (followPlayer && c) {
    if (engine::GameObject* ship = localPlayer.Get()) {
      // Covers a share of the remaining distance: a followSmooth of 5 at 0.02 seconds moves a
      // tenth of the way. The cap at 1 keeps a long frame from overshooting the ship.
      const float t = std::clamp(followSmooth * dt, 0.0f, 1.0f);
      const Vec3 p = c->transform().position();
      const Vec3 s = ship->transform().position();
      c->transform().SetPosition({p.x + (s.x - p.x) * t, p.y + (s.y - p.y) * t, p.z});
    }
  }
  ClampToMap();
}

// The view is clamped once more after all other updates of the frame. Ships move in their
// late updates (the own ship's prediction, the others' smoothing), which may run after this
// controller's, so the clamp is a hook at the end of the frame rather than a late update.
void SeaCameraController::OnEnable() {
  // A non-zero id means the hook is already registered; OnDisable sets it back to 0 so that
  // enabling again adds a new one.
  if (afterUpdatesHook_) return;
  engine::Handle<SeaCameraController> self(this);
  afterUpdatesHook_ = world().AddFrameHook(engine::FramePhase::Late, [self] {
    SeaCameraController* c = self.Get();
    if (c && c->isActiveAndEnabled() && !DedicatedServer::Active()) c->ClampToMap();
  });
}

void SeaCameraController::OnDisable() {
  if (!afterUpdatesHook_) return;
  world().RemoveFrameHook(afterUpdatesHook_);
  afterUpdatesHook_ = 0;
}

}  // namespace tdw
