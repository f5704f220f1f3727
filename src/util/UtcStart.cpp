/*
 * Reads text made up wholly of ASCII digits as seconds, up to a fixed limit, and returns nothing
 * for other input.
 */
#include "util/UtcStart.h"

#include <charconv>
#include <system_error>

namespace tdw::util {

std::optional<int64_t> ParseUtcStart(std::string_view text) {
  // from_chars alone would take a leading minus sign ("-0").
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  int64_t seconds = 0;
  const char* end = text.data() + text.size();
  const auto [at, ec] = std::from_chars(text.data(), end, seconds);
  // "12x" stops at the x, so at != end; overflow sets ec.
  if (ec != std::errc() || at != end || seconds > kLatestUtcStart) return std::nullopt;
  return seconds;
}

}  // namespace tdw::util
