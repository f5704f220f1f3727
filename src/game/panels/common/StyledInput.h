#pragma once
// A single-line input styled after an existing text (its font, size and colour), for the
// panels whose fields follow the look of the text beside them: the chat line, the code
// window and the market tree's fields. Panels built in the shared kit's look use
// SocialUi::Input instead.
#include <functional>
#include <string>

#include "engine/Math.h"

namespace tdw::engine {
class GameObject;
}
namespace tdw::ui {
class InputField;
class Text;
}  // namespace tdw::ui

namespace tdw {

struct StyledInput {
  // A dark field with a masked text area and a placeholder, styled after `style` (its font and
  // colour; none: the defaults), under `parent`. `onSubmit` (optional) runs on Enter.
  static ui::InputField* Make(engine::GameObject* parent, const std::string& name, engine::Vec2 size,
                              int characterLimit, const ui::Text* style,
                              std::function<void(const std::string&)> onSubmit = {});
};

}  // namespace tdw
