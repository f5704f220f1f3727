// Cost of reaching a guild's online members: one push of the guild's record to its 30 members
// among 200 and 2000 spawned player ships on the server (each member found through the
// account-id index of spawned ships, so the number of other ships does not count), and one
// alliance change on a client relabelling the guild tags under 200 ships.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/World.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/GuildModule.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/guild/view/GuildTagWorldUI.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "support/ServerBenchWorld.h"
#include "support/ServerClientPair.h"
#include "ui/Text.h"

namespace {

using tdw::engine::World;
using tdw::GuildManagerOnline;
using tdw::PlayerGuildOnline;

// One push of guild 1 (30 members, every 60th account) with `spawned` ships online.
void BM_GuildPushToMembers(benchmark::State& state) {
  const int spawned = static_cast<int>(state.range(0));
  tdw::bench::ServerBenchWorld w("guild_members", {}, tdw::engine::LogLevel::Error);
  w.StartServer();
  tdw::GuildModule::InstallServer(*w.world);
  w.world->Step(1.0 / 60);
  auto& prefs = w.world->prefs();
  std::string members;
  for (int m = 0; m < 30; ++m) {
    const int account = 1 + m * (spawned / 30);
    members += (m ? ";" : "") + std::to_string(account) + ":Sailor" + std::to_string(account) + ":" +
               (m == 0 ? "2" : "0") + ":7";
    prefs.SetInt("Season_1_Player_Guild_" + std::to_string(account), 1);
  }
  prefs.SetString("Season_1_Guild_1_Name", "Harbor");
  prefs.SetString("Season_1_Guild_1_Tag", "HRB");
  prefs.SetInt("Season_1_Guild_1_LeaderId", 1);
  prefs.SetString("Season_1_Guild_1_Members", members);
  prefs.SetString(GuildManagerOnline::GuildListKey, "1");
  prefs.Save();
  GuildManagerOnline* store = GuildManagerOnline::Instance();
  store->ServerLoadGuilds();
  tdw::GuildData* g = store->ServerGetGuildById(1);
  if (!g || g->members.size() != 30) return state.SkipWithError("the guild did not load");
  std::vector<PlayerGuildOnline*> ships;
  for (int i = 1; i <= spawned; ++i) {
    auto* go = w.SpawnPlayer(false);
    go->GetComponent<tdw::PlayerShipProfileOnline>()->accountId = i;
    ships.push_back(go->GetComponent<PlayerGuildOnline>());
  }
  w.world->Step(1.0 / 60);
  int64_t gold = 0;
  for (auto _ : state) {
    g->bankGold = ++gold;
    PlayerGuildOnline::ServerRefreshOnlineGuildMembers(1);
  }
  int reached = 0;
  for (auto* s : ships) reached += s->guildBankGold.Value() == gold;
  if (reached != 30) state.SkipWithError("the push did not reach exactly the 30 members");
  state.counters["spawned"] = spawned;
}
BENCHMARK(BM_GuildPushToMembers)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The guild part of the player object with its tag label, as every client sees it.
void RegisterShip(World& w) {
  w.RegisterPrefab("Ship", [](World& world) {
    auto* g = world.CreateObject("Ship");
    g->AddComponent<tdw::net::NetworkIdentity>();
    g->AddComponent<PlayerGuildOnline>();
    auto* label = world.CreateObject("GuildTag", g);
    label->AddComponent<tdw::GuildTagWorldUI>()->tagText = label->AddComponent<tdw::ui::Text>();
    return g;
  });
}

// The local player marks and unmarks "ARX" as an enemy: each change reaches the client, whose
// every label redraws. The server's step runs outside the timing.
void BM_GuildAllianceRelabel(benchmark::State& state) {
  tdw::bench::ServerClientPair pair;
  pair.Start(RegisterShip, "Ship");
  pair.Step(10);
  PlayerGuildOnline* own = nullptr;
  {
    World::Scope s(pair.server);
    auto& srv = tdw::net::NetworkServer::For(pair.server);
    for (auto& [id, identity] : srv.spawned()) own = identity->Owner()->GetComponent<PlayerGuildOnline>();
    own->guildId = 7;
    own->guildTag = "BLU";
    own->syncInterval = 0;  // each change goes out in the next server frame
    for (int i = 0; i < 200; ++i) {
      auto* g = srv.SpawnPrefab("Ship", nullptr, tdw::engine::Vec3{static_cast<float>(i % 20), static_cast<float>(i / 20), 0})
                    ->GetComponent<PlayerGuildOnline>();
      g->guildId = 9 + i % 2;
      g->guildTag = i % 2 ? "ARX" : "QQ";
    }
  }
  pair.Step(10);
  std::vector<tdw::ui::Text*> labels;
  {
    World::Scope s(pair.client);
    for (auto& [id, identity] : tdw::net::NetworkClient::For(pair.client).spawned())
      if (auto* t = identity->Owner()->FindChild("GuildTag")) labels.push_back(t->GetComponent<tdw::ui::Text>());
  }
  tdw::ui::Text* marked = nullptr;
  for (auto* t : labels)
    if (t->text == "[ARX]") marked = t;
  if (!marked) return state.SkipWithError("no label shows the tag");
  bool enemy = false;
  int missed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      World::Scope s(pair.server);
      enemy = !enemy;
      own->enemyTagsSync = enemy ? "ARX" : "";
    }
    pair.server.Step(1.0 / 60);
    state.ResumeTiming();
    pair.client.Step(1.0 / 60);
    missed += (marked->color == tdw::GuildTagWorldUI::ColorEnemy) != enemy;
  }
  int red = 0;
  for (auto* t : labels) red += t->color == tdw::GuildTagWorldUI::ColorEnemy;
  if (labels.size() != 201 || red != (enemy ? 100 : 0) || missed)
    state.SkipWithError("the labels did not follow the lists in the frame that brought them");
  state.counters["labels"] = static_cast<double>(labels.size());
}
BENCHMARK(BM_GuildAllianceRelabel)->Unit(benchmark::kMicrosecond)->Iterations(60);

}  // namespace
