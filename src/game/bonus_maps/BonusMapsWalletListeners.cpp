/*
 * Starts loading a player's bonus-map state when the wallet reports its bonus-map stage for an
 * account; other stages and ships without the component are passed over.
 */
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/bonus_maps/BonusMapsModule.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/common/GameEvent.h"
#include "game/player/WalletEvents.h"

namespace tdw::BonusMapsModule {

void ListenToWallet(engine::World& world) {
  GameEvent<WalletAccountLoaded>::Subscribe(world, [](const WalletAccountLoaded& e) {
    if (e.stage != WalletLoadStage::BonusMaps) return;
    if (auto* c = e.ship->GetComponent<PlayerBonusMapOnline>()) c->ServerLoadWithAccountId(e.accountId);
  });
}

}  // namespace tdw::BonusMapsModule
