/*
 * Wires the load-test tools into a world. Installing ensures the run fixtures in every case, then
 * lengthens the network time-out for servers and bots, and gives a server its logger on an object
 * that outlives scene changes. Listening answers login token checks separately. Installing twice
 * adds no second object, logger or scene hook.
 */
#include "game/load_test/LoadTestModule.h"

#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/load_test/LoadTestMode.h"
#include "game/load_test/RunFixtures.h"
#include "game/load_test/ServerLogger.h"
#include "game/player/PlayerEvents.h"

namespace tdw::LoadTestModule {

engine::GameObject* HarnessObject(engine::World& world) {
  if (auto* g = world.Find(ServerLogger::ObjectName)) return g;
  auto* g = world.CreateObject(ServerLogger::ObjectName);
  world.DontDestroyOnLoad(g);
  return g;
}

namespace {

// Empty marker: its presence among the world's services means the scene hook is already added.
struct KcpHooked {};

}  // namespace

void ApplyKcpTimeout(engine::World& world) {
  auto ms = LoadTestMode::KcpTimeoutMs();
  if (!ms) return;
  LoadTestMode::ExtendKcpTimeout(world, *ms);
  if (world.FindService<KcpHooked>()) return;
  world.Service<KcpHooked>();
  // A later scene brings its own network manager; the switch is read again each time.
  world.AddSceneLoadedHook([&world](const std::string&) {
    // The switches are read from the current world, which may be another one when the hook fires.
    engine::World::Scope scope(world);
    if (auto again = LoadTestMode::KcpTimeoutMs()) LoadTestMode::ExtendKcpTimeout(world, *again);
  });
}

bool InstallServer(engine::World& world) {
  engine::World::Scope scope(world);
  const bool ok = RunFixtures::Ensure(world);
  const bool server = LoadTestMode::ServerEnabled();
  if (!server && !LoadTestMode::IsBot()) return ok;
  ApplyKcpTimeout(world);
  if (server) {
    auto* g = HarnessObject(world);
    if (!g->GetComponent<ServerLogger>()) g->AddComponent<ServerLogger>();
  }
  return ok;
}

// Subscribes whatever the switches say, as the parser tests them at each event. A refused token
// leaves isBot and the latency untouched but sets the account id to 0.
void ListenServer(engine::World& world) {
  GameEvent<BotLoginTokenCheck>::Subscribe(world, [](const BotLoginTokenCheck& e) {
    if (!LoadTestMode::TryParseBotToken(e.token, *e.accountId)) return;
    *e.isBot = true;
    *e.latencySeconds = LoadTestMode::LoginLatencySeconds();
  });
}

}  // namespace tdw::LoadTestModule
