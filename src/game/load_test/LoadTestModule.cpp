#include "game/load_test/LoadTestModule.h"

#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/load_test/LoadTestMode.h"
#include "game/player/PlayerEvents.h"
#include "game/load_test/ServerLoadStats.h"

namespace tdw::LoadTestModule {

void InstallServer(engine::World& world) { ServerLoadStats::Boot(world); }

void ListenServer(engine::World& world) {
  GameEvent<BotLoginTokenCheck>::Subscribe(world, [](const BotLoginTokenCheck& e) {
    if (!LoadTestMode::TryParseBotToken(e.token, *e.accountId)) return;
    *e.isBot = true;
    *e.latencySeconds = LoadTestMode::LoginLatencySeconds();
  });
}

}  // namespace tdw::LoadTestModule
