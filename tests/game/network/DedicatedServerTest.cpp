// Headless detection, the boot object and the interface trimming of a dedicated server.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/World.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/DedicatedServer.h"
#include "game/common/PlayerSaveUtility.h"
#include "support/GameServerStart.h"
#include "support/ScriptedWebsite.h"
#include "support/TempDir.h"
#include "game/network/GameModules.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/SeaNavGrid.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldMapData.h"
#include "game/npc/NpcShipPrefab.h"
#include "game/network/DedicatedServerTrim.h"
#include "net/MemoryTransport.h"
#include "net/NetworkClient.h"
#include "net/NetworkServer.h"

namespace tdw {
namespace {

engine::WorldOptions Role(bool batch, bool noGraphics) {
  engine::WorldOptions o;
  o.batchMode = batch;
  o.noGraphics = noGraphics || batch;
  return o;
}

struct Probe : engine::Component {};

// A sea of the grid maps 1/1 .. 1/`layers`, for the game's own map builder; `island` puts a
// rock in the middle of 1/1.
WorldMapData SmallSea(int layers, bool island = false) {
  WorldMapData sea;
  for (int layer = 1; layer <= layers; ++layer) {
    SeaMapRecord m;
    m.mapNumber = 1;
    m.mapLayer = layer;
    m.displayName = "1/" + std::to_string(layer);
    sea.maps.push_back(m);
  }
  if (island) sea.maps[0].islands.push_back({"Rock", {{{64, 64}, {67, 64}, {67, 67}, {64, 67}}}});
  return sea;
}

// A dedicated server booted as the program boots it (the module list's server part, the
// game's network manager, the interest policy) over the in-memory network, its prewarm kept.
// The sea is the test's own, laid before the start (the maps module keeps a layout that is
// there), and the shipped populations stay ashore: the prewarm then covers the player ship
// on these maps alone. `first` sees the world before the sea is laid.
class BootedServer {
 public:
  explicit BootedServer(const WorldMapData& sea, const std::filesystem::path& dataDir = {},
                        const std::function<void(engine::World&)>& first = {}) {
    engine::WorldOptions o = Role(true, true);
    o.persistentDataPath = dataDir.empty() ? ownDir_.path() : dataDir;
    o.args = engine::CommandLine(std::vector<std::string>{"-batchmode", "-website", site_.Url()});
    world_ = std::make_unique<engine::World>(o);
    world_->EnableLogCapture(true);
    engine::World::Scope scope(*world_);
    if (first) first(*world_);
    BuildWorldMaps(*world_, sea);
    test::StartGameServer(*world_, transport_, [](engine::World& w) { test::QuietSea(w); }, test::Prewarm::Kept);
  }
  ~BootedServer() {
    engine::World::Scope scope(*world_);
    PlayerSaveUtility::FlushAllAndWait(15000);
    AtomicFileUtility::FlushPendingWrites(15000);
  }
  engine::World& world() { return *world_; }

