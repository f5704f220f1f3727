// What the dedicated server's world holds once it has started: the world is built by the very
// function the program's server start calls, on a free UDP port, with the shipped game data.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "game/admin_console/AdminConsoleServer.h"
#include "engine/World.h"
#include "game/bonus_maps/BonusMapDatabase.h"
#include "game/combat/CombatVisualSpawner.h"
#include "game/items/ChestSpawnerOnline.h"
#include "game/items/GlitterSpawnerOnline.h"
#include "game/items/LootTables.h"
#include "game/items/MojoDataOnline.h"
#include "game/level/MapLevelRequirementDatabase.h"
#include "game/level/QuestDatabase.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapInterestManagement.h"
#include "game/network/ServerBoot.h"
#include "game/network/TidewatchNetworkManager.h"
#include "game/npc/MonsterKinds.h"
#include "game/npc/MonsterSpawner.h"
#include "game/npc/NpcSpawner.h"
#include "net/NetworkServer.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

// Starts the dedicated server in process, once with the shipped data and once with a broken
// spawner table. FreeUdpPort binds a socket to loopback, reads back the port the system chose and
// closes the socket so that the server can bind the port itself; a failed call gives 0. The first
// test then inspects singletons, spawners, templates and the log, while the second expects the
// start to return false. Log capture is switched on before the start, because both tests look for
// messages written during it.
int FreeUdpPort() {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  // sin_port keeps the zero from the initialiser, and binding to port 0 is what makes the system
  // choose one.
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  if (fd >= 0) close(fd);
  return port;
}

