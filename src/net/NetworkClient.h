#pragma once
// The client end of a world: its connection to the server, the objects the server
// spawned here, state updates and calls from the server, typed messages, and the shared
// network clock. One per World (World::Service), stepped by the world's frame.
//
//   auto& client = NetworkClient::For(world);
//   client.Connect(transport.CreateClient(), "127.0.0.1", 7777);
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/WorldEndpoint.h"
#include "engine/Handle.h"
#include "engine/World.h"
#include "net/NetworkAuthenticator.h"
#include "net/NetworkConnection.h"
#include "net/NetworkMessages.h"
#include "net/Transport.h"

namespace tdw::net {

class NetworkIdentity;
class NetworkServer;

class NetworkClient : public WorldEndpoint<NetworkClient> {
  friend class WorldEndpoint<NetworkClient>;

 public:
  NetworkClient();
  ~NetworkClient();
  NetworkClient(const NetworkClient&) = delete;
  NetworkClient& operator=(const NetworkClient&) = delete;

  // A client is connecting or connected in the current world.

  bool Connect(std::unique_ptr<ClientTransport> transport, const std::string& host, uint16_t port);
  // Host mode: connects to the server of the same world through its local connection.
  bool ConnectHost(NetworkServer& server);
  // Closes the connection; onDisconnected runs before this returns.
  void Disconnect();

  bool active() const { return state_ != State::Idle; }
  // The transport while connecting or connected (nullptr otherwise).
  ClientTransport* transport() { return transport_.get(); }
  bool isConnecting() const { return state_ == State::Connecting; }
  bool isConnected() const { return state_ == State::Connected; }
  bool isHost() const { return host_ != nullptr; }
  bool ready() const { return ready_; }
  NetworkConnection* connection() const { return connection_.get(); }
  NetworkIdentity* localPlayer() const { return localPlayer_.Get(); }

  // Tells the server this client has loaded its scene and can receive objects.
  bool Ready();
  // Asks the server for a player object (the manager's server add-player event).
  bool AddPlayer();

  NetworkLimits limits;
  int sendRate = 60;
  double pingInterval = 2.0;

  // Events; the network manager sets them.
  std::function<void()> onConnected;     // authenticated
  std::function<void()> onDisconnected;
  std::function<void(const std::string&)> onSceneMessage;
  std::function<void()> onNotReady;

  void SetAuthenticator(std::shared_ptr<NetworkAuthenticator> a);
  void AcceptAuthentication();

  template <class T> bool RegisterHandler(std::function<void(const T&)> fn, bool requireAuthentication = true) {
    return handlers_.Register<T>([fn = std::move(fn)](NetworkConnection&, const T& m) { fn(m); }, requireAuthentication);
  }
  template <class T> void UnregisterHandler() { handlers_.Unregister<T>(); }
  template <class T> bool Send(const T& msg, Channel channel = Channel::Reliable) {
    return connection_ && connection_->isConnected() && connection_->Send(msg, channel);
  }

  NetworkIdentity* FindSpawned(uint32_t netId) const;
  const std::map<uint32_t, NetworkIdentity*>& spawned() const { return spawned_; }
  // Grows whenever an object joins or leaves the table, so a consumer can skip a walk
  // over an unchanged table.
  uint64_t spawnedVersion() const { return spawnedVersion_; }
  // Objects the active scene placed, waiting for the server's spawn (they stay inactive).
  void PrepareSceneObjects();

  // --- network clock ---
  double ServerTimeEstimate() const;
  double rtt() const { return rtt_; }
  // Variance of the round-trip samples around the smoothed rtt(), in seconds squared (same
  // smoothing); its square root is the jitter.
  double rttVariance() const { return rttVar_; }
  bool timeSynced() const { return timeSynced_; }

  double Now() const;
  void EarlyUpdate();
  void LateUpdate();

 private:
  // The host's server and the identities reach the client through these alone.
  friend class NetworkServer;
  friend class NetworkIdentity;
  void HostSpawn(NetworkIdentity& identity);
  void HostHide(NetworkIdentity& identity);
  void HostUnspawn(NetworkIdentity& identity);
  void DeliverFromHostServer(std::vector<uint8_t> message);
  void HostServerClosed();
  void OnIdentityDestroyed(NetworkIdentity& identity);

  enum class State { Idle, Connecting, Connected };
  void Start();
  void OnTransportConnected();
  void HandlePacket(std::span<const uint8_t> packet);
  void HandleMessage(std::span<const uint8_t> message);
  // Reads the behaviour entries of a spawn or state message into the object.
  static bool ApplyEntries(NetworkIdentity& identity, std::span<const uint8_t> payload, bool full);
  bool HandleSpawn(const msg::Spawn& m);
  bool HandleRpc(NetworkReader& r);
  void RemoveObject(NetworkIdentity& identity, bool destroy);
  void StartClientCallbacks(NetworkIdentity& identity);
  void Teardown(bool report);
  void ProtocolError(const char* what);

  State state_ = State::Idle;
  bool ready_ = false;
  bool authenticated_ = false;
  bool addPlayerSent_ = false;
  std::unique_ptr<ClientTransport> transport_;
  std::shared_ptr<NetworkAuthenticator> authenticator_;
  std::shared_ptr<NetworkConnection> connection_;
  NetworkServer* host_ = nullptr;
  std::vector<std::vector<uint8_t>> hostInbox_;
  std::map<uint32_t, NetworkIdentity*> spawned_;
  uint64_t spawnedVersion_ = 0;
  std::map<std::string, engine::Handle<NetworkIdentity>> sceneObjects_;
  engine::Handle<NetworkIdentity> localPlayer_;
  msg::EntityState entityState_;
  MessageHandlers handlers_;
  std::vector<TransportEvent> events_;
  double nextPing_ = 0;
  double offset_ = 0;
  double rtt_ = 0;
  double rttVar_ = 0;
  bool timeSynced_ = false;
};

}  // namespace tdw::net
