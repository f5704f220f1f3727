#include "game/bonus_maps/BonusMapsModule.h"

#include "engine/World.h"
#include "game/bonus_maps/BonusMapDatabase.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/maps/MapRulesOnline.h"

namespace tdw::BonusMapsModule {

bool InstallShared(engine::World& world) {
  MapRulesOnline::SetBonusMapTitle(world, &PlayerBonusMapOnline::MapTitle);
  return EnsureBonusMapTable(world);
}

}  // namespace tdw::BonusMapsModule
