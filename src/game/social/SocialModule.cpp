#include "game/social/SocialModule.h"

#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/items/ItemInventoryHooks.h"
#include "game/social/BotDetectionSystem.h"

namespace tdw::SocialModule {

void InstallServer(engine::World& world) {
  GameEvent<ItemUseRequested>::Subscribe(
      world, [](const ItemUseRequested& e) { BotDetectionSystem::ReportItem(e.accountId, e.playerName); });
}

}  // namespace tdw::SocialModule
