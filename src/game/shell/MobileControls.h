#pragma once
// Touch and pointer control. The client runs in one of two control modes: Touch, where an
// on-screen overlay (joystick, round action buttons, a round hotbar, pinch zoom) stands over
// the head-up display, and Pointer, the ordinary mouse-and-keyboard HUD. The controller keeps
// the mode of its world, stores it, and decides every frame from the raw touch and mouse input
// which one the player is really using; it builds the overlay while in Touch and gives the HUD
// back in Pointer. The player can move the joystick and the button cluster (arrange mode).
//
// The mode is per world (the process's client world in the game; tests run several).
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "game/common/ViewEvent.h"
#include "ui/EventSystem.h"

namespace tdw::engine {
class World;
class GameObject;
}  // namespace tdw::engine
namespace tdw::render {
class Sprite;
}
namespace tdw::ui {
class Button;
class CanvasGroup;
struct Font;
class Image;
class RectTransform;
class Text;
}  // namespace tdw::ui

namespace tdw {

class BottomPanelUI;
class HotbarPanelUI;
class HotbarSlot;
class LocalizationManager;
class SeaCameraController;

class MobileControls : public engine::Component {
 public:
  enum class ControlMode { Touch = 0, Pointer = 1 };

  static constexpr const char* ModePrefKey = "TDW_ControlMode";
  static constexpr const char* MobileTestSwitch = "-mobiletest";
  static constexpr const char* InputModeTestSwitch = "-inputmodetest";
  static constexpr const char* ObjectName = "[MobileControls]";
  static constexpr float MouseMoveThresholdPx = 3;
  static constexpr float IgnoreMouseAfterTouchSeconds = 0.6f;
  static constexpr float MouseTouchMatchPx = 12;

  // Raised by SetMode with the new mode.
  struct ModeChangedEvent {
    ControlMode mode;
  };

  // The per-world state behind the static members.
  struct ModeState {
    ControlMode mode = ControlMode::Touch;
    bool detectionPausedForTest = false;
  };
  static ModeState& StateOf(engine::World& world);

  // --- mode (current world) ---
  static ControlMode Mode();
  static ControlMode ModeIn(engine::World& world);
  // A mobile platform, or the exact argument "-mobiletest".
  static bool Supported();
  static bool SupportedIn(const engine::World& world);
  // Touch controls are in use: supported and in Touch.
  static bool Enabled();
  static bool EnabledIn(engine::World& world);
  static void SetMode(ControlMode mode);
  static void SetModeIn(engine::World& world, ControlMode mode);
  [[nodiscard]] static ViewSubscription SubscribeModeChanged(engine::World& world,
                                                             std::function<void(const ModeChangedEvent&)> handler);
  // The decision rule: a direct touch gives Touch; mouse activity more than 0.6 s after the
  // last finger gives Pointer; otherwise the mode stays.
  static ControlMode DecideMode(ControlMode current, bool directTouch, bool mousePresent, bool mouseActivity,
                                float secondsSinceTouch);
  // At the client's start: the mode from the preference and the controller object, where supported.
  static void Boot(engine::World& world);
  // The world's controller, or null.
  static MobileControls* Find(engine::World& world);

  // --- detection ---
  struct TouchInfo {
    int id = 0;
    engine::Vec2 pos;
    int phase = 0;  // Began 0, Moved 1, Stationary 2, Ended 3, Canceled 4
    bool indirect = false;
  };
  class ModeDetector {
   public:
    engine::Vec2 lastMouse{0, 0};
    engine::Vec2 hoverPos{0, 0};
    bool haveMouse = false;
    bool hoverSeen = false;
    float lastRealTouchTime = -100;
    std::set<int> realIds;
    std::set<int> mouseIds;

    // Classifies one frame's input and returns the mode to use; never changes the mode itself.
    ControlMode Step(ControlMode current, float now, engine::Vec2 mousePos, bool mousePresent, bool anyButtonHeld,
                     bool rightOrMiddleDown, bool scrolled, const std::vector<TouchInfo>& touches);
  };

  // --- overlay geometry (reference units of 1920 x 1080) ---
  static constexpr engine::Vec2 AttackCentre{-280, 270};
  static constexpr engine::Vec2 DefaultJoyPos{270, 300};
  static constexpr int SortingOrder = -10;
  static constexpr int FrameSortingOrder = -20;
  static constexpr float JoyDeadZone = 0.15f;
  static constexpr float AttackSize = 160, ActionSize = 88, ActionRadius = 234, SlotSize = 84, HotbarRadius = 135,
                         JoySize = 280;
  static constexpr float ClusterMarginLeft = 290, ClusterMarginTop = 290, ClusterMarginRight = 180,
                         ClusterMarginBottom = 180;
  static constexpr const char* CanvasName = "MobileControlsCanvas";
  static constexpr const char* JoyXKey = "TDW_Mobile_JoyX";
  static constexpr const char* JoyYKey = "TDW_Mobile_JoyY";
  static constexpr const char* ActionsXKey = "TDW_Mobile_ActionsX";
  static constexpr const char* ActionsYKey = "TDW_Mobile_ActionsY";

  // The camera pan of a joystick value: nothing within the dead zone, full speed at the rim.
  static engine::Vec2 JoystickPan(engine::Vec2 value);
  // The zoom value after a pinch frame (fingers d pixels apart, prev before), clamped to 0..1.
  static float PinchZoom(float current, float d, float prev, float dpi);
  // The joystick's centre kept 140 from every edge of a w x h area.
  static engine::Vec2 ClampJoystick(engine::Vec2 pos, float w, float h);
  // The cluster's offset such that the attack button's centre keeps the cluster margins.
  static engine::Vec2 ClampClusterOffset(engine::Vec2 offset, float w, float h);

