#pragma once
// The question the admin window asks before it starts a world event: for how many days. A
// modal window on the canvas of the element that asks, drawn with the theme kit; the answer
// goes to a callback at most once (0 = no end). A new question replaces an open one, whose
// callback is then never called.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace tdw::engine {
class GameObject;
}
namespace tdw::ui {
class InputField;
class Text;
}  // namespace tdw::ui

namespace tdw {

class EventDurationPrompt : public engine::Component {
 public:
  static constexpr const char* kName = "EventDurationPrompt";
  using Callback = std::function<void(float days)>;

  static void Ask(engine::GameObject* element, const std::string& eventName, Callback onDays);
  static void Place(engine::GameObject* rect, float x, float y, float width, float height);
  static std::string Lz(std::string_view key, std::string_view fallback);
  // The days of an answer: blank gives 0, a comma is a decimal point, below 0 gives 0; none for
  // a text that is not a number.
  static std::optional<float> ParseDays(std::string_view text);
  // The open prompt on the element's root canvas, or none.
  static EventDurationPrompt* Find(engine::GameObject* element);

  engine::Handle<ui::InputField> input;
  engine::Handle<ui::Text> question;

  // The start button: closes and answers with a readable number, else asks again.
  void Submit();
  // The cancel button: closes without an answer.
  void Cancel();

 private:
  void Close();
  Callback onDays_;
  bool answered_ = false;
};

}  // namespace tdw
