/*
 * Computes averages from the reward tables without drawing anything. Weights first become one
 * chance per entry; the expected values then add up chance times mean grant over the matching
 * entries. Mojo results are also multiplied by the slots per use, while a Bokor result stands for
 * one draw. No state is kept between calls.
 */
#include "game/items/RewardTableOdds.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace tdw {

namespace {
// The mean grant of a whole number drawn evenly from lo to hi (lo alone when hi lies below
// it), where a draw below 1 grants nothing.
double MeanPositiveDraw(int64_t lo, int64_t hi) {
  if (hi <= lo) return lo >= 1 ? static_cast<double>(lo) : 0.0;
  // Both ends are widened before subtracting, because hi - lo could overflow int64_t for far-apart
  // limits.
  const long double span = static_cast<long double>(hi) - static_cast<long double>(lo) + 1;
  // Draws below 1 leave the sum but stay in the span. From -2 to 3 the sum is 1 + 2 + 3 = 6 over 6
  // possible draws, so the mean is 1.
  const long double a = std::max<long double>(static_cast<long double>(lo), 1);
  const long double b = static_cast<long double>(hi);
  if (a > b) return 0.0;
  return static_cast<double>((a + b) * (b - a + 1) / 2 / span);
}

const std::string& AssetOf(const MojoRewardEntry& e) {
  // Static, so the returned reference stays valid after the call.
  static const std::string none;
  switch (e.rewardType) {
    case MojoRewardType::Ammo: return e.ammoAsset;
    case MojoRewardType::Item: return e.itemAsset;
    case MojoRewardType::Harpoon: return e.harpoonAsset;
    default: return none;
  }
}
}  // namespace

// Weights of 1 and 3 give chances of 0.25 and 0.75.
std::vector<double> MojoSlotChances(const MojoRewardDefinition& table) {
  std::vector<double> out(table.rewards.size(), 0.0);
  if (out.empty()) return out;
  int64_t total = 0;
  for (const auto& e : table.rewards) total += e.weight;
  if (total <= 0) {
    out.front() = 1.0;
    return out;
  }
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<double>(std::max(0, table.rewards[i].weight)) / static_cast<double>(total);
  return out;
}

// Reads minAmount and maxAmount, which count only for gold and pearls here; other types give 0 and
// are covered by ExpectedMojoCountPerUse.
double ExpectedMojoAmountPerUse(const MojoRewardDefinition& table, MojoRewardType type) {
  if (type != MojoRewardType::Gold && type != MojoRewardType::Pearl) return 0.0;
  const std::vector<double> chances = MojoSlotChances(table);
  double perSlot = 0;
  for (size_t i = 0; i < chances.size(); ++i) {
    const MojoRewardEntry& e = table.rewards[i];
    if (e.rewardType == type) perSlot += chances[i] * MeanPositiveDraw(e.minAmount, e.maxAmount);
  }
  // Every slot has the same chances, so the mean of one slot is simply multiplied; a negative slot
  // count becomes 0.
  return perSlot * std::max(0, table.rewardsPerUse);
}

double ExpectedMojoCountPerUse(const MojoRewardDefinition& table, MojoRewardType type, std::string_view asset) {
  // AssetOf returns an empty string for types without an asset, so an empty id would otherwise
  // match them.
  if (asset.empty()) return 0.0;
  const std::vector<double> chances = MojoSlotChances(table);
  double perSlot = 0;
  for (size_t i = 0; i < chances.size(); ++i) {
    const MojoRewardEntry& e = table.rewards[i];
    if (e.rewardType == type && AssetOf(e) == asset) perSlot += chances[i] * MeanPositiveDraw(e.minCount, e.maxCount);
  }
  return perSlot * std::max(0, table.rewardsPerUse);
}

// Unlike MojoSlotChances, a table without any positive chance falls back to the last entry, not
// the first.
std::vector<double> BokorPrizeChances(const std::vector<BokorRewards::Reward>& table) {
  std::vector<double> out(table.size(), 0.0);
  if (out.empty()) return out;
  int64_t total = 0;
  for (const auto& p : table) total += std::max(0, p.chance);
  if (total <= 0) {
    out.back() = 1.0;
    return out;
  }
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<double>(std::max(0, table[i].chance)) / static_cast<double>(total);
  return out;
}

// Amounts and weights pair up by index and the surplus of the longer list is left out. Amounts 10,
// 20, 30 with weights 1, 3 give 10 * 0.25 + 20 * 0.75 = 17.5.
double BokorMeanRoll(const BokorRewards::Reward& prize) {
  // Must come before the fallback below, since back() on an empty vector is undefined.
  if (prize.amounts.empty()) return 0.0;
  const size_t n = std::min(prize.amounts.size(), prize.weights.size());
  int64_t total = 0;
  for (size_t i = 0; i < n; ++i) total += std::max(0, prize.weights[i]);
  if (total <= 0) return prize.amounts.back();
  double mean = 0;
  for (size_t i = 0; i < n; ++i)
    mean += static_cast<double>(std::max(0, prize.weights[i])) / static_cast<double>(total) * prize.amounts[i];
  return mean;
}

// An id that appears on several prizes gets the sum of their shares; an id in no prize gives 0.
double ExpectedBokorAmountPerUse(const std::vector<BokorRewards::Reward>& table, std::string_view id) {
  const std::vector<double> chances = BokorPrizeChances(table);
  double perUse = 0;
  for (size_t i = 0; i < chances.size(); ++i)
    if (table[i].id == id) perUse += chances[i] * BokorMeanRoll(table[i]);
  return perUse;
}

}  // namespace tdw
