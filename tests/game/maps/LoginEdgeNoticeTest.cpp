// A login puts the ship on its map: the client must not take the moment between the map and
// the position arriving for a sail to the map's last border.
#include <gtest/gtest.h>

#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapTransitionOnline.h"
#include "game/maps/WorldMapData.h"
#include "game/maps/PlayerShipLogin.h"
#include "net/MemoryTransport.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

TEST(LoginEdgeNotice, ALoginInOpenWaterShowsNoBorderNotice) {
  test::TempDir serverDir, clientDir;
  test::ScriptedWebsite site;
  // Server and client are both given this one transport, so the whole login runs inside the test
  // process and advances only when the two worlds are stepped.
  auto transport = std::make_shared<net::MemoryTransport>(std::make_shared<net::MemoryNetwork>());
  engine::World server(test::LoginServerOptions(serverDir.path(), site.Url()));
  ASSERT_TRUE(EnsureWorldMaps(server));
  {
    engine::World::Scope s(server);
    test::AddShipManager(server, transport, {})->StartServer();
  }
  engine::World client(test::LoginClientOptions("client", clientDir.path()));
  client.EnableLogCapture(true);
  ASSERT_TRUE(EnsureWorldMaps(client));
  TidewatchNetworkManager* manager = nullptr;
  {
    engine::World::Scope s(client);
    manager = test::AddShipManager(client, transport, {});
  }
  test::StartLoginClient(client, *manager, 7);
  auto step = [&] {
    server.Step(1.0 / 60);
    client.Step(1.0 / 60);
  };
  ASSERT_TRUE(test::StepUntilLoggedIn(step, [&] { return test::AtSea(server, client); }));
  // The wait above ends as soon as the ship is at sea. These 120 frames of 1/60 s add two more
  // seconds, so a notice raised shortly after the login is caught as well.
  for (int i = 0; i < 120; ++i) step();

  // MapGridLayout::Instance() takes no world, so the client must be the current one before its
  // layout is asked for.
  engine::World::Scope s(client);
  engine::GameObject* ship = net::NetworkClient::For(client).localPlayer()->Owner();
  auto* location = ship->GetComponent<MapLocationOnline>();
  ASSERT_EQ(location->MapCode(), "1/1");
  const MapBox box = MapGridLayout::Instance()->GetMapBounds(1, 1);
  auto* transition = ship->GetComponent<MapTransitionOnline>();
  // A ship inside the edge margin could earn a real notice, which would make the last check
  // meaningless.
  ASSERT_FALSE(MapTransitionOnline::EdgeFlags(box, ship->transform().position().xy(), transition->edgeMargin).Any())
      << "a new ship starts away from the map's edges";
  // The streamed front() is evaluated only when the check fails, hence never on an empty list.
  EXPECT_TRUE(transition->clientNotices.empty()) << transition->clientNotices.front();
}

}  // namespace
}  // namespace tdw
