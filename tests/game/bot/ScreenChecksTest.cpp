// The arithmetic of the screen and layout runs: what counts as off screen, as covering, as a
// measured top-bar button, as a view past the map's edge, and the control-mode scenarios.
#include <gtest/gtest.h>

#include "game/panels/bot/ScreenChecks.h"

namespace tdw {
namespace {

using namespace ScreenChecks;
using Mode = MobileControls::ControlMode;

TEST(ScreenChecks, GroupsOffScreenByMoreThanFourPixels) {
  struct Case {
    Box box;
    bool reported;
    float ox, oy;
  };
  const Case cases[] = {
      {{-4, 10, 100, 50}, false, 4, 0},       // 4 px out on the left
      {{-5, 10, 100, 50}, true, 5, 0},        // 5 px
      {{10, 10, 1924, 50}, false, 4, 0},      // right edge of a 1920 screen
      {{10, 10, 1925, 50}, true, 5, 0},
      {{10, -3, 100, 1083}, true, 0, 6},      // both sides of an axis add up
      {{0, 0, 1920, 1080}, false, 0, 0},
  };
  for (const auto& c : cases) {
    const auto out = OutsideScreen(c.box, 1920, 1080);
    EXPECT_EQ(out.reported(), c.reported) << R(c.box);
    EXPECT_FLOAT_EQ(out.ox, c.ox) << R(c.box);
    EXPECT_FLOAT_EQ(out.oy, c.oy) << R(c.box);
    const auto f = JudgeLayout({{"Canvas/Panel", c.box}}, 1920, 1080);
    EXPECT_EQ(f.offscreen.size(), c.reported ? 1u : 0u) << R(c.box);
  }
}

TEST(ScreenChecks, OverlapsSkipDescendantsAndThinStrips) {
  struct Case {
    const char* why;
    Group a, b;
    int overlaps;
  };
  const Case cases[] = {
      {"two siblings covering each other", {"C/A", {0, 0, 100, 100}}, {"C/B", {50, 50, 150, 150}}, 1},
      {"a descendant by path", {"C/A", {0, 0, 100, 100}}, {"C/A/Inner", {10, 10, 90, 90}}, 0},
      {"an ancestor listed after", {"C/A/Inner", {10, 10, 90, 90}}, {"C/A", {0, 0, 100, 100}}, 0},
      {"a name that only begins the same", {"C/A", {0, 0, 100, 100}}, {"C/AB", {10, 10, 90, 90}}, 1},
      {"a 2-px strip, however long", {"C/A", {0, 0, 1000, 100}}, {"C/B", {0, 98, 1000, 2000}}, 0},
      {"a 3-px strip", {"C/A", {0, 0, 1000, 100}}, {"C/B", {0, 97, 1000, 120}}, 1},
      {"under 5 % of the smaller one", {"C/A", {0, 0, 100, 100}}, {"C/B", {97, 0, 200, 100}}, 0},
  };
  for (const auto& c : cases) {
    const auto f = JudgeLayout({c.a, c.b}, 1920, 1080);
    EXPECT_EQ(static_cast<int>(f.overlaps.size()), c.overlaps) << c.why;
  }
  const auto f = JudgeLayout({{"C/A", {0, 0, 100, 100}}, {"C/B", {50, 50, 150, 150}}}, 1920, 1080);
  ASSERT_EQ(f.overlaps.size(), 1u);
  EXPECT_EQ(f.overlaps[0].percent, 25);
}

TEST(ScreenChecks, TopLabelSamplesStopAfter159CharactersButEveryLabelCounts) {
  TopLabelTally tally;
  for (int k = 1; k <= 60; ++k) tally.Add(k, 30.f * k + (k == 60 ? 9 : 1), 30.f * k, 1920);
  tally.Add(61, 5000, 1930, 1920);  // a grid line off the screen is not a label on screen
  EXPECT_EQ(tally.labels, 60);
  EXPECT_FLOAT_EQ(tally.worst, 9) << "the worst error comes from the last label, long after the samples stopped";
  EXPECT_GT(tally.samples.size(), 159u);
  EXPECT_LT(tally.samples.size(), 160u + 16) << "one sample past the limit at most";
  EXPECT_EQ(tally.samples.rfind("1:31/30 ", 0), 0u);
  EXPECT_EQ(tally.samples.find("60:"), std::string::npos);
}

TEST(ScreenChecks, TextForms) {
  EXPECT_EQ(R({-0.4f, 9.6f, 1919.5f, 1080}), "(0;10)-(1920;1080)");
  EXPECT_EQ(Pair({1, -0.5f}), "(1.00, -0.50)");
  EXPECT_EQ(Fixed(-0.0001, 2), "0.00");
  // Halves go to the even neighbour: 100.5 -> 100, 101.5 -> 102.
  EXPECT_EQ(PanelPx({0, 0, 0}, {100.5f, 101.5f, 0}), "100x102px");
  EXPECT_EQ(PanelPx({10, 20, 0}, {10.6f, 20.4f, 0}), "1x0px");
}

TEST(ScreenChecks, TopBarMeasuresTheTopFifthAndCountsStripsAboveTwoPixels) {
  EXPECT_TRUE(InTopFifth(864, 1080)) << "exactly at 80 %";
  EXPECT_FALSE(InTopFifth(863.9f, 1080));
  struct Case {
    Box b;
    size_t overlaps;
  };
  const Box a{100, 900, 200, 1000};
  const Case cases[] = {
      {{198, 900, 300, 1000}, 0},  // a 2-px strip
      {{197, 900, 300, 1000}, 1},  // 3 px across
      {{197, 998, 300, 1100}, 0},  // 3 px across but 2 px high
      {{197, 997, 300, 1100}, 1},  // 3 px both ways
  };
  for (const auto& c : cases) {
    const auto f = JudgeTopBar({{"Bar/B", c.b}, {"Bar/A", a}});
    EXPECT_EQ(f.overlaps.size(), c.overlaps) << R(c.b);
    EXPECT_EQ(f.buttons.front().path, "Bar/A") << "sorted by the left edge";
  }
  const auto f = JudgeTopBar({{"Bar/B", {197, 900, 300, 1000}}, {"Bar/A", a}});
  ASSERT_EQ(f.overlaps.size(), 1u);
  EXPECT_FLOAT_EQ(f.overlaps[0].width, 3);
}

TEST(ScreenChecks, ACameraEdgeCountsOnlyBeyondAHundredthOfAUnit) {
  // A 132 x 132 grid map away from the origin, as maps lie in the world.
  const MapBox map = MapBox::FromMinMax({264, 132, 0}, {396, 264, 0});
  struct Case {
    engine::Vec2 centre;
    bool outside;
  };
  // Half-height 5 at aspect 2: the view reaches 10 units sideways and 5 up and down.
  const Case cases[] = {
      {{274, 137}, false},      // in the lower-left corner, touching both edges
      {{273.99f, 137}, false},  // 0.01 past the left edge
      {{273.98f, 137}, true},   // 0.02
      {{386.01f, 200}, false},  // right
      {{386.02f, 200}, true},
      {{330, 259.02f}, true},  // top
      {{330, 136.99f}, false},  // bottom, 0.01
  };
  for (const auto& c : cases) {
    const float over = Overshoot(c.centre, 5, 2, map);
    EXPECT_EQ(ShowsOutside(over), c.outside) << c.centre.x << "," << c.centre.y << " overshoot " << over;
  }
}

TEST(ScreenChecks, HitPointRecorderWritesEachChangeAndAReturningText) {
  HpTextRecorder rec;
  std::vector<std::string> rows;
  const std::pair<bool, const char*> frames[] = {{false, "500/500"}, {true, "500/500"}, {true, "500/500"},
                                                 {true, "420/500"}, {false, ""},        {true, "420/500"},
                                                 {true, "500/500"}, {true, "500/500"}};
  for (auto [shown, text] : frames)
    if (auto row = rec.Offer(shown, text)) rows.push_back(*row);
  EXPECT_EQ(rows, (std::vector<std::string>{"500/500", "420/500", "500/500"}))
      << "nothing while no target is shown; the same text after another is written again";
}

TEST(ScreenChecks, DecisionRowsAndScenarios) {
  std::vector<std::pair<std::string, std::string>> rows;
  const auto row = [&](std::string_view k, std::string_view v) { rows.emplace_back(k, v); };
  DecideRows(row);
  const std::vector<std::pair<std::string, std::string>> decide{{"decide_mouse_used", "Pointer"},
                                                                {"decide_touch_in_pc", "Touch"},
                                                                {"decide_keyboard_only", "Touch"},
                                                                {"decide_fake_mouse_after_touch", "Touch"},
                                                                {"decide_idle_pc", "Pointer"}};
  EXPECT_EQ(rows, decide);

  rows.clear();
  std::vector<ModeStep> steps;
  std::vector<size_t> rowAfterStep;  // how many steps had run when each row was written
  RunModeScenarios({.step = [&](const ModeStep& s) { steps.push_back(s); },
                    .row = [&](std::string_view k, std::string_view v) {
                      rows.emplace_back(k, v);
                      rowAfterStep.push_back(steps.size());
                    }});
  const std::vector<std::pair<std::string, std::string>> expected{
      {"sim_1_hover_to_pc", "Pointer (expected Pointer)"},
      {"sim_2_40_mouse_clicks", "mode=Pointer flips=0 (expected Pointer, 0 flips)"},
      {"sim_3_mouse_drag", "mode=Pointer flips=0 (expected Pointer, 0 flips)"},
      {"sim_4_finger_far", "Touch (expected Touch)"},
      {"sim_5_finger_taps", "mode=Touch flips=0 (expected Touch, 0 flips)"},
      {"sim_6_finger_same_spot", "Touch (expected Touch)"},
      {"sim_7_back_to_pc", "Pointer (expected Pointer)"},
      {"sim_8_two_fingers", "Touch (expected Touch)"},
  };
  EXPECT_EQ(rows, expected);

  // Scenario 2: 40 presses, the later 20 with the right or middle button down.
  int presses = 0, rightOrMiddle = 0;
  for (const auto& s : steps)
    if (s.scenario == 2 && !s.touches.empty() && s.touches[0].phase == 0) {
      ++presses;
      rightOrMiddle += s.rightOrMiddle;
      EXPECT_EQ(s.rightOrMiddle, s.touches[0].id > 19) << "finger " << s.touches[0].id;
    }
  EXPECT_EQ(presses, 40);
  EXPECT_EQ(rightOrMiddle, 20);
  // Scenario 4's row is written with the finger still down, scenario 6's after it is lifted.
  const auto lastStepBefore = [&](size_t rowIndex) { return steps[rowAfterStep[rowIndex] - 1]; };
  EXPECT_EQ(lastStepBefore(3).scenario, 4);
  EXPECT_EQ(lastStepBefore(3).touches.at(0).phase, 0) << "Began: the finger is down";
  EXPECT_EQ(lastStepBefore(5).scenario, 6);
  EXPECT_TRUE(lastStepBefore(5).touches.empty() && !lastStepBefore(5).held) << "a hover after the lift";
  const auto prev = steps[rowAfterStep[5] - 2];
  EXPECT_EQ(prev.touches.at(0).phase, 3) << "Ended before the hover";
}

// A scenario's flip count is its own: scenario 2 starts from scenario 1's Pointer, so a flip of
// scenario 1 must not show in its row.
TEST(ScreenChecks, FlipsCountOnlyInTheirOwnScenario) {
  int flipsIn1 = 0;
  Mode last = Mode::Touch;
  std::vector<std::string> rows;
  RunModeScenarios({.step =
                        [&](const ModeStep& s) {
                          if (s.scenario == 1 && s.result != last) ++flipsIn1;
                          last = s.result;
                        },
                    .row = [&](std::string_view, std::string_view v) { rows.emplace_back(v); }});
  EXPECT_EQ(flipsIn1, 1) << "the hover turns the starting Touch into Pointer";
  EXPECT_NE(rows.at(1).find("flips=0"), std::string::npos) << rows.at(1);
}

}  // namespace
}  // namespace tdw
