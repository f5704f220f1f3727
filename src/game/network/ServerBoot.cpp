// The dedicated server's start: a headless world gets what the module list says a server
// holds, the game's network manager, which listens on "-port" (default 7777) over UDP, and
// the map interest policy, so that a client is sent only what is on its own map near its
// ship. A broken table or a port that cannot be opened stops the start.
#include "game/network/ServerBoot.h"

#include <fmt/format.h>

#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/GamePort.h"
#include "game/items/ChestSpawnerOnline.h"
#include "game/items/GlitterSpawnerOnline.h"
#include "game/maps/MapInterestManagement.h"
#include "game/network/GameModules.h"
#include "game/network/TidewatchNetworkManager.h"
#include "game/common/WebsiteSettings.h"
#include "game/npc/MonsterSpawner.h"
#include "game/npc/NpcSpawner.h"
#include "game/ranking/ServerRestartManager.h"

namespace tdw {

namespace {
// "1/1: 12, 2/1: 8" from (map, layer, count) rows, maps in order.
template <class Rows, class Get>
std::string PerMap(const Rows& rows, Get get, int& total) {
  std::map<std::pair<int, int>, int> perMap;
  for (const auto& r : rows) {
    auto [number, layer, count] = get(r);
    perMap[{number, layer}] += count;
    total += count;
  }
  std::string out;
  for (const auto& [map, count] : perMap)
    out += fmt::format("{}{}/{}: {}", out.empty() ? "" : ", ", map.first, map.second, count);
  return out.empty() ? "-" : out;
}

// What the sea holds at start, so that an operator sees the world is alive.
void LogPopulation(engine::World& world) {
  int ships = 0, monsters = 0, chests = 0, glitter = 0;
  std::string shipMaps = "-", monsterMaps = "-";
  if (auto* s = world.FindObjectOfType<NpcSpawner>(true))
    shipMaps = PerMap(s->npcList, [](const auto& e) { return std::tuple{e.mapNumber, e.mapLayer, e.count}; }, ships);
  if (auto* s = world.FindObjectOfType<MonsterSpawner>(true))
    monsterMaps =
        PerMap(s->mapEntries, [](const auto& e) { return std::tuple{e.mapNumber, e.mapLayer, e.count}; }, monsters);
  // The counts the spawners' rosters will hold: switched-off spawners and kindless rows add none.
  for (auto* s : world.FindObjectsOfType<ChestSpawnerOnline>(true)) chests += s->PlannedCount();
  for (auto* s : world.FindObjectsOfType<GlitterSpawnerOnline>(true)) glitter += s->PlannedCount();
  engine::Log::Info("[Tidewatch] Bilgisayar gemileri: {} ({})", ships, shipMaps);
  engine::Log::Info("[Tidewatch] Deniz canavarları: {} ({})", monsters, monsterMaps);
  engine::Log::Info("[Tidewatch] Sandıklar: {}, parıltılar: {}", chests, glitter);
}
}  // namespace

bool ServerEndedForRestart(engine::World& world) {
  const auto* restart = world.GetSingleton<ServerRestartManager>();
  return restart && restart->ShutdownStarted();
}

bool StartDedicatedServer(engine::World& world, const std::function<void(engine::World&)>& beforeStart) {
  engine::World::Scope scope(world);
  auto* manager = dynamic_cast<TidewatchNetworkManager*>(world.GetSingleton<net::NetworkManager>());
  if (!manager) manager = world.CreateObject("NetworkManager")->AddComponent<TidewatchNetworkManager>();
  if (manager->server().active()) return true;
  const int port = world.args().IntValue("-port").value_or(kDefaultGamePort);
  if (port < 1 || port > 65535) {
    engine::Log::Error("[TidewatchNetworkManager] Geçersiz port: {}", port);
    return false;
  }
  if (!GameModules::InstallServer(world)) return false;
  manager->port = static_cast<uint16_t>(port);
  if (manager->playerPrefab.empty()) manager->playerPrefab = "Player";
  if (!world.GetSingleton<MapInterestManagement>())
    world.CreateObject("MapInterestManagement")->AddComponent<MapInterestManagement>();
  engine::Log::Info("[TidewatchNetworkManager] Web sitesi: {}", WebsiteBaseUrl(world));
  if (beforeStart) beforeStart(world);
  if (!manager->StartServer()) {
    engine::Log::Error("[TidewatchNetworkManager] Sunucu {} portunda açılamadı", port);
    return false;
  }
  LogPopulation(world);
  return true;
}

}  // namespace tdw
