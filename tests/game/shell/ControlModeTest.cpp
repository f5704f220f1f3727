// The control mode: the decision rule, the detector's classification of a scripted session
// at 16 ms steps, indirect touches, the test switch that pauses detection, the stored mode
// and the start-up on platforms without touch controls.
#include <gtest/gtest.h>

#include <vector>

#include "engine/World.h"
#include "game/shell/MobileControls.h"
#include "render/Input.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

using engine::Vec2;
using Mode = MobileControls::ControlMode;
using Touch = MobileControls::TouchInfo;

// Checks how input is sorted into the Touch and Pointer modes, from the bare rule up to a running
// world. The table calls DecideMode directly. The Script helper drives a ModeDetector on its own
// clock and feeds each resulting mode into the next step. The last tests boot MobileControls in a
// world, queue input, step it and read the mode, the stored preference and the change event.
TEST(ControlMode, DecisionTable) {
  struct Row {
    Mode current;
    bool direct, mouse, activity;
    float since;
    Mode expected;
  };
  // A direct touch wins at once, even with a mouse present. Without one, leaving Touch takes a
  // mouse, activity and more than 0.6 s since the finger: 5 switches, while 0.2 and exactly 0.6 do
  // not.
  const Row rows[] = {
      {Mode::Touch, false, true, true, 5, Mode::Pointer},
      {Mode::Pointer, true, true, false, 0, Mode::Touch},
      {Mode::Touch, false, false, true, 5, Mode::Touch},
      {Mode::Touch, false, true, true, 0.2f, Mode::Touch},
      {Mode::Pointer, false, true, false, 5, Mode::Pointer},
      {Mode::Touch, false, true, true, 0.6f, Mode::Touch},
  };
  for (const Row& r : rows)
    EXPECT_EQ(MobileControls::DecideMode(r.current, r.direct, r.mouse, r.activity, r.since), r.expected)
        << static_cast<int>(r.current) << " " << r.direct << r.mouse << r.activity << " " << r.since;
}

// Feeds a detector at 16 ms steps with a mouse present, counting the mode changes.
struct Script {
  MobileControls::ModeDetector d;
  Mode mode = Mode::Touch;
  double t = 10;
  Vec2 mouse{400, 400};
  // Tests reset this after reaching their starting mode, so that it covers only the part under
  // test.
  int changes = 0;
  double lastFingerStep = -1;

  // The clock moves on after the step, so once Frame returns, t is the time of the next step and
  // the one just taken was at t - 0.016. Callers place the mouse beforehand.
  Mode Frame(const std::vector<Touch>& touches = {}, bool held = false, bool rightDown = false) {
    const Mode next = d.Step(mode, static_cast<float>(t), mouse, true, held, rightDown, false, touches);
    if (next != mode) ++changes;
    mode = next;
    t += 0.016;
    return mode;
  }
  void MoveBy(Vec2 step, int frames) {
    for (int i = 0; i < frames; ++i) {
      mouse += step;
      Frame();
    }
  }
  // A hover that ends on the point, then one touch there with a button held.
  void MouseClick(int id, Vec2 at, bool right) {
    // Four steps of 5 from 20 to the left end exactly on the point, so the touch begins where the
    // pointer hovers.
    mouse = at - Vec2{20, 0};
    Frame();
    MoveBy({5, 0}, 4);
    // The third touch field is 0 as the touch begins, 2 while it rests and 3 as it ends. The right
    // button is reported only on the first of these frames, the held flag on two.
    Frame({{id, mouse, 0, false}}, true, right);
    Frame({{id, mouse, 2, false}}, true);
    Frame({{id, mouse, 3, false}}, false);
    Frame();
  }
  void FingerTap(int id, Vec2 at) {
    mouse = at;  // touch screens move the pointer to the finger
    // Unlike MouseClick, no hover leads up to the touch and no button is held.
    Frame({{id, at, 0, false}});
    lastFingerStep = t;
    Frame({{id, at, 3, false}});
    Frame();
    Frame();
  }
};

