#pragma once
// The network manager: one component in the scene, in the same form on server and
// client, that starts and stops the server, the client or both (host), sets the send
// and tick rates, loads the online and offline scenes, and turns the layer's events
// into virtual methods a game's manager overrides (calling the base where it wants the
// default). Events, in declaration order:
//   Awake (wake), Update (frame), OnServerConnect, OnServerDisconnect, OnServerReady,
//   OnServerAddPlayer, OnClientConnect, OnClientDisconnect, OnStartServer,
//   OnStartClient, OnStopServer, OnStopClient, OnStartHost, OnStopHost.
// A server-side disconnect is reported at once, inside the call that disconnects; the
// default removes the connection's player object.
#include <deque>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/World.h"
#include "net/NetworkAuthenticator.h"
#include "net/NetworkClient.h"
#include "net/NetworkServer.h"
#include "net/Transport.h"

namespace tdw::net {

enum class NetworkManagerMode { Offline, ServerOnly, ClientOnly, Host };
enum class HeadlessStartMode { DoNothing, AutoStartServer, AutoStartClient };

class NetworkManager : public engine::Component, public engine::WorldSingleton<NetworkManager> {
 public:
  NetworkManager();
  ~NetworkManager() override;

  // --- settings (scene data may set others) ---
  std::string networkAddress = "localhost";
  uint16_t port = 7777;
  int maxConnections = 4096;
  int sendRate = 60;  // state updates a second
  int tickRate = 60;  // server frames a second
  // Players built a frame at most: the rest of a login burst waits its turn in arrival
  // order, so that a thousand players arriving at once cost many short frames instead of
  // one that outlasts every connection's time-out.
  int maxPlayerAddsPerFrame = 16;
  // And at most this long a frame spent building them (0: no limit but the count): once a
  // frame's adds have taken it, the next waits for the next frame, however cheap the adds
  // were thought to be. The first add of a frame always runs, so the queue always moves.
  double playerAddBudgetMs = 0;
  // And, when set (ms), the frame time the adds may fill: a frame's adds take at most the room
  // the last frame left under it (its whole step less its own adds), so that a frame whose own
  // work has grown (a busy machine, the login steps and first views of the players built just
  // before) takes fewer. An add runs only while the mean cost of the recent adds still fits the
  // room; once maxAddWaitFrames frames have passed with none, one runs anyway, so the queue
  // always moves (a lone arrival after a quiet spell is built at once).
  double frameBudgetMs = 0;
  int maxAddWaitFrames = 3;
  std::string playerPrefab;
  bool autoCreatePlayer = true;
  std::string onlineScene;
  std::string offlineScene;
  bool dontDestroyOnLoad = true;
  // False: the client stays in its scene whatever scene the server names (a network probe
  // that measures round trips alone).
  bool clientSceneChanges = true;
  // What a headless (batch mode) start does once the manager starts.
  HeadlessStartMode headlessStartMode = HeadlessStartMode::DoNothing;
  std::shared_ptr<Transport> transport;                // ENet unless set
  std::shared_ptr<NetworkAuthenticator> authenticator;  // accepts everyone unless set

  NetworkServer& server() { return NetworkServer::For(world()); }
  NetworkClient& client() { return NetworkClient::For(world()); }
  NetworkManagerMode mode() const { return mode_; }
  bool isNetworkActive() const { return mode_ != NetworkManagerMode::Offline; }

  bool StartServer();
  bool StartClient();
  // The transport a client start connects through, made (ENet) when none is set yet, so that a
  // wrapper can be put around it before the first connection.
  Transport& EnsureClientTransport();
  bool StartHost();
  void StopServer();
  void StopClient();
  void StopHost();
  // Server: loads another scene, tells every client to load it and respawns.
  void ServerChangeScene(const std::string& scene);

  // --- events ---
  virtual void OnServerConnect(NetworkConnection& conn);
  virtual void OnServerDisconnect(NetworkConnection& conn);
  virtual void OnServerReady(NetworkConnection& conn);
  virtual void OnServerAddPlayer(NetworkConnection& conn);
  virtual void OnClientConnect();
  virtual void OnClientDisconnect();
  virtual void OnStartServer() {}
  virtual void OnStartClient() {}
  virtual void OnStopServer() {}
  virtual void OnStopClient() {}
  virtual void OnStartHost() {}
  virtual void OnStopHost() {}
  virtual void OnClientSceneChanged();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Builds the connection's player now if this frame's share allows, or queues it.
  void QueuePlayerAdd(NetworkConnection& conn);
  void RunQueuedPlayerAdds();
  std::deque<std::weak_ptr<NetworkConnection>> queuedAdds_;
  uint64_t addsFrame_ = 0;
  int addsThisFrame_ = 0;
  double addsMsThisFrame_ = 0;
  double addRoomMs_ = 0;    // this frame's room under frameBudgetMs
  double addCostMs_ = 0;    // the recent adds' mean cost
  uint64_t lastAddFrame_ = 0;
  bool anyAdd_ = false;
  bool TakeAddShare();
  // Builds the player, its time counted against the frame's budget.
  void AddPlayerTimed(NetworkConnection& conn);
  NetworkManager* GetSingleton() const;
  void ApplyRates();
  void WireServer();
  void WireClient();
  NetworkManagerMode mode_ = NetworkManagerMode::Offline;
  bool clientSceneReady_ = false;
};

}  // namespace tdw::net
