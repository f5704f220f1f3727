/*
 * Decides whether a client that supports mobile controls is driven by touch or by pointer, and
 * tells subscribers when that changes. Boot restores the saved mode and creates one lasting
 * object. DetectMode gathers the current input, ModeDetector::Step judges it against the fingers
 * and mouse positions it remembers, and SetModeIn stores, saves and announces a change. Step
 * depends on seeing successive frames, because a finger is classed as real or as the mouse's when
 * it begins and keeps that class until it lifts.
 */
#include "game/shell/MobileControls.h"

#include <algorithm>

#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/player/MobileSession.h"
#include "render/Input.h"

namespace tdw {
namespace {

#if defined(__ANDROID__) || defined(TDW_IOS)
constexpr bool kMobilePlatform = true;
#else
constexpr bool kMobilePlatform = false;
#endif

bool HasExactArg(const engine::World& w, std::string_view arg) {
  const auto& args = w.args().Args();
  return std::find(args.begin(), args.end(), arg) != args.end();
}


}  // namespace

// --- mode ---

MobileControls::ModeState& MobileControls::StateOf(engine::World& world) { return world.Service<ModeState>(); }

MobileControls::ControlMode MobileControls::ModeIn(engine::World& world) { return StateOf(world).mode; }

// With no current world the mode reads as Touch, yet Enabled is false there.
MobileControls::ControlMode MobileControls::Mode() {
  auto* w = engine::World::Current();
  return w ? ModeIn(*w) : ControlMode::Touch;
}

bool MobileControls::SupportedIn(const engine::World& world) {
  if (kMobilePlatform) return true;
  if (auto* s = world.FindService<MobileSession::State>(); s && s->mobilePlatform) return true;
  return HasExactArg(world, MobileTestSwitch);
}

bool MobileControls::Supported() {
  auto* w = engine::World::Current();
  return w && SupportedIn(*w);
}

bool MobileControls::EnabledIn(engine::World& world) {
  return SupportedIn(world) && ModeIn(world) == ControlMode::Touch;
}

bool MobileControls::Enabled() {
  auto* w = engine::World::Current();
  return w && EnabledIn(*w);
}

void MobileControls::SetModeIn(engine::World& world, ControlMode mode) {
  ModeState& s = StateOf(world);
  if (s.mode == mode) return;
  // Stored before the event is raised, so a handler reads the new mode, and one that sets the same
  // mode again stops at the check above.
  s.mode = mode;
  world.prefs().SetInt(ModePrefKey, static_cast<int>(mode));
  world.prefs().Save();
  ViewEvent<ModeChangedEvent>::Raise(world, {mode});
}

void MobileControls::SetMode(ControlMode mode) {
  if (auto* w = engine::World::Current()) SetModeIn(*w, mode);
}

ViewSubscription MobileControls::SubscribeModeChanged(engine::World& world,
                                                      std::function<void(const ModeChangedEvent&)> handler) {
  return ViewEvent<ModeChangedEvent>::Subscribe(world, std::move(handler));
}

// A real touch wins at once. The mouse takes over only after a quiet time since the last one, so
// mouse activity that merely accompanies a touch does not flip the mode.
MobileControls::ControlMode MobileControls::DecideMode(ControlMode current, bool directTouch, bool mousePresent,
                                                       bool mouseActivity, float secondsSinceTouch) {
  if (directTouch) return ControlMode::Touch;
  if (mousePresent && mouseActivity && secondsSinceTouch > IgnoreMouseAfterTouchSeconds) return ControlMode::Pointer;
  return current;
}

void MobileControls::Boot(engine::World& world) {
  // A dedicated server has no player in front of it.
  if (world.isBatchMode() || !SupportedIn(world)) return;
  // A repeated Boot stops here and leaves the running mode as it is.
  if (Find(world)) return;
  ModeState& s = StateOf(world);
  s.detectionPausedForTest = HasExactArg(world, InputModeTestSwitch);
  // Any stored value other than 1 means Touch. The mode is assigned directly, so restoring it
  // neither saves nor raises the event.
  s.mode = world.prefs().GetInt(ModePrefKey, 0) == 1 ? ControlMode::Pointer : ControlMode::Touch;
  engine::World::Scope scope(world);
  auto* go = world.CreateObject(ObjectName);
  world.DontDestroyOnLoad(go);
  go->AddComponent<MobileControls>();
}

MobileControls* MobileControls::Find(engine::World& world) { return world.FindObjectOfType<MobileControls>(true); }

// --- detection ---

MobileControls::ControlMode MobileControls::ModeDetector::Step(ControlMode current, float now, engine::Vec2 mousePos,
                                                               bool mousePresent, bool anyButtonHeld,
                                                               bool rightOrMiddleDown, bool scrolled,
                                                               const std::vector<TouchInfo>& touches) {
  // Counted before any touch is classed, because the click test below asks whether the new touch
  // is the only direct one.
  int direct = 0;
  for (const TouchInfo& t : touches)
    if (!t.indirect) ++direct;

  bool directTouch = false;
  for (const TouchInfo& t : touches) {
    if (t.indirect) continue;
    if (t.phase == 0) {
      const float match = MouseTouchMatchPx * MouseTouchMatchPx;
      // A new touch is taken for the mouse's click only when it is alone and within
      // MouseTouchMatchPx of the last hover position; both sides are squared, which avoids a root.
      if (mousePresent && hoverSeen && direct == 1 && (t.pos - hoverPos).SqrMagnitude() <= match) {
        mouseIds.insert(t.id);  // the mouse's own click, turned into a touch by the platform
      } else {
        realIds.insert(t.id);
        // Until the mouse hovers again, later touches count as real, even one that lands on the
        // old pointer position.
        hoverSeen = false;
        directTouch = true;
      }
    } else if (!realIds.contains(t.id) && !mouseIds.contains(t.id)) {
      realIds.insert(t.id);  // already down before we saw it begin
    }
    // Stamped before the id is dropped below, so the quiet time starts from the frame in which the
    // finger lifts.
    if (realIds.contains(t.id)) lastRealTouchTime = now;
    if (t.phase == 3 || t.phase == 4) {
      realIds.erase(t.id);
      mouseIds.erase(t.id);
    }
  }
  // Clears ids whose end was never seen; a leftover mouse id would keep reporting mouse activity.
  if (touches.empty()) {
    realIds.clear();
    mouseIds.clear();
  }

  // The first frame has no earlier position to compare with, so it never counts as movement.
  const bool moved = haveMouse && (mousePos - lastMouse).SqrMagnitude() > MouseMoveThresholdPx * MouseMoveThresholdPx;
  lastMouse = mousePos;
  haveMouse = true;

  bool activity = false;
  if (moved && direct == 0 && !anyButtonHeld) {
    hoverPos = mousePos;
    hoverSeen = true;
    activity = true;
  } else {
    // The hover position follows a drag made with the mouse, so the next click where it ended
    // still matches.
    if (direct >= 1 && !mouseIds.empty()) hoverPos = mousePos;
    activity = ((rightOrMiddleDown || scrolled) && direct == 0) || !mouseIds.empty();
  }
  return DecideMode(current, directTouch, mousePresent, activity, now - lastRealTouchTime);
}

void MobileControls::DetectMode() {
  engine::World& w = world();
  if (StateOf(w).detectionPausedForTest) return;
  render::Input& in = render::Input::Of(w);
  // Clearing keeps the capacity, so frames with up to four touches need no new allocation.
  if (touches_.capacity() < 4) touches_.reserve(4);
  touches_.clear();
  for (const render::Touch& t : in.touches())
    touches_.push_back({t.fingerId, t.position, static_cast<int>(t.phase), t.indirect});
  const bool held = in.GetMouseButton(0) || in.GetMouseButton(1) || in.GetMouseButton(2);
  const bool rightOrMiddle = in.GetMouseButtonDown(1) || in.GetMouseButtonDown(2);
  const bool scrolled = in.mouseScrollDelta().x != 0 || in.mouseScrollDelta().y != 0;
  const ControlMode current = ModeIn(w);
  // Unscaled time keeps the quiet time after a touch from stretching when the game is slowed.
  const ControlMode next = detector_.Step(current, static_cast<float>(w.time().unscaledTime), in.mousePosition(),
                                          in.mousePresent(), held, rightOrMiddle, scrolled, touches_);
  if (next != current) SetModeIn(w, next);
}

std::string MobileControls::L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

}  // namespace tdw
