#pragma once
// The server end of a world: client connections, spawned objects with their observers,
// state updates, remote calls and typed messages. One per World (World::Service), stepped
// by the world's frame: received data is handled before the components update, changes
// and batches go out after the frame.
//
//   auto& server = NetworkServer::For(world);
//   server.Listen(transport.CreateServer(), 7777);
//   server.SpawnPrefab("Ship", conn);
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "net/WorldEndpoint.h"
#include "engine/CommandLine.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "net/FlatIdIndex.h"
#include "net/NetworkAuthenticator.h"
#include "net/NetworkConnection.h"
#include "net/NetworkMessages.h"
#include "net/Transport.h"

namespace tdw::net {

class InterestManagement;
class NetworkBehaviour;
class RemoteSlot;
class NetworkClient;
class NetworkIdentity;

// How long a remote connection may hold its slot without doing its part. A connection that
// never asks for its player (or never sends anything) would otherwise keep its slot for
// ever; enough of them lock every player out. 0 turns a deadline off. The host's own
// connection is exempt.
struct ConnectionDeadlines {
  // From the connect until the add-player request.
  double addPlayerSeconds = 10;
  // Since the last message of any kind (the client's clock ping keeps a live one far inside).
  double silenceSeconds = 30;
  // At most one summary line of dropped connections per this many seconds.
  double logIntervalSeconds = 10;

  // The defaults, with "-connectdeadline SECONDS" and "-idledeadline SECONDS" applied.
  static ConnectionDeadlines ForCommandLine(const engine::CommandLine& args);
};

// Connections dropped by a deadline since the server started, by reason.
struct DeadlineDrops {
  uint64_t noAddPlayer = 0;
  uint64_t silent = 0;
  uint64_t Total() const { return noAddPlayer + silent; }
};

class NetworkServer : public WorldEndpoint<NetworkServer> {
  friend class WorldEndpoint<NetworkServer>;

 public:
  NetworkServer();
  ~NetworkServer();
  NetworkServer(const NetworkServer&) = delete;
  NetworkServer& operator=(const NetworkServer&) = delete;

  // The server of the current world, or nullptr when it has none.
  // A server runs in the current world.

  // Starts listening. A null transport gives a server for the host's local client only.
  bool Listen(std::unique_ptr<ServerTransport> transport, uint16_t port, const std::string& bindAddress = "0.0.0.0");
  // Disconnects everyone (each reported), removes spawned objects, stops the transport.
  void Shutdown();
  bool active() const { return active_; }
  bool StopSignalled() const { return stopSignal && stopSignal->load(std::memory_order_relaxed); }
  uint16_t port() const;

  NetworkLimits limits;
  // Set from outside the frame when the program is asked to stop (a stop signal): the rest of
  // a frame's received messages is then left unread, so that the stop never waits behind a
  // backlog of commands. Null: no such flag.
  const std::atomic<bool>* stopSignal = nullptr;
  int sendRate = 60;  // state updates a second (0: every frame)
  int tickRate = 60;  // server frames a second; the program's frame loop follows it
  int maxConnections = 4096;
  ConnectionDeadlines deadlines;
  const DeadlineDrops& deadlineDrops() const { return deadlineDrops_; }

  // --- connections ---
  const std::map<int, std::shared_ptr<NetworkConnection>>& connections() const { return connections_; }
  NetworkConnection* FindConnection(int connectionId) const;
  NetworkConnection* localConnection() const { return localConnection_.get(); }
  // The listening transport (nullptr for a host-only server), for its figures.
  const ServerTransport* transport() const { return transport_.get(); }
  ServerTransport* transport() { return transport_.get(); }
  // The transport's round-trip estimate of a connection in milliseconds (0 for the host's own).
  double RoundTripMs(const NetworkConnection& conn) const {
    return transport_ && !conn.isLocal() ? transport_->RoundTripMs(conn.connectionId()) : 0;
  }
  // Drops a connection. The drop is reported (onDisconnected) before this returns.
  void Disconnect(NetworkConnection& conn);
  void DisconnectAll();
  // Adds a connection that no transport carries, under a negative id (transport connections
  // never get one), as not yet authenticated. False (nothing added) when the server does not
  // run, the id is not negative or already in use.
  bool AddDetachedConnection(std::shared_ptr<NetworkConnection> conn);
  // The add-player request of a detached connection, as a client's request would make it.
  void RequestAddPlayer(NetworkConnection& conn);

