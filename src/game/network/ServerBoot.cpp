// The dedicated server's start: a headless world gets the game's network manager, which
// listens on "-port" (default 7777) over UDP, and the map interest policy, so that a client
// is sent only what is on its own map near its ship. A port that cannot be opened stops the
// start.
#include "engine/Log.h"
#include "engine/World.h"
#include "game/maps/MapInterestManagement.h"
#include "game/network/TidewatchNetworkManager.h"
#include "game/network/WebsiteSettings.h"

namespace tdw {

namespace {

constexpr int kDefaultPort = 7777;

void StartDedicatedServer(engine::World& world) {
  if (!world.isBatchMode()) return;
  auto* manager = dynamic_cast<TidewatchNetworkManager*>(world.GetSingleton<net::NetworkManager>());
  if (!manager) manager = world.CreateObject("NetworkManager")->AddComponent<TidewatchNetworkManager>();
  if (manager->server().active()) return;
  int port = world.args().IntValue("-port").value_or(kDefaultPort);
  if (port < 1 || port > 65535) {
    engine::Log::Error("[TidewatchNetworkManager] Geçersiz port: {}", port);
    world.RequestQuit();
    return;
  }
  manager->port = static_cast<uint16_t>(port);
  if (manager->playerPrefab.empty()) manager->playerPrefab = "Player";
  if (!world.GetSingleton<MapInterestManagement>())
    world.CreateObject("MapInterestManagement")->AddComponent<MapInterestManagement>();
  engine::Log::Info("[TidewatchNetworkManager] Web sitesi: {}", WebsiteBaseUrl(world));
  if (!manager->StartServer()) {
    engine::Log::Error("[TidewatchNetworkManager] Sunucu {} portunda açılamadı", port);
    world.RequestQuit();
  }
}

}  // namespace

TDW_BOOT_HOOK(engine::BootPhase::AfterSceneLoad, StartDedicatedServer);

}  // namespace tdw
