#pragma once
// A dedicated server world running the game's network manager and the real "Player"
// template, and client worlds over the in-memory transport, with a scripted website on
// loopback answering the server's token check (support/ScriptedWebsite.h lists its tokens).
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/World.h"
#include "game/network/TidewatchNetworkManager.h"
#include "game/player/ClientLoginData.h"
#include "game/player/PlayerIdentityOnline.h"
#include "net/MemoryTransport.h"
#include "net/NetworkClient.h"
#include "net/NetworkServer.h"
#include "support/ScriptedWebsite.h"
#include "support/StepUntil.h"
#include "support/TempDir.h"
#include "support/TestNetworkManager.h"
#include "support/GameServerStart.h"

namespace tdw::test {

struct SessionRig {
  explicit SessionRig(std::vector<std::string> serverArgs = {}) {
    engine::WorldOptions so;
    so.name = "server";
    so.batchMode = true;
    so.noGraphics = true;
    so.persistentDataPath = dir.path();
    std::vector<std::string> args = {"-batchmode", "-website", site.Url()};
    args.insert(args.end(), serverArgs.begin(), serverArgs.end());
    so.args = engine::CommandLine(args);
    server = std::make_unique<engine::World>(so);
    server->EnableLogCapture(true);
    engine::World::Scope scope(*server);
    sm = StartGameServer(*server, transport);
    // The session tests watch their own ships alone: no computer ships or loot beside them.
    QuietSea(*server);
  }
  ~SessionRig() {
    clients.clear();
    server.reset();
  }

  TidewatchNetworkManager* AddManager(engine::World& w) {
    return AddTestNetworkManager<TidewatchNetworkManager>(w, transport, "Player");
  }

  struct Client {
    std::unique_ptr<engine::World> world;
    TidewatchNetworkManager* manager = nullptr;
    net::NetworkClient& Net() { return net::NetworkClient::For(*world); }
  };

  // A client world that logs in with this name and token once its player object exists.
  Client& Connect(const std::string& name, const std::string& token) {
    engine::WorldOptions co;
    co.name = "client" + std::to_string(clients.size());
    co.noGraphics = true;
    auto c = std::make_unique<Client>();
    c->world = std::make_unique<engine::World>(co);
    {
      engine::World::Scope scope(*c->world);
      auto* data = c->world->CreateObject("Login")->AddComponent<ClientLoginData>();
      data->playerName = name;
      data->token = token;
      c->manager = AddManager(*c->world);
      c->manager->StartClient();
    }
    clients.push_back(std::move(c));
    return *clients.back();
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      server->Step(dt);
      for (auto& c : clients) c->world->Step(dt);
    }
  }
  bool StepUntil(const std::function<bool()>& done) {
    std::vector<engine::World*> worlds{server.get()};
    for (auto& c : clients) worlds.push_back(c->world.get());
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  net::NetworkServer& S() { return net::NetworkServer::For(*server); }
  // The server's player object of a client (nullptr until it exists or after it is gone).
  PlayerIdentityOnline* ServerPlayerOf(Client& c) {
    net::NetworkIdentity* lp = c.Net().localPlayer();
    if (!lp) return nullptr;
    net::NetworkIdentity* id = S().FindSpawned(lp->netId());
    return id ? id->Owner()->GetComponent<PlayerIdentityOnline>() : nullptr;
  }
  PlayerIdentityOnline* ClientPlayerOf(Client& c) {
    net::NetworkIdentity* lp = c.Net().localPlayer();
    return lp ? lp->Owner()->GetComponent<PlayerIdentityOnline>() : nullptr;
  }
  std::vector<PlayerIdentityOnline*> ServerPlayers() { return server->FindObjectsOfType<PlayerIdentityOnline>(); }
  bool ServerLogged(std::string_view fragment) const { return server->LogContains(fragment); }

  TempDir dir;
  ScriptedWebsite site;
  std::shared_ptr<net::MemoryNetwork> net = std::make_shared<net::MemoryNetwork>();
  std::shared_ptr<net::MemoryTransport> transport = std::make_shared<net::MemoryTransport>(net);
  std::unique_ptr<engine::World> server;
  TidewatchNetworkManager* sm = nullptr;
  std::vector<std::unique_ptr<Client>> clients;
  double dt = 1.0 / 60;
};

}  // namespace tdw::test
