#pragma once
// Every window the client opens, in one table: how to find it shown, how to close it, what
// a player clicks to open it and whether it shares the screen. The window stack walks it (the
// Escape key closes the top-most window; a new main window closes the older one), and the
// window check of the tests opens and measures every row. A new window adds its row here.
#include <span>
#include <string_view>

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine

namespace tdw {

enum class WindowKind {
  Main,    // a large window of the middle of the screen: one at a time
  Side,    // stands beside whatever else is open (chat)
  Dialog,  // a question or a small box over another window or the sea
};

struct WindowRow {
  std::string_view name;
  WindowKind kind = WindowKind::Main;
  // The shown window's root object in the world, or null while it is closed.
  engine::GameObject* (*shown)(engine::World&) = nullptr;
  // Closes it as its own close button does.
  void (*close)(engine::World&) = nullptr;
  // The object a player clicks to open it ("" when the game opens it, as the day's login
  // opens the calendar, or another row's window holds the opener).
  std::string_view opener;
  // The object name of its close button inside the window ("" for none: a dialog closes
  // with its own answer buttons).
  std::string_view closeButton;
};

std::span<const WindowRow> WindowTable();
// The row of that name, or null.
const WindowRow* FindWindowRow(std::string_view name);

}  // namespace tdw
