/*
 * Drives the server and the client of one world from a single component: it applies settings,
 * wires their callbacks to its own virtual events, and moves mode_ as either side starts and
 * stops. Wiring comes before listening or connecting, so that callbacks find their handlers in
 * place. Player requests pass through QueuePlayerAdd, which builds at once or leaves the
 * connection to Update, with TakeAddShare deciding how many fit a frame. A client asks for
 * readiness and a player once it is connected and its scene is loaded.
 */
#include "net/NetworkManager.h"

#include <algorithm>
#include <chrono>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "net/EnetTransport.h"
#include "net/NetworkIdentity.h"

namespace tdw::net {

using engine::Log;

NetworkManager::NetworkManager() = default;
NetworkManager::~NetworkManager() = default;

void NetworkManager::Awake() {
  if (GetSingleton() && GetSingleton() != this) {
    Log::Warning("[NetworkManager] Dünyada ikinci bir ağ yöneticisi var; yok sayıldı");
    return;
  }
  world().SetSingleton<NetworkManager>(this);
  if (dontDestroyOnLoad) world().DontDestroyOnLoad(&gameObject());
  ApplyRates();
}

NetworkManager* NetworkManager::GetSingleton() const { return world().GetSingleton<NetworkManager>(); }

void NetworkManager::Start() {
  if (world().isBatchMode()) {
    if (headlessStartMode == HeadlessStartMode::AutoStartServer) StartServer();
    else if (headlessStartMode == HeadlessStartMode::AutoStartClient) StartClient();
  }
}

void NetworkManager::Update() {
  ApplyRates();
  RunQueuedPlayerAdds();
}

bool NetworkManager::TakeAddShare() {
  const uint64_t frame = world().time().frameCount;
  if (frame != addsFrame_) {
    // The adds of the frame just stepped are its own: the rest of its step is the work the
    // next frame can expect beside its adds.
    const double lastAddsMs = frame == addsFrame_ + 1 ? addsMsThisFrame_ : 0;
    // With a budget of 10 ms and a last step of 9 ms, 3 of them adds, the room is 10 - 6 = 4 ms.
    // At a mean cost of 1.5 ms two adds fit (1.5, then 3.0); a third would reach 4.5 and waits.
    addRoomMs_ = frameBudgetMs - std::max(0.0, world().frameTimings().LastStepMs() - lastAddsMs);
    addsFrame_ = frame;
    addsThisFrame_ = 0;
    addsMsThisFrame_ = 0;
  }
  if (addsThisFrame_ >= std::max(1, maxPlayerAddsPerFrame)) return false;
  if (playerAddBudgetMs > 0 && addsThisFrame_ > 0 && addsMsThisFrame_ >= playerAddBudgetMs) return false;
  if (frameBudgetMs > 0) {
    // After an add in frame 100 and a wait of 3, frames 101 to 103 obey the room and frame 104 may
    // add one regardless.
    const bool overdue = addsThisFrame_ == 0 && (!anyAdd_ || frame - lastAddFrame_ > static_cast<uint64_t>(std::max(0, maxAddWaitFrames)));
    if (!overdue && addsMsThisFrame_ + addCostMs_ > addRoomMs_) return false;
  }
  ++addsThisFrame_;
  lastAddFrame_ = frame;
  anyAdd_ = true;
  return true;
}

void NetworkManager::AddPlayerTimed(NetworkConnection& conn) {
  const auto t0 = std::chrono::steady_clock::now();
  OnServerAddPlayer(conn);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  addsMsThisFrame_ += ms;
  // A running mean: the first add counts whole, later ones a quarter, so 4 ms followed by 8 ms
  // gives 5 ms.
  addCostMs_ = addCostMs_ > 0 ? 0.75 * addCostMs_ + 0.25 * ms : ms;
}

void NetworkManager::QueuePlayerAdd(NetworkConnection& conn) {
  // The direct path needs an empty queue; otherwise a newcomer would overtake those waiting. The
  // queue holds weak pointers, so waiting keeps no connection alive.
  if (queuedAdds_.empty() && TakeAddShare()) {
    AddPlayerTimed(conn);
    return;
  }
  queuedAdds_.push_back(conn.weak_from_this());
}

void NetworkManager::RunQueuedPlayerAdds() {
  while (!queuedAdds_.empty()) {
    auto conn = queuedAdds_.front().lock();
    // A connection that left while it waited is passed over.
    if (conn && conn->isConnected()) {
      // The share is taken before the pop, so a refused connection stays first in line for the
      // next frame.
      if (!TakeAddShare()) return;
      queuedAdds_.pop_front();
      AddPlayerTimed(*conn);
    } else {
      queuedAdds_.pop_front();
    }
  }
}

void NetworkManager::OnDestroy() {
  StopHost();
  world().ClearSingleton<NetworkManager>(this);
}

void NetworkManager::ApplyRates() {
  if (auto* s = world().FindService<NetworkServer>()) {
    s->sendRate = sendRate;
    s->tickRate = tickRate;
  }
  if (auto* c = world().FindService<NetworkClient>()) c->sendRate = sendRate;
}

// Must run before Listen, which starts the authenticator set here. onAddPlayer leads to the queue
// and not straight to OnServerAddPlayer.
void NetworkManager::WireServer() {
  NetworkServer& s = server();
  s.maxConnections = maxConnections;
  s.deadlines = ConnectionDeadlines::ForCommandLine(world().args());
  s.SetAuthenticator(authenticator);
  s.onConnected = [this](NetworkConnection& c) { OnServerConnect(c); };
  s.onDisconnected = [this](NetworkConnection& c) { OnServerDisconnect(c); };
  s.onReady = [this](NetworkConnection& c) { OnServerReady(c); };
  s.onAddPlayer = [this](NetworkConnection& c) { QueuePlayerAdd(c); };
}

void NetworkManager::WireClient() {
  NetworkClient& c = client();
  c.SetAuthenticator(authenticator);
  c.onConnected = [this] { OnClientConnect(); };
  c.onDisconnected = [this] { OnClientDisconnect(); };
  // A scene that is empty or already active is not loaded, yet the message still marks the
  // client's scene ready and goes on to the readiness step.
  c.onSceneMessage = [this](const std::string& scene) {
    if (clientSceneChanges && !scene.empty() && scene != world().ActiveScene()) {
      world().LoadSceneImmediate(scene);
      client().PrepareSceneObjects();
    }
    clientSceneReady_ = true;
    OnClientSceneChanged();
  };
  c.onNotReady = [this] { clientSceneReady_ = false; };
}

bool NetworkManager::StartServer() {
  if (server().active()) {
    Log::Warning("[NetworkManager] Sunucu zaten çalışıyor");
    return false;
  }
  if (!transport) transport = std::make_shared<EnetTransport>(EnetSettings::ForCommandLine(world().args()));
  WireServer();
  ApplyRates();
  if (!server().Listen(transport->CreateServer(), port)) return false;
  mode_ = mode_ == NetworkManagerMode::ClientOnly ? NetworkManagerMode::Host : NetworkManagerMode::ServerOnly;
  OnStartServer();
  // OnStartServer has run by now, so an override may still choose onlineScene; its objects are
  // spawned after the load.
  if (!onlineScene.empty() && onlineScene != world().ActiveScene()) world().LoadSceneImmediate(onlineScene);
  server().SpawnSceneObjects();
  return true;
}

Transport& NetworkManager::EnsureClientTransport() {
  if (!transport) transport = std::make_shared<EnetTransport>();
  return *transport;
}

bool NetworkManager::StartClient() {
  if (client().active()) {
    Log::Warning("[NetworkManager] İstemci zaten çalışıyor");
    return false;
  }
  EnsureClientTransport();
  WireClient();
  ApplyRates();
  // Without an online scene there is no scene message to wait for, and OnClientConnect goes on at
  // once.
  clientSceneReady_ = onlineScene.empty();
  if (!client().Connect(transport->CreateClient(), networkAddress, port)) return false;
  mode_ = NetworkManagerMode::ClientOnly;
  OnStartClient();
  return true;
}

bool NetworkManager::StartHost() {
  if (!StartServer()) return false;
  WireClient();
  // The host's client shares the scene StartServer has just set up, so it waits for no scene
  // message.
  clientSceneReady_ = true;
  mode_ = NetworkManagerMode::Host;
  OnStartHost();
  OnStartClient();
  if (!client().ConnectHost(server())) {
    StopServer();
    return false;
  }
  return true;
}

void NetworkManager::StopServer() {
  if (!server().active()) return;
  queuedAdds_.clear();
  // Runs before Shutdown, while connections and objects still exist.
  OnStopServer();
  server().Shutdown();
  mode_ = client().active() ? NetworkManagerMode::ClientOnly : NetworkManagerMode::Offline;
  if (!offlineScene.empty() && !client().active()) world().LoadScene(offlineScene);
}

void NetworkManager::StopClient() {
  if (!client().active()) return;
  client().Disconnect();  // OnClientDisconnect runs inside
}

// Client first: its disconnect turns Host into ServerOnly and leaves the offline scene alone
// because the server still runs; StopServer then loads it once. Either stop does nothing when its
// side is inactive.
void NetworkManager::StopHost() {
  if (mode_ == NetworkManagerMode::Host) OnStopHost();
  StopClient();
  StopServer();
}

void NetworkManager::ServerChangeScene(const std::string& scene) {
  if (!server().active() || scene.empty()) return;
  for (auto& [id, c] : std::map<int, std::shared_ptr<NetworkConnection>>(server().connections()))
    server().SetClientNotReady(*c);
  // Kept, so that OnServerConnect names the new scene to later arrivals.
  onlineScene = scene;
  world().LoadSceneImmediate(scene);
  server().SpawnSceneObjects();
  for (auto& [id, c] : std::map<int, std::shared_ptr<NetworkConnection>>(server().connections()))
    if (!c->isLocal()) c->Send(msg::Scene{scene, server().Now()});
  // The local connection was sent no scene message, so it is made ready here.
  if (NetworkConnection* local = server().localConnection()) server().SetClientReady(*local);
}

// --- default behaviour of the events ---

void NetworkManager::OnServerConnect(NetworkConnection& conn) {
  if (!onlineScene.empty() && !conn.isLocal()) conn.Send(msg::Scene{onlineScene, server().Now()});
}

void NetworkManager::OnServerDisconnect(NetworkConnection& conn) { server().DestroyPlayerForConnection(conn); }

void NetworkManager::OnServerReady(NetworkConnection& conn) { server().SetClientReady(conn); }

void NetworkManager::OnServerAddPlayer(NetworkConnection& conn) {
  if (conn.identity()) {
    // Asked again: refused before anything is built, so repeats cost the server nothing.
    Log::Warning("[NetworkManager] Bağlantının zaten oyuncusu var: connId={}", conn.connectionId());
    return;
  }
  if (playerPrefab.empty()) {
    Log::Warning("[NetworkManager] Oyuncu prefabı ayarlı değil");
    return;
  }
  engine::GameObject* g = world().Instantiate(playerPrefab);
  if (!g) return;
  auto* identity = g->GetComponent<NetworkIdentity>();
  if (!identity) {
    Log::Error("[NetworkManager] Oyuncu prefabında NetworkIdentity yok: {}", playerPrefab);
    world().Destroy(g);
    return;
  }
  // Spawn refuses an object with neither prefab id nor scene id, so the id is set first.
  identity->SetPrefabId(playerPrefab);
  if (!server().AddPlayerForConnection(conn, g)) world().Destroy(g);
}

void NetworkManager::OnClientConnect() {
  if (clientSceneReady_) OnClientSceneChanged();
}

void NetworkManager::OnClientSceneChanged() {
  // Reached from both the connect event and the scene message; the checks keep a repeat from
  // asking again.
  if (!client().isConnected()) return;
  if (!client().ready()) client().Ready();
  if (autoCreatePlayer && !client().localPlayer()) client().AddPlayer();
}

void NetworkManager::OnClientDisconnect() {
  OnStopClient();
  if (mode_ == NetworkManagerMode::ClientOnly) mode_ = NetworkManagerMode::Offline;
  else if (mode_ == NetworkManagerMode::Host) mode_ = NetworkManagerMode::ServerOnly;
  if (!offlineScene.empty() && !server().active()) world().LoadScene(offlineScene);
}

}  // namespace tdw::net
