#pragma once
// The player's ranking counters and snapshot; they come with the rankings subsystem.
#include <cstdint>
#include <string_view>

#include "engine/Component.h"
#include "game/common/SavedComponent.h"

namespace tdw {

class PlayerRankingStatsOnline : public engine::Component, public SavedComponent {
 public:
  // The ranking store does not exist yet: there is nowhere to push the snapshot to.
  void ServerPushRankingSnapshot() {}
  // Nothing to store or load until the ranking counters exist.
  void ServerForceSaveNow() {}
  static constexpr SaveSlots SaveOrders{.disconnect = 20, .takeover = 20, .offlineRelease = 20, .restart = 60};
  int SaveOrder(SaveReason reason) const override { return SaveOrders.For(reason); }
  void ServerFlush(SaveReason) override { ServerForceSaveNow(); }
  void ServerLoadRanking() {}
  // Whether the counters hold the account's stored values (never, until they are stored).
  bool rankingLoaded = false;
  // Damage totals of the rankings; kept here until the ranking counters are stored.
  int64_t npcDamageTotal = 0;
  int64_t playerDamageTotal = 0;
  void ServerAddNpcDamage(int64_t amount) { if (amount > 0) npcDamageTotal += amount; }
  void ServerAddPlayerDamage(int64_t amount) { if (amount > 0) playerDamageTotal += amount; }
  // Sea monsters: harpoon damage credited and monsters killed.
  int64_t monsterDamageTotal = 0;
  int64_t monsterKillTotal = 0;
  void ServerAddMonsterDamage(int64_t amount) { if (amount > 0) monsterDamageTotal += amount; }
  void ServerAddMonsterKill() { ++monsterKillTotal; }
  // Damage dealt to island towers; counted once the counters hold the account's values.
  int64_t towerDamageTotal = 0;
  void ServerAddTowerDamage(int64_t amount) {
    if (rankingLoaded && amount > 0) towerDamageTotal += amount;
  }
  // Battle points. The premium and trophy multipliers come with the rankings; so far the
  // amount is raised by the worn skin's bonus, then by the clash event's, and entered in the
  // activity log under the caller's label. Returns what was added (0 for an amount of 0 or
  // less).
  int64_t battlePoint = 0;
  int64_t ServerAddBattlePoint(int64_t amount, std::string_view member, std::string_view file);
};

}  // namespace tdw
