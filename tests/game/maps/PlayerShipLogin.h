#pragma once
// How the maps world tests get their player ships: the real "Player" template, spawned by the
// game's network manager for each client that logs in through the website stand-in (token
// "good-N" for account N), the session loaded as on a real server. A test may add parts to
// the template ("Ship" is the template plus `extra`): stand-ins for statuses it switches by
// hand, or parts the template lacks.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/World.h"
#include "game/network/TidewatchNetworkManager.h"
#include "game/player/ClientLoginData.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkServer.h"
#include "support/ScriptedWebsite.h"
#include "support/TestNetworkManager.h"

namespace tdw::test {

using ShipSetup = std::function<void(engine::GameObject&)>;

inline constexpr const char* kTestShipPrefab = "Ship";

inline void RegisterPlayerShip(engine::World& w, ShipSetup extra) {
  w.RegisterPrefab(kTestShipPrefab, [extra](engine::World& world) {
    engine::GameObject* g = world.Instantiate("Player");
    if (g && extra) extra(*g);
    return g;
  });
}

// A server as the headless program runs it, its files under dir, asking `website`.
inline engine::WorldOptions LoginServerOptions(const std::filesystem::path& dir, const std::string& website) {
  engine::WorldOptions o;
  o.name = "server";
  o.batchMode = true;
  o.noGraphics = true;
  o.persistentDataPath = dir;
  o.args = engine::CommandLine(std::vector<std::string>{"-batchmode", "-website", website});
  return o;
}

inline engine::WorldOptions LoginClientOptions(std::string name, const std::filesystem::path& dir) {
  engine::WorldOptions o;
  o.name = std::move(name);
  o.persistentDataPath = dir;
  return o;
}

// The game's network manager of a test world over `transport`, spawning "Ship".
inline TidewatchNetworkManager* AddShipManager(engine::World& w, std::shared_ptr<net::Transport> transport,
                                               ShipSetup extra) {
  RegisterPlayerShip(w, std::move(extra));
  return AddTestNetworkManager<TidewatchNetworkManager>(w, std::move(transport), kTestShipPrefab);
}

// Starts a client world's connection, logging in as `account` once its ship exists.
inline void StartLoginClient(engine::World& client, TidewatchNetworkManager& manager, int account) {
  engine::World::Scope s(client);
  auto* data = client.CreateObject("Login")->AddComponent<ClientLoginData>();
  data->playerName = "Captain " + std::to_string(account);
  data->token = "good-" + std::to_string(account);
  manager.StartClient();
}

// Whether the client's ship is logged in on the server with its session loaded.
inline bool AtSea(engine::World& server, engine::World& client) {
  auto* lp = net::NetworkClient::For(client).localPlayer();
  auto* id = lp ? net::NetworkServer::For(server).FindSpawned(lp->netId()) : nullptr;
  auto* save = id ? id->Owner()->GetComponent<PlayerSessionSaveOnline>() : nullptr;
  return save && save->sessionLoaded;
}

// Steps until done, in real time too: the website answers on its own thread.
inline bool StepUntilLoggedIn(const std::function<void()>& step, const std::function<bool()>& done,
                              double seconds = 60) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    step();
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  return true;
}

}  // namespace tdw::test
