#pragma once
// The player tests' world: a server world running the game's network manager and the real
// "Player" template over a temporary data folder and the in-memory transport, with a pinned
// UTC clock and a scripted website for the token check; client worlds that log in through
// it; server-side ships made from the same template; and a restart of the server that keeps
// the folder.
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/AtomicFileUtility.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/network/GameModules.h"
#include "game/network/TidewatchNetworkManager.h"
#include "game/player/ClientLoginData.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "net/MemoryTransport.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "support/ScriptedWebsite.h"
#include "support/TempDir.h"
#include "support/GameServerStart.h"
#include "support/ShipsInSight.h"
#include "support/TestNetworkManager.h"

namespace tdw::test {

// The component T of a template-built object; a template that lacks it fails the test.
template <typename T>
T* Part(const engine::GameObject* g) {
  T* c = g ? g->GetComponent<T>() : nullptr;
  if (!c) throw std::logic_error(std::string("the player object has no ") + typeid(T).name());
  return c;
}

class PlayerWorld {
 public:
  static constexpr int64_t kStartUnix = 1'800'000'000;

  // What sails the sea besides the test's own ships. The server world is always the one the
  // module list builds; a quiet sea then takes away its computer-ship, monster, chest and
  // glitter spawners, whose shipped populations would otherwise appear beside every test
  // ship within a second (tests of the spawners and the end-to-end test sail the real sea).
  // The kraken event's tests keep its tentacles and kraken on the otherwise quiet sea.
  enum class Sea { Quiet, QuietWithKraken, Shipped };

  // `beforeStart` sees the server world between the module list's install and the server's
  // start, at every start.
  using SetUp = std::function<void(engine::World&)>;
  explicit PlayerWorld(Sea sea = Sea::Quiet, SetUp beforeStart = {}, std::vector<std::string> serverArgs = {})
      : sea_(sea), beforeStart_(std::move(beforeStart)), serverArgs_(std::move(serverArgs)) {
    StartServer();
  }
  ~PlayerWorld() {
    clients_.clear();
    StopServer();
  }

  // A `beforeStart` that gives the server back its daily restart (09:00 UTC, an hour after the
  // world's clock starts), which test servers otherwise go without.
  static void WithDailyRestart(engine::World& w) {
    std::vector<std::string> kept;
    const auto& args = w.args().Args();
    for (size_t i = 0; i < args.size(); ++i) {
      if (args[i] == "-restartutc") {
        ++i;
        continue;
      }
      kept.push_back(args[i]);
    }
    w.args() = engine::CommandLine(std::move(kept));
  }

  engine::World& world() { return *server_; }
  const TempDir& dir() const { return dir_; }
  net::NetworkServer& server() { return net::NetworkServer::For(*server_); }
  // The in-memory network the clients connect through, for a bare connection of a test's own.
  const std::shared_ptr<net::MemoryTransport>& transport() const { return transport_; }
  ScriptedWebsite& site() { return site_; }
  // The in-memory network between the server and its clients (a link's round-trip time).
  net::MemoryNetwork& network() { return *net_; }

  // A ship made from the "Player" template on the server, with no connection and not yet
  // spawned: add what a subsystem not on the template brings, then Spawn.
  engine::GameObject* NewShip() {
    engine::World::Scope s(*server_);
    engine::GameObject* g = server_->Instantiate("Player");
    if (!g) throw std::logic_error("no \"Player\" template");
    Part<net::NetworkIdentity>(g)->SetPrefabId("Player");
    return g;
  }
  // Spawns it; an account id above 0 is set on its profile afterwards, as a login would.
  void Spawn(engine::GameObject* g, int accountId = 0) {
    engine::World::Scope s(*server_);
    for (auto* b : g->GetComponents<net::NetworkBehaviour>()) b->syncInterval = 0;
    server().Spawn(g);
    Step();
    if (accountId > 0) Part<PlayerShipProfileOnline>(g)->accountId = accountId;
  }

