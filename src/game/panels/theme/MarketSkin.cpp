#include "game/panels/theme/MarketSkin.h"

// Only the amount formats live here: the server links them without any client layer.

#include <cmath>

#include "util/NumberFormat.h"
#include "util/Rounding.h"

namespace tdw {
namespace {

const util::NumberCulture& AmountCulture() {
  static const util::NumberCulture c{",", "."};
  return c;
}

}  // namespace

std::string MarketSkin::Trim(double d) {
  const double cut = std::floor(d * 10) / 10;
  const double whole = util::RoundHalfEven(cut);
  if (std::fabs(cut - whole) < 0.001) return util::ToText(static_cast<int64_t>(whole));
  return util::ToText(cut, "F1", AmountCulture());
}

std::string MarketSkin::Full(int64_t v) { return util::ToText(v, "#,0", AmountCulture()); }

std::string MarketSkin::Short(int64_t v) {
  if (v <= 999) return util::ToText(v);
  if (v <= 999999) return Trim(static_cast<double>(v) / 1000) + "k";
  return Trim(static_cast<double>(v) / 1000000) + "M";
}

}  // namespace tdw
