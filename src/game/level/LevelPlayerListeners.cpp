#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/level/LevelModule.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/level/PlayerQuestOnline.h"
#include "game/player/PlayerDamageEvents.h"
#include "game/player/WalletEvents.h"

namespace tdw::LevelModule {

void ListenToPlayerStats(engine::World& world) {
  GameEvent<PlayerAttackVeto>::Subscribe(world, [](const PlayerAttackVeto& e) {
    if (PlayerLevelOnline::ServerBlocksAttack(e.attacker, e.target, e.warn)) *e.blocked = true;
  });
  GameEvent<PlayerShipAttackedByPlayer>::Subscribe(world, [](const PlayerShipAttackedByPlayer& e) {
    PlayerLevelOnline::ServerOnAttackedPlayer(e.attacker, e.target);
  });
  // The quests, then the level load after the wallet; a quest stuck on a level test is
  // repaired once both have.
  GameEvent<WalletAccountLoaded>::Subscribe(world, [](const WalletAccountLoaded& e) {
    auto* quests = e.ship->GetComponent<PlayerQuestOnline>();
    auto* level = e.ship->GetComponent<PlayerLevelOnline>();
    if (e.stage == WalletLoadStage::Quests && quests) quests->ServerLoadWithAccountId(e.accountId);
    else if (e.stage == WalletLoadStage::Level && level) level->ServerLoadWithAccountId(e.accountId);
    else if (e.stage == WalletLoadStage::StuckLevelTestRepair && quests && level) quests->ServerRepairStuckLevelTest();
  });
  // Experience counts for the level as quest experience.
  GameEvent<PlayerXpGained>::Subscribe(world, [](const PlayerXpGained& e) {
    if (auto* level = e.ship->GetComponent<PlayerLevelOnline>()) level->ServerAddQuestXp(e.amount);
  });
}

}  // namespace tdw::LevelModule
