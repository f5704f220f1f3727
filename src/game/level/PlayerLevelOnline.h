#pragma once
// The player's level and quest experience. The level table and the quest rules come with
// the levels subsystem; so far the component keeps the account it was loaded for and the
// quest experience handed to it.
#include <cstdint>

#include "engine/Component.h"
#include "game/common/SavedComponent.h"
#include "game/level/MapLevelRequirementDatabase.h"
#include "game/maps/MapRulesOnline.h"
#include "engine/GameObject.h"

namespace tdw {

class PlayerLevelOnline : public engine::Component, public SavedComponent {
 public:
  int questXp = 0;
  int currentLevel = 1;
  int loadedAccountId = 0;

  void ServerLoadWithAccountId(int accountId) { loadedAccountId = accountId; }
  // The map gate: without a level table every map is open; a safe haven takes its
  // parent map's requirement.
  bool CanAccessMap(int mapNumber) const {
    auto* table = MapLevelRequirementDatabase::Instance();
    return !table || currentLevel >= table->GetRequiredLevel(MapRulesOnline::AccessMapNumber(mapNumber));
  }
  // Novice protection comes with the level table; until then no ship is a protected novice,
  // so nothing is blocked, nothing is broken and nothing is given back after a sinking.
  static bool ServerBlocksAttack(const engine::GameObject* /*attacker*/, const engine::GameObject* /*target*/,
                                 bool /*warn*/) {
    return false;
  }
  static void ServerOnAttackedPlayer(const engine::GameObject* /*attacker*/, const engine::GameObject* /*target*/) {}
  void ServerOnSunk() {}
  // The level values are not stored yet (they come with the level table).
  void ServerForceSaveNow() {}
  static constexpr SaveSlots SaveOrders{.disconnect = 50, .takeover = 90, .offlineRelease = 50, .restart = 90};
  int SaveOrder(SaveReason reason) const override { return SaveOrders.For(reason); }
  void ServerFlush(SaveReason) override { ServerForceSaveNow(); }
  // Adds quest experience (levelling up and saving come with the level table).
  void ServerAddQuestXp(int amount) {
    if (amount < 1) return;
    questXp = questXp > INT32_MAX - amount ? INT32_MAX : questXp + amount;
  }
};

}  // namespace tdw
