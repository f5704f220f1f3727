// The amount formats shown on every panel and written by the server into event messages;
// this program links the util layer alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "game/panels/theme/MarketSkin.h"

namespace tdw {
namespace {

TEST(MarketSkinFormat, FullAndShortTable) {
  struct Case {
    int64_t v;
    const char* full;
    const char* shortForm;
  };
  const Case cases[] = {
      {0, "0", "0"},
      {999, "999", "999"},
      {1000, "1.000", "1k"},
      {1050, "1.050", "1k"},
      {1099, "1.099", "1k"},
      {1100, "1.100", "1,1k"},
      {1500, "1.500", "1,5k"},
      {12345, "12.345", "12,3k"},
      {999999, "999.999", "999,9k"},
      {1000000, "1.000.000", "1M"},
      {2500000, "2.500.000", "2,5M"},
      {1234567890, "1.234.567.890", "1234,5M"},
      {-2000, "-2.000", "-2000"},
      {-1234567, "-1.234.567", "-1234567"},
      {std::numeric_limits<int64_t>::min(), "-9.223.372.036.854.775.808", "-9223372036854775808"},
      {std::numeric_limits<int64_t>::max(), "9.223.372.036.854.775.807", "9223372036854,7M"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MarketSkin::Full(c.v), c.full) << c.v;
    EXPECT_EQ(MarketSkin::Short(c.v), c.shortForm) << c.v;
  }
}

}  // namespace
}  // namespace tdw
