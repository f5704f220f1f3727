// A login over real UDP on loopback, with the local website stand-in issuing the token.
#include <gtest/gtest.h>

#include "game/admin_console/AdminConsoleServer.h"
#include "DevSite.h"
#include "engine/World.h"
#include "game/network/TidewatchNetworkManager.h"
#include "game/player/ClientLoginData.h"
#include "game/player/PlayerIdentityOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkServer.h"
#include "support/StepUntil.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

// Runs a server world and a client world in one process and logs a registered account in over a
// loopback socket. The site starts first because the server takes its base URL from the command
// line, and the server starts before the client because the client needs the bound port. Both
// worlds are then stepped together until the client's own player carries the account's id.
TEST(EnetLogin, AClientRegisteredAtTheWebsiteLogsInOverUdp) {
  test::TempDir dir;
  devsite::DevSite site(devsite::Options{.port = 0});
  ASSERT_TRUE(site.Start());
  auto account = site.Register("cap@sea.example", "Hayreddin", "kadirga1", nullptr);
  ASSERT_TRUE(account);

  engine::WorldOptions so;
  so.name = "server";
  so.batchMode = true;
  so.noGraphics = true;
  so.persistentDataPath = dir.path();
  so.args = engine::CommandLine({"-batchmode", "-website", site.BaseUrl()});
  engine::World server(so);
  TidewatchNetworkManager* sm = nullptr;
  {
    engine::World::Scope scope(server);
    AdminConsoleServer::SettingsFor(server).listen = AdminConsoleServer::Listen::None;
    sm = server.CreateObject("NetworkManager")->AddComponent<TidewatchNetworkManager>();
    // Port 0 lets the system choose a free one, so the client has to be given the port read back
    // after the start.
    sm->port = 0;
    sm->playerPrefab = "Player";
    ASSERT_TRUE(sm->StartServer());
  }
  const uint16_t port = net::NetworkServer::For(server).port();
  ASSERT_NE(port, 0);

  engine::WorldOptions co;
  co.name = "client";
  co.noGraphics = true;
  engine::World client(co);
  {
    engine::World::Scope scope(client);
    auto* data = client.CreateObject("Login")->AddComponent<ClientLoginData>();
    // Differs from the registered "Hayreddin", so the name check at the end passes only if the
    // account's name replaces the typed one.
    data->playerName = "Typed Name";
    data->token = account->token;
    auto* cm = client.CreateObject("NetworkManager")->AddComponent<TidewatchNetworkManager>();
    cm->networkAddress = "127.0.0.1";
    cm->port = port;
    cm->playerPrefab = "Player";
    ASSERT_TRUE(cm->StartClient());
  }
  auto loggedIn = [&] {
    auto* lp = net::NetworkClient::For(client).localPlayer();
    // There is no local player during the first steps, so the predicate has to accept null.
    auto* id = lp ? lp->Owner()->GetComponent<PlayerIdentityOnline>() : nullptr;
    return id && id->playerId.Value() == account->account.id;
  };
  ASSERT_TRUE(test::StepUntil({&server, &client}, loggedIn, std::chrono::seconds(15)));
  auto* lp = net::NetworkClient::For(client).localPlayer()->Owner()->GetComponent<PlayerIdentityOnline>();
  EXPECT_EQ(lp->playerName.Value(), "Hayreddin");
  // The count is static and takes no world, so the server's scope must be current when it is
  // asked.
  engine::World::Scope scope(server);
  EXPECT_EQ(TidewatchNetworkManager::OnlineAccountCount(), 1);
}

}  // namespace
}  // namespace tdw
