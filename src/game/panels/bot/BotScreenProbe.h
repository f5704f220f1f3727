#pragma once
// What the screen and layout tests read off the live interface: root canvases, elements'
// screen boxes and paths, what a person would see drawn, where a click on a control lands.
#include <string>
#include <vector>

#include "game/panels/bot/ScreenChecks.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine
namespace tdw::ui {
class Canvas;
class Graphic;
class RectTransform;
class Selectable;
}  // namespace tdw::ui

namespace tdw::BotScreen {

using ScreenChecks::Box;

// Names from the top of the hierarchy down to the object, joined by "/".
std::string Path(const engine::GameObject* go);
// Root canvases not placed in the world, active or not (`activeOnly`: active and enabled ones).
std::vector<ui::Canvas*> ScreenCanvases(engine::World& world, bool activeOnly);
// The screen box of an element's rectangle, through its root canvas's camera when it is not
// drawn as an overlay.
Box ScreenRect(ui::RectTransform* rt);
// Enabled, active, with an alpha above 0.02 of its own and of the groups above, and not
// clipped away by a mask.
bool Visible(ui::Graphic* g);
// The union of the boxes of the visible graphics in the object's active subtree (boxes under
// 1 px in a side are left out); false when none is drawn.
bool BoundsOf(engine::GameObject* go, Box& out);
// Every visible graphic under the screen canvases.
std::vector<ui::Graphic*> VisibleGraphics(engine::World& world);
// The first object of that name, inactive ones too, or null.
engine::GameObject* FindNamed(engine::World& world, std::string_view name);

// The click check over the interactive controls of the screen canvases (inside `scope` when
// given): good when the first element hit at a control's centre is the control, lies inside
// it, or hands its click to the control.
struct ClickResult {
  int ok = 0, miss = 0;
  struct Miss {
    std::string path;
    Box box;
    bool offscreen;
    engine::Vec2 centre;
    std::string hit;  // "nothing" when no element lies there
  };
  std::vector<Miss> misses;
};
ClickResult ClickCheck(engine::World& world, engine::GameObject* scope);

}  // namespace tdw::BotScreen
