#pragma once
// A dedicated server world and client worlds over the in-memory transport, with a scripted
// website on loopback answering the server's token check:
//   "good-N" ("slow-N": the same after 0.4 s) -> 200 {"user":{"id":N,"username":"Captain N"}}
//   "deny"    -> 401        "zero" -> 200 with id 0      "empty" -> 200 with no body
//   anything else -> 401
#include <httplib.h>

#include <charconv>
#include <chrono>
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
#include "support/StepUntil.h"
#include "support/TempDir.h"
#include "support/TestNetworkManager.h"

namespace tdw::test {

class ScriptedWebsite {
 public:
  ScriptedWebsite() {
    server.Get("/api/me", [this](const httplib::Request& req, httplib::Response& res) {
      ++requests;
      lastAuthorization = req.get_header_value("Authorization");
      std::string token = lastAuthorization.rfind("Bearer ", 0) == 0 ? lastAuthorization.substr(7) : "";
      if (token.rfind("slow-", 0) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        token = "good-" + token.substr(5);
      }
      if (token.rfind("good-", 0) == 0) {
        int id = 0;
        std::from_chars(token.data() + 5, token.data() + token.size(), id);
        res.set_content("{\"user\":{\"id\":" + std::to_string(id) + ",\"email\":\"e@x\",\"username\":\"Captain " +
                            std::to_string(id) + "\"}}",
                        "application/json");
      } else if (token == "zero") {
        res.set_content(R"({"user":{"id":0,"username":"Nobody"}})", "application/json");
      } else if (token == "empty") {
        res.status = 200;
      } else {
        res.status = 401;
        res.set_content(R"({"error":"unauthorized"})", "application/json");
      }
    });
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    // A stop before the loop runs would be missed and the join would hang.
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ScriptedWebsite() {
    server.stop();
    thread.join();
  }
  // With a trailing slash: the server's check removes it.
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

  httplib::Server server;
  int port = 0;
  std::thread thread;
  std::atomic<int> requests{0};
  std::string lastAuthorization;
};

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
    sm = AddManager(*server);
    sm->StartServer();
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
