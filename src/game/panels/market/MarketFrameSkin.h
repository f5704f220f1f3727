#pragma once
// Restyles the market window's frame after the settings window's theme: framed background,
// two diamond ornaments, a thin header line, a round close button, the tabs in one centred
// row, themed search fields and a themed confirmation. It keeps no state: the child
// "OrnamentLeft" marks a styled window, so Apply may run any number of times.
#include <string>

namespace tdw {

namespace engine {
class GameObject;
}
namespace ui {
class Button;
class InputField;
class Image;
}  // namespace ui
class MarketPanelUI;

class MarketFrameSkin {
 public:
  MarketFrameSkin() = delete;
  static constexpr float TabW = 150;
  static constexpr float TabH = 31;
  static constexpr float TabGap = 4;

  static void Apply(MarketPanelUI* window);
  // The active tab takes the active sprite, the others the plain one.
  static void SetActiveTab(MarketPanelUI* window, ui::Button* active);
  static ui::Image* Ornament(engine::GameObject* parent, const std::string& name, float anchorX, float anchorY, float x, float y);
  static void StyleInput(ui::InputField* field);
  static void Pill(ui::Button* button, float x, float y);
};

}  // namespace tdw
