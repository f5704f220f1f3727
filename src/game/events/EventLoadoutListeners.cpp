/*
 * Checks a player's team collection when a skin change carries a team design or id 0; other ids,
 * the reward design 181 included, are ignored.
 */
#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/events/ChampionsLeagueSkins.h"
#include "game/events/EventsModule.h"
#include "game/loadout/LoadoutEvents.h"

namespace tdw::EventsModule {

void ListenToLoadout(engine::World& world) {
  GameEvent<SpecialSkinsChanged>::Subscribe(world, [](const SpecialSkinsChanged& e) {
    if (e.grantedSkinId == 0 || ChampionsLeagueSkins::IsTeamSkin(e.grantedSkinId))
      ChampionsLeagueSkins::ServerCheckCollection(e.skins);
  });
}

}  // namespace tdw::EventsModule
