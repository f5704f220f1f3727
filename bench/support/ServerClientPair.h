#pragma once
// A server world and a client world over the in-memory transport, for benchmarks that
// measure a client frame against a real server feed.
#include <functional>
#include <memory>
#include <string>

#include "engine/World.h"
#include "net/MemoryTransport.h"
#include "net/NetworkManager.h"

namespace tdw::bench {

struct ServerClientPair {
  std::shared_ptr<net::MemoryNetwork> net = std::make_shared<net::MemoryNetwork>();
  std::shared_ptr<net::MemoryTransport> transport = std::make_shared<net::MemoryTransport>(net);
  engine::World server{{.name = "server", .batchMode = true, .noGraphics = true}};
  engine::World client{{.name = "client"}};

  // Registers the player prefab on both worlds, starts the server and connects the client.
  void Start(const std::function<void(engine::World&)>& registerPrefab, const std::string& playerPrefab) {
    for (engine::World* w : {&server, &client}) {
      registerPrefab(*w);
      engine::World::Scope s(*w);
      auto* m = w->CreateObject("NetworkManager")->AddComponent<net::NetworkManager>();
      m->transport = transport;
      m->playerPrefab = playerPrefab;
      m->networkAddress = "server";
      if (w == &server) m->StartServer();
      else m->StartClient();
    }
  }
  // Steps both worlds, frame by frame at 60 a second.
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) {
      server.Step(1.0 / 60);
      client.Step(1.0 / 60);
    }
  }
  // Advances the client's clock by one frame without running its other components.
  void Tick() {
    auto& t = client.time();
    t.unscaledTime += 1.0 / 60;
    t.time += 1.0 / 60;
    t.deltaTime = t.unscaledDeltaTime = 1.0f / 60;
    ++t.frameCount;
  }
};

}  // namespace tdw::bench
