#pragma once
// A test's server world started as the dedicated server starts (the module list's server
// part, the game's network manager, the interest policy), with the in-memory network in
// place of the UDP one.
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/admin_console/AdminConsoleServer.h"
#include "game/events/KrakenEventManager.h"
#include "game/events/RoamingShipEventManager.h"
#include "game/items/ChestSpawnerOnline.h"
#include "game/items/GlitterSpawnerOnline.h"
#include "game/network/DedicatedServerTrim.h"
#include "game/network/ServerBoot.h"
#include "game/network/TidewatchNetworkManager.h"
#include "game/npc/MonsterSpawner.h"
#include "game/npc/NpcSpawner.h"
#include "game/ranking/ServerRestartManager.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "net/Transport.h"
#include "support/TestNetworkManager.h"

namespace tdw::test {

// Whether the server's obstacle-field prewarm runs: only the prewarm's own tests keep it.
enum class Prewarm { Off, Kept };

// `beforeStart` sees the installed world before its server opens (a test's own rows for a
// spawner the module list made).
inline TidewatchNetworkManager* StartGameServer(engine::World& w, std::shared_ptr<net::Transport> transport,
                                                const std::function<void(engine::World&)>& beforeStart = {},
                                                Prewarm prewarm = Prewarm::Off) {
  engine::World::Scope scope(w);
  // A test server does not end itself at 09:00 UTC: its results never depend on the time of
  // day. A restart test takes the switch off again in `beforeStart`.
  if (!w.args().Has("-restartutc")) {
    w.args().Add("-restartutc");
    w.args().Add("off");
  }
  // The console runs its queue and views but binds no TCP port: parallel tests would fight over
  // its ports. A transport test asks for an ephemeral loopback port in `beforeStart`.
  AdminConsoleServer::SettingsFor(w).listen = AdminConsoleServer::Listen::None;
  auto* manager = AddTestNetworkManager<TidewatchNetworkManager>(w, std::move(transport), "Player");
  if (!StartDedicatedServer(w, beforeStart)) throw std::runtime_error("the server world did not start");
  // The obstacle-field prewarm (tested on its own) would probe every map for most of a minute
  // under the sanitizers; routes fill the fields they need as they go.
  if (auto* boot = w.Find(DedicatedServer::kBootObjectName); boot && prewarm == Prewarm::Off)
    if (auto* prewarmer = boot->GetComponent<NavGridPrewarmer>()) prewarmer->started = true;
  // A test world that runs its restart sequence quits as the program does, but its watchdog
  // must not end the test process: a restart test installs its own recorder.
  if (auto* restart = ServerRestartManager::Instance()) restart->startWatchdog = [](int) {};
  return manager;
}

// Takes the shipped populations off a server's sea: its computer-ship, monster, chest and
// glitter spawners go before anything has materialised, all but `keep` (a spawner test's own),
// the roaming-ship events are switched off and, unless `keepKraken`, the kraken event's set-up
// (which runs at the first frame) is called off: no tentacles, no kraken; its queue still works.
inline void QuietSea(engine::World& w, const engine::GameObject* keep = nullptr, bool keepKraken = false) {
  engine::World::Scope scope(w);
  if (!keepKraken)
    if (auto* kraken = w.FindObjectOfType<KrakenEventManager>(true)) {
      kraken->eventOff = true;
      kraken->StopAllRoutines();
    }
  std::vector<engine::GameObject*> spawners;
  for (auto* s : w.FindObjectsOfType<NpcSpawner>(true)) spawners.push_back(&s->gameObject());
  for (auto* s : w.FindObjectsOfType<MonsterSpawner>(true)) spawners.push_back(&s->gameObject());
  for (auto* s : w.FindObjectsOfType<ChestSpawnerOnline>(true)) spawners.push_back(&s->gameObject());
  for (auto* s : w.FindObjectsOfType<GlitterSpawnerOnline>(true)) spawners.push_back(&s->gameObject());
  // The roaming ships stay in port: their managers run no round.
  for (auto* m : w.FindObjectsOfType<RoamingShipEventManager>(true)) m->eventActive = false;
  auto& server = net::NetworkServer::For(w);
  for (auto* g : spawners) {
    if (g == keep) continue;
    auto* id = g->GetComponent<net::NetworkIdentity>();
    if (id && id->netId() != 0 && server.active()) server.Destroy(g);
    else w.DestroyImmediate(g);
  }
}

}  // namespace tdw::test
