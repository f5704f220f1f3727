#pragma once
// The settings window's graphics page: the screen frame (five choices), the frame-rate limit
// with its value, vertical sync, the sea camera's keyboard panning speed, the sea look and
// fog of war. The frame-rate and pan-speed values are this page's; the frame, sea look and
// fog keep theirs through their own services, which the page only calls.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/shell/BackgroundRunManager.h"

namespace tdw::ui {
class Button;
class Slider;
class Text;
class Toggle;
class ToggleGroup;
}  // namespace tdw::ui

namespace tdw {

class SettingsPanelUI;

class SettingsGraphicsUI : public engine::Component {
 public:
  static constexpr const char* FpsLimitEnabledKey = BackgroundRunManager::kFpsLimitEnabledKey;
  static constexpr const char* FpsLimitKey = BackgroundRunManager::kFpsLimitKey;
  static constexpr const char* VsyncKey = BackgroundRunManager::kVsyncKey;
  static constexpr const char* PanSpeedKey = "Camera_Pan_Speed_Multiplier";

  engine::Handle<ui::Toggle> resolutionMaximum, resolution1024x768, resolution1280x720, resolution1600x900,
      resolution1920x1080;
  engine::Handle<ui::ToggleGroup> screenFrameToggleGroup;
  engine::Handle<ui::Toggle> fpsLimitToggle;
  engine::Handle<ui::Slider> fpsLimitSlider;
  engine::Handle<ui::Text> fpsLimitText;
  engine::Handle<ui::Toggle> vsyncToggle;
  engine::Handle<ui::Slider> panSpeedSlider;
  engine::Handle<ui::Text> panSpeedText;
  engine::Handle<ui::Toggle> sea2DToggle, sea3DToggle, fogOnToggle, fogOffToggle;
  engine::Handle<ui::Button> okButton;
  engine::Handle<SettingsPanelUI> settingsPanel;
  bool loading = false;  // stored values going into the controls: nothing is written
  bool langSubscribed = false;

  // The target frame rate for a limit switch and value: the value when on, otherwise 60 on
  // a phone and no limit (-1) elsewhere.
  static int TargetFrameRate(bool limitOn, int limit, bool phone);

  void ApplyFps();
  void ApplyPanSpeed();
  void ApplyPanSpeedLabelOnly();
  void RefreshToggleLabels();
  static void SetToggleLabel(ui::Toggle* toggle, std::string_view key, std::string_view fallback);
  void LoadFpsSettings();
  void LoadPanSpeedSettings();
  void SetupScreenFrameToggles();
  // Offers only the frames whose size fits the screen (and the one in force).
  void ShowFittingFrames();
  // The width and height a frame's label names ("1680x1050"); none for another label.
  static std::optional<std::pair<int, int>> FrameSize(std::string_view label);
  void SetupSeaToggles();
  void SetupFogToggles();
  void Close();

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Subscribe();
  void Unsubscribe();
  uint64_t langSubscription_ = 0;
};

}  // namespace tdw