  struct Client {
    std::unique_ptr<engine::World> world;
    TidewatchNetworkManager* manager = nullptr;
    engine::GameObject* localPlayer() const {
      auto* lp = net::NetworkClient::For(*world).localPlayer();
      return lp ? lp->Owner() : nullptr;
    }
  };
  // Connects a client world that logs in with `token` (see ScriptedWebsite) and steps until
  // its player object exists on both sides; the login may still be running. `scene` builds
  // the client's scene (its panels) before it connects; `playerName` is the name it asks for.
  Client& Connect(const std::string& token, const std::function<void(engine::World&)>& scene = {},
                  const std::string& playerName = "Sailor") {
    auto c = std::make_unique<Client>();
    engine::WorldOptions o;
    o.name = "client" + std::to_string(clients_.size());
    o.noGraphics = true;
    o.persistentDataPath = dir_.path() / o.name;
    o.dataPath = dir_.path() / "res";
    o.dataFallbackPath = engine::SourceDataDir();
    c->world = std::make_unique<engine::World>(o);
    c->world->EnableLogCapture(true);
    c->world->utc().SetFixedUnixSeconds(kStartUnix);
    {
      engine::World::Scope s(*c->world);
      // The tables every client loads at its start; the scene adds the panels a test looks at.
      GameModules::InstallShared(*c->world);
      if (scene) scene(*c->world);
      auto* login = c->world->CreateObject("Login")->AddComponent<ClientLoginData>();
      login->playerName = playerName;
      login->token = token;
      c->manager = AddManager(*c->world);
      c->manager->StartClient();
    }
    clients_.push_back(std::move(c));
    Client& added = *clients_.back();
    StepUntil([&] { return added.localPlayer() && ServerShipOf(added); });
    return added;
  }
  // Connects with the token "good-N" (or "good-N:name") and steps until the login of account
  // N has finished, its staggered loads included.
  Client& AddClient(int accountId, const std::function<void(engine::World&)>& scene = {},
                    const std::string& name = "") {
    Client& c = Connect("good-" + std::to_string(accountId) + (name.empty() ? "" : ":" + name), scene);
    WaitForLogin(c, accountId);
    return c;
  }
  void WaitForLogin(const Client& c, int accountId) {
    StepUntil([&] {
      auto* ship = ServerShipOf(c);
      auto* id = ship ? ship->GetComponent<PlayerIdentityOnline>() : nullptr;
      return id && id->playerId.Value() == accountId && id->serverLoginLoadRoutine == 0;
    });
    if (auto* ship = ServerShipOf(c); !ship || Part<PlayerIdentityOnline>(ship)->playerId.Value() != accountId)
      throw std::runtime_error("the login of account " + std::to_string(accountId) + " did not finish");
    Step(2);  // its values reach the client
  }
  // Steps until the ship's first ranking snapshot has been pushed. The experience and elite
  // points load on their own timer (0.7 s after the ship starts), apart from the login's
  // staggered steps; the last of them, the level and the ranking counters to load writes the
  // account's rank points from what it loaded and refreshes its tier. A test that seeds the
  // ranking store with points the ship does not hold waits for this first, or sees them undone.
  void WaitForRankingSnapshot(const Client& c) {
    if (!StepUntil([&] {
          auto* ship = ServerShipOf(c);
          return ship && SnapshotSourcesLoaded(*ship);
        }))
      throw std::runtime_error("the ship's ranking snapshot was not pushed");
  }
  // The ship's experience and elite points, level and ranking counters have all loaded (a part
  // the template lacks counts as loaded).
  static bool SnapshotSourcesLoaded(const engine::GameObject& ship) {
    auto* stats = ship.GetComponent<PlayerStatsOnline>();
    auto* level = ship.GetComponent<PlayerLevelOnline>();
    auto* counters = ship.GetComponent<PlayerRankingStatsOnline>();
    return (!stats || stats->IsStatsLoaded()) && (!level || level->IsLevelDataLoaded()) &&
           (!counters || counters->IsRankingLoaded());
  }
  // Moves the watcher's ship beside `ship` (PlaceBeside) once the logins have put both where
  // a login puts them, and steps until the watcher's client has `ship` and, when `ship` is
  // another client's own, that client has the watcher's.
  void BringInSight(const Client& watcher, engine::GameObject* ship) {
    engine::GameObject* mine = ServerShipOf(watcher);
    if (!mine || !ship) throw std::logic_error("BringInSight: no ship");
    const Client* owner = nullptr;
    for (const auto& c : clients_)
      if (ServerShipOf(*c) == ship) owner = c.get();
    // The session's load places a logged-in ship: a move before it would be undone.
    auto placed = [](const engine::GameObject* g) {
      auto* session = g->GetComponent<PlayerSessionSaveOnline>();
      return !session || session->IsSessionLoaded();
    };
    if (!StepUntil([&] { return placed(mine) && (!owner || placed(ship)); }))
      throw std::runtime_error("BringInSight: the sessions did not load");
    PlaceBeside(*mine, *ship);
    auto sees = [](const Client& c, const engine::GameObject* g) {
      return net::NetworkClient::For(*c.world).FindSpawned(g->GetComponent<net::NetworkIdentity>()->netId()) != nullptr;
    };
    if (!StepUntil([&] { return sees(watcher, ship) && (!owner || sees(*owner, mine)); }))
      throw std::runtime_error("BringInSight: the ships did not come into sight of each other");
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
  // Steps past the synchronisation interval of the template's components (0.1 s), so that
  // what changed on the server has reached the clients.
  void Sync() { StepSeconds(0.2, 1.0 / 60); }
  // Steps frame by frame until `done` (the website answers on its own thread); the real-time
  // limit only ends a test that would otherwise hang.
  bool StepUntil(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // The file as the game left it: what the game handed to the background writer lands first.
  std::string ReadData(const std::string& rel) const {
    AtomicFileUtility::FlushPendingWrites(15000);
    return ReadText(dir_.path() / "data" / rel);
  }

 private:
  TidewatchNetworkManager* AddManager(engine::World& w) {
    return test::AddTestNetworkManager<TidewatchNetworkManager>(w, transport_, "Player");
  }
  void StartServer() {
    engine::WorldOptions o;
    o.name = "server";
    o.batchMode = true;
    o.noGraphics = true;
    o.persistentDataPath = dir_.path() / "data";
    // A test lays its own files in "res" over the shipped game data.
    o.dataPath = dir_.path() / "res";
    o.dataFallbackPath = engine::SourceDataDir();
    // `serverArgs` are the program's switches the server world starts with, beside these.
    std::vector<std::string> args{"-batchmode", "-website", site_.Url()};
    args.insert(args.end(), serverArgs_.begin(), serverArgs_.end());
    o.args = engine::CommandLine(std::move(args));
    server_ = std::make_unique<engine::World>(o);
    scope_ = std::make_unique<engine::World::Scope>(*server_);
    server_->EnableLogCapture(true);
    server_->utc().SetFixedUnixSeconds(kStartUnix);
    StartGameServer(*server_, transport_, beforeStart_);
    if (sea_ != Sea::Shipped) QuietSea(*server_, nullptr, sea_ == Sea::QuietWithKraken);
    server_->Step(1.0 / 60);
  }
  void StopServer() {
    if (!server_) return;
    PlayerSaveUtility::FlushAllAndWait(15000);
    AtomicFileUtility::FlushPendingWrites(15000);
    scope_.reset();
    server_.reset();
  }

  Sea sea_;
  SetUp beforeStart_;
  std::vector<std::string> serverArgs_;
  TempDir dir_;
  ScriptedWebsite site_;
  std::shared_ptr<net::MemoryNetwork> net_ = std::make_shared<net::MemoryNetwork>();
  std::shared_ptr<net::MemoryTransport> transport_ = std::make_shared<net::MemoryTransport>(net_);
  std::unique_ptr<engine::World> server_;
  std::unique_ptr<engine::World::Scope> scope_;
  std::vector<std::unique_ptr<Client>> clients_;
};

// A client's copy of the component T of a server object; null while that client has not
// spawned the object.
template <typename T>
T* On(const PlayerWorld::Client& c, const engine::GameObject* serverObject) {
  auto* id = net::NetworkClient::For(*c.world).FindSpawned(serverObject->GetComponent<net::NetworkIdentity>()->netId());
  return id ? id->Owner()->GetComponent<T>() : nullptr;
}

}  // namespace tdw::test
