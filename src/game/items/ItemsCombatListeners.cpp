// What the items answer cannon combat: a smoke cloud hides its object, and a candle zone
// raises the experience of shots at computer ships fired inside it.
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/CombatEvents.h"
#include "game/common/GameEvent.h"
#include "game/items/CandleZoneOnline.h"
#include "game/items/ItemsModule.h"
#include "game/items/SmokeBomb.h"

namespace tdw::ItemsModule {

void ListenToCombat(engine::World& world) {
  GameEvent<SmokeAsked>::Subscribe(world, [](const SmokeAsked& e) {
    if (SmokeBomb::IsSmoked(e.object)) *e.smoked = true;
  });
  GameEvent<ComputerShipShotXp>::Subscribe(
      world, [](const ComputerShipShotXp& e) { *e.xp = CandleZoneOnline::ApplyXpBonus(e.ship, *e.xp); });
}

}  // namespace tdw::ItemsModule