TEST(ServerWorld, HoldsEverySubsystemsServerPartAndEveryTemplateItsSpawnersName) {
  test::TempDir dir;
  const int port = FreeUdpPort();
  ASSERT_GT(port, 0);
  engine::WorldOptions o;
  o.name = "server";
  o.batchMode = true;
  o.persistentDataPath = dir.path();
  o.args = engine::CommandLine(std::vector<std::string>{"-batchmode", "-port", std::to_string(port)});
  engine::World w(o);
  w.EnableLogCapture(true);
  AdminConsoleServer::SettingsFor(w).listen = AdminConsoleServer::Listen::None;
  ASSERT_TRUE(StartDedicatedServer(w));
  engine::World::Scope scope(w);

  // The cast gives null both when there is no manager and when it is of another class, so one
  // check covers both.
  auto* manager = dynamic_cast<TidewatchNetworkManager*>(net::NetworkManager::Instance());
  ASSERT_NE(manager, nullptr) << "the game's network manager";
  EXPECT_TRUE(manager->server().active());
  EXPECT_EQ(manager->port, port);
  EXPECT_NE(MapInterestManagement::Instance(), nullptr) << "the interest policy";
  ASSERT_NE(MapGridLayout::Instance(), nullptr) << "the world's maps";
  EXPECT_NE(CombatVisualSpawner::Instance(), nullptr) << "the server half of the combat visuals";
  EXPECT_NE(QuestDatabase::Instance(), nullptr) << "the quest catalogue";
  EXPECT_NE(MapLevelRequirementDatabase::Instance(), nullptr) << "the map level table";
  EXPECT_NE(MojoDataOnline::Instance(), nullptr) << "the mojo cauldron";
  EXPECT_NE(BonusMapDatabase::Load(), nullptr) << "the bonus-map table";
  EXPECT_NE(LootTables::Instance(), nullptr) << "the loot tables";

  // One of each spawner, with the shipped rows.
  auto npcs = w.FindObjectsOfType<NpcSpawner>(true);
  // Fatal, because the roster is read through npcs[0] here and again when the templates are
  // collected.
  ASSERT_EQ(npcs.size(), 1u) << "the computer-ship spawner";
  EXPECT_FALSE(npcs[0]->npcList.empty()) << "its shipped roster";
  auto monsters = w.FindObjectsOfType<MonsterSpawner>(true);
  ASSERT_EQ(monsters.size(), 1u) << "the monster spawner";
  EXPECT_FALSE(monsters[0]->mapEntries.empty()) << "its shipped rows";
  auto chests = w.FindObjectsOfType<ChestSpawnerOnline>(true);
  auto glitter = w.FindObjectsOfType<GlitterSpawnerOnline>(true);
  EXPECT_FALSE(chests.empty()) << "the chest spawners";
  EXPECT_FALSE(glitter.empty()) << "the glitter spawners";

  // Every template a spawner or the login names exists in the world.
  std::vector<std::string> templates = {"Player", MonsterKinds::kBasePrefab};
  // Names are gathered from the live spawners, not written out, so a template newly named in the
  // shipped rows is checked without a change here. A name that occurs twice is merely checked
  // twice.
  for (const auto& p : npcs[0]->GetKnownPrefabs()) templates.push_back(p);
  for (const auto& e : monsters[0]->mapEntries) templates.push_back(e.monsterPrefab);
  for (auto* c : chests) templates.push_back(c->chestPrefab);
  for (auto* g : glitter) templates.push_back(g->glitterPrefab);
  for (const auto& t : templates) EXPECT_TRUE(w.HasPrefab(t)) << "no template \"" << t << "\"";

  // The start log's chest and glitter counts are what the spawners' rosters then hold.
  auto started = [&] {
    // A spawner whose spawning is switched off is not waited for; it would otherwise hold the wait
    // up to its limit.
    for (auto* c : chests)
      if (c->spawningEnabled && !c->spawningStarted) return false;
    for (auto* g : glitter)
      if (g->spawningEnabled && !g->spawningStarted) return false;
    return true;
  };
  // At most 60 steps of 1/60 s, one second of game time, and fewer if the spawners start sooner.
  for (int i = 0; i < 60 && !started(); ++i) w.Step(1.0 / 60);
  ASSERT_TRUE(started()) << "the loot spawners start with the server";
  // Summed only after the wait, when the enabled spawners have started and their rosters can be
  // compared with the log.
  size_t chestRecords = 0, glitterRecords = 0;
  for (auto* c : chests) chestRecords += c->roster().size();
  for (auto* g : glitter) glitterRecords += g->roster().size();
  EXPECT_GT(chestRecords, 0u);
  EXPECT_GT(glitterRecords, 0u);
  // The expected line is built from the rosters: 12 chest and 30 glitter records would need
  // "Sandıklar: 12, parıltılar: 30" in the log.
  EXPECT_TRUE(w.LogContains(fmt::format("Sandıklar: {}, parıltılar: {}", chestRecords, glitterRecords)))
      << "the start log names " << chestRecords << " chests and " << glitterRecords << " glitter";

  // The website push's key is a deployment secret, not shipped data: without it the push is
  // off, with its own error line.
  for (const auto& e : w.CapturedLogs()) {
    // Only an entry that begins with this text is let through; another error fails the test and is
    // quoted in the message. Entries of lower levels are not judged.
    if (e.message.starts_with("[LeaderboardWebSync] Key dosyası bulunamadı")) continue;
    EXPECT_NE(e.level, engine::LogLevel::Error) << "the shipped data loads cleanly: " << e.message;
  }
  w.RunQuit();
}

TEST(ServerWorld, ABrokenTableStopsTheStart) {
  test::TempDir dir, data;
  std::filesystem::create_directories(data.path() / "tables");
  // Not valid JSON, so reading the table fails at the parser, before its rows could matter.
  test::WriteText(data.path() / "tables" / "npc_spawner.json", "{ not json");
  engine::WorldOptions o;
  o.name = "server";
  o.batchMode = true;
  o.persistentDataPath = dir.path();
  o.dataPath = data.path();
  // The shipped data is only the fallback here. The failed start shows that a broken table in the
  // data path is an error, not a reason to turn to the shipped tables.
  o.dataFallbackPath = engine::SourceDataDir();
  o.args = engine::CommandLine(std::vector<std::string>{"-batchmode", "-port", std::to_string(FreeUdpPort())});
  engine::World w(o);
  w.EnableLogCapture(true);
  EXPECT_FALSE(StartDedicatedServer(w));
  // Ties the failure to the broken table: a start that failed for another reason, such as the
  // port, would not log the spawner's tag.
  EXPECT_TRUE(w.LogContains("[NpcSpawner]"));
  EXPECT_FALSE(net::NetworkServer::For(w).active()) << "the port is never opened";
  w.RunQuit();
}

}  // namespace
}  // namespace tdw