 private:
  test::TempDir ownDir_;
  test::ScriptedWebsite site_;
  std::shared_ptr<net::MemoryTransport> transport_ =
      std::make_shared<net::MemoryTransport>(std::make_shared<net::MemoryNetwork>());
  std::unique_ptr<engine::World> world_;
};

// The path grid a player ship asks for, read off the "Player" template in a world of its own.
struct ShipGrid {
  float radius = 0;
  int mask = 0;
};
ShipGrid PlayerShipGrid() {
  engine::World elsewhere(Role(true, true));
  engine::World::Scope other(elsewhere);
  GameModules::InstallTemplates(elsewhere);
  auto* mover = elsewhere.Instantiate("Player")->GetComponent<ShipMovement>();
  return {mover->PathGridRadius(), mover->PathGridMask()};
}

TEST(DedicatedServer, IsDetectedFromTheWorldsStateAlone) {
  struct Case {
    bool server, client, graphics, active;
  };
  const Case cases[] = {
      {true, false, false, true},   // dedicated server
      {true, true, false, false},   // host
      {true, false, true, false},   // server with a graphics device
      {false, true, false, false},  // client
      {false, false, false, false},
  };
  for (const auto& c : cases) EXPECT_EQ(DedicatedServer::Decide(c.server, c.client, c.graphics), c.active);

  engine::World server(Role(true, true));
  engine::World client(Role(false, true));
  engine::World host(Role(true, true));
  engine::World windowed(Role(false, false));
  EXPECT_FALSE(DedicatedServer::ActiveIn(server)) << "no server runs yet";
  ASSERT_TRUE(net::NetworkServer::For(server).Listen(nullptr, 0));
  ASSERT_TRUE(net::NetworkServer::For(host).Listen(nullptr, 0));
  ASSERT_TRUE(net::NetworkClient::For(host).ConnectHost(net::NetworkServer::For(host)));
  ASSERT_TRUE(net::NetworkServer::For(windowed).Listen(nullptr, 0));
  EXPECT_TRUE(DedicatedServer::ActiveIn(server));
  EXPECT_FALSE(DedicatedServer::ActiveIn(client));
  EXPECT_FALSE(DedicatedServer::ActiveIn(host));
  EXPECT_FALSE(DedicatedServer::ActiveIn(windowed)) << "a graphics device";

  for (engine::World* w : {&server, &client}) {
    engine::World::Scope scope(*w);
    BootDedicatedServerTrim(*w);
    auto* boot = w->Find(DedicatedServer::kBootObjectName);
    ASSERT_NE(boot, nullptr);
    EXPECT_NE(boot->GetComponent<NavGridPrewarmer>(), nullptr);
    EXPECT_NE(boot->GetComponent<CanvasTrimmer>(), nullptr);
    auto* probe = w->CreateObject("Visual")->AddComponent<Probe>();
    bool dedicated = DedicatedServer::DisableIfDedicated(probe);
    EXPECT_EQ(dedicated, w == &server);
    EXPECT_EQ(probe->enabled(), w != &server);
  }
  EXPECT_FALSE(DedicatedServer::Active()) << "no current world";
}

TEST(DedicatedServer, PrewarmFillsTheObstacleFieldOfEveryMapOnceTheLayoutExists) {
  {
    engine::World bare(Role(true, true));
    ASSERT_TRUE(net::NetworkServer::For(bare).Listen(nullptr, 0));
    engine::World::Scope scope(bare);
    BootDedicatedServerTrim(bare);
    auto* prewarm = bare.Find(DedicatedServer::kBootObjectName)->GetComponent<NavGridPrewarmer>();
    bare.Step(0.016);
    EXPECT_FALSE(prewarm->started) << "no map layout yet";
  }

  BootedServer booted(SmallSea(1));
  engine::World& server = booted.world();
  engine::World::Scope scope(server);
  auto* prewarm = server.Find(DedicatedServer::kBootObjectName)->GetComponent<NavGridPrewarmer>();
  const ShipGrid ship = PlayerShipGrid();
  auto& field = IsoSeaGrid::GetField(server, MapGridLayout::Instance()->GetMapBounds(1, 1), ship.radius, ship.mask);
  // A second of real time passes before the settings are collected.
  for (int i = 0; i < 55; ++i) server.Step(0.016);
  EXPECT_TRUE(prewarm->started);
  EXPECT_FALSE(field.Prewarmed());
  EXPECT_FALSE(server.LogContains("engel alanı önceden dolduruldu"));
  for (int i = 0; i < 400 && !server.LogContains("engel alanı önceden dolduruldu"); ++i) server.Step(0.016);
  EXPECT_TRUE(server.LogContains("[IsoSeaGrid] 1 engel alanı önceden dolduruldu"));
  EXPECT_TRUE(field.Prewarmed());
}

// A server with a data folder keeps its obstacle fields there: a restart over the same map
// data reads them instead of probing, changed map data or a damaged file is probed again
// (with a log line) and kept anew.
TEST(DedicatedServer, PrewarmKeepsTheFieldsOnDiskWhileTheMapDataHolds) {
  test::TempDir dir;
  struct Start {
    std::string log;
    IsoSeaGrid::Cells cells;
    int64_t probes = 0;
  };
  // One start of the server; `island` adds land to the map.
  auto start = [&](bool island) {
    BootedServer booted(SmallSea(1, island), dir.path());
    engine::World& server = booted.world();
    engine::World::Scope scope(server);
    const MapBox bounds = MapGridLayout::Instance()->GetMapBounds(1, 1);
    const ShipGrid ship = PlayerShipGrid();
    EXPECT_NE(ship.mask, 0) << "the ships' fields probe the land";
    for (int i = 0; i < 600 && !server.LogContains("engel alanı önceden dolduruldu"); ++i) server.Step(0.016);
    EXPECT_TRUE(server.LogContains("[IsoSeaGrid] 1 engel alanı önceden dolduruldu"));
    EXPECT_TRUE(server.Service<ServerWarmth>().warm);
    EXPECT_TRUE(AtomicFileUtility::FlushPendingWrites(30000));
    auto& field = IsoSeaGrid::GetField(server, bounds, ship.radius, ship.mask);
    EXPECT_TRUE(field.Prewarmed());
    Start s{{}, field.cells, field.probes};
    for (const auto& e : server.CapturedLogs()) s.log += e.message + "\n";
    return s;
  };
  const Start first = start(false);
  EXPECT_NE(first.log.find("0 engel alanı diskten okundu, 1 alan hesaplanıp diske yazıldı"), std::string::npos) << first.log;
  EXPECT_GT(first.probes, 0);
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir.path() / "seagrid"))
    if (e.path().extension() == ".field") files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u);

  const Start again = start(false);
  EXPECT_NE(again.log.find("1 engel alanı diskten okundu, 0 alan"), std::string::npos) << again.log;
  EXPECT_EQ(again.probes, 0) << "read, not probed";
  EXPECT_EQ(again.cells, first.cells);

  const Start changed = start(true);
  EXPECT_NE(changed.log.find("Harita verisi değişmiş"), std::string::npos) << changed.log;
  EXPECT_NE(changed.log.find("0 engel alanı diskten okundu, 1 alan hesaplanıp diske yazıldı"), std::string::npos);
  EXPECT_GT(changed.probes, 0);
  EXPECT_NE(changed.cells, first.cells) << "the island is in the field";

  // The kept file cut in half.
  const auto size = std::filesystem::file_size(files[0]);
  std::filesystem::resize_file(files[0], size / 2);
  const Start broken = start(true);
  EXPECT_NE(broken.log.find("Engel alanı dosyası bozuk"), std::string::npos) << broken.log;
  EXPECT_GT(broken.probes, 0);
  EXPECT_EQ(broken.cells, changed.cells);
  const Start mended = start(true);
  EXPECT_EQ(mended.probes, 0) << "the file was written whole again";
  EXPECT_EQ(mended.cells, changed.cells);
}

