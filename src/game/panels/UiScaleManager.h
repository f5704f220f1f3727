#pragma once
// The interface scale: a percentage from 50 to 200 in steps of 5, stored under "UI_Scale".
#include <string_view>

namespace tdw {

class UiScaleManager {
 public:
  static constexpr const char* PrefKey = "UI_Scale";
  static constexpr int MinPercent = 50;
  static constexpr int MaxPercent = 200;
  static constexpr int StepPercent = 5;

  // The percentage that p stands for: into 50..200, onto the nearest step (halves to even).
  static int Clamp(int p);
  // The percentage in force (100 without a world).
  static int Percent();
  // Clamps, stores and saves a percentage.
  static void SetPercent(int percent);
  // Changes the percentage by delta; the settings window's - and + buttons.
  static void Nudge(int delta);
};

}  // namespace tdw
