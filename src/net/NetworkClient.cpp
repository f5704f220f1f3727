/*
 * Runs the client end of a networked world, either over a transport or beside a server in the same
 * world (host). EarlyUpdate takes in what arrived and passes it to HandleMessage, which spawns
 * objects, applies state, runs remote calls and adjusts the clock; LateUpdate sends what was
 * queued. A connection goes through Connect or ConnectHost, then authentication, Ready and
 * AddPlayer, and ends in Teardown. The map spawned_ ties net ids to live identities, and code that
 * adds or removes entries also raises spawnedVersion_. A remote client creates and destroys its
 * own copies, while a host client only marks the server's objects and must leave their lifetime
 * alone.
 */
#include "net/NetworkClient.h"

#include "net/NetworkDiagnostics.h"

#include <algorithm>
#include <exception>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "net/StateBatch.h"

namespace tdw::net {

using engine::Log;

namespace {
// Matched against the fixed four-byte id that starts each message. An id outside this list goes to
// the registered handlers.
constexpr uint32_t kScene = MessageId<msg::Scene>();
constexpr uint32_t kSpawn = MessageId<msg::Spawn>();
constexpr uint32_t kDestroy = MessageId<msg::ObjectDestroy>();
constexpr uint32_t kHide = MessageId<msg::ObjectHide>();
constexpr uint32_t kOwnership = MessageId<msg::Ownership>();
constexpr uint32_t kEntityState = MessageId<msg::EntityState>();
constexpr uint32_t kEntityStates = MessageId<msg::EntityStatesTag>();
constexpr uint32_t kSpawnShort = MessageId<msg::SpawnShortTag>();
constexpr uint32_t kRpc = MessageId<msg::RpcTag>();
constexpr uint32_t kPong = MessageId<msg::TimePong>();
constexpr uint32_t kNotReady = MessageId<msg::NotReady>();

}  // namespace

// The payload is a count, then for each entry a component index and a length-prefixed blob.
// Returns false on the first bad entry; entries before it stay applied, as nothing is rolled back.
bool NetworkClient::ApplyEntries(NetworkIdentity& identity, std::span<const uint8_t> payload, bool full) {
  NetworkReader r(payload);
  uint64_t count = r.ReadVarUInt();
  // Each entry takes at least one byte, so a count above the bytes left cannot be genuine: 200
  // entries with 12 bytes remaining is refused before the loop starts.
  if (!r.ok() || count > r.remaining()) return false;
  auto& behaviours = identity.behaviours();
  for (uint64_t i = 0; i < count; ++i) {
    uint8_t index = r.ReadByte();
    auto blob = r.ReadBlob();
    if (!r.ok() || index >= behaviours.size()) return false;
    // Each component reads from its own blob and must use it up exactly, so one that reads too
    // little or too much cannot shift the entries after it.
    NetworkReader sub(blob);
    bool ok = full ? behaviours[index]->ReadFull(sub) : behaviours[index]->ReadDelta(sub);
    if (!ok || !sub.ok() || !sub.AtEnd()) return false;
  }
  return r.AtEnd();
}

NetworkClient::NetworkClient() : authenticator_(std::make_shared<NetworkAuthenticator>()) {}

NetworkClient::~NetworkClient() {
  // Identities can outlive the client, so their pointers back to it are cleared.
  for (auto& [id, identity] : spawned_) identity->client_ = nullptr;
}

double NetworkClient::Now() const { return world_ ? world_->time().unscaledTime : 0; }

double NetworkClient::ServerTimeEstimate() const {
  // The host shares the server's clock and needs no estimate. Elsewhere the offset is added: local
  // time 10 with offset 39.9 gives 49.9.
  if (host_) return host_->Now();
  return Now() + offset_;
}

void NetworkClient::SetAuthenticator(std::shared_ptr<NetworkAuthenticator> a) {
  // Null puts the default back, so authenticator_ can be used without a check. Start is what hands
  // it this client and calls OnStartClient, so set it before connecting.
  authenticator_ = a ? std::move(a) : std::make_shared<NetworkAuthenticator>();
}

// Clears what the last connection left, for both ways of connecting. ConnectHost must set host_
// before this call, or PrepareSceneObjects would put the server's own scene objects to sleep.
void NetworkClient::Start() {
  ready_ = false;
  addPlayerSent_ = false;
  authenticated_ = false;
  timeSynced_ = false;
  offset_ = 0;
  rtt_ = 0;
  rttVar_ = 0;
  authenticator_->client_ = this;
  authenticator_->OnStartClient();
  PrepareSceneObjects();
}

bool NetworkClient::Connect(std::unique_ptr<ClientTransport> transport, const std::string& host, uint16_t port) {
  if (active()) {
    Log::Warning("[NetworkClient] İstemci zaten bağlı ya da bağlanıyor");
    return false;
  }
  if (!transport || !transport->Connect(host, port)) {
    Log::Error("[NetworkClient] Bağlantı başlatılamadı: {}:{}", host, port);
    return false;
  }
  // Taken over only once the connect attempt has begun, so a failure above leaves the client as it
  // was.
  transport_ = std::move(transport);
  NetworkConnection::Sink sink;
  // Teardown drops transport_ but leaves connection_ in place, so the callbacks check for a
  // transport on each call.
  sink.send = [this](std::span<const uint8_t> packet, Channel ch) { return transport_ && transport_->Send(packet, ch); };
  sink.queued = [this] { return transport_ ? transport_->QueuedBytes() : size_t{0}; };
  sink.disconnect = [this] { Disconnect(); };
  connection_ = std::make_shared<NetworkConnection>(0, host + ":" + std::to_string(port), false, std::move(sink), &limits);
  state_ = State::Connecting;
  Start();
  return true;
}

bool NetworkClient::ConnectHost(NetworkServer& server) {
  if (active()) {
    Log::Warning("[NetworkClient] İstemci zaten bağlı ya da bağlanıyor");
    return false;
  }
  if (!server.active()) {
    Log::Error("[NetworkClient] Yerel bağlantı için sunucu çalışmıyor");
    return false;
  }
  host_ = &server;
  NetworkConnection::Sink sink;
  sink.send = [this](std::span<const uint8_t> packet, Channel) {
    if (!host_) return false;
    // The connection hands over a batched packet. It is split back into single messages, and each
    // is copied because the server gets a buffer of its own.
    ForEachMessage(packet, limits.maxMessageSize, [this](std::span<const uint8_t> m) {
      host_->DeliverFromHostClient({m.begin(), m.end()});
      return true;
    });
    return true;
  };
  sink.queued = [] { return size_t{0}; };
  sink.disconnect = [this] { Disconnect(); };
  connection_ = std::make_shared<NetworkConnection>(0, "local", true, std::move(sink), &limits);
  state_ = State::Connecting;
  Start();
  // Has to follow Start, which clears it. With it set, a scene message leaves offset_ alone.
  timeSynced_ = true;
  server.AttachHostClient(this);
  // No transport will report the connection here, so it is reported by hand, after the server has
  // been given its local client.
  OnTransportConnected();
  return true;
}

void NetworkClient::OnTransportConnected() {
  // Only the step from Connecting counts; a repeated or late event does not authenticate again.
  if (state_ != State::Connecting) return;
  state_ = State::Connected;
  authenticator_->OnClientAuthenticate();
}

void NetworkClient::AcceptAuthentication() {
  // A second acceptance does nothing, so onConnected runs once per connection.
  if (state_ != State::Connected || authenticated_) return;
  authenticated_ = true;
  connection_->authenticated_ = true;
  if (!host_) {
    // The first ping goes out at once rather than after pingInterval, so the clock settles early;
    // LateUpdate sends the later ones.
    connection_->Send(msg::TimePing{Now()});
    nextPing_ = Now() + pingInterval;
  }
  if (onConnected) onConnected();
}

void NetworkClient::Disconnect() {
  if (!active()) return;
  // Flushed before the transport closes, so messages queued this frame still get their chance to
  // leave.
  if (connection_) connection_->FlushBatches();
  if (transport_) transport_->Disconnect();
  // Kept aside because Teardown clears host_.
  NetworkServer* server = host_;
  Teardown(true);
  // The host's server hears of its local client leaving like of any other drop.
  if (server) server->DetachHostClient();
}

void NetworkClient::HostServerClosed() {
  // The server is the one closing here, so unlike Disconnect this does not call DetachHostClient.
  if (!active()) return;
  Teardown(true);
}

void NetworkClient::Teardown(bool report) {
  // The state goes idle before any callback below runs.
  state_ = State::Idle;
  ready_ = false;
  authenticated_ = false;
  if (connection_) connection_->MarkClosed();
  // The server's copies go; objects a scene placed wait, inactive, for the next spawn.
  auto spawned = spawned_;
  for (auto& [id, identity] : spawned) {
    // OnStopClient of one object may remove another. The loop walks a copy, so an entry already
    // gone from spawned_ is skipped before its pointer is touched.
    if (!spawned_.count(id)) continue;
    RemoveObject(*identity, !host_);
  }
  spawned_.clear();
  ++spawnedVersion_;
  localPlayer_.Reset();
  hostInbox_.clear();
  authenticator_->OnStopClient();
  host_ = nullptr;
  transport_.reset();
  // Reported last, when all connection state is reset. An exception from the handler is logged and
  // goes no further.
  if (report && onDisconnected) {
    try {
      onDisconnected();
    } catch (const std::exception& e) {
      Log::Error("[NetworkClient] Bağlantı kopma olayı hata verdi: {}", e.what());
    }
  }
}

// With dropPeerOnBadData off, the bad message is only logged and the connection goes on. Otherwise
// the client is torn down on return, so callers must not go on using spawned objects.
void NetworkClient::ProtocolError(const char* what) {
  if (!limits.dropPeerOnBadData) {
    Log::Warning("[NetworkClient] Sunucudan hatalı veri ({}) reddedildi", what);
    return;
  }
  Log::Warning("[NetworkClient] Sunucudan hatalı veri ({}), bağlantı kesiliyor", what);
  Disconnect();
}

bool NetworkClient::Ready() {
  if (!isConnected() || !authenticated_) {
    Log::Warning("[NetworkClient] Ready: bağlı değil");
    return false;
  }
  // Repeated calls succeed without sending again. A NotReady message clears the flag, after which
  // the next call sends anew.
  if (ready_) return true;
  ready_ = true;
  return connection_->Send(msg::Ready{});
}

bool NetworkClient::AddPlayer() {
  if (!ready_) Ready();
  if (!ready_) return false;
  // addPlayerSent_ covers the time between the request and the arrival of the player object, when
  // localPlayer_ is still empty.
  if (localPlayer_ || addPlayerSent_) {
    Log::Warning("[NetworkClient] AddPlayer: oyuncu zaten istendi");
    return false;
  }
  addPlayerSent_ = true;
  return connection_->Send(msg::AddPlayer{});
}

NetworkIdentity* NetworkClient::FindSpawned(uint32_t netId) const {
  auto it = spawned_.find(netId);
  return it == spawned_.end() ? nullptr : it->second;
}

void NetworkClient::PrepareSceneObjects() {
  // On a host these objects are the server's too, and deactivating them would switch them off for
  // the server.
  if (!world_ || host_) return;
  sceneObjects_.clear();
  for (NetworkIdentity* identity : world_->FindObjectsOfType<NetworkIdentity>(true)) {
    // Leaves out prefab instances, objects that already have a net id, and templates; what remains
    // was placed by the scene and is found again by its scene id.
    if (!identity->prefabId().empty() || identity->netId_ != 0 || identity->Owner()->isTemplate) continue;
    identity->EnsureSceneId();
    sceneObjects_[identity->sceneId()] = identity;
    // Until the server spawns it, the client's copy sleeps.
    identity->Owner()->SetActive(false);
  }
}

// --- receiving ---

void NetworkClient::EarlyUpdate() {
  if (!active()) return;
  engine::World::Scope scope(*world_);
  if (transport_) {
    events_.clear();
    transport_->Poll(Now(), events_);
    for (auto& ev : events_) {
      // Handling one event can end the connection; the rest of the batch is then dropped.
      if (!active()) break;
      switch (ev.type) {
        case TransportEvent::Type::Connected: OnTransportConnected(); break;
        case TransportEvent::Type::Data: HandlePacket(ev.data); break;
        case TransportEvent::Type::Disconnected:
          transport_->Disconnect();
          Teardown(true);
          break;
      }
    }
  }
  // Moved out first, since handling a message may make the server queue more. Those wait for the
  // next update instead of growing the vector being walked.
  auto inbox = std::move(hostInbox_);
  hostInbox_.clear();
  for (auto& m : inbox) {
    if (!active()) break;
    HandleMessage(m);
  }
}

// Only queues the message; EarlyUpdate handles it, so the server's sending code is not interrupted
// by client callbacks.
void NetworkClient::DeliverFromHostServer(std::vector<uint8_t> message) { hostInbox_.push_back(std::move(message)); }

void NetworkClient::HandlePacket(std::span<const uint8_t> packet) {
  if (packet.size() > limits.MaxPacket()) {
    ProtocolError("paket çok büyük");
    return;
  }
  bool framed = ForEachMessage(packet, limits.maxMessageSize, [this](std::span<const uint8_t> m) {
    HandleMessage(m);
    // Stops at the message that ended the connection. The check of active() below keeps that stop
    // from being taken for a framing error.
    return active();
  });
  if (!framed && active()) ProtocolError("çerçeve");
}

void NetworkClient::HandleMessage(std::span<const uint8_t> message) {
  NetworkReader r(message);
  uint32_t id = r.ReadUInt32Fixed();
  if (!r.ok()) return ProtocolError("ileti kimliği");
  // Bytes left over after the record count as bad data, just like missing ones.
  auto readWhole = [&](auto& m) { return Read(r, m) && r.AtEnd(); };
  if (id == kSpawn) {
    msg::Spawn m;
    if (!readWhole(m) || !HandleSpawn(m)) ProtocolError("nesne oluşturma");
  } else if (id == kSpawnShort) {
    msg::Spawn m;
    // Skips the four id bytes already read; the short form fills the same record, so both kinds
    // share HandleSpawn.
    if (!ReadShortSpawn(message.subspan(4), m) || !HandleSpawn(m)) ProtocolError("nesne oluşturma");
  } else if (id == kEntityState) {
    // The most frequent message: read into one kept record so its payload buffer is reused.
    msg::EntityState& m = entityState_;
    if (!readWhole(m)) return ProtocolError("durum");
    NetworkIdentity* identity = FindSpawned(m.netId);
    if (!identity) return;  // hidden or destroyed meanwhile
    if (!ApplyEntries(*identity, m.payload, false)) ProtocolError("durum");
  } else if (id == kEntityStates) {
    // A frame's updates in one message: each as a message of its own would be.
    bool applied = true;
    const bool read = ForEachMergedState(message.subspan(4), [&](uint32_t netId, std::span<const uint8_t> payload) {
      NetworkIdentity* identity = FindSpawned(netId);  // none: hidden or destroyed meanwhile
      // An unknown object is passed over and the remaining updates still apply; a bad payload
      // stops the walk.
      if (identity && !ApplyEntries(*identity, payload, false)) applied = false;
      return applied && active();
    });
    if (!read || !applied) ProtocolError("durum");
  } else if (id == kRpc) {
    if (!HandleRpc(r)) ProtocolError("çağrı");
  } else if (id == kDestroy || id == kHide) {
    // Hiding and destroying are the same to a remote client: its copy goes, and an object seen
    // again arrives as a new spawn.
    msg::ObjectDestroy m;
    if (!readWhole(m)) return ProtocolError("nesne silme");
    if (NetworkIdentity* identity = FindSpawned(m.netId)) RemoveObject(*identity, true);
  } else if (id == kOwnership) {
    msg::Ownership m;
    if (!readWhole(m)) return ProtocolError("sahiplik");
    NetworkIdentity* identity = FindSpawned(m.netId);
    if (!identity) return;
    // Compared with the new value so that authority callbacks run only on a change. The flags are
    // all set before any callback, so components see the new ownership.
    bool wasOwned = identity->clientOwned_;
    identity->clientOwned_ = m.isOwner;
    identity->clientLocalPlayer_ = m.isLocalPlayer;
    if (m.isLocalPlayer) localPlayer_ = identity;
    else if (localPlayer_.Get() == identity) localPlayer_.Reset();
    for (NetworkBehaviour* b : identity->behaviours()) {
      if (!wasOwned && m.isOwner) b->OnStartAuthority();
      if (wasOwned && !m.isOwner) b->OnStopAuthority();
    }
    if (m.isLocalPlayer)
      for (NetworkBehaviour* b : identity->behaviours()) b->OnStartLocalPlayer();
  } else if (id == kScene) {
    msg::Scene m;
    if (!readWhole(m)) return ProtocolError("sahne");
    // A first guess that ignores travel time, used until a pong gives a measured offset.
    if (!timeSynced_) offset_ = m.serverTime - Now();
    if (onSceneMessage) onSceneMessage(m.sceneName);
  } else if (id == kPong) {
    msg::TimePong m;
    if (!readWhole(m)) return ProtocolError("zaman");
    double now = Now();
    double rtt = std::max(0.0, now - m.clientTime);
    // Assumes the reply took half the round trip. A ping sent at 10.0 and answered at 10.2 with
    // server time 50.0 gives rtt 0.2 and offset 50.0 + 0.1 - 10.2 = 39.9.
    double offset = m.serverTime + rtt / 2 - now;
    if (!timeSynced_) {
      offset_ = offset;
      rtt_ = rtt;
      timeSynced_ = true;
    } else {
      // Smoothed so the clock does not jump with every sample.
      offset_ += (offset - offset_) * 0.25;
      // Taken against the old mean, so it must come before rtt_ moves. With rtt_ 0.10, rttVar_ 0
      // and a sample of 0.18, delta is 0.08, rtt_ becomes 0.12 and rttVar_ becomes 0.75 * 0.25 *
      // 0.0064 = 0.0012.
      const double delta = rtt - rtt_;
      rtt_ += delta * 0.25;
      rttVar_ = (1 - 0.25) * (rttVar_ + 0.25 * delta * delta);
    }
  } else if (id == kNotReady) {
    ready_ = false;
    if (onNotReady) onNotReady();
  } else {
    // Unknown and unauthenticated messages are logged and ignored; only one that does not read
    // counts as a protocol error.
    switch (handlers_.Dispatch(*connection_, message)) {
      case MessageHandlers::Result::Handled: break;
      case MessageHandlers::Result::Unknown:
        Log::Warning("[NetworkClient] İşleyicisi olmayan ileti türü: {:#x}", id);
        break;
      case MessageHandlers::Result::Malformed: ProtocolError("ileti okunamadı"); break;
      case MessageHandlers::Result::Unauthenticated:
        Log::Warning("[NetworkClient] Kimlik doğrulanmadan gelen ileti yok sayıldı: {:#x}", id);
        break;
    }
  }
}

// Returns false only for bad data. A spawn for an id already present refreshes ownership and full
// state, but neither moves the object nor repeats its start callbacks.
bool NetworkClient::HandleSpawn(const msg::Spawn& m) {
  if (m.netId == 0) return false;
  NetworkIdentity* identity = FindSpawned(m.netId);
  bool fresh = identity == nullptr;
  if (!identity) {
    engine::GameObject* g = nullptr;
    if (!m.prefabId.empty()) {
      if (!world_->HasPrefab(m.prefabId)) {
        Log::Error("[NetworkClient] Bilinmeyen prefab: {}", m.prefabId);
        return true;  // a missing prefab is this build's problem, not bad data
      }
      g = world_->Instantiate(m.prefabId);
      if (!g) return true;
      identity = g->GetComponent<NetworkIdentity>();
      if (!identity) {
        Log::Error("[NetworkClient] Prefab NetworkIdentity taşımıyor: {}", m.prefabId);
        world_->Destroy(g);
        return true;
      }
      // RemoveObject tells instances from scene objects by this id: an empty one means deactivate,
      // any other means destroy.
      identity->SetPrefabId(m.prefabId);
    } else {
      auto it = sceneObjects_.find(m.sceneId);
      identity = it == sceneObjects_.end() ? nullptr : it->second.Get();
      if (!identity) {
        Log::Error("[NetworkClient] Sahne nesnesi bulunamadı: {}", m.sceneId);
        return true;
      }
      g = identity->Owner();
      g->SetActive(true);
    }
    g->transform().SetPosition(m.position);
    g->transform().SetRotationZ(m.rotationZ);
    // Registered before the state is read, so hooks run by that read can find the object, and
    // RemoveObject can undo the entry if the read fails.
    identity->netId_ = m.netId;
    identity->client_ = this;
    spawned_[m.netId] = identity;
    ++spawnedVersion_;
  }
  // Set before the state is applied, so hooks already see who owns the object.
  identity->clientOwned_ = m.isOwner;
  identity->clientLocalPlayer_ = m.isLocalPlayer;
  if (m.isLocalPlayer) localPlayer_ = identity;
  if (!ApplyEntries(*identity, m.payload, true)) {
    // A copy whose state did not read never starts.
    if (fresh) RemoveObject(*identity, true);
    return false;
  }
  // Runs after the state is in, so OnStartClient sees the spawned values.
  if (fresh) StartClientCallbacks(*identity);
  return true;
}

void NetworkClient::StartClientCallbacks(NetworkIdentity& identity) {
  // Separate passes: each component has had OnStartClient before the first gets OnStartAuthority,
  // and local player callbacks come last.
  for (NetworkBehaviour* b : identity.behaviours()) b->OnStartClient();
  if (identity.isOwned())
    for (NetworkBehaviour* b : identity.behaviours()) b->OnStartAuthority();
  if (identity.isLocalPlayer())
    for (NetworkBehaviour* b : identity.behaviours()) b->OnStartLocalPlayer();
}

bool NetworkClient::HandleRpc(NetworkReader& r) {
  uint32_t netId = r.ReadVarUInt32();
  uint8_t index = r.ReadByte();
  uint32_t fn = r.ReadUInt32Fixed();
  if (!r.ok()) return false;
  NetworkIdentity* identity = FindSpawned(netId);
  if (!identity) {
    Log::Debug("[NetworkClient] Çağrı, burada olmayan nesne için: netId={}", netId);
    // Calls can cross with a hide or destroy, so a missing object is not bad data. A wrong
    // component index or call id on an existing object is.
    return true;
  }
  auto& behaviours = identity->behaviours();
  if (index >= behaviours.size()) return false;
  NetworkBehaviour* b = behaviours[index];
  const RemoteSlot* slot = b->FindRemote(fn);
  // Commands run on the server, so one arriving here is refused.
  if (!slot || slot->kind == RemoteKind::Command) return false;
  // Notified before the arguments are read, so observers also hear of calls that then fail.
  if (auto* observers = world_ ? world_->FindService<ClientCallObservers>() : nullptr; observers && observers->active())
    observers->Notify(b->NetClassName(), slot->name);
  try {
    return slot->Invoke(*b, r, connection_.get());
  } catch (const std::exception& e) {
    Log::Error("[NetworkClient] {}::{} hata verdi: {}", b->NetClassName(), slot->name, e.what());
    // An error thrown by the body is the game code's, not the sender's: it is logged and the
    // connection stays. Arguments that do not read return false above.
    return true;
  }
}

void NetworkClient::RemoveObject(NetworkIdentity& identity, bool destroy) {
  for (NetworkBehaviour* b : identity.behaviours()) {
    // Caught per component, so one that throws does not keep the others from being stopped.
    try {
      b->OnStopClient();
    } catch (const std::exception& e) {
      Log::Error("[NetworkClient] OnStopClient hata verdi: {}", e.what());
    }
  }
  spawned_.erase(identity.netId_);
  ++spawnedVersion_;
  if (localPlayer_.Get() == &identity) localPlayer_.Reset();
  identity.client_ = nullptr;
  identity.clientOwned_ = false;
  identity.clientLocalPlayer_ = false;
  // On a host the object and its net id still belong to the server, so only the client's marks are
  // removed.
  if (host_ || !destroy) return;
  // Cleared only after the erase above, which needs it as the key.
  identity.netId_ = 0;
  if (identity.prefabId().empty()) {
    identity.Owner()->SetActive(false);  // a scene object waits for its next spawn
    // Listed again so that a later spawn with this scene id finds it.
    sceneObjects_[identity.sceneId()] = &identity;
  } else {
    world_->Destroy(identity.Owner());
  }
}

void NetworkClient::OnIdentityDestroyed(NetworkIdentity& identity) {
  // Covers objects destroyed by something other than RemoveObject; those already taken out of the
  // map are ignored. OnStopClient is not called on this path.
  if (!spawned_.count(identity.netId_)) return;
  spawned_.erase(identity.netId_);
  ++spawnedVersion_;
  if (localPlayer_.Get() == &identity) localPlayer_.Reset();
  identity.client_ = nullptr;
}

// --- host ---

void NetworkClient::HostSpawn(NetworkIdentity& identity) {
  // The first call for an object runs all start callbacks. A later one, such as after a change of
  // owner, runs only the authority and local player ones.
  bool fresh = identity.client_ != this;
  identity.client_ = this;
  identity.visibleToHost_ = true;
  spawned_[identity.netId_] = &identity;
  ++spawnedVersion_;
  NetworkConnection* local = host_ ? host_->localConnection() : nullptr;
  // No spawn message carries the local player flag here, so it is taken from the server's local
  // connection.
  if (local && local->identity() == &identity) localPlayer_ = &identity;
  if (fresh) {
    StartClientCallbacks(identity);
  } else if (identity.isOwned()) {
    for (NetworkBehaviour* b : identity.behaviours()) b->OnStartAuthority();
    if (identity.isLocalPlayer())
      for (NetworkBehaviour* b : identity.behaviours()) b->OnStartLocalPlayer();
  }
}

// The object stays in spawned_ and gets no OnStopClient, because the server still uses it; only
// the visibility flag changes.
void NetworkClient::HostHide(NetworkIdentity& identity) { identity.visibleToHost_ = false; }

void NetworkClient::HostUnspawn(NetworkIdentity& identity) {
  if (identity.client_ != this) return;
  // Passes false because the server decides when the object itself is destroyed.
  RemoveObject(identity, false);
}

// --- sending ---

void NetworkClient::LateUpdate() {
  if (!active() || !connection_) return;
  engine::World::Scope scope(*world_);
  // The ping is queued before the flush below, so it leaves in the same frame. A host has no
  // offset to measure and sends none.
  if (!host_ && authenticated_ && Now() >= nextPing_) {
    nextPing_ = Now() + pingInterval;
    connection_->Send(msg::TimePing{Now()});
  }
  if (connection_->overflowed()) {
    Log::Warning("[NetworkClient] Gönderim kuyruğu doldu, bağlantı kesiliyor");
    Disconnect();
    return;
  }
  // Batches go to the transport first, then the transport is flushed; the other way round they
  // would miss this flush.
  connection_->FlushBatches();
  if (transport_) transport_->Flush();
}

}  // namespace tdw::net
