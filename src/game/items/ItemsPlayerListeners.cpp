#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/common/Saturating.h"
#include "game/items/ItemsModule.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/player/PlayerDamageEvents.h"
#include "game/player/PlayerEvents.h"
#include "game/player/PlayerStatsOnline.h"

namespace tdw::ItemsModule {

void ListenToPlayer(engine::World& world) {
  // A hit breaks off a talisman channel, after a repair under way was cancelled.
  GameEvent<PlayerShipDamaged>::Subscribe(world, [](const PlayerShipDamaged& e) {
    auto* inv = e.ship->GetComponent<PlayerItemInventoryOnline>();
    if (!inv || !e.attacker) return;
    if (e.attacker->GetComponent<PlayerStatsOnline>()) inv->ServerCancelTalismanChannelByAttacked();
    else inv->ServerCancelTalismanChannelByNpcAttacked();
  });
  GameEvent<PlayerBloodlustCheck>::Subscribe(world, [](const PlayerBloodlustCheck& e) {
    auto* inv = e.ship->GetComponent<PlayerItemInventoryOnline>();
    *e.active = inv && inv->IsBloodlustActive();
  });
  // The snowman's experience bonus, the winter light's elite bonus on the granted amount.
  GameEvent<PlayerGainBoost>::Subscribe(world, [](const PlayerGainBoost& e) {
    if (e.stage != GainBoostStage::Items) return;
    *e.value = e.kind == GainKind::Xp ? PlayerItemInventoryOnline::ApplySnowmanXpBonus(e.stats, *e.value)
                                      : AddSaturating(*e.value, PlayerItemInventoryOnline::WinterLightEliteBonus(e.stats, e.base));
  });
}

}  // namespace tdw::ItemsModule
