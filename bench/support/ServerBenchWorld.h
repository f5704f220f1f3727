#pragma once
// A dedicated-server world for benchmarks: its own temporary data folder, the network manager
// started on the in-memory transport, warnings only in the log; at the end the account saves
// are flushed and the folder removed. Benchmarks spawn their player object through SpawnPlayer.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/PlayerSaveUtility.h"
#include "net/MemoryTransport.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkManager.h"
#include "net/NetworkServer.h"

namespace tdw::bench {

// Ends a server world a benchmark built by hand: its account saves written, the client ends
// that still link to it dropped, the world ended and its temporary folder removed.
template <class Links>
void EndServerWorld(std::unique_ptr<engine::World>& server, Links& links, const std::filesystem::path& dir) {
  {
    engine::World::Scope scope(*server);
    PlayerSaveUtility::FlushAllAndWait(15000);
  }
  links.clear();
  server.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

struct ServerBenchWorld {
  // `name` names the temporary folder; `dataPath` empty means the source tree's data, a
  // relative one a folder inside the temporary one (no game data at all).
  explicit ServerBenchWorld(const std::string& name, std::filesystem::path dataPath = {},
                            engine::LogLevel logLevel = engine::LogLevel::Warning) {
    dir = std::filesystem::temp_directory_path() / ("tdw_bench_" + name + "_" + std::to_string(::getpid()));
    engine::WorldOptions o;
    o.batchMode = true;
    o.noGraphics = true;
    o.persistentDataPath = dir;
    o.dataPath = dataPath.empty() ? engine::SourceDataDir() : dataPath.is_relative() ? dir / dataPath : dataPath;
    world = std::make_unique<engine::World>(o);
    scope = std::make_unique<engine::World::Scope>(*world);
    engine::Log::SetMinimumLevel(logLevel);
  }
  ~ServerBenchWorld() {
    PlayerSaveUtility::FlushAllAndWait(15000);
    scope.reset();
    world.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  ServerBenchWorld(const ServerBenchWorld&) = delete;
  ServerBenchWorld& operator=(const ServerBenchWorld&) = delete;

  void StartServer() {
    auto* manager = world->CreateObject("NetworkManager")->AddComponent<net::NetworkManager>();
    manager->transport = std::make_shared<net::MemoryTransport>(std::make_shared<net::MemoryNetwork>());
    manager->StartServer();
  }
  // Spawns `go` as a "Player" object; with `step`, one frame runs so its server start has run.
  engine::GameObject* Spawn(engine::GameObject* go, bool step = true) {
    auto* id = go->GetComponent<net::NetworkIdentity>();
    if (!id) id = go->AddComponent<net::NetworkIdentity>();
    id->SetPrefabId("Player");
    net::NetworkServer::For(*world).Spawn(go);
    if (step) world->Step(1.0 / 60);
    return go;
  }
  // A ship of the real "Player" template, spawned.
  engine::GameObject* SpawnPlayer(bool step = true) { return Spawn(world->Instantiate("Player"), step); }

  std::filesystem::path dir;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::World::Scope> scope;
};

}  // namespace tdw::bench
