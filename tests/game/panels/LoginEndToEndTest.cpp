// From the login screen to the game scene: a website stand-in, a server world and a client
// world showing the login scene, over the in-memory transport.
#include <gtest/gtest.h>

#include "LoginRig.h"
#include "game/network/TidewatchNetworkManager.h"
#include "game/player/PlayerIdentityOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkServer.h"
#include "ui/InputField.h"

namespace tdw {
namespace {

// Runs server and client in one process and on one thread, joined by a shared transport object and
// by the same website address. The server starts listening before the login click, then both
// worlds are stepped in turn until first the client's scene and then the server's player show the
// login went through.
TEST(LoginEndToEnd, ALoginOnTheScreenReachesTheGameSceneAndTheServerKnowsTheAccount) {
  test::TempDir dir;
  test::Website web;
  auto network = std::make_shared<net::MemoryNetwork>();
  auto transport = std::make_shared<net::MemoryTransport>(network);

  engine::WorldOptions so;
  so.name = "server";
  so.batchMode = true;
  so.persistentDataPath = dir / "server";
  so.args = engine::CommandLine({"-batchmode", "-website", web.site.BaseUrl()});
  engine::World server(so);
  server.EnableLogCapture(true);
  {
    engine::World::Scope scope(server);
    auto* m = server.CreateObject("NetworkManager")->AddComponent<TidewatchNetworkManager>();
    m->transport = transport;
    m->playerPrefab = "Player";
    ASSERT_TRUE(m->StartServer());
  }

  test::ClientRig client(dir / "client", web.site.BaseUrl(), transport);
  auto* ui = client.ui();
  ui->usernameInput->SetText("Seafarer");
  ui->passwordInput->SetText("topsail9");
  client.Click(client.LoginButton());

  // One round moves each world once, server first. The inner block ends the server's scope before
  // the client steps.
  auto stepBoth = [&] {
    {
      engine::World::Scope s(server);
      server.Step(1.0 / 60);
    }
    client.Step();
  };
  // The limit is 15 seconds of real time, not world time. The condition is tested before each
  // round, so one that already holds steps nothing, and the 1 ms sleep caps a wait at about 15,000
  // rounds.
  auto until = [&](const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      stepBoth();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  };
  ASSERT_TRUE(until([&] { return client.w().ActiveScene() == kGameSceneName; })) << client.Status();
  EXPECT_TRUE(client.Find("LoadingScreen")->activeSelf()) << "the loading screen covers the way in";

  // The server verified the token at the website and logged the account in.
  PlayerIdentityOnline* onServer = nullptr;
  // Reaching the scene does not prove the account is set, so this waits for a positive id too. The
  // player is looked up afresh each round, and the last one found serves the checks below.
  ASSERT_TRUE(until([&] {
    auto players = server.FindObjectsOfType<PlayerIdentityOnline>();
    onServer = players.empty() ? nullptr : players[0];
    return onServer && onServer->playerId.Value() > 0;
  }));
  EXPECT_EQ(onServer->playerId.Value(), web.account->account.id);
  EXPECT_EQ(onServer->playerName.Value(), "Seafarer");
  {
    // Instance() takes no world, so the client's must be the current one here.
    engine::World::Scope s(client.w());
    EXPECT_TRUE(net::NetworkClient::For(client.w()).isConnected());
    EXPECT_EQ(ClientLoginData::Instance()->accountId, web.account->account.id);
  }
}

}  // namespace
}  // namespace tdw
