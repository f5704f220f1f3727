/*
 * Connects the loadout to the wallet's loading and the player's damage through event
 * subscriptions. Damage handlers answer through the event's pointers, so what they write is what
 * the sender reads back.
 */
#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/loadout/LoadoutModule.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/loadout/ShipSkinBonusManager.h"
#include "game/player/PlayerDamageEvents.h"
#include "game/player/WalletEvents.h"
#include "util/Rounding.h"

namespace tdw::LoadoutModule {
namespace {
// Products are taken in single precision, then rounded half to even.
int RoundF(float v) { return static_cast<int>(util::RoundHalfEven(v)); }
}  // namespace

void ListenToPlayerDamage(engine::World& world) {
  GameEvent<WalletAccountLoaded>::Subscribe(world, [](const WalletAccountLoaded& e) {
    // The event carries a stage, and the buffs load at their own stage alone.
    if (e.stage != WalletLoadStage::TimedBuffs) return;
    if (auto* c = e.ship->GetComponent<PlayerTimedBuffOnline>()) c->ServerLoadWithAccountId(e.accountId);
  });
  // The handler keeps world by reference, so world must outlive the subscription.
  GameEvent<PlayerDamageReduction>::Subscribe(world, [&world](const PlayerDamageReduction& e) {
    if (e.stage == DamageReductionStage::WinterDodge) {
      // The chance is drawn only for a hit that would take something.
      const float c = PlayerTimedBuffOnline::WinterDodgeChance(*e.ship);
      // The order of the tests matters: a hit below 1 or a zero chance stops before a random
      // number is used up.
      if (*e.amount >= 1 && c > 0 && world.random().Value() < c) {
        *e.amount = 0;
        *e.dodged = true;
      }
    } else if (e.stage == DamageReductionStage::Skin) {
      // Without this component the damage stays as it is; 6 at a multiplier of 0.75 is 4.5 and
      // becomes 4.
      if (auto* skin = e.ship->GetComponent<ShipSkinBonusManager>())
        *e.amount = std::max(0, RoundF(static_cast<float>(*e.amount) * skin->GetDamageReductionMultiplier()));
    }
  });
}

}  // namespace tdw::LoadoutModule
