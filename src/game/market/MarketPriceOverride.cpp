/*
 * Turns price overrides into text lines and back. Writing checks nothing, so the rules are applied
 * on reading: the lookup compares raw text to find a line, and only that line is split and has its
 * numbers parsed.
 */
#include "game/market/MarketPriceOverride.h"

#include <algorithm>
#include <charconv>

#include "util/Text.h"

namespace tdw {
namespace {

template <typename T>
std::optional<T> ParseNumber(std::string_view field) {
  field = util::TrimAsciiBlanks(field);
  // from_chars takes no leading plus, so one is dropped here and "+5" gives 5. "+-5" keeps its
  // plus and fails; "5x" fails too, because the number must use up the whole field.
  if (field.starts_with('+') && !field.substr(1).starts_with('-')) field.remove_prefix(1);
  T value{};
  auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (field.empty() || ec != std::errc{} || end != field.data() + field.size()) return std::nullopt;
  return value;
}

}  // namespace

// The id is written as it is, so it must not contain '|', which would shift the fields after it.
std::string FormatMarketPriceOverride(std::string_view itemId, int32_t currency, int64_t price, int32_t amount) {
  return std::string(itemId) + "|" + std::to_string(currency) + "|" + std::to_string(price) + "|" +
         std::to_string(amount);
}

int FindMarketPriceOverrideLine(const std::vector<std::string>& entries, std::string_view itemId) {
  if (itemId.empty()) return -1;
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string_view e = entries[i];
    // Requiring '|' right after the id keeps "sail" from matching a line that begins with
    // "sail_big|".
    if (e.size() > itemId.size() && e.starts_with(itemId) && e[itemId.size()] == '|') return static_cast<int>(i);
  }
  return -1;
}

std::optional<MarketPriceOverride> FindMarketPriceOverride(const std::vector<std::string>& entries,
                                                           std::string_view itemId) {
  const int line = FindMarketPriceOverrideLine(entries, itemId);
  if (line < 0) return std::nullopt;
  return ParseMarketPriceOverride(entries[static_cast<size_t>(line)]);
}

std::optional<MarketPriceOverride> ParseMarketPriceOverride(std::string_view line) {
  const auto fields = util::Split(line, '|');
  if (fields.size() < 4) return std::nullopt;
  const auto currency = ParseNumber<int32_t>(fields[1]);
  const auto price = ParseNumber<int64_t>(fields[2]);
  const auto amount = ParseNumber<int32_t>(fields[3]);
  if (!currency || !price || !amount || *price <= 0) return std::nullopt;
  MarketPriceOverride o;
  // A currency of 7 becomes 3 (Cookie) and -2 becomes 0 (Gold), so the cast always gives a named
  // value.
  o.currency = static_cast<MarketCurrencyType>(std::clamp<int32_t>(*currency, 0, 3));
  o.price = *price;
  o.amountPerPurchase = std::max<int32_t>(*amount, 1);
  return o;
}

}  // namespace tdw
