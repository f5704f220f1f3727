#pragma once
// The open windows of the client in the order they opened, read from the window table every
// frame. The Escape key closes the newest (the top-most); a main window that opens closes
// the older main window, so two large windows never lie over each other. A window that opens
// is fitted, shrunk and moved as little as it needs, into the screen's free part: under the
// top bar, above the HUD's bars and hotbar, left of the minimap. The table is read again at the
// end of every frame, so a window that opened anywhere in the frame (an update after this one,
// a timer, a message) is drawn, and meets the pointer, only where it was fitted.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"

namespace tdw::ui {
class Image;
}

namespace tdw {

struct WindowRow;

class WindowStack : public engine::Component {
 public:
  // The open rows, oldest first.
  std::vector<const WindowRow*> OpenRows() const;
  // Closes the newest open window; false when none is open.
  bool CloseTopmost();
  // Reads the table now (the frame's own read comes first in Update).
  void Refresh();

  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

  // The HUD's parts that no window covers (object names of the game scene).
  static std::span<const std::string_view> HudParts();
  // A window's frame: the largest picture drawn under its root (the root's own included),
  // dimmers left out.
  static ui::Image* FrameOf(engine::GameObject* root);
  // A box in the interface's world space (screen pixels, y up).
  struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
  };
  static std::optional<Box> WorldBox(engine::GameObject* g);
  // The part of the screen a window may take; none before the HUD is made.
  std::optional<Box> FreeBox() const;
  // Fits the shown window of the row into the free box (from its own size and place).
  void Fit(const WindowRow& row);

 private:
  struct Open {
    const WindowRow* row = nullptr;
    uint64_t order = 0;
  };
  struct Placed {
    engine::Handle<engine::GameObject> root;
    engine::Vec3 scale;
    engine::Vec2 position;
  };
  std::vector<Open> open_;
  std::vector<Placed> placed_;  // each fitted window's own scale and place
  uint64_t counter_ = 0;
  uint64_t endOfFrameHook_ = 0;
};

// The stack of the client's game scene (made once).
void BuildWindowStack(engine::World& world);

}  // namespace tdw
