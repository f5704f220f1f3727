#include "game/panels/hud/WindowStack.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/hud/WindowTable.h"
#include "game/panels/settings/SettingsControlsUI.h"
#include "game/shell/InputBlocker.h"
#include "render/Input.h"

namespace tdw {

std::vector<const WindowRow*> WindowStack::OpenRows() const {
  std::vector<const WindowRow*> rows;
  for (const Open& o : open_) rows.push_back(o.row);
  return rows;
}

void WindowStack::Refresh() {
  engine::World& w = world();
  std::vector<const WindowRow*> opened;
  for (const WindowRow& row : WindowTable()) {
    const bool shown = row.shown && row.shown(w) != nullptr;
    auto it = std::find_if(open_.begin(), open_.end(), [&](const Open& o) { return o.row == &row; });
    if (shown && it == open_.end()) {
      open_.push_back({&row, ++counter_});
      opened.push_back(&row);
    } else if (!shown && it != open_.end()) {
      open_.erase(it);
    }
  }
  // A main window that opened closes the older main windows.
  for (const WindowRow* fresh : opened) {
    if (fresh->kind != WindowKind::Main) continue;
    for (size_t i = 0; i < open_.size();) {
      const WindowRow* r = open_[i].row;
      if (r != fresh && r->kind == WindowKind::Main && std::find(opened.begin(), opened.end(), r) == opened.end()) {
        if (r->close) r->close(w);
        open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }
}

bool WindowStack::CloseTopmost() {
  Refresh();
  if (open_.empty()) return false;
  auto newest = std::max_element(open_.begin(), open_.end(), [](const Open& a, const Open& b) { return a.order < b.order; });
  const WindowRow* row = newest->row;
  open_.erase(newest);
  if (row->close) row->close(world());
  return true;
}

void WindowStack::Update() {
  Refresh();
  if (!render::Input::Of(world()).GetKeyDown(render::Key::Escape)) return;
  // Escape in a text field leaves the field; a key-binding row that waits takes the key.
  if (InputBlocker::IsTypingIn(world())) return;
  for (auto* keys : world().FindObjectsOfType<SettingsControlsUI>())
    if (keys->waitingRow >= 0) return;
  CloseTopmost();
}

void BuildWindowStack(engine::World& world) {
  if (world.FindObjectOfType<WindowStack>(true)) return;
  world.CreateObject("WindowStack")->AddComponent<WindowStack>();
}

}  // namespace tdw
