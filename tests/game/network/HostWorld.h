#pragma once
// A host world (a server with its own local client) that runs the real network manager and
// the real "Player" template over the in-memory transport.
#include <filesystem>
#include <memory>

#include "engine/World.h"
#include "game/network/TidewatchNetworkManager.h"
#include "net/MemoryTransport.h"
#include "support/TestNetworkManager.h"

namespace tdw::test {

inline std::unique_ptr<engine::World> MakeHostWorld(const std::filesystem::path& dataDir) {
  engine::WorldOptions o;
  o.name = "host";
  o.persistentDataPath = dataDir;
  return std::make_unique<engine::World>(o);
}

// Starts hosting; null when the manager did not start.
inline TidewatchNetworkManager* StartTestHost(engine::World& host) {
  auto net = std::make_shared<net::MemoryNetwork>();
  auto* m = AddTestNetworkManager<TidewatchNetworkManager>(host, std::make_shared<net::MemoryTransport>(net), "Player");
  return m->StartHost() ? m : nullptr;
}

}  // namespace tdw::test
