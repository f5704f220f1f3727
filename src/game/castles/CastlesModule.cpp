/*
 * Connects the castles to a world through event subscriptions, so the wallet and damage code need
 * not call them directly. The account event starts a ship's castle loading; the damage event lets
 * the castle sums lower the amount in place.
 */
#include "game/castles/CastlesModule.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/castles/CastleDatabase.h"
#include "game/castles/PlayerCastleOnline.h"
#include "game/common/GameEvent.h"
#include "game/player/PlayerDamageEvents.h"
#include "game/player/WalletEvents.h"
#include "util/Rounding.h"

namespace tdw::CastlesModule {
namespace {
// Products are taken in single precision, then rounded half to even.
int RoundF(float v) { return static_cast<int>(util::RoundHalfEven(v)); }
}  // namespace

bool InstallShared(engine::World& world) { return CastleDatabase::Ensure(world); }

void InstallServer(engine::World& world) {
  GameEvent<WalletAccountLoaded>::Subscribe(world, [](const WalletAccountLoaded& e) {
    if (e.stage != WalletLoadStage::Castles) return;
    if (auto* c = e.ship->GetComponent<PlayerCastleOnline>()) c->ServerLoadWithAccountId(e.accountId);
  });
  // The castles' damage taken reduction counts up to 50 %.
  GameEvent<PlayerDamageReduction>::Subscribe(world, [](const PlayerDamageReduction& e) {
    // Acts in the castles' own stage only, so the reduction is taken once.
    if (e.stage != DamageReductionStage::Castle) return;
    // The amount is changed through the pointer. With a bonus of 80 the cap makes it 50, so 5
    // damage becomes 2.5 and rounds to the even 2.
    if (float b = PlayerCastleOnline::Get(*e.ship, CastleStat::DamageTakenReductionPercent); b > 0)
      *e.amount = std::max(0, RoundF(static_cast<float>(*e.amount) * (1.0f - std::min(b, 50.0f) / 100.0f)));
  });
}

}  // namespace tdw::CastlesModule
