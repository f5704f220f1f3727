#pragma once
// One bundle pack: wallet currencies, premium days, a special ship design and extra goods.
// Sold once per account unless configured otherwise; granted through the starter-pack
// component (online) or straight into the account's save (offline).
#include <cstdint>
#include <string>
#include <vector>

namespace tdw {

enum class StarterPackRewardKind : int32_t { Item = 0, Cannon = 1, Harpoon = 2, Ammo = 3 };

struct StarterPackExtraReward {
  StarterPackRewardKind kind = StarterPackRewardKind::Item;
  std::string itemId;
  int32_t amount = 1;
};

// The shown name of an extra good: its table's display name, else its id.
std::string ExtraRewardName(const StarterPackExtraReward& reward);

struct StarterPackDefinition {
  std::string packId;
  std::string displayName;
  std::string nameKey;  // localisation key of the name (the market window's), optional
  std::string icon;
  std::string description;
  bool oneTimeOnly = true;
  int64_t goldReward = 0;
  int64_t pearlReward = 0;
  int32_t mojoReward = 0;
  int64_t crystalReward = 0;
  int32_t premiumDays = 0;
  std::vector<StarterPackExtraReward> extraRewards;
  int32_t specialSkinId = 0;
};

}  // namespace tdw
