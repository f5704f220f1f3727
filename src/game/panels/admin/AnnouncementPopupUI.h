#pragma once
// The announcement window: a code-built popup over the game showing a staff announcement's
// title and text, with a close control. The newest announcement replaces an open one; it never
// closes by itself, and clicks outside its window reach the game.
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine
namespace tdw::ui {
class Text;
}

namespace tdw {

class AnnouncementPopupUI : public engine::Component {
 public:
  static constexpr const char* kName = "AnnouncementPopupUI";
  static constexpr float W = 460, HeadH = 30, MinH = 170;
  static constexpr float BodyW = 410, MaxBodyH = 340;

  engine::Handle<engine::GameObject> window;
  engine::Handle<ui::Text> titleText, bodyText;
  float height = 0;

  // Shows the popup on the top canvas of the world, replacing one that is open; nothing
  // without a canvas.
  static void Show(engine::World& world, const std::string& title, const std::string& text);
  // The open popup of the world, or none.
  static AnnouncementPopupUI* Find(engine::World& world);
  static std::string L(std::string_view key, std::string_view fallback);

  void Build(const ui::Text* style, const std::string& title, const std::string& text);
  void Close();
};

}  // namespace tdw
