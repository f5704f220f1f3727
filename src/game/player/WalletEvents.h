#pragma once
// What the wallet tells later subsystems (GameEvent): the account's progression loading after
// the wallet, and the gold spent that counts for the trophies.
#include <cstdint>

#include "engine/GameObject.h"
#include "game/common/GameEvent.h"

namespace tdw {

// The progression parts of an account load right after its wallet, in this order; several of
// them take the account id from the wallet from then on. The wallet raises one stage after another.
enum class WalletLoadStage {
  Quests,
  Level,
  StuckLevelTestRepair,  // a quest left stuck on a level test, once both have loaded
  TimedBuffs,
  Trophies,
  BonusMaps,
  Castles,
  SkillTree,
  Invite,
};
struct WalletAccountLoaded {
  WalletLoadStage stage = WalletLoadStage::Quests;
  engine::GameObject* ship = nullptr;
  int accountId = 0;
};

// Gold spent through the counted spend: the trophies' "gold_spent" progress.
struct WalletGoldSpentCounted {
  const engine::Component* wallet = nullptr;
  int64_t amount = 0;
};

}  // namespace tdw
