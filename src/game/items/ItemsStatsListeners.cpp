// What the items answer a player ship's hit points, on both sides: whether its smoke bomb's
// cloud hides it now, and the cloud shown at its client hooks.
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/items/ItemsModule.h"
#include "game/items/SmokeBomb.h"
#include "game/player/PlayerStatsHooks.h"

namespace tdw::ItemsModule {

void AnswerPlayerStats(engine::World& world) {
  auto& hooks = world.Service<PlayerStatsHooks>();
  hooks.isSmoked = [](const engine::GameObject& ship) { return SmokeBomb::IsSmoked(&ship); };
  hooks.showSmokeCloud = [](engine::GameObject& ship) { SmokeBomb::ShowCloud(&ship); };
}

}  // namespace tdw::ItemsModule
