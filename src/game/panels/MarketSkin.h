#pragma once
// The run-time theme kit of the market and related panels. The two amount formats are pure
// text functions with no client dependency: the server writes Full amounts into event messages.
#include <cstdint>
#include <string>

namespace tdw {

class MarketSkin {
 public:
  // Decimal digits grouped in threes with "." ("1.234.567", "-2.000").
  static std::string Full(int64_t v);
  // Compact: plain up to 999 (negatives included), then "1,5k" / "2,5M", cut down to one decimal.
  static std::string Short(int64_t v);
};

}  // namespace tdw
