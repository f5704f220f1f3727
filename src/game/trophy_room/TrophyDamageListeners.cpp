/*
 * Ties the trophies to the wallet's account loading, the gold spent and the damage a ship takes,
 * through capture-less handlers that look up their target from the event itself.
 */
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/player/PlayerDamageEvents.h"
#include "game/player/WalletEvents.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "game/trophy_room/TrophyBonusManager.h"
#include "game/trophy_room/TrophyRoomModule.h"

namespace tdw::TrophyRoomModule {

void ListenToPlayerDamage(engine::World& world) {
  GameEvent<WalletAccountLoaded>::Subscribe(world, [](const WalletAccountLoaded& e) {
    if (e.stage != WalletLoadStage::Trophies) return;
    if (auto* c = e.ship->GetComponent<PlayerTrophyOnline>()) c->ServerLoadWithAccountId(e.accountId);
  });
  GameEvent<WalletGoldSpentCounted>::Subscribe(
      world, [](const WalletGoldSpentCounted& e) { PlayerTrophyOnline::ServerAdd(e.wallet, TrophyProgressKeys::GoldSpent, e.amount); });
  // The event is const but amount points at the publisher's value, so the reduced figure is
  // written back in place. Each stage applies one stat, and any other stage leaves the amount
  // alone. Both ship and amount are dereferenced unchecked, so the publisher must set them.
  GameEvent<PlayerDamageReduction>::Subscribe(world, [](const PlayerDamageReduction& e) {
    if (e.stage == DamageReductionStage::Trophies)
      *e.amount = TrophyBonusManager::Reduce(*e.ship, TrophyStat::DamageTaken, *e.amount);
    else if (e.stage == DamageReductionStage::VsPlayerTrophies)
      *e.amount = TrophyBonusManager::Reduce(*e.ship, TrophyStat::PlayerDamageTaken, *e.amount);
  });
}

}  // namespace tdw::TrophyRoomModule
