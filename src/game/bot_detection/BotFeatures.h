#pragma once
// The 13 behaviour numbers of one session, in the fixed order every feature list uses (the
// score model's means, scales and weights, the audit's features object, the session files).
#include <array>
#include <string_view>

namespace tdw {

struct BotFeatures {
  static constexpr int Count = 13;
  enum Index {
    MoveIntervalCv,
    MoveIntervalRegularity,
    MovesPerMinute,
    AttacksPerMinute,
    ActiveMinuteRatio,
    LongestIdleRatio,
    DestRepeatRatio,
    DestSpreadNorm,
    SessionHours,
    ChatPerHour,
    ThrottlePerHour,
    GridAlignRatio,
    RouteCycleScore,
  };
  static constexpr std::array<std::string_view, Count> Names = {
      "moveIntervalCv",  "moveIntervalRegularity", "movesPerMinute", "attacksPerMinute", "activeMinuteRatio",
      "longestIdleRatio", "destRepeatRatio",       "destSpreadNorm", "sessionHours",     "chatPerHour",
      "throttlePerHour", "gridAlignRatio",         "routeCycleScore"};

  std::array<float, Count> values{};
  float& operator[](int i) { return values[static_cast<size_t>(i)]; }
  float operator[](int i) const { return values[static_cast<size_t>(i)]; }
};

}  // namespace tdw