  struct Proxy {
    engine::Handle<ui::Button> source;
    engine::Handle<engine::GameObject> root;
    engine::Handle<ui::CanvasGroup> group;
    engine::Handle<ui::Image> cooldownSource, cooldown, icon;
    std::shared_ptr<render::Sprite> baseSprite;
    engine::Handle<ui::Image> liveIcon;
    engine::Handle<ui::Text> count, liveCount;
  };

  class Joystick : public engine::Component,
                   public ui::IPointerDownHandler,
                   public ui::IDragHandler,
                   public ui::IPointerUpHandler {
   public:
    engine::Handle<ui::RectTransform> knob;
    float radius = 0;
    engine::Vec2 Value{0, 0};
    bool Held = false;
    void OnPointerDown(ui::PointerEventData& e) override;
    void OnDrag(ui::PointerEventData& e) override;
    void OnPointerUp(ui::PointerEventData& e) override;
    // Releases the stick: not held, value zero, knob centred.
    void Release();
    // The stick pushed to a point in its own space (relative to its centre).
    void PushTo(engine::Vec2 local);
  };

  class DragHandle : public engine::Component, public ui::IPointerDownHandler, public ui::IDragHandler {
   public:
    engine::Handle<ui::RectTransform> target;
    std::function<void()> clamp;
    void OnPointerDown(ui::PointerEventData&) override {}
    void OnDrag(ui::PointerEventData& e) override;
    // Moves the target by a pointer movement in screen pixels.
    void MoveBy(engine::Vec2 screenDelta);
  };

  // --- arrange mode ---
  bool IsArranging() const { return arranging; }
  void ToggleArrange();
  void ResetLayout();
  void SaveLayout();
  void ClampLayout();
  void RefreshLayoutTexts();

  // --- read-outs for the HUD and tests ---
  ModeDetector& detector() { return detector_; }
  const std::vector<Proxy>& proxyList() const { return proxies; }
  engine::GameObject* overlayCanvas() const { return canvasGo.Get(); }
  engine::GameObject* arrangeBarObject() const { return arrangeBar.Get(); }
  ui::RectTransform* actionsRect() const { return actions.Get(); }
  ui::RectTransform* joystickRect() const { return joyRt.Get(); }
  ui::RectTransform* areaRect() const { return area.Get(); }
  Joystick* joystickControl() const { return joystick.Get(); }
  bool ringAttempted() const { return hotbarBuilt; }
  bool clampOwed() const { return pendingClamp; }
  float zoom() const { return zoomValue; }
  ui::Text* editText() const { return editLabel.Get(); }
  ui::Text* doneText() const { return doneLabel.Get(); }
  ui::Text* resetText() const { return resetLabel.Get(); }
  ui::Text* hintText() const { return hintLabel.Get(); }

 protected:
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  static std::string L(std::string_view key, std::string_view fallback);
  // Detection of this frame from the world's input (Part of every frame update).
  void DetectMode();
  // --- overlay ---
  void Build();
  void Teardown();
  void AddProxy(ui::RectTransform* parent, ui::Button* source, engine::Vec2 pos, float size, ui::Image* cooldownSource,
                ui::Image* liveIcon, ui::Text* liveCount);
  void CopyProxy(Proxy& p);
  void BuildJoystick();
  void FeedJoystick();
  void KeepFrameBelow();
  void TryHotbarRing();
  void HandlePinch();
  void RestoreHotbar();
  // --- arrange controls ---
  void BuildArrangeControls();
  void KeepLayoutOnScreen();
  ui::Text* MakePill(ui::RectTransform* parent, const std::string& label, float w, float h,
                     std::function<void()> onClick, engine::GameObject** made);
  void ListenToLanguage();
  void StopListeningToLanguage();

  // detection
  ModeDetector detector_;
  // Refilled every frame; kept so the frame allocates nothing.
  std::vector<TouchInfo> touches_;

  // overlay
  engine::Handle<BottomPanelUI> panel;
  engine::Handle<engine::GameObject> canvasGo;
  engine::Handle<ui::RectTransform> area, actions;
  engine::Handle<Joystick> joystick;
  engine::Handle<ui::RectTransform> joyRt;
  std::vector<Proxy> proxies;
  float nextSearch = 0;
  bool markedConnected = false;
  engine::Handle<SeaCameraController> camCtl;
  bool camSearched = false;
  float pinchLastDist = -1;
  float zoomValue = 0.5f;
  std::shared_ptr<render::Sprite> sprFrame, sprCircle, sprDisc, sprJoyBase, sprJoyKnob;
  std::vector<engine::Handle<HotbarSlot>> originalHotbarSlots;
  engine::Handle<HotbarPanelUI> hotbarOwner;
  bool hotbarBuilt = false;
  uint64_t hotbarBuildFrame = 0;
  engine::Handle<ui::Image> frameLowered;
  bool frameCanvasAdded = false, frameRaycasterAdded = false;
  bool arranging = false;

  // arrange mode
  engine::Handle<engine::GameObject> arrangeBar;
  std::vector<engine::Handle<engine::GameObject>> arrangeHandles;
  bool pendingClamp = false;
  int lastScreenW = 0, lastScreenH = 0;
  std::shared_ptr<const ui::Font> uiFont;
  engine::Handle<ui::Text> editLabel, doneLabel, resetLabel, hintLabel;
  engine::Handle<LocalizationManager> languageSource_;
  uint64_t languageSubscription_ = 0;

};

}  // namespace tdw
