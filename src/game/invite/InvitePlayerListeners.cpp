/*
 * Passes two session events on to the ship's invite component, the first to stamp a new account
 * and the second to bind the account; ships without the component are passed over.
 */
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/invite/InviteModule.h"
#include "game/invite/PlayerInviteOnline.h"
#include "game/player/SessionEvents.h"
#include "game/player/WalletEvents.h"

namespace tdw::InviteModule {

void ListenToPlayer(engine::World& world) {
  GameEvent<SessionNewAccountStarted>::Subscribe(world, [](const SessionNewAccountStarted& e) {
    if (auto* invite = e.ship->GetComponent<PlayerInviteOnline>()) invite->ServerMarkNewAccount(e.accountId);
  });
  GameEvent<WalletAccountLoaded>::Subscribe(world, [](const WalletAccountLoaded& e) {
    // The event carries a stage, and invites act on their own stage alone.
    if (e.stage != WalletLoadStage::Invite) return;
    if (auto* c = e.ship->GetComponent<PlayerInviteOnline>()) c->ServerLoadWithAccountId(e.accountId);
  });
}

}  // namespace tdw::InviteModule