TEST(ControlMode, ScriptedSessionChangesModeOnlyWhereTheInputSaysSo) {
  Script s;
  s.MoveBy({10, 0}, 5);
  ASSERT_EQ(s.mode, Mode::Pointer) << "a moving pointer without touches";
  s.changes = 0;

  // Each click has a new id and place, and right clicks alternate with left ones.
  for (int i = 0; i < 40; ++i) s.MouseClick(100 + i, {300.0f + 7 * i, 200.0f + 3 * i}, i % 2 == 0);
  EXPECT_EQ(s.mode, Mode::Pointer);
  EXPECT_EQ(s.changes, 0) << "clicks turned into touches at the hover point are the mouse's";

  // A drag: the touch begins at the pointer and moves with it while the button is held.
  s.MoveBy({5, 0}, 3);
  s.Frame({{200, s.mouse, 0, false}}, true);
  for (int i = 0; i < 10; ++i) {
    s.mouse += Vec2{8, 2};
    s.Frame({{200, s.mouse, 1, false}}, true);
  }
  // The button is already up on this frame, so the judgement made when touch 200 began has to last
  // until its end.
  s.Frame({{200, s.mouse, 3, false}});
  s.Frame();
  EXPECT_EQ(s.mode, Mode::Pointer);
  EXPECT_EQ(s.changes, 0);

  EXPECT_EQ(s.Frame({{300, s.mouse + Vec2{300, 200}, 0, false}}), Mode::Touch) << "a finger far from the hover";
  s.Frame({{300, s.mouse + Vec2{300, 200}, 3, false}});
  s.Frame();
  s.changes = 0;
  // The pointer jumps about 95 units with each tap, and those jumps must not pass for mouse
  // movement.
  for (int i = 0; i < 10; ++i) s.FingerTap(400 + i, {100.0f + 90 * i, 600.0f - 30 * i});
  EXPECT_EQ(s.mode, Mode::Touch);
  EXPECT_EQ(s.changes, 0);

  // A tap where the pointer rests.
  s.Frame({{500, s.mouse, 0, false}});
  s.lastFingerStep = s.t;
  s.Frame({{500, s.mouse, 3, false}});
  EXPECT_EQ(s.mode, Mode::Touch);
  const double lastFinger = s.t - 0.016;  // the ended step still saw the finger

  // Pointer movement turns Pointer only on the first step more than 0.6 s after the finger.
  int frames = 0;
  // The limit of 200 frames makes a detector that never switches fail the test instead of hanging
  // it.
  while (s.mode == Mode::Touch && frames < 200) {
    // Taken before Frame advances the clock, this is the time the detector is given.
    const double before = s.t;
    s.mouse += Vec2{5, 0};
    s.Frame();
    ++frames;
    if (s.mode == Mode::Pointer) {
      // The switching step must lie beyond 0.6 s and the step before it must not. The casts repeat
      // the float rounding of the times passed to the detector.
      EXPECT_GT(static_cast<float>(before) - static_cast<float>(lastFinger), 0.6f);
      EXPECT_LE(static_cast<float>(before - 0.016) - static_cast<float>(lastFinger), 0.6f);
    }
  }
  EXPECT_EQ(s.mode, Mode::Pointer);
  // At 0.016 s a frame, 37 frames make 0.592 s and 38 make 0.608 s, so 30 is a loose lower bound.
  EXPECT_GT(frames, 30) << "not before 0.6 s";

  // Two touches beginning together, one exactly at the pointer: the match needs one touch.
  EXPECT_EQ(s.Frame({{600, s.mouse, 0, false}, {601, s.mouse + Vec2{200, 0}, 0, false}}, true), Mode::Touch);
}

TEST(ControlMode, IndirectTouchesAreNeverClassified) {
  Script s;
  s.MoveBy({10, 0}, 3);
  ASSERT_EQ(s.mode, Mode::Pointer);
  // The last field marks the touch as indirect; a direct one this far from the pointer would
  // switch to Touch.
  EXPECT_EQ(s.Frame({{1, s.mouse + Vec2{400, 0}, 0, true}}), Mode::Pointer) << "not a finger";
  EXPECT_TRUE(s.d.realIds.empty());
  EXPECT_TRUE(s.d.mouseIds.empty());
  // Hover goes on while the indirect touch is held.
  s.mode = Mode::Touch;
  s.mouse += Vec2{10, 0};
  // No finger has been seen, so there is no 0.6 s to wait out and one movement is enough.
  EXPECT_EQ(s.Frame({{1, s.mouse + Vec2{400, 0}, 2, true}}), Mode::Pointer);
  EXPECT_EQ(s.d.hoverPos, s.mouse);
}

// Declare the TempDir before the world, so that the folder outlives the world using it.
engine::WorldOptions Options(const test::TempDir& dir, std::vector<std::string> args) {
  engine::WorldOptions o;
  o.name = "client";
  o.noGraphics = true;
  o.persistentDataPath = dir.path();
  o.args = engine::CommandLine(std::move(args));
  return o;
}

