#pragma once
// The kit of the panels built in code at run time rather than laid out in a scene: rectangles,
// coloured images, texts, buttons, single-line inputs, close buttons, top-bar buttons and
// full-screen hosts, all in one look (dark wood, cream text, gold accents, bronze outlines).
// Panels of several families share it, so its sizes and colours are part of their look.
// Every object it makes is a child of the parent given and goes with it.
// Positions are of the rectangle's centre from the centre of its parent, y up.
#include <functional>
#include <string>
#include <string_view>

#include "engine/Math.h"
#include "render/Color.h"
#include "ui/Text.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine
namespace tdw::ui {
class Button;
class Canvas;
class Image;
class InputField;
class RectTransform;
}  // namespace tdw::ui

namespace tdw {

class TopPanelUI;

struct SocialUi {
  static constexpr render::Color Gold{1, 0.85f, 0.45f, 1};
  static constexpr render::Color Cream{0.95f, 0.9f, 0.8f, 1};
  static constexpr render::Color Wood{0.16f, 0.1f, 0.05f, 0.97f};
  static constexpr render::Color DarkPanel{0.05f, 0.04f, 0.03f, 1};
  static constexpr render::Color HeaderRed{0.36f, 0.06f, 0.04f, 0.98f};
  static constexpr render::Color RowColor{0.3f, 0.17f, 0.08f, 0.92f};
  static constexpr render::Color Green{0.12f, 0.42f, 0.12f, 1};
  static constexpr render::Color Red{0.5f, 0.09f, 0.06f, 1};

  static constexpr render::Color OutlineColor{0.6f, 0.45f, 0.22f, 0.75f};
  static constexpr engine::Vec2 OutlineOffset{1.5f, -1.5f};
  static constexpr render::Color HighlightTint{1.3f, 1.2f, 1, 1};
  static constexpr render::Color DisabledTint{0.55f, 0.55f, 0.55f, 0.8f};
  static constexpr render::Color InputBox{0.08f, 0.06f, 0.04f, 1};
  static constexpr render::Color PlaceholderColor{0.75f, 0.7f, 0.62f, 0.6f};
  static constexpr render::Color CloseColor{0.45f, 0.08f, 0.05f, 1};

  // The top panel of the scene, the canvas above it and the first text inside it (inactive
  // ones included); all none without a top panel.
  struct Host {
    TopPanelUI* top = nullptr;
    ui::Canvas* canvas = nullptr;
    ui::Text* style = nullptr;
  };

  using Click = std::function<void()>;

  // The localised text of the key, or the fallback without a localisation manager.
  static std::string L(std::string_view key, std::string_view fallback);
  // Keeps the typing flag up while the field has the keyboard (once per field).
  static void HoldTypingWhileSelected(ui::InputField* field);
  static ui::RectTransform* Rect(const std::string& name, engine::GameObject* parent, engine::Vec2 position,
                                 engine::Vec2 size);
  // An image of the colour; with `outline`, the bronze outline too.
  static ui::Image* Img(ui::RectTransform* rect, render::Color color, bool outline);
  // A one-line text: the style text's font when given, ellipsis when too long, rich text on,
  // not a click target, empty.
  static ui::Text* Text(const ui::Text* style, const std::string& name, engine::GameObject* parent,
                        engine::Vec2 position, engine::Vec2 size, float fontSize, render::Color color,
                        ui::TextAnchor alignment);
  // An outlined button in the colour with a cream, centred "Label" (15 points from 30 high,
  // 13 below), handed back through `label`.
  static ui::Button* MakeButton(const ui::Text* style, engine::GameObject* parent, const std::string& name,
                                engine::Vec2 position, engine::Vec2 size, render::Color color, ui::Text** label,
                                Click onClick);
  // "Close", 30 x 30, with an 18-point "X".
  static ui::Button* CloseButton(const ui::Text* style, engine::GameObject* parent, engine::Vec2 position,
                                 Click onClick);
  // A single-line input named "Input"; while it has the keyboard the typing flag is set.
  // `onSubmit` (optional) runs on Enter; the caller reads the text from the input.
  static ui::InputField* Input(const ui::Text* style, engine::GameObject* parent, engine::Vec2 position,
                               engine::Vec2 size, int characterLimit, Click onSubmit);
  // A copy of the trophy button in the top bar under `name` (replacing one of that name),
  // with its own icon, tooltip and action; none without the top panel or its trophy button.
  static ui::Button* TopBarButton(TopPanelUI* top, const std::string& name, const std::string& iconPath,
                                  const std::string& tipTitle, const std::string& tipBody, Click onClick);
  static Host FindHost(engine::World& world);
  // An object of that name stretched over the whole of the canvas's root canvas.
  static engine::GameObject* FullScreenHost(ui::Canvas* canvas, const std::string& name);
  // The local player's account id; 0 without a local player or profile.
  static int MyAccountId(engine::World& world);
};

}  // namespace tdw
