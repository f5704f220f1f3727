/*
 * Holds the arithmetic behind the screen checks: where boxes overlap or leave the screen, how far
 * the view passes the map's edge, and how numbers are printed. These functions work on the values
 * handed to them and return findings, whose indices point into the group or button list. The rest
 * exercises the choice between touch and pointer mode: DecideRows puts single cases to DecideMode,
 * while RunModeScenarios feeds a made-up input stream through one detector. Both report through
 * callbacks and give no verdict.
 */
#include "game/panels/bot/ScreenChecks.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace tdw::ScreenChecks {

using Mode = MobileControls::ControlMode;

Box Box::Union(const Box& o) const {
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

namespace {
// Whole pixels as a person reads them: the nearest whole number.
long long Whole(float v) { return std::llround(v); }
}  // namespace

std::string R(const Box& b) {
  return fmt::format("({};{})-({};{})", Whole(b.x0), Whole(b.y0), Whole(b.x1), Whole(b.y1));
}

std::string Fixed(double v, int decimals) {
  // For example -0.004 with two decimals prints as "-0.00" and becomes "0.00", while "-0.01" has a
  // digit other than zero and keeps its sign.
  std::string s = fmt::format("{:.{}f}", v, decimals);
  // "-0.00" reads as a sign where there is none.
  if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

std::string Pair(engine::Vec2 v) { return "(" + Fixed(v.x, 2) + ", " + Fixed(v.y, 2) + ")"; }

// Adds the overhang of both opposite sides: with W 100, a box from -5 to 110 is 5 + 10 = 15
// outside in width.
Outside OutsideScreen(const Box& b, float W, float H) {
  return {std::max(0.f, -b.x0) + std::max(0.f, b.x1 - W), std::max(0.f, -b.y0) + std::max(0.f, b.y1 - H)};
}

// A negative size is the gap between the boxes on that axis: 0 to 10 against 15 to 20 gives -5.
Common CommonStrip(const Box& a, const Box& b) {
  return {std::min(a.x1, b.x1) - std::max(a.x0, b.x0), std::min(a.y1, b.y1) - std::max(a.y0, b.y0)};
}

// The slash test keeps "A/Bc" from passing as a child of "A/B", and the size test both rules out
// equal paths and keeps that index in range.
bool PathInside(std::string_view path, std::string_view ancestor) {
  return path.size() > ancestor.size() && path.substr(0, ancestor.size()) == ancestor && path[ancestor.size()] == '/';
}

LayoutFindings JudgeLayout(const std::vector<Group>& groups, float W, float H) {
  LayoutFindings f;
  for (size_t i = 0; i < groups.size(); ++i)
    if (auto out = OutsideScreen(groups[i].box, W, H); out.reported()) f.offscreen.push_back({i, out});
  for (size_t a = 0; a < groups.size(); ++a)
    for (size_t b = a + 1; b < groups.size(); ++b) {
      const auto common = CommonStrip(groups[a].box, groups[b].box);
      if (!common.counts()) continue;
      // Measured against the smaller box, so a small one covered by a large one stands out: a 10
      // by 20 strip on a 20 by 20 box is 200 / 400, or 50 percent. The floor of 1 prevents a
      // division by zero for an empty box.
      const double ratio = double(common.width) * common.height /
                           std::max(1.0, double(std::min(groups[a].box.area(), groups[b].box.area())));
      if (ratio < 0.05) continue;
      // A group lying over its own ancestor is normal nesting and not an overlap to report.
      if (PathInside(groups[b].path, groups[a].path) || PathInside(groups[a].path, groups[b].path)) continue;
      f.overlaps.push_back({a, b, static_cast<int>(std::lround(ratio * 100))});
    }
  return f;
}

void TopLabelTally::Add(int column, float lx, float gx, float W) {
  if (gx < 0 || gx > W) return;
  ++labels;
  worst = std::max(worst, std::fabs(lx - gx));
  // The length is tested before adding, so the text can end a little over 159 characters but its
  // last entry is whole. Labels after that still count in labels and worst.
  if (samples.size() <= 159) samples += fmt::format("{}:{}/{} ", column, Whole(lx), Whole(gx));
}

bool InTopFifth(float bottomY, float H) { return bottomY >= 0.8f * H; }

TopBarFindings JudgeTopBar(std::vector<TopButton> buttons) {
  TopBarFindings f;
  std::stable_sort(buttons.begin(), buttons.end(), [](const TopButton& a, const TopButton& b) { return a.box.x0 < b.box.x0; });
  // The overlap indices below refer to this sorted list, left to right, and not to the order the
  // caller passed in.
  f.buttons = std::move(buttons);
  for (size_t a = 0; a < f.buttons.size(); ++a)
    for (size_t b = a + 1; b < f.buttons.size(); ++b)
      if (auto common = CommonStrip(f.buttons[a].box, f.buttons[b].box); common.counts())
        f.overlaps.push_back({a, b, common.width});
  return f;
}

float Overshoot(engine::Vec2 centre, float orthoHalfHeight, float aspect, const MapBox& map) {
  // In double: the map's edges lie at tens of units, where a float step is already 1e-5.
  const double halfW = double(orthoHalfHeight) * aspect, halfH = orthoHalfHeight;
  const auto lo = map.min(), hi = map.max();
  // Takes the side where the view passes the map the most, or 0 when it fits. With half height 5
  // and aspect 2, a view centred on x 0 reaches -10; a map starting at -8 gives 2.
  const double worst = std::max({0.0, lo.x - (centre.x - halfW), (centre.x + halfW) - hi.x, lo.y - (centre.y - halfH),
                                 (centre.y + halfH) - hi.y});
  return static_cast<float>(worst);
}

// A hundredth of a unit is less than a pixel at any zoom; the margin absorbs the float steps
// of positions tens of units from the origin.
bool ShowsOutside(float overshoot) { return overshoot > 0.01f + 1e-4f; }

std::string PanelPx(engine::Vec3 lowerLeft, engine::Vec3 upperRight) {
  // nearbyint rounds in the default mode, to nearest with halves to even.
  return fmt::format("{}x{}px", static_cast<long long>(std::nearbyint(upperRight.x - lowerLeft.x)),
                     static_cast<long long>(std::nearbyint(upperRight.y - lowerLeft.y)));
}

std::optional<std::string> HpTextRecorder::Offer(bool shown, std::string_view text) {
  // Hiding the text doesn't clear last_, so the same text shown again later isn't returned a
  // second time. The first shown text is returned even if it is empty.
  if (!shown || (last_ && *last_ == text)) return std::nullopt;
  last_ = std::string(text);
  return last_;
}

std::string_view ModeName(Mode mode) { return mode == Mode::Touch ? "Touch" : "Pointer"; }

void DecideRows(const std::function<void(std::string_view, std::string_view)>& row) {
  struct Case {
    std::string_view key;
    Mode current;
    bool directTouch, mousePresent, activity;
    float sinceTouch;
  };
  // decide_mouse_used and decide_fake_mouse_after_touch differ only in the time since the last
  // touch, 5 against 0.2, so that pair shows the effect of this one value.
  static constexpr Case cases[] = {
      {"decide_mouse_used", Mode::Touch, false, true, true, 5},
      {"decide_touch_in_pc", Mode::Pointer, true, true, false, 0},
      {"decide_keyboard_only", Mode::Touch, false, false, true, 5},
      {"decide_fake_mouse_after_touch", Mode::Touch, false, true, true, 0.2f},
      {"decide_idle_pc", Mode::Pointer, false, true, false, 5},
  };
  for (const auto& c : cases)
    row(c.key, ModeName(MobileControls::DecideMode(c.current, c.directTouch, c.mousePresent, c.activity, c.sinceTouch)));
}

namespace {

enum Phase { Began = 0, Moved = 1, Stationary = 2, Ended = 3 };

// One detector, mode and clock run through all scenarios, and Begin resets only the flip count and
// the number. Each scenario therefore starts in the state the one before it left, and reordering
// them changes what they test.
struct Simulation {
  const ModeEvents& events;
  MobileControls::ModeDetector detector;
  Mode mode = Mode::Touch;
  float clock = 10.0f;
  int flips = 0;
  int scenario = 0;

  static MobileControls::TouchInfo Tc(int id, engine::Vec2 pos, int phase) { return {id, pos, phase, false}; }

  // Plays one frame of 0.016 s. The touches are moved into the event only after the detector has
  // read them, and the event carries the mode already updated.
  void S(engine::Vec2 mouse, bool held, bool rightOrMiddle, std::vector<MobileControls::TouchInfo> touches = {}) {
    const Mode next = detector.Step(mode, clock, mouse, true, held, rightOrMiddle, false, touches);
    if (next != mode) ++flips;
    mode = next;
    clock += 0.016f;
    if (events.step) events.step({scenario, mouse, held, rightOrMiddle, std::move(touches), mode});
  }
  void Hover(engine::Vec2 at) { S(at, false, false); }
  void Row(std::string_view key, const std::string& value) {
    if (events.row) events.row(key, value);
  }
  // The expected text is only printed beside the result; nothing here compares the two.
  std::string WithFlips(std::string_view expected) {
    return fmt::format("mode={} flips={} (expected {})", ModeName(mode), flips, expected);
  }
  void Begin(int n) {
    scenario = n;
    flips = 0;
  }
};

}  // namespace

void RunModeScenarios(const ModeEvents& events) {
  Simulation s{events};
  s.Begin(1);
  for (int i = 0; i < 10; ++i) s.Hover({100.f + 10 * i, 300});
  s.Row("sim_1_hover_to_pc", fmt::format("{} (expected Pointer)", ModeName(s.mode)));

  s.Begin(2);
  // Each click is a mouse that also shows up as a touch: the pointer glides 18 units to the spot,
  // and the touch then begins exactly there. From id 20 on, the press frame also has the right or
  // middle button flag set.
  for (int id = 0; id < 40; ++id) {
    const engine::Vec2 p{400.f + 7 * id, 320.f + 9 * (id % 5)};
    for (float dx : {18.f, 12.f, 6.f, 0.f}) s.Hover({p.x - dx, p.y});
    s.S(p, true, id > 19, {Simulation::Tc(id, p, Began)});
    s.S(p, true, false, {Simulation::Tc(id, p, Stationary)});
    s.S(p, false, false, {Simulation::Tc(id, p, Ended)});
    s.Hover(p);
  }
  s.Row("sim_2_40_mouse_clicks", s.WithFlips("Pointer, 0 flips"));

  s.Begin(3);
  for (float x : {682.f, 688.f, 694.f, 700.f}) s.Hover({x, 400});
  s.S({700, 400}, true, false, {Simulation::Tc(99, {700, 400}, Began)});
  for (int k = 1; k <= 29; ++k) {
    const engine::Vec2 p{700.f + 8 * k, 400.f + 3 * k};
    s.S(p, true, false, {Simulation::Tc(99, p, Moved)});
  }
  s.S({940, 490}, false, false, {Simulation::Tc(99, {940, 490}, Ended)});
  s.Hover({940, 490});
  s.Row("sim_3_mouse_drag", s.WithFlips("Pointer, 0 flips"));

  s.Begin(4);
  // The pointer was last at (940, 490) and now jumps to the touch with no hover frames between,
  // unlike the mouse clicks above.
  s.S({1500, 200}, true, false, {Simulation::Tc(200, {1500, 200}, Began)});
  s.Row("sim_4_finger_far", fmt::format("{} (expected Touch)", ModeName(s.mode)));
  s.S({1500, 200}, false, false, {Simulation::Tc(200, {1500, 200}, Ended)});
  s.Hover({1500, 200});

  s.Begin(5);
  for (int i = 0; i < 10; ++i) {
    engine::Vec2 p{300.f + 90 * i, 500.f - 20 * i};
    const int finger = 300 + i;
    s.S(p, true, false, {Simulation::Tc(finger, p, Began)});
    p.x += 5;
    s.S(p, true, false, {Simulation::Tc(finger, p, Moved)});
    s.S(p, false, false, {Simulation::Tc(finger, p, Ended)});
    for (int h = 0; h < 5; ++h) s.Hover(p);
  }
  s.Row("sim_5_finger_taps", s.WithFlips("Touch, 0 flips"));

  s.Begin(6);
  // This is where the last tap of scenario 5 ended: x 300 + 90 * 9 + 5 = 1115 and y 500 - 20 * 9 =
  // 320. The finger thus lands on a pointer that hasn't moved.
  s.S({1115, 320}, true, false, {Simulation::Tc(400, {1115, 320}, Began)});
  s.S({1115, 320}, false, false, {Simulation::Tc(400, {1115, 320}, Ended)});
  s.Hover({1115, 320});
  s.Row("sim_6_finger_same_spot", fmt::format("{} (expected Touch)", ModeName(s.mode)));

  s.Begin(7);
  // Sixty frames of steady motion without a touch last 60 * 0.016 = 0.96 s on the simulated clock.
  for (int i = 0; i < 60; ++i) s.Hover({900.f - 5 * i, 600});
  s.Row("sim_7_back_to_pc", fmt::format("{} (expected Pointer)", ModeName(s.mode)));

  s.Begin(8);
  // Both touches begin in the same frame, and the first one lies at the mouse position.
  s.S({810, 600}, true, false, {Simulation::Tc(500, {810, 600}, Began), Simulation::Tc(501, {1000, 650}, Began)});
  s.Row("sim_8_two_fingers", fmt::format("{} (expected Touch)", ModeName(s.mode)));
}

}  // namespace tdw::ScreenChecks