  // Events; the network manager sets them. Defaults: ready -> SetClientReady,
  // disconnected -> DestroyPlayerForConnection, add player -> nothing.
  std::function<void(NetworkConnection&)> onConnected;  // authenticated
  std::function<void(NetworkConnection&)> onDisconnected;
  std::function<void(NetworkConnection&)> onReady;
  std::function<void(NetworkConnection&)> onAddPlayer;
  std::function<void(NetworkConnection&)> onError;      // a peer was dropped for bad data

  // A game rule asked before every command from a peer, after the ownership check: false
  // refuses the command (the gate logs why) and the connection stays.
  std::function<bool(NetworkConnection&, NetworkBehaviour&, const RemoteSlot&)> commandGate;

  void SetAuthenticator(std::shared_ptr<NetworkAuthenticator> a);
  NetworkAuthenticator& authenticator() { return *authenticator_; }
  void AcceptAuthentication(NetworkConnection& conn);

  // --- typed messages ---
  template <class T>
  bool RegisterHandler(std::function<void(NetworkConnection&, const T&)> fn, bool requireAuthentication = true) {
    return handlers_.Register<T>(std::move(fn), requireAuthentication);
  }
  template <class T> void UnregisterHandler() { handlers_.Unregister<T>(); }
  // To every ready connection.
  template <class T> void SendToAll(const T& msg, Channel channel = Channel::Reliable) {
    auto bytes = EncodeMessage(msg);
    if (!bytes.empty()) SendRawToReady(bytes, channel);
  }
  template <class T> void SendToReady(const T& msg, Channel channel = Channel::Reliable) { SendToAll(msg, channel); }
  // To every ready connection that observes the object (its owner included unless told).
  template <class T>
  void SendToObservers(NetworkIdentity& identity, const T& msg, bool includeOwner = true, Channel channel = Channel::Reliable) {
    auto bytes = EncodeMessage(msg);
    if (!bytes.empty()) SendRawToObservers(identity, bytes, includeOwner, channel);
  }
  void SendRawToReady(std::span<const uint8_t> message, Channel channel);
  void SendRawToObservers(NetworkIdentity& identity, std::span<const uint8_t> message, bool includeOwner, Channel channel);

  // --- objects ---
  // Makes the object known to the network: it gets a net id and appears on its observers.
  bool Spawn(engine::GameObject* obj, NetworkConnection* owner = nullptr);
  // Builds a prefab (World::Instantiate) and spawns it.
  engine::GameObject* SpawnPrefab(std::string_view prefab, NetworkConnection* owner = nullptr,
                                  std::optional<engine::Vec3> position = std::nullopt);
  // Spawns the objects the active scene placed (identities without a prefab).
  void SpawnSceneObjects();
  // Removes the object from the clients and destroys it.
  void Destroy(engine::GameObject* obj);
  // Removes the object from the clients; the server's object stays, unspawned.
  void UnSpawn(engine::GameObject* obj);
  NetworkIdentity* FindSpawned(uint32_t netId) const;
  // Runs the command `commandId` ("Class::Method") of a spawned object's behaviour as if the
  // object's owning connection had sent it with `args`: the same command gate, sender and
  // body. False when the behaviour has no such command, the object no owner, or the
  // arguments do not read.
  bool RunCommandAsOwner(NetworkBehaviour& behaviour, uint32_t commandId, NetworkReader& args);
  const std::map<uint32_t, NetworkIdentity*>& spawned() const { return spawned_; }

  bool AddPlayerForConnection(NetworkConnection& conn, engine::GameObject* player);
  // Gives the connection another player object; the old one stays unless destroyed.
  bool ReplacePlayerForConnection(NetworkConnection& conn, engine::GameObject* player, bool keepOldAuthority = false);
  void DestroyPlayerForConnection(NetworkConnection& conn);
  bool AssignClientAuthority(NetworkIdentity& identity, NetworkConnection& conn);
  void RemoveClientAuthority(NetworkIdentity& identity);

  void SetClientReady(NetworkConnection& conn);
  void SetClientNotReady(NetworkConnection& conn);

  // --- interest ---
  void SetInterestManagement(InterestManagement* policy) { interest_ = policy; }
  void ClearInterestManagement(InterestManagement* policy) {
    if (interest_ == policy) interest_ = nullptr;
  }
  InterestManagement* interestManagement() const { return interest_; }
  // Asks the policy who observes the object now; shows and hides it accordingly.
  void RebuildObservers(NetworkIdentity& identity);
  void RebuildAllObservers();

