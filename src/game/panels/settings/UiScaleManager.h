#pragma once
// The interface scale: the whole user interface larger or smaller, from 50 % to 200 % in
// steps of 5 %, stored under "UI_Scale". The service (a kept object "[UiScaleManager]",
// made at start-up only where there is a graphics device) applies the percentage to the
// scaler of every root screen canvas except the touch controls' canvas, after every scene
// load and once a second, from each canvas's own values recorded before it was first scaled.
// It also puts its slider, title, value and hint on the settings window's graphics page.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace tdw::engine {
class World;
}
namespace tdw::ui {
class CanvasScaler;
class RectTransform;
class Slider;
class Text;
enum class ScaleMode;
}  // namespace tdw::ui

namespace tdw {

class UiScaleManager : public engine::Component {
 public:
  static constexpr const char* PrefKey = "UI_Scale";
  static constexpr const char* ObjectName = "[UiScaleManager]";
  static constexpr const char* TouchCanvasName = "MobileControlsCanvas";
  static constexpr int MinPercent = 50;
  static constexpr int MaxPercent = 200;
  static constexpr int StepPercent = 5;

  struct Base {
    engine::Vec2 reference;
    float scaleFactor = 1;
    ui::ScaleMode mode;
  };
  std::vector<std::pair<engine::Handle<ui::CanvasScaler>, Base>> bases;
  double nextScan = 0;
  engine::Handle<ui::Slider> slider;
  engine::Handle<ui::Text> valueText, titleText, hintText;
  int pendingPercent = -1;  // chosen on the slider, not yet applied; below 1: none
  int lastLang = -1;

  // Creates the service once in a world with a graphics device (start-up).
  static void Boot(engine::World& world);
  static UiScaleManager* Instance();
  // The percentage in force (100 until the service or SetPercent says otherwise).
  static int Percent();
  // The percentage that p stands for: into 50..200, onto the nearest step (halves to even).
  static int Clamp(int p);
  // Clamps, stores and applies a percentage.
  static void SetPercent(int percent);
  // Changes the percentage by delta; the settings window's - and + buttons.
  static void Nudge(int delta);
  // The value read-out: "UI_SCALE_VALUE" (fallback "%{0}") filled with p.
  static std::string Fmt(int p);
  static std::string L(std::string_view key, std::string_view fallback);

  ui::Slider* SettingsSlider() const { return slider.Get(); }
  void ApplyAll();
  void EnsureSettingsSlider();
  void OnSlider(float value);
  void RefreshTexts();
  static ui::Text* CloneText(ui::Text* source, engine::GameObject* parent, const std::string& name, engine::Vec2 position,
                             engine::Vec2 size);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;
};

}  // namespace tdw