TEST(DedicatedServer, PrewarmCoversThePlayerShipBeforeAnyoneLogsIn) {
  BootedServer booted(SmallSea(1));
  engine::World& server = booted.world();
  engine::World::Scope scope(server);
  for (int i = 0; i < 400 && !server.LogContains("engel alanı önceden dolduruldu"); ++i) server.Step(0.016);
  EXPECT_TRUE(server.LogContains("[IsoSeaGrid] 1 engel alanı önceden dolduruldu")) << "no ship is at sea yet";
  EXPECT_TRUE(server.FindObjectsOfType<ShipMovement>(true).empty()) << "the template was built elsewhere";
  const ShipGrid ship = PlayerShipGrid();
  auto& field = IsoSeaGrid::GetField(server, MapGridLayout::Instance()->GetMapBounds(1, 1), ship.radius, ship.mask);
  EXPECT_TRUE(field.Prewarmed());
}

// With the lattice off the prewarm probes one fine grid per frame for every sea map and
// every (radius, mask) pair of the ship movers, and reports once no background task is left.
TEST(DedicatedServer, PrewarmBuildsTheFineGridsOneAFrameWithTheLatticeOff) {
  BootedServer booted(SmallSea(2), {}, [](engine::World& w) { IsoSeaGrid::SetEnabled(w, false); });
  engine::World& server = booted.world();
  engine::World::Scope scope(server);
  // A computer ship of a kind smaller than the player's at sea from the start.
  auto* npc = server.Instantiate(NpcShipPrefab::kName)->GetComponent<ShipMovement>();
  npc->physicsPathCheckRadius = 0.4f;
  const ShipGrid player = PlayerShipGrid();
  int frames = 0, lastPinned = 0, firstGridFrame = -1;
  for (; frames < 600 && lastPinned < 4; ++frames) {
    server.Step(0.016);
    const int pinned = SeaNavGrid::PinnedCount(server);
    ASSERT_LE(pinned - lastPinned, 1) << "one grid a frame";
    if (pinned > 0 && firstGridFrame < 0) firstGridFrame = frames;
    lastPinned = pinned;
  }
  EXPECT_GE(firstGridFrame, 60) << "after a second of the server's start";
  ASSERT_EQ(lastPinned, 4) << "two maps, two ship sizes";
  EXPECT_FALSE(server.LogContains("engel alanı önceden dolduruldu")) << "no lattice fields";
  // Asking for a grid joins its background build; the report waits until none is left.
  for (int layer : {1, 2}) {
    const MapBox b = MapGridLayout::Instance()->GetMapBounds(1, layer);
    auto forPlayer = SeaNavGrid::Get(server, b, player.radius, player.mask);
    auto forNpc = SeaNavGrid::Get(server, b, npc->PathGridRadius(), npc->PathGridMask());
    ASSERT_NE(forPlayer, nullptr);
    ASSERT_NE(forNpc, nullptr);
    EXPECT_TRUE(forPlayer->anyAngleReady) << "a player ship's grid has the any-angle maps";
    EXPECT_FALSE(forNpc->anyAngleReady) << "computer ships do not use them";
  }
  EXPECT_EQ(SeaNavGrid::PendingCount(server), 0);
  for (int i = 0; i < 5 && !server.LogContains("gezinme ızgarası önceden hazırlandı"); ++i) server.Step(0.016);
  EXPECT_TRUE(server.LogContains("[SeaNavGrid] 4 gezinme ızgarası önceden hazırlandı"));
  EXPECT_EQ(SeaNavGrid::PinnedCount(server), 4);
  EXPECT_EQ(SeaNavGrid::RuntimeBuilds(server), 0) << "every request met a prewarmed grid";
}

