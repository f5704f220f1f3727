#pragma once
// The films' drawn pointer and overlay pieces, shared by the showcase, trophy, island war and
// clash directors: the bent and eased pointer move, the idle wiggle, the click ripple, the
// hover and click through the event system, the pointer canvas, the overlay canvas and the
// full-screen fade. Each director keeps its own pointer state and passes it in; the routines
// here run nested in the director's own routines, so they stop with it.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "ui/EventSystem.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine
namespace tdw::ui {
class Image;
class RectTransform;
}  // namespace tdw::ui

namespace tdw::demo {

engine::Vec2 Lerp(engine::Vec2 a, engine::Vec2 b, float t);
// The smooth in-and-out step the moves and cards use: cubic, 0 to 1 over t in [0, 1].
float Ease(float t);
// The control point of a move: the path bows to the left of the travel direction by 12 % of
// the distance, at most `limit` pixels.
engine::Vec2 BendPoint(engine::Vec2 from, engine::Vec2 to, float limit);
// The point a pointer aims at on a control: a little left of and above its middle.
engine::Vec2 AimPoint(ui::RectTransform* rt);

// Moves `pos` along the bent path to `to` over `dur` seconds of game time, eased, a step a
// frame; it ends on `to`, and with `settle` waits one frame more there.
engine::Routine BentMove(engine::World& world, engine::Vec2& pos, engine::Vec2 to, float dur, float bendLimit,
                         bool settle);
// The same move to the screen point of `worldPoint` through the main camera; none without one.
engine::Routine BentMoveWorld(engine::World& world, engine::Vec2& pos, engine::Vec3 worldPoint, float dur,
                              float bendLimit);
// A slow idle drift around where `pos` is, a few pixels wide.
engine::Routine Wiggle(engine::World& world, engine::Vec2& pos, float dur);

// The click ripple: a ring at `at` that grows from `minSide` by `growth` and fades over
// `seconds`, the pointer squeezed for the first `squeeze` seconds.
struct RippleLook {
  float seconds = 0.3f;
  float squeeze = 0.1f;
  float minSide = 14;
  float growth = 56;
};
// The ring of a pointer canvas on a screen `screenHeight` pixels high.
RippleLook ScreenRipple(float seconds, float squeeze, float screenHeight);
engine::Routine Ripple(engine::World& world, engine::Handle<ui::Image> ring, engine::Handle<ui::RectTransform> pointer,
                       engine::Vec2 at, RippleLook look);

// The pointer canvas: over everything, unscaled (pixels), a ring and the arrow, neither taking
// events; the system pointer is hidden.
struct PointerCanvas {
  engine::Handle<ui::RectTransform> arrow;
  engine::Handle<ui::Image> ring;
};
PointerCanvas BuildPointerCanvas(engine::World& world, std::string_view name, engine::Vec2 at);

// The topmost control under `at`, with `ped` (if any) moved there.
engine::GameObject* TopAt(engine::Vec2 at, ui::PointerEventData* ped);
// Pointer enter and exit for the chain of objects under `at`, sent to exactly these objects,
// never up to their parents; `hovered` holds the chain afterwards.
void UpdateHover(engine::Vec2 at, ui::PointerEventData& ped, std::vector<engine::Handle<engine::GameObject>>& hovered);
// A click with `button` at `at` on `top` through the event system: down, `hold` seconds, up
// and click; nothing without a target or pointer data.
engine::Routine Click(engine::GameObject* top, engine::Vec2 at, const std::unique_ptr<ui::PointerEventData>& ped,
                      ui::InputButton button, double hold);

// A screen-space overlay canvas kept across scenes, at `sortingOrder`; with `match`, scaled to
// a 1920 x 1080 reference that weighs width and height by it.
engine::GameObject* OverlayCanvas(engine::World& world, std::string_view name, int sortingOrder,
                                  std::optional<float> match);
// Fades `image` from black at alpha `from` to `to` over `dur` seconds.
engine::Routine Fade(engine::World& world, engine::Handle<ui::Image> image, float from, float to, float dur);

}  // namespace tdw::demo
