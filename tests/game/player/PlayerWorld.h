#pragma once
// A server world over a temporary data folder with the in-memory transport, client worlds
// that connect to it, player ships made of the account components, and a restart of the
// server that keeps the folder.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/network/AtomicFileUtility.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/player/PlayerSaveUtility.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/MemoryTransport.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkManager.h"
#include "net/NetworkServer.h"
#include "support/TempDir.h"
#include "support/TestNetworkManager.h"

namespace tdw::test {

// The player prefab of these tests: identity, profile, wallet, stats and premium.
inline engine::GameObject* MakePlayerPrefab(engine::World& w) {
  auto* g = w.CreateObject("Player");
  g->AddComponent<net::NetworkIdentity>();
  g->AddComponent<PlayerShipProfileOnline>();
  g->AddComponent<PlayerWalletOnline>();
  g->AddComponent<PlayerStatsOnline>();
  g->AddComponent<PlayerPremiumOnline>();
  for (auto* b : g->GetComponents<net::NetworkBehaviour>()) b->syncInterval = 0;
  return g;
}

class PlayerWorld {
 public:
  static constexpr int64_t kStartUnix = 1'800'000'000;

  PlayerWorld() { StartServer(); }
  ~PlayerWorld() {
    clients_.clear();
    StopServer();
  }

  engine::World& world() { return *server_; }
  const TempDir& dir() const { return dir_; }
  net::NetworkServer& server() { return net::NetworkServer::For(*server_); }

  // A ship object with an identity and a profile, not yet spawned: add components, then Spawn.
  engine::GameObject* NewShip() {
    engine::World::Scope s(*server_);
    auto* g = server_->CreateObject("Player");
    // Server-side ships of these tests have no observers; the prefab id only names them.
    g->AddComponent<net::NetworkIdentity>()->SetPrefabId("Player");
    g->AddComponent<PlayerShipProfileOnline>();
    return g;
  }
  void Spawn(engine::GameObject* g, int accountId = 0) {
    engine::World::Scope s(*server_);
    for (auto* b : g->GetComponents<net::NetworkBehaviour>()) b->syncInterval = 0;
    server().Spawn(g);
    Step();
    if (accountId > 0) g->GetComponent<PlayerShipProfileOnline>()->accountId = accountId;
  }

  struct Client {
    std::unique_ptr<engine::World> world;
    net::NetworkManager* manager = nullptr;
    engine::GameObject* localPlayer() const {
      auto* lp = net::NetworkClient::For(*world).localPlayer();
      return lp ? lp->Owner() : nullptr;
    }
  };
  // Connects a client world and steps until its player object exists on both sides.
  // `scene` builds the client's scene (its panels) before it connects.
  Client& AddClient(const std::function<void(engine::World&)>& scene = {}) {
    auto c = std::make_unique<Client>();
    engine::WorldOptions o;
    o.name = "client" + std::to_string(clients_.size());
    o.persistentDataPath = dir_.path() / o.name;
    o.dataPath = dir_.path() / "res";
    c->world = std::make_unique<engine::World>(o);
    c->world->EnableLogCapture(true);
    c->world->utc().SetFixedUnixSeconds(kStartUnix);
    {
      engine::World::Scope s(*c->world);
      if (scene) scene(*c->world);
      c->manager = AddManager(*c->world);
      c->manager->StartClient();
    }
    clients_.push_back(std::move(c));
    for (int i = 0; i < 20 && !clients_.back()->localPlayer(); ++i) Step();
    return *clients_.back();
  }
  // The server's object of a client's player.
  engine::GameObject* ServerShipOf(const Client& c) {
    auto* lp = net::NetworkClient::For(*c.world).localPlayer();
    auto* id = lp ? server().FindSpawned(lp->netId()) : nullptr;
    return id ? id->Owner() : nullptr;
  }

  // Writes everything pending, then starts a fresh server world on the same folder.
  void Restart() {
    clients_.clear();
    StopServer();
    StartServer();
  }
  void Step(int frames = 1, double dt = 1.0 / 60) {
    for (int i = 0; i < frames; ++i) {
      {
        engine::World::Scope s(*server_);
        server_->Step(dt);
      }
      for (auto& c : clients_) {
        engine::World::Scope s(*c->world);
        c->world->Step(dt);
      }
    }
  }
  void StepSeconds(double seconds, double dt = 0.1) {
    for (double t = 0; t < seconds - 1e-9; t += dt) Step(1, dt);
  }
  std::string ReadData(const std::string& rel) const { return ReadText(dir_.path() / "data" / rel); }

 private:
  net::NetworkManager* AddManager(engine::World& w) {
    w.RegisterPrefab("Player", &MakePlayerPrefab);
    return test::AddTestNetworkManager(w, transport_, "Player");
  }
  void StartServer() {
    engine::WorldOptions o;
    o.name = "server";
    o.batchMode = true;
    o.noGraphics = true;
    o.persistentDataPath = dir_.path() / "data";
    o.dataPath = dir_.path() / "res";
    server_ = std::make_unique<engine::World>(o);
    scope_ = std::make_unique<engine::World::Scope>(*server_);
    server_->EnableLogCapture(true);
    server_->utc().SetFixedUnixSeconds(kStartUnix);
    AddManager(*server_)->StartServer();
    server_->Step(1.0 / 60);
  }
  void StopServer() {
    if (!server_) return;
    PlayerSaveUtility::FlushAllAndWait(15000);
    AtomicFileUtility::FlushPendingWrites(15000);
    scope_.reset();
    server_.reset();
  }

  TempDir dir_;
  std::shared_ptr<net::MemoryNetwork> net_ = std::make_shared<net::MemoryNetwork>();
  std::shared_ptr<net::MemoryTransport> transport_ = std::make_shared<net::MemoryTransport>(net_);
  std::unique_ptr<engine::World> server_;
  std::unique_ptr<engine::World::Scope> scope_;
  std::vector<std::unique_ptr<Client>> clients_;
};

}  // namespace tdw::test
