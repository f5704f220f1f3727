#pragma once
// Client worlds for the networking benchmarks: each registers the benchmark's templates, starts
// its network manager on the shared transport and is stepped with the server.
#include <memory>
#include <vector>

#include "engine/World.h"
#include "net/NetworkManager.h"
#include "net/Transport.h"

namespace tdw::bench {

template <class RegisterTemplates>
std::vector<std::unique_ptr<engine::World>> StartClientWorlds(int count, const std::shared_ptr<net::Transport>& transport,
                                                              RegisterTemplates&& registerTemplates) {
  std::vector<std::unique_ptr<engine::World>> worlds;
  worlds.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto w = std::make_unique<engine::World>(engine::WorldOptions{.name = "client"});
    registerTemplates(*w);
    auto* m = w->CreateObject("NetworkManager")->AddComponent<net::NetworkManager>();
    m->transport = transport;
    m->StartClient();
    worlds.push_back(std::move(w));
  }
  return worlds;
}

}  // namespace tdw::bench
