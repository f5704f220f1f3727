// The "-utcstart" value: whole unix seconds from 0 to the last second of 2099, digits only.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "util/UtcStart.h"

namespace {

TEST(UtcStart, TakesWholeSecondsInRangeAndNothingElse) {
  // Leading zeros are allowed, so the length of the text does not settle the range: thirteen
  // digits can still mean 1800000000. 4102444800 is the first second of 2100 and just out of
  // range. The row of twenty nines exceeds int64_t and must be refused, not wrapped to a smaller
  // number.
  const std::vector<std::pair<std::string_view, std::optional<int64_t>>> cases{
      {"0", 0},
      {"1907496000", 1907496000},
      {"0001800000000", 1800000000},
      {"4102444799", 4102444799},  // 2099-12-31 23:59:59 UTC
      {"4102444800", std::nullopt},
      {"253402300799", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"-5", std::nullopt},
      {"-0", std::nullopt},
      {"+5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"abc", std::nullopt},
      {"12x", std::nullopt},
      {"1.5", std::nullopt},
      {"0x10", std::nullopt},
      {"1e9", std::nullopt},
  };
  // The quotes make empty text and stray spaces visible in a failure message.
  for (const auto& [text, want] : cases) EXPECT_EQ(tdw::util::ParseUtcStart(text), want) << '"' << text << '"';
}

}  // namespace
