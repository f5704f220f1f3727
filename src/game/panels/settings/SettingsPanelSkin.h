#pragma once
// The settings window's skin and the second half of the client's theme kit. Its static side,
// here, draws the window frame, pill button, tabs, round button, diamond ornament, slider
// track and fill and the row bar once per process (never changed afterwards), loads the
// check boxes and the page loading frames per world, and holds the window's size constants,
// colours and a few layout and text helpers that most restyled panels share with
// MarketSkin. Client main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "render/Color.h"

namespace tdw {

namespace render {
class Sprite;
}
namespace ui {
class Button;
struct Font;
class Image;
class RectTransform;
class Text;
enum class TextAnchor;
}  // namespace ui

class SettingsPanelUI;

class SettingsPanelSkin : public engine::Component {
 public:
  static constexpr float PanelW = 1060;  // window width
  static constexpr float PanelH = 680;   // window height
  static constexpr float TabW = 150;
  static constexpr float TabH = 31;
  static constexpr float TabGap = 4;  // space between tabs
  static constexpr float LoadingSeconds = 0.35f;  // length of the page loading animation

  static constexpr render::Color Gold = render::Color::FromBytes(222, 190, 112, 255);  // titles, headers, close mark
  static constexpr render::Color LabelColor = render::Color::FromBytes(226, 223, 214, 255);
  static constexpr render::Color MutedColor = render::Color::FromBytes(176, 170, 156, 255);  // hints
  static render::Color GoldColor() { return Gold; }

  // --- sprites, drawn together on first use and kept for the life of the process ---
  static std::shared_ptr<render::Sprite> FrameSprite();      // window and panel frame, 64 x 64, border 12
  static std::shared_ptr<render::Sprite> PillSprite();       // rounded button, 64 x 32, border 16, 15, 16, 15
  static std::shared_ptr<render::Sprite> TabSprite();        // inactive tab and plain box, 16 x 31, border 2
  static std::shared_ptr<render::Sprite> TabActiveSprite();  // active tab, 150 x 31
  static std::shared_ptr<render::Sprite> CircleSprite();     // round (close) button, 64 x 64
  static std::shared_ptr<render::Sprite> DiamondSprite();    // ornament, 48 x 48
  static std::shared_ptr<render::Sprite> BarSprite();        // list row and bar, 16 x 30, border 2
  // Used by the window's own styling of sliders and toggles.
  static std::shared_ptr<render::Sprite> TrackSprite();     // slider track, 24 x 10, border 6, 4, 6, 4
  static std::shared_ptr<render::Sprite> FillSprite();      // slider fill, 16 x 6, border 2
  // The current world's pictures, loaded once per world.
  static std::shared_ptr<render::Sprite> CheckOnSprite();   // picture "SettingsUI/checkbox_on"; null if missing
  static std::shared_ptr<render::Sprite> CheckOffSprite();  // picture "SettingsUI/checkbox_off"; null if missing

  // The current world's page loading frames (0 to 8, in order); loaded again while none are known.
  static std::vector<std::shared_ptr<render::Sprite>> LoadingFrames();

  // --- layout and text helpers ---
  // A child image with pivot and both anchors at `anchor`, placed and sized; no hit-testing;
  // the sprite's aspect ratio is kept exactly when a sprite is given.
  static ui::Image* MakeImage(const std::string& name, ui::RectTransform* parent, std::shared_ptr<render::Sprite> sprite,
                              engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size);
  // Anchored to the whole parent with `inset` units of margin on every side.
  static void Stretch(ui::RectTransform* r, float inset);
  // As MarketSkin::Style, and the font style back to normal.
  static void StyleText(ui::Text* text, float size, render::Color colour, ui::TextAnchor alignment);
  // Size 17, gold, left on the middle line, bold.
  static void HeaderStyle(ui::Text* text);
  // The localised text of key, or the fallback (also when there is no localisation).
  static std::string L(std::string_view key, std::string_view fallback);

  // Forgets the current world's loaded pictures and frames so a test can load them again
  // from its own data.
  static void ResetCachesForTests();

  // --- the window's restyling (component side) ---
  // Controls are found by object name under the window; a missing one is left unchanged.
  engine::Handle<SettingsPanelUI> panel;
  std::shared_ptr<const ui::Font> font;  // the window's first label's font; null is the default
  std::vector<engine::Handle<ui::Button>> tabs;  // General, Keyboard, Sound, Graphics, Logbook
  std::vector<engine::Handle<ui::Image>> tabImages;
  engine::Handle<engine::GameObject> loading;  // "PageLoading"
  uint64_t loadingRoutine = 0;
  engine::Handle<ui::Text> fpsText;
  float fpsAccum = 0, fpsTime = 0;
  int fpsFrames = 0;

  // The window's skin, added and built on the first call.
  static SettingsPanelSkin* Apply(SettingsPanelUI* window);
  // Active tab sprite drawn whole on tab `index`, the others nine-sliced; outside 0..4 none.
  void SetActiveTab(int index);
  // Shows content after the loading animation and then runs the callback (both optional).
  void PlayLoading(engine::GameObject* content, std::function<void()> callback);
  // Stops a running page load: the waiting page stays hidden and its callback never runs.
  void CancelLoading();
  engine::GameObject* LogbookPage() const { return logbookPage_.Get(); }
  // Places the interface-scale controls on a page and adds its - and + buttons.
  static void LayoutUiScale(ui::RectTransform* page);
  // A new label with the skin's font and text, styled by StyleText.
  ui::Text* MakeText(const std::string& name, ui::RectTransform* parent, const std::string& text, float size,
                     render::Color colour, ui::TextAnchor alignment);

  // Styling steps of the build (each does nothing when its target is missing).
  using TextStyle = std::function<void(ui::Text*)>;
  void Place(ui::RectTransform* parent, std::string_view name, engine::Vec2 position, engine::Vec2 size,
             const TextStyle& style, bool leftPivot);
  void PillButton(ui::RectTransform* r, engine::Vec2 position, engine::Vec2 size);
  void StylePill(ui::Button* button, float fontSize);
  // A gold header that keeps the key's text in the language shown.
  void SectionHeader(ui::RectTransform* parent, std::string_view name, const char* key, const char* turkish,
                     engine::Vec2 left);
  void StyleToggle(ui::RectTransform* toggle, engine::Vec2 left, float width);
  void StyleSlider(ui::RectTransform* slider, engine::Vec2 left, float width);
  void StyleKeyColumn(ui::RectTransform* column, engine::Vec2 topCentre);
  void StyleKeyRow(ui::RectTransform* row);
  void SmallButton(ui::RectTransform* parent, std::string_view name, const std::string& label, engine::Vec2 left,
                   std::function<void()> onClick);

 protected:
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  static std::vector<std::shared_ptr<render::Sprite>> LoadLoadingFrames();

  void Build();
  void BuildClose();
  void BuildTabs();
  void BuildGeneralPage();
  void BuildKeyboardPage();
  void BuildSoundPage();
  void BuildGraphicsPage();
  void BuildSettingToggle(ui::RectTransform* page, bool snow);
  void BuildLogbookPage();
  void BuildLoading();
  void BuildFps();
  engine::Routine LoadPage(engine::Handle<engine::GameObject> content, std::function<void()> callback);

  engine::Handle<engine::GameObject> logbookPage_;
};

}  // namespace tdw
