#pragma once
// The mouse pointer's picture on one world's window. A picture is a resource path (the
// extension may be left off) with its hotspot in pixels from the picture's top-left corner;
// an empty path or a picture that cannot be read brings the system pointer back. A window
// shows it at once; a headless device or a world without one only remembers it.
#include <string>
#include <string_view>

#include "engine/Math.h"

struct SDL_Cursor;

namespace tdw::engine { class World; }

namespace tdw::render {

class Cursor {
 public:
  Cursor() = default;
  ~Cursor();
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;

  static Cursor& Of(engine::World& world);

  void Set(engine::World& world, std::string_view picturePath, engine::Vec2 hotspot);
  // The picture asked for last, and whether it could be read (false: the system pointer).
  const std::string& picture() const { return picture_; }
  engine::Vec2 hotspot() const { return hotspot_; }
  bool custom() const { return custom_; }
  // Hides the system pointer while a drawn one stands in for it (a headless device only
  // remembers it).
  void SetSystemPointerHidden(engine::World& world, bool hidden);
  bool systemPointerHidden() const { return hidden_; }
  // Whether the window's pointer itself was changed (never on a headless device).
  bool shownOnWindow() const { return cursor_ != nullptr; }

 private:
  void Release();
  std::string picture_;
  engine::Vec2 hotspot_;
  bool custom_ = false;
  bool hidden_ = false;
  SDL_Cursor* cursor_ = nullptr;
};

}  // namespace tdw::render
