#pragma once
// The one granter of a reward record (quests, daily missions, the login calendar): it pays
// a reward into the wallet, the quest XP or an inventory, describes it in one line and names
// its picture. It keeps no state and journals nothing itself: the wallet and inventory
// operations journal each change, under the granter's name.
//
// A reward whose receiving operation refuses it (a full stack, a missing inventory) is not
// lost and not reported as paid: GrantOrKeep keeps it for the account under "Reward_Pending"
// (saved at once), and the next login load pays it once.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/World.h"
#include "game/level/QuestDefinition.h"

namespace tdw {

// The pictures of the currency-like rewards that have none of their own; the quest panel
// sets them for its world (none without a quest panel).
struct RewardDefaultIcons {
  std::string gold;
  std::string pearl;
  std::string xp;
};

// A reward kept for an account, with what it was for ("quest:l01_test").
struct PendingReward {
  QuestReward reward;
  std::string source;
};

class RewardUtil {
 public:
  static constexpr const char* PendingKey = "Reward_Pending";

  enum class Outcome { Paid, Pending, Refused };

  // Pays `reward` to the player object of `player` (any of its components). False, with
  // nothing paid, for no player, an amount of 0 or less, an empty id where the kind needs
  // one, a missing component, an unknown kind or a refusal of the receiving operation.
  // Server code only.
  static bool Grant(const engine::Component* player, const QuestReward& reward);
  static bool Grant(const engine::Component* player, const QuestReward* reward) {
    return reward && Grant(player, *reward);
  }
  // The reward's picture path, or "" for none.
  static std::string Icon(const QuestReward* reward);
  // One line: "+1234567 Altin" for the currency-like kinds, "+1,250 <name>" for the others.
  static std::string Label(const QuestReward* reward);
  static std::string L(std::string_view key, std::string_view fallback);

  // Grant; when the receiving side refused a reward that can be paid, keeps it for the
  // account instead (Pending). Refused: nothing paid and nothing kept (no account, or a
  // reward that can never be paid).
  static Outcome GrantOrKeep(const engine::Component* player, const QuestReward& reward, std::string_view source);
  // Pays the account's kept rewards once; those refused again stay kept. The count paid.
  static int ServerPayPending(const engine::Component* player, int accountId);
  static std::vector<PendingReward> LoadPending(int accountId, bool* readable = nullptr);
};

}  // namespace tdw
