#pragma once
// The event calendar on the HUD's root canvas. Only its creation by the top bar exists so far.
#include <memory>

#include "engine/Component.h"

namespace tdw::ui {
class Canvas;
struct Font;
}  // namespace tdw::ui

namespace tdw {

class EventCalendarUI : public engine::Component {
 public:
  static constexpr const char* kObjectName = "EventCalendar";
  std::shared_ptr<const ui::Font> font;

  // Makes the canvas's "EventCalendar" child with the calendar when it has none.
  static void Ensure(ui::Canvas* rootCanvas, std::shared_ptr<const ui::Font> font);
};

}  // namespace tdw
