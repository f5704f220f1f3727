/*
 * Applies the running events' boosts to a player's gain by rewriting the event's value in place,
 * so whoever raised it reads the boosted amount afterwards.
 */
#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/events/EventGainBoostOnline.h"
#include "game/events/EventsModule.h"
#include "game/player/PlayerDamageEvents.h"

namespace tdw::EventsModule {

void ListenToPlayerGains(engine::World& world) {
  GameEvent<PlayerGainBoost>::Subscribe(world, [](const PlayerGainBoost& e) {
    // The gain event carries its stage; without this check the boost would be applied again at any
    // other stage.
    if (e.stage != GainBoostStage::Events) return;
    *e.value = e.kind == GainKind::Xp ? EventGainBoostOnline::BoostXp(*e.value, e.stats)
                                      : EventGainBoostOnline::BoostElite(e.base, e.stats);
  });
}

}  // namespace tdw::EventsModule
