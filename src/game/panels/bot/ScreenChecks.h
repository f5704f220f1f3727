#pragma once
// The arithmetic of the bot's screen and layout tests, apart from any world: screen boxes and
// their text, off-screen and covering groups, the coordinate-label tally, the top bar's
// measured buttons, the camera's overshoot past a map, panel sizes, the control-mode scenarios
// and the hit-point text recorder. The tests in tests/game/bot feed them what the interface shows.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "game/maps/MapBox.h"
#include "game/shell/MobileControls.h"

namespace tdw::ScreenChecks {

// A rectangle on the screen in pixels, y upwards from the bottom edge.
struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
  float area() const { return width() * height(); }
  engine::Vec2 centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
  Box Union(const Box& o) const;
};

// "(x0;y0)-(x1;y1)" in whole pixels.
std::string R(const Box& b);
// A number with a fixed count of decimals, invariant ("1.778"); whole numbers with 0.
std::string Fixed(double v, int decimals);
// "(x, y)" with two decimals each (the row writer turns the comma into a semicolon).
std::string Pair(engine::Vec2 v);

// How far a box leaves a W x H screen, summed over both sides of each axis.
struct Outside {
  float ox = 0, oy = 0;
  // More than 4 pixels out on an axis counts: a border's antialiasing is not a fault.
  bool reported() const { return ox > 4 || oy > 4; }
};
Outside OutsideScreen(const Box& b, float W, float H);

// The common strip of two boxes; both sides above 2 pixels make it count.
struct Common {
  float width = 0, height = 0;
  bool counts() const { return width > 2 && height > 2; }
};
Common CommonStrip(const Box& a, const Box& b);

// One group of the layout check: an element's path and the screen box of what it draws.
struct Group {
  std::string path;
  Box box;
};
// Whether `path` lies strictly inside `ancestor` by path.
bool PathInside(std::string_view path, std::string_view ancestor);

struct LayoutFindings {
  struct Off {
    size_t group;
    Outside out;
  };
  struct Overlap {
    size_t a, b;
    int percent;  // of the smaller group's area
  };
  std::vector<Off> offscreen;
  std::vector<Overlap> overlaps;
};
// The off-screen groups and the covering pairs (at least 5 % of the smaller group, never a
// group with one of its own descendants), in list order.
LayoutFindings JudgeLayout(const std::vector<Group>& groups, float W, float H);

// The tally of the top coordinate labels: every label on screen counts, the sample text
// stops growing once it is longer than 159 characters.
struct TopLabelTally {
  int labels = 0;
  float worst = 0;
  std::string samples;
  // A label of column k whose centre lies at lx over a grid line at gx; off-screen grid lines
  // (outside 0..W) are not counted.
  void Add(int column, float lx, float gx, float W);
};

// The top bar's measured buttons: those whose lower edge lies in the top fifth of the screen.
bool InTopFifth(float bottomY, float H);
struct TopButton {
  std::string path;
  Box box;
};
// Sorted by the left edge; the covering pairs (a common strip above 2 px both ways) with the
// strip's width.
struct TopBarFindings {
  std::vector<TopButton> buttons;
  struct Pair {
    size_t a, b;
    float width;
  };
  std::vector<Pair> overlaps;
};
TopBarFindings JudgeTopBar(std::vector<TopButton> buttons);

// How far an orthographic view (centre, half-height, aspect) reaches past a map's bounds, 0
// when it stays inside.
float Overshoot(engine::Vec2 centre, float orthoHalfHeight, float aspect, const MapBox& map);
// More than 0.01 world units beyond the edge shows the outside of the map.
bool ShowsOutside(float overshoot);

// "w" "x" "h" "px" of a rectangle from its lower-left and upper-right world corners, each side
// rounded to the nearest whole number with halves to even.
std::string PanelPx(engine::Vec3 lowerLeft, engine::Vec3 upperRight);

// The hit-point text recorder: a row for every change of the text shown, none while no target
// is shown.
class HpTextRecorder {
 public:
  // The text to write for this frame, or none. `shown` is false while no target is shown.
  std::optional<std::string> Offer(bool shown, std::string_view text);

 private:
  std::optional<std::string> last_;
};

// The scripted control-mode scenarios over a fresh detector. Every step and every row is
// reported in order, so a caller sees what was fed and when each row was written.
struct ModeStep {
  int scenario = 0;
  engine::Vec2 mouse;
  bool held = false;
  bool rightOrMiddle = false;
  std::vector<MobileControls::TouchInfo> touches;
  MobileControls::ControlMode result = MobileControls::ControlMode::Touch;
};
struct ModeEvents {
  std::function<void(const ModeStep&)> step;
  std::function<void(std::string_view key, std::string_view value)> row;
};
std::string_view ModeName(MobileControls::ControlMode mode);
// The five rows of the decision rule, then the eight scenarios' rows.
void DecideRows(const std::function<void(std::string_view key, std::string_view value)>& row);
void RunModeScenarios(const ModeEvents& events);

}  // namespace tdw::ScreenChecks
