#pragma once
// The open windows of the client in the order they opened, read from the window table every
// frame. The Escape key closes the newest (the top-most); a main window that opens closes
// the older main window, so two large windows never lie over each other.
#include <cstdint>
#include <vector>

#include "engine/Component.h"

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

 private:
  struct Open {
    const WindowRow* row = nullptr;
    uint64_t order = 0;
  };
  std::vector<Open> open_;
  uint64_t counter_ = 0;
};

// The stack of the client's game scene (made once).
void BuildWindowStack(engine::World& world);

}  // namespace tdw
