#pragma once
// The referral invites' settings: the level at which an invite counts, how long a new account
// may enter a code, the address shared invitations point to, the welcome reward, the inviter's
// reward tiers and the invite button's icon. The data resource "Invite/InviteDatabase" is read
// on first use in each world, server and client alike; while it cannot be read every use tries
// again, and the invites answer as not ready.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/TableReader.h"

namespace tdw::engine {
class World;
}

namespace tdw {

class InviteDatabase {
 public:
  static constexpr const char* kFile = "Invite/InviteDatabase.json";
  // Only the first tiers exist for every purpose (claims, claimed bits, the progress goal).
  static constexpr int MaxTiers = 30;

  struct ItemAmount {
    std::string itemId;  // surrounding blanks are trimmed when granted
    int32_t amount = 1;  // entries of 0 or below are skipped
  };
  struct Reward {
    int64_t gold = 0;
    int64_t pearl = 0;
    std::vector<ItemAmount> items;  // of any definition table, looked up by id
    int32_t specialSkinId = 0;
  };
  struct Tier {
    int32_t friends = 1;  // counted friends needed
    Reward reward;
  };

  int32_t requiredLevel = 5;
  int32_t codeEntryHours = 72;
  // The full address shared invitations point to: a path in the file is joined to the
  // world's website address.
  std::string shareUrl;
  Reward welcomeReward;
  std::vector<Tier> tiers;  // in the window's order; the position is the claim's index
  std::string buttonIcon;   // picture path under data/

  int32_t TierCount() const { return static_cast<int32_t>(std::min<size_t>(tiers.size(), MaxTiers)); }
  const Tier* GetTier(int32_t index) const {
    return index >= 0 && index < TierCount() ? &tiers[static_cast<size_t>(index)] : nullptr;
  }
  // The last usable tier's friends (not the largest when the tiers are not sorted); 0 without tiers.
  int32_t GoalFriends() const { return TierCount() > 0 ? tiers[static_cast<size_t>(TierCount() - 1)].friends : 0; }

  // The settings of `text`, with a path in "shareUrl" joined to `website`; nothing when the
  // text has any fault (each one reported).
  static std::optional<InviteDatabase> Parse(const std::optional<std::string>& text, std::string_view website,
                                             TableErrors& errors);
  // The current world's settings, read from the data folder on first use; none (and read
  // again at the next call) while the resource is missing or broken.
  static const InviteDatabase* Load();
  // The same for a given world.
  static const InviteDatabase* Load(engine::World& world);
  // Replaces the world's settings (tools and tests that need other values); none forgets
  // them, so the next use reads the resource again.
  static void Set(engine::World& world, std::optional<InviteDatabase> settings);
};

}  // namespace tdw
