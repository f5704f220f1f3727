/*
 * Turns amounts into text with a decimal comma and dot grouping. Short picks the unit and leaves
 * the cut to one decimal to TrimAmount.
 */
#include "game/panels/MarketSkin.h"

#include <cmath>

#include "util/Format.h"
#include "util/Rounding.h"

namespace tdw {
namespace {

const util::NumberCulture& AmountCulture() {
  static const util::NumberCulture c{",", "."};
  return c;
}

// One decimal, cut down rather than rounded; whole numbers without a decimal.
std::string TrimAmount(double d) {
  // floor never shows more than the player has: 1999 gives 1.999, cut to 1.9, so "1,9k"; 999999
  // stays "999,9k". 2000 comes out whole, as "2k".
  const double cut = std::floor(d * 10) / 10;
  const double whole = util::RoundHalfEven(cut);
  if (std::fabs(cut - whole) < 0.001) return util::ToText(static_cast<int64_t>(whole));
  return util::ToText(cut, "F1", AmountCulture());
}

}  // namespace

std::string MarketSkin::Full(int64_t v) { return util::ToText(v, "#,0", AmountCulture()); }

std::string MarketSkin::Short(int64_t v) {
  if (v <= 999) return util::ToText(v);
  if (v <= 999999) return TrimAmount(static_cast<double>(v) / 1000) + "k";
  return TrimAmount(static_cast<double>(v) / 1000000) + "M";
}

}  // namespace tdw
