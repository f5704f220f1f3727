#pragma once
// What the reward tables a player pays for give back on average per use, worked out from
// their weights the way their draws walk them. A paid table must give back well below its
// price of the currency it costs, or buying it makes that currency out of nothing.
//
//   const double pearls = ExpectedMojoAmountPerUse(*table.rewardTable, MojoRewardType::Pearl);
//   if (!PaysBackWellBelowPrice(pearls, table.pearlCostPerUse)) ...
#include <string_view>
#include <vector>

#include "game/items/BokorRewards.h"
#include "game/items/MojoRewardDefinition.h"

namespace tdw {

// The most of its price a paid table may give back, on average, in the currency it costs.
inline constexpr double kPaidReturnShareLimit = 0.5;

inline bool PaysBackWellBelowPrice(double expectedBack, double price) {
  return expectedBack <= price * kPaidReturnShareLimit;
}

// The chance that one slot of a cauldron use holds each entry, in table order (weights
// adding up to 0 put every slot on the first entry).
std::vector<double> MojoSlotChances(const MojoRewardDefinition& table);
// Gold or pearls granted per use: every slot's chance of an entry of that type times the
// entry's mean grant (amounts below 1 grant nothing).
double ExpectedMojoAmountPerUse(const MojoRewardDefinition& table, MojoRewardType type);
// Pieces of one asset granted per use: an ammunition, item or harpoon id, by the type.
double ExpectedMojoCountPerUse(const MojoRewardDefinition& table, MojoRewardType type, std::string_view asset);

// The chance that one crate draws each prize, in table order (negative chances count as 0;
// chances adding up to 0 put every draw on the last prize).
std::vector<double> BokorPrizeChances(const std::vector<BokorRewards::Reward>& table);
// The mean amount of one prize's roll (amounts weighted as they are drawn; weights below 0
// count as 0; weights adding up to 0 give the last amount).
double BokorMeanRoll(const BokorRewards::Reward& prize);
// The amount of one id granted per crate.
double ExpectedBokorAmountPerUse(const std::vector<BokorRewards::Reward>& table, std::string_view id);

}  // namespace tdw
