#pragma once
// The numbers of the teleport book: its cooldown and how the time left reads.
#include <cmath>
#include <cstdint>
#include <string>

#include <fmt/format.h>

namespace tdw {

struct TeleportRules {
  static constexpr float DefaultBookCooldownSeconds = 900;

  // The book's cooldown; a definition without a positive one gets 900 s.
  static float BookCooldownSeconds(float defined) { return defined > 0 ? defined : DefaultBookCooldownSeconds; }
  // The time left rounded up to whole seconds as minutes, a colon and two-digit seconds
  // ("2:05"); minutes are not padded.
  static std::string CooldownClock(double secondsLeft) {
    const int64_t s = secondsLeft > 0 ? static_cast<int64_t>(std::ceil(secondsLeft)) : 0;
    return fmt::format("{}:{:02}", s / 60, s % 60);
  }
};

}  // namespace tdw
