#pragma once
// The look shared by the rankings window, its own-rank page and its battle-rank list (and the
// admin panel's tabs): the themed frame with two diamond ornaments, a gold header line, a
// round close button and a row of three tabs, the category buttons, and the whole layout of
// the own-rank page with its arrows drawn in code. It works on objects that already exist, by
// fixed rectangles from the window's centre or edges; every step skips what is missing. The
// frame marks a styled window with its child "OrnamentLeft", so applying it again adds nothing.
// Client main thread only.
#include <memory>
#include <string>
#include <string_view>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "render/Color.h"

namespace tdw {

namespace engine {
class GameObject;
}
namespace render {
class Sprite;
}
namespace ui {
class Button;
class Image;
class Text;
struct Font;
}  // namespace ui
class RankPanelUI;

class RankingPanelSkin {
 public:
  RankingPanelSkin() = delete;

  static constexpr float TabW = 150;
  static constexpr float TabH = 31;
  static constexpr float BattleTabX = 154;
  static constexpr int ArrowW = 34;
  static constexpr int ArrowH = 58;

  static constexpr render::Color HeaderLineColor = render::Color::FromBytes(0x78, 0x62, 0x34, 255);
  static constexpr render::Color BackdropColor = render::Color::FromBytes(0x09, 0x09, 0x09, 255);
  static constexpr render::Color GlowColor{1, 0.85f, 0.4f, 0.55f};
  static constexpr render::Color CategorySelectedText{1, 0.8392157f, 0.4313725f, 1};
  static constexpr render::Color CategoryNormalText{0.8627451f, 0.8470588f, 0.8078431f, 1};

  // What the rank page's build adds that the page then writes: the top-holder box's text and
  // the icon of the top holder's tier.
  struct RankPage {
    engine::Handle<ui::Text> topText;
    engine::Handle<ui::Image> topIcon;
  };

  // The font of the first label on t or below it (depth first, inactive objects included);
  // null when there is none (or the label uses the default font).
  static std::shared_ptr<const ui::Font> FontOf(const engine::GameObject* t);

  // Frame, ornaments, header line, close button and the two tabs; activeTab 0 makes the
  // rankings tab active, 1 the my-rank tab, anything else neither.
  static void ApplyFrame(engine::GameObject* window, ui::Button* closeButton, ui::Button* rankingTab, ui::Button* rankTab,
                         int activeTab);
  // A tab below the window's top edge at x from the centre line.
  static void Tab(ui::Button* button, float x, bool active);
  static void PlaceBattleTab(ui::Button* button, bool active) { Tab(button, BattleTabX, active); }
  static void StyleCategory(ui::Button* button, bool selected);

  // Restyles and completes the own-rank page once (guarded like the frame).
  static RankPage ApplyRankPage(RankPanelUI& page);

  // --- builders of the rank page (centre anchors; positions from the parent's centre) ---
  static ui::Image* Frame(engine::GameObject* parent, const std::string& name, engine::Vec2 centre, engine::Vec2 size);
  static ui::Image* Box(engine::GameObject* parent, const std::string& name, engine::Vec2 centre, engine::Vec2 size);
  static ui::Image* Arrow(engine::GameObject* parent, const std::string& name, engine::Vec2 centre, bool pointsLeft);
  // Moves the icon into the frame, centred at a square size, aspect kept; nothing without one.
  static void IconInto(ui::Image* icon, ui::Image* frame, float size);
  static void TextUnder(ui::Text* text, engine::Vec2 centre, const std::shared_ptr<const ui::Font>& font);
  // The right-pointing arrow, 34 x 58, drawn once and shared.
  static std::shared_ptr<render::Sprite> ArrowSprite();
  // The formula box's text: how the rank points add up.
  static std::string FormulaText();
  // The localised text of key, or the fallback.
  static std::string L(std::string_view key, std::string_view fallback);
};

}  // namespace tdw