TEST(ControlMode, TestSwitchPausesDetectionButSetModeStillStores) {
  test::TempDir dir;
  engine::World w(Options(dir, {"-mobiletest", "-inputmodetest"}));
  engine::World::Scope s(w);
  MobileControls::Boot(w);
  ASSERT_NE(MobileControls::Find(w), nullptr);
  ASSERT_EQ(MobileControls::ModeIn(w), Mode::Touch);
  auto& in = render::Input::Of(w);
  // Ten such frames are enough to reach Pointer in the next test, which runs without the pausing
  // switch.
  for (int i = 0; i < 60; ++i) {
    in.QueueMouseMove({100.0f + 10 * i, 100});
    w.Step(1.0 / 60);
  }
  EXPECT_EQ(MobileControls::ModeIn(w), Mode::Touch) << "the mode never changes by itself";
  MobileControls::SetMode(Mode::Pointer);
  EXPECT_EQ(MobileControls::ModeIn(w), Mode::Pointer);
  // The default of -1 tells a missing key from a stored mode; Pointer is stored as 1 and Touch as
  // 0.
  EXPECT_EQ(w.prefs().GetInt(MobileControls::ModePrefKey, -1), 1);
}

TEST(ControlMode, DetectionRunsInTheFrameAndSetModeAnnouncesOnlyChanges) {
  test::TempDir dir;
  engine::World w(Options(dir, {"-mobiletest"}));
  engine::World::Scope s(w);
  MobileControls::Boot(w);
  int events = 0;
  Mode last = Mode::Touch;
  auto sub = MobileControls::SubscribeModeChanged(w, [&](const MobileControls::ModeChangedEvent& e) {
    ++events;
    last = e.mode;
  });
  MobileControls::SetModeIn(w, Mode::Touch);
  EXPECT_EQ(events, 0);
  EXPECT_FALSE(w.prefs().HasKey(MobileControls::ModePrefKey)) << "the same mode writes nothing";
  EXPECT_TRUE(MobileControls::EnabledIn(w));

  auto& in = render::Input::Of(w);
  for (int i = 0; i < 10; ++i) {
    in.QueueMouseMove({100.0f + 10 * i, 100});
    w.Step(1.0 / 60);
  }
  EXPECT_EQ(MobileControls::ModeIn(w), Mode::Pointer);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(last, Mode::Pointer);
  EXPECT_EQ(w.prefs().GetInt(MobileControls::ModePrefKey, -1), 1);
  // The controls still exist here, but they count as enabled only in Touch mode.
  EXPECT_FALSE(MobileControls::EnabledIn(w));
  in.QueueTouch(3, {900, 700}, render::TouchPhase::Began);
  w.Step(1.0 / 60);
  EXPECT_EQ(MobileControls::ModeIn(w), Mode::Touch) << "a finger at once";
  EXPECT_EQ(w.prefs().GetInt(MobileControls::ModePrefKey, -1), 0);
}

TEST(ControlMode, BootReadsTheStoredModeOnlyWhereTouchControlsExist) {
  test::TempDir dir;
  {
    engine::World w(Options(dir, {}));
    w.prefs().SetInt(MobileControls::ModePrefKey, 1);
    MobileControls::Boot(w);
    EXPECT_EQ(MobileControls::Find(w), nullptr);
    // Pointer was stored above, so Touch here shows that the stored value had no influence.
    EXPECT_EQ(MobileControls::ModeIn(w), Mode::Touch) << "the preference is not read";
    EXPECT_FALSE(MobileControls::EnabledIn(w));
  }
  {
    engine::World w(Options(dir, {"-MobileTest"}));
    EXPECT_FALSE(MobileControls::SupportedIn(w)) << "the switch matches exactly";
  }
  for (int stored : {1, 2}) {
    engine::World w(Options(dir, {"-mobiletest"}));
    // Has to be written before Boot, which reads it; 2 stands for no mode and ends as Touch.
    w.prefs().SetInt(MobileControls::ModePrefKey, stored);
    MobileControls::Boot(w);
    ASSERT_NE(MobileControls::Find(w), nullptr);
    EXPECT_EQ(MobileControls::ModeIn(w), stored == 1 ? Mode::Pointer : Mode::Touch);
    EXPECT_EQ(MobileControls::Find(w)->gameObject().name(), "[MobileControls]");
  }
}

}  // namespace
}  // namespace tdw
