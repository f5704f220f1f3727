#pragma once
// The "-utcstart UNIX_SECONDS" switch of the game server and the website stand-in: the moment
// their UTC clocks start from, in whole seconds since 1970-01-01 00:00 UTC.
#include <cstdint>
#include <optional>
#include <string_view>

namespace tdw::util {

// The latest moment the switch takes: the last second of 2099 UTC. The system clock counts
// nanoseconds in 64 bits and ends in 2262; this leaves the game's own sums on the clock (a ban's
// end, a premium's expiry) more than a century of room.
inline constexpr int64_t kLatestUtcStart = 4102444799;

// The switch's value: decimal digits only, 0 to kLatestUtcStart. Anything else (nothing, a
// sign, a blank, a fraction, a number out of range) gives nullopt.
std::optional<int64_t> ParseUtcStart(std::string_view text);

}  // namespace tdw::util
