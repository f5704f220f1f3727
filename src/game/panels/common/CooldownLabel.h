#pragma once
// The countdown number drawn over a button or slot while it cools down: item rows, the attack
// and board buttons and hotbar slots. A text is rewritten only when its string changes and
// gets its outline once.
#include <string>
#include <unordered_set>

#include "render/Color.h"

namespace tdw::ui {
class RectTransform;
class Text;
}  // namespace tdw::ui

namespace tdw {

class CooldownLabel {
 public:
  static constexpr render::Color TextColor{1.0f, 0.28f, 0.22f, 1.0f};
  static constexpr float OutlineWidth = 0.22f;

  // A stretched, bold, centred "CooldownText" drawn on top of the parent; the style text
  // lends its font. None without a parent.
  static ui::Text* Create(ui::RectTransform* parent, const ui::Text* style, float fontSize);
  // The countdown of the seconds left while shown and above 0, else empty.
  static void Set(ui::Text* text, float remainingSeconds, bool show);
  // Seconds rounded up: "42", "1:05", "1:00:00".
  static std::string Format(float seconds);

  // The texts of the current world that got their outline.
  struct Outlined {
    std::unordered_set<uint64_t> ids;
  };
};

}  // namespace tdw