  // --- host ---
  NetworkClient* hostClient() const { return hostClient_; }

  double Now() const;
  // Runs one receive pass or one send pass (the world's frame calls them).
  void EarlyUpdate();
  void LateUpdate();

 private:
  // The host's client, identities and behaviours reach the server through these alone.
  friend class NetworkClient;
  friend class NetworkIdentity;
  friend class NetworkBehaviour;
  void AttachHostClient(NetworkClient* client);
  void DetachHostClient();
  void DeliverFromHostClient(std::vector<uint8_t> message);
  void QueueDirty(NetworkIdentity& identity);
  void OnIdentityDestroyed(NetworkIdentity& identity);

  void OnTransportConnected(int id);
  void OnTransportData(int id, std::span<const uint8_t> packet);
  void HandleMessage(NetworkConnection& conn, std::span<const uint8_t> message);
  bool HandleCommand(NetworkConnection& conn, NetworkReader& r);
  void DropForBadData(NetworkConnection& conn, const char* what);
  // Drops the connections past a deadline, and sums the drops into the log.
  void DropOverdue();
  void AddObserver(NetworkIdentity& identity, NetworkConnection& conn);
  void RemoveObserver(NetworkIdentity& identity, NetworkConnection& conn, bool sendHide);
  // The full state a non-owning observer receives is made once and kept on the identity
  // until its synced state changes, so a crowd of newcomers costs one encode per object.
  void SendSpawn(NetworkIdentity& identity, NetworkConnection& conn);
  void SpawnObserversFor(NetworkConnection& conn);
  bool SendChanges(NetworkIdentity& identity, double now, bool force);
  void UnSpawnInternal(NetworkIdentity& identity, bool notifyClients);
  void SendOwnership(NetworkIdentity& identity);
  std::shared_ptr<NetworkConnection> MakeConnection(int id, std::string address, bool local);

  bool active_ = false;
  std::unique_ptr<ServerTransport> transport_;
  std::shared_ptr<NetworkAuthenticator> authenticator_;
  std::map<int, std::shared_ptr<NetworkConnection>> connections_;
  // The same connections by id for lookups (every observer a rebuild finds is looked up, twice):
  // the table's key is the id with its sign bit flipped, so that the host's own connection (id
  // 0) and the detached ones (negative) have keys too; the one id whose key would be 0 is
  // looked up in the map.
  FlatIdIndex<NetworkConnection> connectionIndex_;
  static uint32_t ConnectionKey(int id) { return static_cast<uint32_t>(id) ^ 0x80000000u; }
  void SetConnection(int id, std::shared_ptr<NetworkConnection> conn);
  void EraseConnection(int id);
  std::shared_ptr<NetworkConnection> localConnection_;
  // How many of connections_ are local (isLocal): the send pass tells the host's own
  // connection apart by its address while it is the only one.
  int localConnections_ = 0;
  NetworkClient* hostClient_ = nullptr;
  std::vector<std::vector<uint8_t>> hostInbox_;
  std::map<uint32_t, NetworkIdentity*> spawned_;  // walked in id order
  // The same for lookups by id: every changed object is looked up each send tick and every
  // queued rebuild each frame; an open-addressed table finds most in one cache line, where the
  // ordered map's walk down its tree was a miss a level and a node hash a bucket and a node.
  FlatIdIndex<NetworkIdentity> spawnedIndex_;
  std::vector<uint32_t> dirty_;
  uint32_t nextNetId_ = 0;
  MessageHandlers handlers_;
  InterestManagement* interest_ = nullptr;
  double nextSendTime_ = 0;
  std::vector<TransportEvent> events_;
  DeadlineDrops deadlineDrops_;
  DeadlineDrops pendingDrops_;  // since the last summary line
  std::string lastDroppedAddress_;
  double lastDropSummaryAt_ = -1e300;
  double nextDeadlineSweep_ = 0;
  NetworkWriter scratch_[6];
  // Send epochs of distance-paced fields: a change is stamped with the current epoch, and each
  // pass that sends paced fields (and each spawn) moves it on.
  uint64_t epoch_ = 1;
  std::vector<NetworkBehaviour*> pacedScratch_;
  std::vector<NetworkBehaviour*> dirtyScratch_;
  std::vector<std::pair<uint64_t, NetworkWriter>> pacedMsgs_;
};

}  // namespace tdw::net
