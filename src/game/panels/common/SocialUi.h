#pragma once
// The run-time kit of the social panels: elements built by code in the look of an existing
// text. So far the single-line input field the bags' search boxes use.
#include <functional>
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace tdw::engine {
class GameObject;
}
namespace tdw::ui {
class InputField;
class Text;
}  // namespace tdw::ui

namespace tdw {

struct SocialUi {
  // A dark field with a masked text area and a placeholder, styled after `style` (its font and
  // colour; none: the defaults), under `parent`. `onSubmit` (optional) runs on Enter.
  static ui::InputField* Input(engine::GameObject* parent, const std::string& name, engine::Vec2 size,
                               int characterLimit, const ui::Text* style,
                               std::function<void(const std::string&)> onSubmit = {});
  static std::string L(std::string_view key, std::string_view fallback);
};

}  // namespace tdw