TEST(DedicatedServer, GridSettingsShareKeysAndGoAnyAngleForPlayerShips) {
  EXPECT_EQ(NavGridKey(0.55f, 7), NavGridKey(0.5501f, 7));
  EXPECT_NE(NavGridKey(0.55f, 7), NavGridKey(0.552f, 7));
  EXPECT_NE(NavGridKey(0.55f, 7), NavGridKey(0.55f, 8));
  EXPECT_EQ(NavGridKey(0.55f, 7) >> 32, 550);
  EXPECT_EQ(NavGridKey(0.55f, -1) & 0xffffffffLL, 0xffffffffLL);

  const ShipGridInfo ships[] = {
      {0.55f, 1, true},     // computer ship first
      {0.8f, 1, true},
      {0.5501f, 1, false},  // a player ship with the same key
      {0.8f, 2, false},
  };
  auto nav = CollectNavGridSettings(ships, false);
  ASSERT_EQ(nav.size(), 3u);
  EXPECT_FLOAT_EQ(nav[0].second.radius, 0.55f) << "the first ship of a key fixes its parameters";
  EXPECT_TRUE(nav[0].second.anyAngle);
  EXPECT_FALSE(nav[1].second.anyAngle);
  EXPECT_TRUE(nav[2].second.anyAngle);

  auto iso = CollectNavGridSettings(ships, true);
  ASSERT_EQ(iso.size(), 3u);
  EXPECT_FLOAT_EQ(iso[0].second.radius, 0.5501f) << "the last ship of a key wins";
}

TEST(DedicatedServer, TrimmerRebuildsTheInterfaceEveryFiveSecondsAndKeepsCanvasesOff) {
  engine::World server(Role(true, true));
  engine::World::Scope scope(server);
  ASSERT_TRUE(net::NetworkServer::For(server).Listen(nullptr, 0));
  server.EnableLogCapture(true);
  auto* trim = server.CreateObject("T")->AddComponent<CanvasTrimmer>();
  int rebuilds = 0, canvasPasses = 0, detaches = 0;
  std::vector<CanvasTrimmer::Handler> onHook = {[&] { ++rebuilds; }, [] { throw std::runtime_error("boom"); }};
  trim->detachRebuildHandlers = [&]() -> std::optional<std::vector<CanvasTrimmer::Handler>> {
    ++detaches;
    return std::exchange(onHook, {});
  };
  trim->disableCanvases = [&] { return ++canvasPasses; };

  for (int i = 0; i <= 100; ++i) trim->Tick(i * 0.1f);  // 10 s
  EXPECT_EQ(detaches, 11);  // once a second, 0 to 10 s
  EXPECT_EQ(trim->uiUpdate.size(), 2u);
  EXPECT_EQ(rebuilds, 3);  // at 0, 5 and 10 s
  EXPECT_EQ(canvasPasses, 6);  // at 0, 2, 4, 6, 8, 10 s
  EXPECT_TRUE(server.LogContains("UI rebuild hata verdi: boom"));
  EXPECT_TRUE(server.LogContains("(2 abone)"));

  auto* blind = server.CreateObject("B")->AddComponent<CanvasTrimmer>();
  for (int i = 0; i < 30; ++i) blind->Tick(i * 0.1f);
  EXPECT_TRUE(blind->uiFieldMissing);
  size_t warnings = 0;
  for (const auto& e : server.CapturedLogs()) warnings += e.message.find("kancası bulunamadı") != std::string::npos;
  EXPECT_EQ(warnings, 1u);
}

}  // namespace
}  // namespace tdw
