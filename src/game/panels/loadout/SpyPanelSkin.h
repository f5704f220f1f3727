#pragma once
// The spy panel's run-time look: a 400 x 268 framed window shown at 0.85 scale with a title,
// the search field, the fee with its pearl, the spy button and a result box with a hint.
// It restyles a panel once (it looks for its own title first).
#include <string>
#include <string_view>

#include "render/Color.h"

namespace tdw::engine {
class GameObject;
}
namespace tdw::ui {
class Image;
class RectTransform;
}  // namespace tdw::ui

namespace tdw {

class SpyPanelUI;

class SpyPanelSkin {
 public:
  SpyPanelSkin() = delete;

  static constexpr float W = 400, H = 268, Pad = 26;
  static constexpr float ContentW = W - 2 * Pad, HalfW = ContentW / 2;
  static constexpr float PanelScale = 0.85f;
  static constexpr render::Color SuccessColor = render::Color::FromBytes(150, 220, 120, 255);  // #96DC78
  static constexpr render::Color HintColor = render::Color::FromBytes(150, 144, 130, 255);     // #969082
  static constexpr const char* TitleName = "SpySkin_Title";

  static void Apply(SpyPanelUI* panel);
  // Hides the named child when it is there.
  static void Hide(engine::GameObject* parent, std::string_view child);
  // A diamond ornament anchored at the top centre: its left edge at `left`, its centre `top`
  // below the top edge.
  static ui::Image* Ornament(const std::string& name, ui::RectTransform* parent, float left, float top);
  static std::string L(std::string_view key, std::string_view fallback);
};

}  // namespace tdw
