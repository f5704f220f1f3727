#pragma once
// The movable head-up display: in edit mode every registered panel can be dragged to a new
// place (directly, or through a labelled ghost on the edit canvas) and turned between a row and
// a column; places and orientations are stored per panel id and restored when the game scene
// starts. Other HUD components read `isConfiguring` and listen to the mode's changes.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/World.h"
#include "game/common/ViewEvent.h"
#include "ui/Graphic.h"

namespace tdw::render {
class Sprite;
}
namespace tdw::ui {
class Canvas;
class HorizontalLayoutGroup;
class Image;
class RectTransform;
class Text;
class VerticalLayoutGroup;
}  // namespace tdw::ui

namespace tdw {

class DraggablePanel;

class HudConfigManager : public engine::Component, public engine::WorldSingleton<HudConfigManager> {
 public:
  static constexpr const char* PrefPrefix = "HudPanelPos_";
  static constexpr const char* OrientationTogglePath = "Hotbar/hud_orientation_toggle";

  struct ConfigModeChangedEvent {
    bool configuring;
  };

  struct HudPanelEntry {
    // --- from the scene (a run-time registration gives id, name and panel) ---
    std::string id;
    std::string displayName;
    engine::Handle<ui::RectTransform> panelRoot;
    engine::Handle<DraggablePanel> dragHandle;
    engine::Handle<ui::RectTransform> layoutContainer;
    bool defaultVertical = false;
    bool useGhostOverlay = false;
    std::shared_ptr<render::Sprite> ghostSprite;
    engine::Vec2 ghostSize{0, 0};
    // --- run time ---
    engine::Vec2 defaultAnchoredPosition{0, 0};
    engine::Handle<ui::HorizontalLayoutGroup> hLayout;
    engine::Handle<ui::VerticalLayoutGroup> vLayout;
    engine::Handle<engine::GameObject> orientationButtonInstance;
    engine::Handle<engine::GameObject> originalParent;
    int originalSiblingIndex = -1;
    engine::Handle<ui::RectTransform> ghostRoot;
    engine::Handle<DraggablePanel> ghostDragHandle;
    bool rotateOrientation = false;
    bool isVertical = false;
  };

  // --- scene data ---
  engine::Handle<ui::Canvas> configModeCanvas;
  engine::Handle<ui::Image> configModeBlocker;
  engine::Handle<ui::Text> configHintText;
  std::shared_ptr<render::Sprite> orientationToggleIcon;
  engine::Vec2 orientationButtonSize{28, 28};
  std::vector<std::shared_ptr<HudPanelEntry>> panels;

  bool isConfiguring = false;
  engine::Handle<engine::GameObject> mobileSaveButton;

  [[nodiscard]] static ViewSubscription SubscribeConfigModeChanged(
      engine::World& world, std::function<void(const ConfigModeChangedEvent&)> handler);

  void StartConfiguring();
  void StopConfiguring(bool save);
  void SaveAndExitConfiguring();
  void ResetAll();
  void ResetOne(std::string_view id);
  void ToggleOrientation(std::string_view id);
  std::shared_ptr<HudPanelEntry> RegisterRuntimePanel(const std::string& id, const std::string& displayName,
                                                      ui::RectTransform* root, engine::Vec2 defaultPos);
  void UnregisterRuntimePanel(std::string_view id);
  engine::GameObject* GetHomeParent(ui::RectTransform* root) const;
  bool IsPanelVertical(ui::RectTransform* root) const;

  std::shared_ptr<HudPanelEntry> FindEntry(std::string_view id) const;
  static std::string Key(std::string_view id, std::string_view suffix);
  // Whether the rectangle lies wholly outside its root canvas (touching counts as inside).
  static bool IsOffScreen(ui::RectTransform* rt);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static std::string L(std::string_view key, std::string_view fallback);
  void SetUpEntry(HudPanelEntry& e);
  void MakeOrientationToggle(HudPanelEntry& e);
  void MakeGhost(HudPanelEntry& e);
  void LoadOrientation(HudPanelEntry& e);
  void ApplyOrientation(HudPanelEntry& e, bool vertical);
  void LoadPosition(HudPanelEntry& e);
  void SaveAllPositions();
  void MoveOntoEditCanvas(HudPanelEntry& e);
  void ShowMobileSaveButton(bool show);
  void ClearSelection();
  engine::Routine ReturnOffScreenPanels();
};

// Lets clicks through where the image's sprite is transparent.
class AlphaMaskRaycastFilter : public engine::Component, public ui::ICanvasRaycastFilter {
 public:
  float alphaThreshold = 0.1f;
  bool IsRaycastLocationValid(engine::Vec2 screenPoint, render::Camera* eventCamera) override;

 protected:
  void Awake() override;

 private:
  engine::Handle<ui::Image> image_;
  engine::Handle<ui::RectTransform> rect_;
};

}  // namespace tdw
