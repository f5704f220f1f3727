/*
 * Runs the server side of a networked world: it takes in connections, turns their packets into
 * messages and commands, decides who observes each spawned object, and sends spawns and state
 * changes. EarlyUpdate receives, LateUpdate sends what QueueDirty collected and flushes the
 * batches. An observation is recorded twice, in the identity's observers_ and the connection's
 * observing set, and the two must change together. Handlers and events may disconnect peers or
 * destroy objects in the middle of a loop, so many loops walk copies and find objects again by id.
 * Spawning needs a successful Listen first.
 */
#include "net/NetworkServer.h"
#include "net/CommandScope.h"

#include <mutex>

#include "net/NetworkDiagnostics.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <exception>

#include "engine/Log.h"
#include "net/InterestManagement.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "net/StateBatch.h"

namespace tdw::net {

using engine::Log;

namespace {
constexpr uint32_t kReady = MessageId<msg::Ready>();
constexpr uint32_t kNotReady = MessageId<msg::NotReady>();
constexpr uint32_t kAddPlayer = MessageId<msg::AddPlayer>();
constexpr uint32_t kCommand = MessageId<msg::CommandTag>();
constexpr uint32_t kPing = MessageId<msg::TimePing>();
constexpr uint32_t kEntityState = MessageId<msg::EntityState>();
}  // namespace

// An option that is absent or unreadable leaves the default in place. Zero is accepted and turns
// that deadline off, because DropOverdue acts on values above zero.
ConnectionDeadlines ConnectionDeadlines::ForCommandLine(const engine::CommandLine& args) {
  ConnectionDeadlines d;
  auto seconds = [&](std::string_view name, double& out) {
    auto text = args.Value(name);
    if (!text) return;
    double v = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), v);
    // The whole text has to be a number: "5" passes, while "5s" stops at the s and is refused.
    // from_chars also accepts inf and nan, which the isfinite test keeps out.
    if (ec == std::errc() && end == text->data() + text->size() && std::isfinite(v) && v >= 0) out = v;
    else Log::Warning("[NetworkServer] {} için geçersiz değer yok sayıldı: {}", name, *text);
  };
  seconds("-connectdeadline", d.addPlayerSeconds);
  seconds("-idledeadline", d.silenceSeconds);
  return d;
}

NetworkServer::NetworkServer() : authenticator_(std::make_shared<NetworkAuthenticator>()) {}

NetworkServer::~NetworkServer() {
  // Identities outliving the server (the world is going) must not call back into it.
  for (auto& [id, identity] : spawned_) {
    identity->server_ = nullptr;
    // On a host the client half uses the same id, so it is kept while a client still holds the
    // object.
    identity->netId_ = identity->client_ ? identity->netId_ : 0;
  }
}

// Deadlines, send times and time pongs all read this one clock, so their values can be compared
// with each other. Without a world it stands at zero.
double NetworkServer::Now() const { return world_ ? world_->time().unscaledTime : 0; }

uint16_t NetworkServer::port() const { return transport_ ? transport_->port() : 0; }

// A null argument restores the default, so authenticator_ is never null and its callers need no
// check. Set it before Listen: that is where an authenticator receives its server pointer and
// OnStartServer.
void NetworkServer::SetAuthenticator(std::shared_ptr<NetworkAuthenticator> a) {
  authenticator_ = a ? std::move(a) : std::make_shared<NetworkAuthenticator>();
}

// A null transport is accepted: the server then runs with the host's own connection and detached
// ones alone. If the transport fails to start, nothing has been changed and Listen may be tried
// again.
bool NetworkServer::Listen(std::unique_ptr<ServerTransport> transport, uint16_t port, const std::string& bindAddress) {
  if (active_) {
    Log::Warning("[NetworkServer] Sunucu zaten çalışıyor");
    return false;
  }
  if (transport && !transport->Start(bindAddress, port)) {
    Log::Error("[NetworkServer] Dinleme başlatılamadı: {}:{}", bindAddress, port);
    return false;
  }
  transport_ = std::move(transport);
  active_ = true;
  nextSendTime_ = Now();
  // The authenticator gets its server before OnStartServer, so that it can already use it inside
  // that call.
  authenticator_->server_ = this;
  authenticator_->OnStartServer();
  Log::Info("[NetworkServer] Sunucu başladı, port {}", this->port());
  return true;
}

void NetworkServer::Shutdown() {
  if (!active_) return;
  // Connections go first, while the transport and the objects still exist: Disconnect flushes the
  // last batches and its event removes the players. The objects left after that are unspawned
  // without notices, since nobody remains to receive them.
  DisconnectAll();
  // Objects the server spawned go; objects a scene placed stay, unspawned.
  auto spawned = spawned_;
  for (auto& [id, identity] : spawned) {
    // Destroying one object can take another in this copy with it, so the index is asked before
    // the copied pointer is followed.
    if (!spawnedIndex_.find(id)) continue;
    bool sceneObject = identity->prefabId().empty();
    engine::GameObject* g = identity->Owner();
    UnSpawnInternal(*identity, false);
    if (!sceneObject) world_->Destroy(g);
  }
  dirty_.clear();
  authenticator_->OnStopServer();
  if (transport_) transport_->Stop();
  transport_.reset();
  active_ = false;
  Log::Info("[NetworkServer] Sunucu durdu");
}

// A nonzero key is answered by the index alone, with no fallback, so SetConnection and
// EraseConnection must keep the index in step with connections_. A zero key goes to the ordered
// map.
NetworkConnection* NetworkServer::FindConnection(int connectionId) const {
  if (const uint32_t key = ConnectionKey(connectionId)) return connectionIndex_.find(key);
  auto it = connections_.find(connectionId);
  return it == connections_.end() ? nullptr : it->second.get();
}

// Replacing an entry counts the new connection in and the old one out, so swapping one local
// connection for another leaves localConnections_ unchanged. SendChanges relies on that count to
// recognise the host without reading each observer's connection.
void NetworkServer::SetConnection(int id, std::shared_ptr<NetworkConnection> conn) {
  connectionIndex_.insert(ConnectionKey(id), conn.get());
  if (conn && conn->isLocal()) ++localConnections_;
  std::shared_ptr<NetworkConnection>& slot = connections_[id];
  if (slot && slot->isLocal()) --localConnections_;
  slot = std::move(conn);
}

void NetworkServer::EraseConnection(int id) {
  connectionIndex_.erase(ConnectionKey(id));
  auto it = connections_.find(id);
  if (it == connections_.end()) return;
  if (it->second && it->second->isLocal()) --localConnections_;
  connections_.erase(it);
}

namespace {
// Tells the world's traffic tap about each message of a packet about to leave for one peer.
void ReportPacket(engine::World* world, const NetworkServer& server, std::span<const uint8_t> packet) {
  auto* tap = world ? world->FindService<OutgoingDiagnostics>() : nullptr;
  // Leaves before the packet is parsed, so that an unwatched server pays nothing more than the
  // lookup.
  if (!tap || !tap->active()) return;
  ForEachMessage(packet, server.limits.maxMessageSize, [&](std::span<const uint8_t> m) {
    NetworkReader r(m);
    const uint32_t type = r.ReadUInt32Fixed();
    if (!r.ok()) return true;
    std::string_view name = tap->NameOf(type);
    // Declared outside the branch because name may come to view this text, which must live until
    // Report.
    std::string call;
    if (type == MessageId<msg::RpcTag>()) {
      const uint32_t netId = r.ReadVarUInt32();
      const uint8_t index = r.ReadByte();
      const uint32_t fn = r.ReadUInt32Fixed();
      NetworkIdentity* identity = r.ok() ? server.FindSpawned(netId) : nullptr;
      // The index comes from the message, so it is checked against the behaviours the object has
      // now. When the object or the function is not found, the call is reported under the plain
      // name of its type.
      if (identity && index < identity->behaviours().size()) {
        const NetworkBehaviour& b = *identity->behaviours()[index];
        for (size_t i = 0; i < b.RemoteCount(); ++i)
          if (b.RemoteAt(i).id == fn) {
            call = std::string("Rpc:") + b.RemoteAt(i).name;
            name = call;
            break;
          }
      }
    }
    // A message whose type id did not travel is counted without those 4 bytes: one of 30 bytes
    // here is reported as 26.
    tap->Report(name, TypeIdOnWire(packet, m) ? m.size() : m.size() - 4, 1);  // as sent
    return true;
  });
}
}  // namespace

// Builds the connection around callbacks that lead to the host client or to the transport. They
// capture the id and the server, not the connection, which would otherwise own a reference to
// itself through its sink. Registering the result with SetConnection is left to the caller.
std::shared_ptr<NetworkConnection> NetworkServer::MakeConnection(int id, std::string address, bool local) {
  NetworkConnection::Sink sink;
  if (local) {
    sink.send = [this](std::span<const uint8_t> packet, Channel) {
      // False tells the connection that the packet was not delivered: no host client is attached.
      if (!hostClient_) return false;
      ReportPacket(world_, *this, packet);
      // The batch is split again so the host client sees messages one by one.
      ForEachMessage(packet, limits.maxMessageSize, [this](std::span<const uint8_t> m) {
        hostClient_->DeliverFromHostServer({m.begin(), m.end()});
        return true;
      });
      return true;
    };
    // Host packets are handed over at once, so none ever wait in a transport queue.
    sink.queued = [] { return size_t{0}; };
  } else {
    sink.send = [this, id](std::span<const uint8_t> packet, Channel ch) {
      ReportPacket(world_, *this, packet);
      return transport_ && transport_->Send(id, packet, ch);
    };
    sink.queued = [this, id] { return transport_ ? transport_->QueuedBytes(id) : size_t{0}; };
  }
  // Looked up by id at the time of the call, so a late call for a connection already erased does
  // nothing.
  sink.disconnect = [this, id] {
    if (NetworkConnection* c = FindConnection(id)) Disconnect(*c);
  };
  return std::make_shared<NetworkConnection>(id, std::move(address), local, std::move(sink), &limits);
}

void NetworkServer::OnTransportConnected(int id) {
  if (connections_.count(id)) {
    Log::Warning("[NetworkServer] Aynı bağlantı kimliği yeniden bağlandı: {}", id);
    transport_->Disconnect(id);
    return;
  }
  // connections_ also holds the host's connection and detached ones, so these take places under
  // the limit too.
  if (static_cast<int>(connections_.size()) >= maxConnections) {
    Log::Warning("[NetworkServer] Bağlantı sınırı dolu, reddedildi: connId={}", id);
    transport_->Disconnect(id);
    return;
  }
  auto conn = MakeConnection(id, transport_->Address(id), false);
  // Both clocks start now, before authentication: a peer that never authenticates still runs into
  // the deadlines in DropOverdue.
  conn->lastMessageTime_ = Now();
  conn->connectTime_ = Now();
  // In the tables before the authenticator runs, since that may accept or disconnect the peer
  // inside the call, and Disconnect is what takes it out again.
  SetConnection(id, conn);
  authenticator_->OnServerAuthenticate(*conn);
}

// Accepting twice, or after the peer has gone, does nothing, so onConnected runs at most once for
// a connection.
void NetworkServer::AcceptAuthentication(NetworkConnection& conn) {
  if (!conn.isConnected() || conn.isAuthenticated()) return;
  conn.authenticated_ = true;
  if (onConnected) onConnected(conn);
}

void NetworkServer::Disconnect(NetworkConnection& connRef) {
  if (!connRef.isConnected()) return;
  auto it = connections_.find(connRef.connectionId());
  // The table may hold the last reference, and EraseConnection drops it below, so one is held for
  // the whole call. A connection that is not the one in the table under its id supplies its own
  // reference.
  std::shared_ptr<NetworkConnection> keep =
      it != connections_.end() && it->second.get() == &connRef ? it->second : connRef.shared_from_this();
  NetworkConnection& conn = *keep;
  // Whatever is still batched goes first (a rejection notice, for one).
  conn.FlushBatches();
  // Closed before any event runs: a handler that disconnects the same peer again returns at the
  // first check instead of starting over.
  conn.MarkClosed();
  if (conn.isLocal()) {
    if (hostClient_) hostClient_->HostServerClosed();
  } else if (transport_ && !conn.isDetached()) {
    // A detached connection has no peer in the transport, so the transport is not told about it.
    transport_->Disconnect(conn.connectionId());
  }
  // Reported at once, inside this call, with the player object still attached.
  try {
    if (onDisconnected) onDisconnected(conn);
    else DestroyPlayerForConnection(conn);
  } catch (const std::exception& e) {
    Log::Error("[NetworkServer] Bağlantı kopma olayı hata verdi: {}", e.what());
  }
  // The ties are undone after the event, so its handler still sees what the connection observed
  // and owned. The object side of each observation goes here, together with its paced epoch; the
  // connection side is cleared in one step after the loop.
  for (uint32_t netId : std::vector<uint32_t>(conn.observing().begin(), conn.observing().end()))
    if (NetworkIdentity* identity = FindSpawned(netId)) {
      identity->observers_.erase(conn.connectionId());
      identity->pacedEpoch_.erase(conn.connectionId());
    }
  conn.observingMut().clear();
  // Objects the handler left with this owner stay spawned and pass to the server.
  for (uint32_t netId : std::vector<uint32_t>(conn.owned().begin(), conn.owned().end()))
    if (NetworkIdentity* identity = FindSpawned(netId)) identity->SetOwner(nullptr);
  conn.ownedMut().clear();
  conn.SetIdentity(nullptr);
  conn.ready_ = false;
  // Erased near the end, so that FindConnection still answers for this id while the event runs.
  EraseConnection(conn.connectionId());
  if (conn.isLocal()) localConnection_.reset();
}

bool NetworkServer::AddDetachedConnection(std::shared_ptr<NetworkConnection> conn) {
  if (!conn) return false;
  if (!active_) {
    Log::Warning("[NetworkServer] Sunucu çalışmıyor: bağlantı eklenmedi (connId={})", conn->connectionId());
    return false;
  }
  // Detached connections must use negative ids that are not taken. That keeps them apart from the
  // host's connection, which is 0.
  if (conn->connectionId() >= 0 || connections_.count(conn->connectionId())) {
    Log::Warning("[NetworkServer] Taşıyıcısız bağlantı kimliği kullanılamaz: {}", conn->connectionId());
    return false;
  }
  conn->detached_ = true;
  conn->lastMessageTime_ = Now();
  conn->connectTime_ = Now();
  // Read before the move below empties conn.
  const int id = conn->connectionId();
  SetConnection(id, std::move(conn));
  return true;
}

// The counterpart of the AddPlayer message for a connection that has no transport. It is ignored
// unless the connection is detached, open and already authenticated; AddDetachedConnection does
// not run the authenticator itself.
void NetworkServer::RequestAddPlayer(NetworkConnection& conn) {
  if (!conn.isDetached() || !conn.isConnected() || !conn.isAuthenticated()) return;
  conn.askedForPlayer_ = true;
  if (onAddPlayer) onAddPlayer(conn);
}

void NetworkServer::DisconnectAll() {
  // Disconnect erases from connections_, so the walk is over a copy whose references also keep
  // each connection alive. One that an earlier disconnect has already closed is passed over by
  // Disconnect itself.
  std::vector<std::shared_ptr<NetworkConnection>> all;
  for (auto& [id, c] : connections_) all.push_back(c);
  for (auto& c : all) Disconnect(*c);
}

void NetworkServer::DropOverdue() {
  double now = Now();
  if (now < nextDeadlineSweep_) return;
  // A tenth of a second is well inside any deadline, and spares a walk of every connection each frame.
  nextDeadlineSweep_ = now + 0.1;
  const double addPlayer = deadlines.addPlayerSeconds, silence = deadlines.silenceSeconds;
  std::vector<std::pair<std::shared_ptr<NetworkConnection>, bool>> overdue;  // bool: never asked for its player
  if (addPlayer > 0 || silence > 0)
    for (auto& [id, c] : connections_) {
      // The host's client and detached connections send no packets through the transport, so
      // silence says nothing about them.
      if (c->isLocal() || c->isDetached() || !c->isConnected()) continue;
      // With a limit of 10 s, a peer connected at 100 s that has not asked for its player goes at
      // the first sweep from 110 s on. One overdue on both counts is entered here, so it is
      // counted once.
      if (addPlayer > 0 && !c->askedForPlayer_ && now - c->connectTime_ >= addPlayer) overdue.emplace_back(c, true);
      else if (silence > 0 && now - c->lastMessageTime_ >= silence) overdue.emplace_back(c, false);
    }
  // Dropped after the walk, because Disconnect changes connections_. One drop can close another
  // connection in the list, hence the second check.
  for (auto& [c, noAddPlayer] : overdue) {
    if (!c->isConnected()) continue;
    // Each drop is counted twice: in the running total, and in the tally that the next log line
    // reports and resets.
    for (DeadlineDrops* d : {&deadlineDrops_, &pendingDrops_}) ++(noAddPlayer ? d->noAddPlayer : d->silent);
    lastDroppedAddress_ = c->address();
    Disconnect(*c);
  }
  // A burst of drops makes one summary per interval. Those that fall inside the interval stay in
  // pendingDrops_ and are reported by a later sweep, even if that one drops nobody.
  if (pendingDrops_.Total() == 0 || now - lastDropSummaryAt_ < deadlines.logIntervalSeconds) return;
  Log::Warning("[NetworkServer] Süresi dolan bağlantılar kesildi: {} bağlantı (oyuncu isteği gelmedi {}, sessiz {}; "
               "süreler {} sn / {} sn); son {}",
               pendingDrops_.Total(), pendingDrops_.noAddPlayer, pendingDrops_.silent, addPlayer, silence,
               lastDroppedAddress_);
  pendingDrops_ = {};
  lastDropSummaryAt_ = now;
}

// Depending on the limits this either closes the connection or just refuses the data, so a caller
// that goes on afterwards has to ask isConnected().
void NetworkServer::DropForBadData(NetworkConnection& conn, const char* what) {
  if (!limits.dropPeerOnBadData) {
    Log::Warning("[NetworkServer] Hatalı veri ({}) reddedildi: connId={}", what, conn.connectionId());
    return;
  }
  Log::Warning("[NetworkServer] Hatalı veri ({}), bağlantı kesildi: connId={}", what, conn.connectionId());
  // Called before the disconnect, so the handler still finds the connection open.
  if (onError) onError(conn);
  Disconnect(conn);
}

// --- receiving ---

void NetworkServer::EarlyUpdate() {
  if (!active_) return;
  engine::World::Scope scope(*world_);
  if (transport_) {
    events_.clear();
    transport_->Poll(Now(), events_);
    for (auto& ev : events_) {
      // What the peers sent after a stop signal is never answered.
      if (!active_ || StopSignalled()) break;
      switch (ev.type) {
        case TransportEvent::Type::Connected: OnTransportConnected(ev.connectionId); break;
        case TransportEvent::Type::Data: OnTransportData(ev.connectionId, ev.data); break;
        case TransportEvent::Type::Disconnected:
          if (NetworkConnection* c = FindConnection(ev.connectionId)) Disconnect(*c);
          break;
      }
    }
  }
  // After the receive pass: a connection whose packets waited out a long frame is not overdue.
  DropOverdue();
  // Taken out whole: a message the host client sends while these are handled lands in the emptied
  // inbox and waits for the next frame, so the loop ends and its vector is not changed underneath
  // it.
  auto inbox = std::move(hostInbox_);
  hostInbox_.clear();
  for (auto& m : inbox) {
    // A handler may disconnect the host, after which the rest of its messages are dropped.
    if (!localConnection_ || !localConnection_->isConnected()) break;
    HandleMessage(*localConnection_, m);
  }
}

void NetworkServer::OnTransportData(int id, std::span<const uint8_t> packet) {
  NetworkConnection* conn = FindConnection(id);
  // Data can still arrive for an id that was disconnected earlier in the same batch of events; it
  // is ignored.
  if (!conn) return;
  // A handler may disconnect this peer, which erases the table's reference while conn is still
  // used below.
  auto keep = conn->shared_from_this();
  // Any packet counts as a sign of life for the silence deadline, even one that is refused
  // afterwards.
  conn->lastMessageTime_ = Now();
  if (packet.size() > limits.MaxPacket()) {
    DropForBadData(*conn, "paket çok büyük");
    return;
  }
  // The walk stops as soon as a message closes the connection, so the rest of the packet is not
  // handled for a peer that has gone. A framing error is then not reported either.
  bool framed = ForEachMessage(packet, limits.maxMessageSize, [&](std::span<const uint8_t> m) {
    if (StopSignalled()) return false;
    HandleMessage(*conn, m);
    return conn->isConnected();
  });
  if (!framed && conn->isConnected()) DropForBadData(*conn, "çerçeve");
}

// Queued and not handled in place, so the host client's messages take effect in EarlyUpdate, the
// same part of the frame as those of remote peers.
void NetworkServer::DeliverFromHostClient(std::vector<uint8_t> message) { hostInbox_.push_back(std::move(message)); }

void NetworkServer::HandleMessage(NetworkConnection& conn, std::span<const uint8_t> message) {
  NetworkReader r(message);
  uint32_t id = r.ReadUInt32Fixed();
  if (!r.ok()) {
    DropForBadData(conn, "ileti kimliği");
    return;
  }
  // These ids are answered here and never reach handlers_, so a handler registered under one of
  // them would not run. All of them need an authenticated connection; the game's messages carry
  // that requirement per handler, which is how an authenticator's own messages can get through
  // before acceptance.
  bool internal = id == kReady || id == kNotReady || id == kAddPlayer || id == kCommand || id == kPing;
  if (internal) {
    if (!conn.isAuthenticated()) {
      DropForBadData(conn, "kimliği doğrulanmamış bağlantı");
      return;
    }
    if (id == kCommand) {
      if (!HandleCommand(conn, r)) DropForBadData(conn, "komut");
      return;
    }
    // Ready, NotReady and AddPlayer have no fields, so a byte after the id is an error. A ping has
    // one and checks its own end below.
    if (!r.AtEnd() && id != kPing) {
      DropForBadData(conn, "fazla bayt");
      return;
    }
    if (id == kReady) {
      if (onReady) onReady(conn);
      else SetClientReady(conn);
    } else if (id == kNotReady) {
      SetClientNotReady(conn);
    } else if (id == kAddPlayer) {
      // Noted before the handler runs, so a player that is merely queued does not count as one
      // never asked for.
      conn.askedForPlayer_ = true;
      if (onAddPlayer) onAddPlayer(conn);
      else Log::Warning("[NetworkServer] Oyuncu ekleme isteği için işleyici yok: connId={}", conn.connectionId());
    } else if (id == kPing) {
      msg::TimePing ping;
      if (!Read(r, ping) || !r.AtEnd()) {
        DropForBadData(conn, "zaman");
        return;
      }
      // The client's own time goes back with the server's, so the client can measure the round
      // trip and the server keeps no record of pings.
      conn.Send(msg::TimePong{ping.clientTime, Now()});
    }
    return;
  }
  switch (handlers_.Dispatch(conn, message)) {
    case MessageHandlers::Result::Handled: break;
    case MessageHandlers::Result::Unknown: DropForBadData(conn, "bilinmeyen ileti türü"); break;
    case MessageHandlers::Result::Malformed: DropForBadData(conn, "ileti okunamadı"); break;
    case MessageHandlers::Result::Unauthenticated: DropForBadData(conn, "kimliği doğrulanmamış bağlantı"); break;
  }
}

// False means the bytes could not be a valid command, and HandleMessage treats the sender as
// sending bad data. True covers commands that ran and those refused for a reason an ordinary
// client can run into, such as an object that has gone.
bool NetworkServer::HandleCommand(NetworkConnection& conn, NetworkReader& r) {
  uint32_t netId = r.ReadVarUInt32();
  uint8_t index = r.ReadByte();
  uint32_t fn = r.ReadUInt32Fixed();
  if (!r.ok()) return false;
  NetworkIdentity* identity = FindSpawned(netId);
  if (!identity) {
    // The object may have gone while the command travelled.
    Log::Debug("[NetworkServer] Komut, olmayan nesne için: netId={}", netId);
    return true;
  }
  auto& behaviours = identity->behaviours();
  // With three behaviours the valid indexes are 0 to 2; a 3 is bad data.
  if (index >= behaviours.size()) return false;
  NetworkBehaviour* b = behaviours[index];
  const RemoteSlot* slot = b->FindRemote(fn);
  if (!slot || slot->kind != RemoteKind::Command) return false;
  // Compared by connection, not by id. Ownership may have changed while the command travelled, so
  // the refusal costs the command and not the connection.
  if (slot->options.requiresAuthority && identity->owner_.get() != &conn) {
    Log::Warning("[NetworkServer] {}::{} reddedildi: gönderen nesnenin sahibi değil (connId={}, netId={})",
                 b->NetClassName(), slot->name, conn.connectionId(), netId);
    return true;
  }
  // A command open to anyone still needs the sender to observe the object, so a client cannot act
  // on objects outside its interest.
  if (!slot->options.requiresAuthority && !conn.observing().count(netId)) {
    Log::Warning("[NetworkServer] {}::{} reddedildi: gönderen nesneyi görmüyor (connId={})", b->NetClassName(),
                 slot->name, conn.connectionId());
    return true;
  }
  // Asked after the ownership and observation checks, so the gate sees commands the sender was
  // entitled to send. A refusal counts as handled.
  if (commandGate && !commandGate(conn, *b, *slot)) return true;
  // Held until the method returns. Being declared before the sender scope, it is released after
  // it, and so covers the whole call.
  const std::shared_ptr<void> held = OpenCommandScope();
  NetworkBehaviour::SenderScope scope(b, &conn);
  try {
    return slot->Invoke(*b, r, &conn);
  } catch (const std::exception& e) {
    Log::Error("[NetworkServer] {}::{} hata verdi: {}", b->NetClassName(), slot->name, e.what());
    return true;
  }
}

// Runs a command on the server as if the object's owner had sent it, with the same gate, scope and
// exception handling as HandleCommand. Ownership and observation need no check, as the sender is
// the owner by construction. False means there was nothing to run: no such command, an object that
// is not spawned, or no owner.
bool NetworkServer::RunCommandAsOwner(NetworkBehaviour& b, uint32_t commandId, NetworkReader& args) {
  const RemoteSlot* slot = b.FindRemote(commandId);
  NetworkIdentity* identity = b.netIdentity();
  if (!slot || slot->kind != RemoteKind::Command || !identity || !FindSpawned(identity->netId())) return false;
  NetworkConnection* owner = identity->owner_.get();
  if (!owner) return false;
  if (commandGate && !commandGate(*owner, b, *slot)) return true;
  const std::shared_ptr<void> held = OpenCommandScope();
  NetworkBehaviour::SenderScope scope(&b, owner);
  try {
    return slot->Invoke(b, args, owner);
  } catch (const std::exception& e) {
    Log::Error("[NetworkServer] {}::{} hata verdi: {}", b.NetClassName(), slot->name, e.what());
    return true;
  }
}

// --- sending ---

namespace {
// Room the server's working lists keep between frames, so that a steady frame allocates none
// of its own. A list is taken out of its room while in use and put back empty after: a use
// from inside another (a transport's callback, a disconnect's messages) finds no room and
// makes its own.
template <class T>
class KeptList {
 public:
  // Moving takes the room's storage and leaves it empty, which is why a nested use starts with a
  // list of its own instead of overwriting this one.
  explicit KeptList(std::vector<T>& room) : room_(room), list_(std::move(room)) { list_.clear(); }
  ~KeptList() {
    // Cleared on the way back, so the room keeps its capacity but no shared pointers that would
    // hold closed connections alive.
    list_.clear();
    room_ = std::move(list_);
  }
  KeptList(const KeptList&) = delete;
  KeptList& operator=(const KeptList&) = delete;
  std::vector<T>& operator*() { return list_; }
  std::vector<T>* operator->() { return &list_; }

 private:
  std::vector<T>& room_;
  std::vector<T> list_;
};
// One set per thread, so servers running on different threads never share room.
thread_local std::vector<std::shared_ptr<NetworkConnection>> tHeldConnections;
thread_local std::vector<NetworkConnection*> tTargets, tObserverList, tGone, tAdded;
thread_local std::vector<std::pair<int, NetworkConnection*>> tNextObservers;
thread_local std::vector<uint32_t> tPending;
}  // namespace

void NetworkServer::SendRawToReady(std::span<const uint8_t> message, Channel channel) {
  // Collected first, with references held, so that a send which ends in a disconnect neither
  // breaks the walk over connections_ nor frees a connection still to come.
  KeptList all(tHeldConnections);
  for (auto& [id, c] : connections_)
    if (c->isReady()) all->push_back(c);
  for (auto& c : *all) c->SendRaw(message, channel);
}

void NetworkServer::SendRawToObservers(NetworkIdentity& identity, std::span<const uint8_t> message, bool includeOwner,
                                       Channel channel) {
  KeptList targets(tTargets);
  // The owner is reached as an observer: one that does not observe the object gets nothing, even
  // with includeOwner.
  for (auto& [id, c] : identity.observers_)
    if (c->isReady() && (includeOwner || c != identity.owner_.get())) targets->push_back(c);
  for (auto* c : *targets) c->SendRaw(message, channel);
}

void NetworkServer::LateUpdate() {
  if (!active_) return;
  engine::World::Scope scope(*world_);
  double now = Now();
  // The small tolerance keeps a rounding error in the summed intervals from putting a due pass off
  // by a whole frame. A send rate of zero or less sends every frame.
  if (sendRate <= 0 || now + 1e-9 >= nextSendTime_) {
    double interval = sendRate > 0 ? 1.0 / sendRate : 0;
    // At 20 sends a second, a pass due at 1.00 that runs at 1.01 sets the next to 1.05, so the
    // rhythm holds. After a stall until 2.00 the next is 2.00 and not 1.05, so missed passes are
    // not made up in a burst.
    nextSendTime_ = std::max(nextSendTime_ + interval, now);
    // The two lists trade their room: what this pass queues again goes into the last pass's.
    KeptList kept(tPending);
    std::vector<uint32_t>& pending = *kept;
    pending.swap(dirty_);
    if (interest_ && !pending.empty()) interest_->BeginSendPass();
    for (uint32_t netId : pending) {
      // The object may have been unspawned since it was queued. Net ids come from a rising
      // counter, so its old id finds nothing rather than a newer object.
      NetworkIdentity* identity = FindSpawned(netId);
      if (!identity) continue;
      identity->dirtyQueued_ = false;
      // Changes still waiting for their interval: nothing new changed, so the kept full state holds.
      if (SendChanges(*identity, now, false)) {
        identity->dirtyQueued_ = true;
        dirty_.push_back(netId);
      }
    }
    if (interest_ && !pending.empty()) interest_->EndSendPass();
  }
  // Runs every frame, whether or not a state pass was due, so other messages do not wait for the
  // send rate. Connections that are not ready are included, because their first messages have to
  // leave too.
  KeptList all(tHeldConnections);
  for (auto& [id, c] : connections_) all->push_back(c);
  for (auto& c : *all) {
    // A connection that has overflowed is closed instead of being flushed, which frees what had
    // piled up for it.
    if (c->overflowed()) {
      Log::Warning("[NetworkServer] Bağlantı yetişemiyor, kesildi: connId={}", c->connectionId());
      Disconnect(*c);
      continue;
    }
    // A connection back from behind gets the objects whose changes it missed, whole.
    for (uint32_t netId : c->TakeStaleIfCaughtUp()) {
      NetworkIdentity* identity = FindSpawned(netId);
      // Checked again, because the connection may have stopped observing the object while it was
      // behind.
      if (identity && identity->observers_.count(c->connectionId())) SendSpawn(*identity, *c);
    }
    c->FlushBatches();
  }
  if (transport_) transport_->Flush();
}

void NetworkServer::QueueDirty(NetworkIdentity& identity) {
  identity.observerFullValid_ = false;  // every change of synced state comes through here
  // dirtyQueued_ keeps an object that changes many times between two passes in the list once.
  // Without a net id there is nobody to send to, so only the kept full state is dropped.
  if (identity.dirtyQueued_ || identity.netId_ == 0) return;
  identity.dirtyQueued_ = true;
  dirty_.push_back(identity.netId_);
}

// Sends the changed behaviours of one object; true when some wait for their interval.
bool NetworkServer::SendChanges(NetworkIdentity& identity, double now, bool force) {
  // Scratch writers are reused: this runs for every changed object every send tick.
  NetworkWriter& delta = scratch_[0];
  // The writers have fixed places: 0 the delta being written, 1 and 2 the entries, 3 and 4 the
  // finished messages, 5 the entries of a paced message. Each is still in use when the next is
  // filled, so none may be shared.
  NetworkWriter& ownerEntries = scratch_[1];
  NetworkWriter& observerEntries = scratch_[2];
  ownerEntries.Reset();
  observerEntries.Reset();
  // Owner and observers get separate lists because they can differ: a behaviour in Owner mode goes
  // to the owner alone, and an owner-paced one may be due for one side and not for the other.
  uint64_t ownerCount = 0, observerCount = 0;
  bool pending = false;
  const bool remoteOwner = identity.ownerRemote_;
  // An observer is local only as the host's own connection: while that is the one local
  // connection held (or none is), an observer is known local by its address, and the walk
  // below reads only the connections it sends to.
  NetworkConnection* const hostConnection =
      localConnections_ == 1 && localConnection_ && localConnection_->isLocal() &&
              FindConnection(0) == localConnection_.get()
          ? localConnection_.get()
          : nullptr;
  // With no local connection hostConnection is null, which no observer equals, so the comparison
  // below still gives the right answer. In other cases that cannot be told by address each
  // connection is asked.
  const bool localByAddress = localConnections_ == 0 || hostConnection;
  // Only the behaviours marked as changed since the last send are looked at, in their order
  // (a ship's dozens would each be a cache miss every send tick); what is still dirty at the
  // end stays marked.
  std::vector<NetworkBehaviour*>& candidates = dirtyScratch_;
  candidates.clear();
  const std::vector<NetworkBehaviour*>& all = identity.behaviours();
  if (identity.maybeDirtyAll_) {
    candidates = all;
  } else {
    // Takes the lowest set bit, then clears it with bits & (bits - 1). Bits 0 and 2 of word 1 give
    // indexes 64 and 66, so the candidates come out in behaviour order.
    for (size_t word = 0; word < identity.maybeDirty_.size(); ++word)
      for (uint64_t bits = identity.maybeDirty_[word]; bits; bits &= bits - 1) {
        const size_t i = word * 64 + static_cast<size_t>(std::countr_zero(bits));
        if (i < all.size()) candidates.push_back(all[i]);
      }
  }
  // A destructor, so the marks are right after each of the returns below and after an exception.
  // It reads candidates, which live in dirtyScratch_, so that list must not be reused before this
  // method ends.
  struct RemarkOnExit {
    NetworkIdentity& identity;
    const std::vector<NetworkBehaviour*>& candidates;
    ~RemarkOnExit() {
      identity.maybeDirtyAll_ = false;
      identity.maybeDirty_.fill(0);
      for (const NetworkBehaviour* b : candidates)
        if (b->IsDirty()) identity.MarkMaybeDirty(b->behaviourIndex_);
    }
  } remark{identity, candidates};
  // Paced components of one object that share an interval go out together once one of them
  // is due, so that fields that belong together (a ship's position and its facing) arrive in
  // one update; sending a field early costs nothing but its bytes.
  float observersDue = -1, ownerDue = -1;
  // Two components share an interval of 0.1 s, one last sent 0.1 s ago and the other 0.04 s ago:
  // the first sets the due interval, and the second goes along in the loop below. If several
  // intervals are due, one is remembered here and the others still pass by their own clocks.
  for (NetworkBehaviour* b : candidates) {
    if (!b->IsDirty() || !b->OwnerPaced()) continue;
    if (b->dirtyMask_ && !b->DistancePaced() && now - b->lastSyncTime_ + 1e-9 >= b->syncInterval)
      observersDue = b->syncInterval;
    if (remoteOwner && b->ownerDirtyMask_ && now - b->lastOwnerSyncTime_ + 1e-9 >= b->ownerSyncInterval)
      ownerDue = b->ownerSyncInterval;
  }
  std::vector<NetworkBehaviour*>& paced = pacedScratch_;
  paced.clear();
  for (NetworkBehaviour* b : candidates) {
    if (!b->IsDirty()) continue;
    if (b->OwnerPaced()) {
      // The owner and the other observers each get the fields changed since their own last
      // update, each at its own pace; a field's delta is its current value either way.
      // Without a remote owner the owner's share follows the observers', so that an owner
      // who comes later has what an observer has not yet had.
      if (!remoteOwner) b->ownerDirtyMask_ = b->dirtyMask_;
      const bool distance = b->DistancePaced();
      // True when the owner is remote, lacks something, and is due by force, by a component
      // sharing the interval, or by this component's own clock. The observers' test has the same
      // shape but leaves out distance-paced components.
      const bool toOwner = remoteOwner && b->ownerDirtyMask_ &&
                           (force || b->ownerSyncInterval == ownerDue ||
                            now - b->lastOwnerSyncTime_ + 1e-9 >= b->ownerSyncInterval);
      const bool toObservers = !distance && b->dirtyMask_ &&
                               (force || b->syncInterval == observersDue ||
                                now - b->lastSyncTime_ + 1e-9 >= b->syncInterval);
      if (toOwner) {
        delta.Reset();
        b->WriteDelta(delta, b->ownerDirtyMask_);
        ownerEntries.WriteByte(b->behaviourIndex_);
        ownerEntries.WriteBlob(delta.data());
        ++ownerCount;
      }
      if (toObservers) {
        // If the owner has just been written the same fields, delta still holds exactly those
        // bytes and is used again. With owner mask 3 and observer mask 1 it has to be written
        // anew.
        if (!toOwner || b->ownerDirtyMask_ != b->dirtyMask_) {
          delta.Reset();
          b->WriteDelta(delta, b->dirtyMask_);
        }
        observerEntries.WriteByte(b->behaviourIndex_);
        observerEntries.WriteBlob(delta.data());
        ++observerCount;
        b->dirtyMask_ = 0;
        b->lastSyncTime_ = now;
        if (!remoteOwner) b->ownerDirtyMask_ = 0;
      }
      if (toOwner) {
        // Cleared after the observers' part, which compares the two masks.
        b->ownerDirtyMask_ = 0;
        b->lastOwnerSyncTime_ = now;
      }
      // The observers of a distance-paced component are served one by one below.
      if (distance && b->dirtyMask_) paced.push_back(b);
      else pending = pending || b->IsDirty();
      continue;
    }
    // Ordinary behaviours have a single clock and a single set of changes for owner and observers
    // alike. One that is not yet due stays dirty and keeps the object queued.
    if (!force && now - b->lastSyncTime_ + 1e-9 < b->syncInterval) {
      pending = true;
      continue;
    }
    delta.Reset();
    b->WriteDelta(delta);
    b->ClearDirty();
    b->lastSyncTime_ = now;
    ownerEntries.WriteByte(b->behaviourIndex_);
    ownerEntries.WriteBlob(delta.data());
    ++ownerCount;
    // The owner's list already has the entry; the observers' list takes it only in this mode, so
    // owner-only state does not reach other clients.
    if (b->syncMode == SyncMode::Observers) {
      observerEntries.WriteByte(b->behaviourIndex_);
      observerEntries.WriteBlob(delta.data());
      ++observerCount;
    }
  }
  if (ownerCount == 0 && observerCount == 0 && paced.empty()) return pending;
  static thread_local NetworkWriter countBytes;
  // Writes an EntityState by hand, without first building its payload vector: the payload is the
  // entry count followed by the entries, each an index byte and a blob. Three entries of 40 bytes
  // in all make a payload of 41, one byte for the count.
  auto encode = [&](NetworkWriter& m, uint64_t count, const NetworkWriter& entries) {
    countBytes.Reset();
    countBytes.WriteVarUInt(count);
    m.Reset();
    m.WriteUInt32Fixed(kEntityState);
    m.WriteVarUInt(identity.netId_);
    m.WriteArrayCount(countBytes.size() + entries.size());
    m.WriteBytes(countBytes.data());
    m.WriteBytes(entries.data());
  };
  NetworkWriter& ownerMsg = scratch_[3];
  NetworkWriter& observerMsg = scratch_[4];
  if (ownerCount) encode(ownerMsg, ownerCount, ownerEntries);
  if (observerCount) encode(observerMsg, observerCount, observerEntries);

  // Distance-paced components: an observer whose tier is due gets every paced field changed
  // since its own last update, after the other entries of this update. Observers of one tier
  // share their updates, so one message is made per distinct last update.
  const uint64_t sentEpoch = epoch_;
  float pacedInterval = 0;
  if (!paced.empty()) {
    // If the epoch is 7, observers served in this pass are recorded as up to date to 7, and a
    // field changed afterwards is stamped 8, so the next comparison finds it newer.
    ++epoch_;  // changes from here on are newer than what this pass sends
    pacedInterval = paced.front()->syncInterval;
    // The shortest interval among the components sets the pace for all of them, as they travel
    // together in one message.
    for (NetworkBehaviour* b : paced) pacedInterval = std::min(pacedInterval, b->syncInterval);
  }
  // Which tiers are due depends only on the clock and on when each last went out, so it is
  // known before the observers are walked; while no tier is due, no observer's tier is asked.
  std::array<bool, kPaceTiers> tierDue{};
  std::array<bool, kPaceTiers> tierSent{};
  bool anyTierDue = false;
  if (!paced.empty()) {
    // Without an interest policy there is a single tier at normal pace.
    const int tiers = interest_ ? std::clamp(interest_->PaceTierCount(), 1, kPaceTiers) : 1;
    for (int t = 0; t < kPaceTiers; ++t) {
      const float scale = interest_ ? std::max(0.0f, interest_->PaceScale(t)) : 1.0f;
      // With an interval of 0.05 s and a scale of 4, a tier goes out every 0.2 s. The start value
      // of tierSentAt_ lies so far back that the first update is due at once, and a negative scale
      // counts as zero.
      tierDue[t] = now - identity.tierSentAt_[t] + 1e-9 >= pacedInterval * scale;
      // A tier no observer can be in stays due for ever: it does not count.
      anyTierDue = anyTierDue || (tierDue[t] && t < tiers);
    }
  }
  // Nothing goes to anyone in this pass: the paced changes wait for their tiers, which is all
  // a walk of the observers would find (in a crowd, most frames of most ships).
  if (!paced.empty() && !anyTierDue && !ownerCount && !observerCount) return true;
  size_t pacedMsgs = 0;
  // Looks for a message already made for the same last update and builds one otherwise. pacedMsgs
  // counts the entries valid in this call; those beyond it are old writers waiting to be reused.
  // Use the result before calling again, since a call may grow the list.
  auto pacedMessage = [&](uint64_t since) -> const NetworkWriter& {
    for (size_t i = 0; i < pacedMsgs; ++i)
      if (pacedMsgs_[i].first == since) return pacedMsgs_[i].second;
    if (pacedMsgs == pacedMsgs_.size()) pacedMsgs_.emplace_back();
    auto& [key, m] = pacedMsgs_[pacedMsgs++];
    key = since;
    NetworkWriter& entries = scratch_[5];
    entries.Reset();
    // The ordinary entries go in front, and the count starts from theirs, so an observer served
    // here needs no second message.
    entries.WriteBytes(observerEntries.data());
    uint64_t count = observerCount;
    for (NetworkBehaviour* b : paced) {
      const uint64_t mask = b->ChangedSince(since);
      if (!mask) continue;
      delta.Reset();
      b->WriteDelta(delta, mask);
      entries.WriteByte(b->behaviourIndex_);
      entries.WriteBlob(delta.data());
      ++count;
    }
    encode(m, count, entries);
    return m;
  };
  bool pacedPending = false;
  // The observers come in ascending ids, as their epochs are kept: one pass over the epochs
  // finds each observer's instead of a search per observer (a crowd's hundreds each update).
  auto epochAt = identity.pacedEpoch_.begin();
  // Must be asked in ascending ids, because the walk does not go back. With epochs for 2, 5 and 9,
  // asking for 5 passes over 2, and asking for 9 then matches at once. Inserting shifts the
  // entries of the flat map, so the iterator is found again afterwards. A new entry starts at 0.
  auto epochOf = [&](int id) -> uint64_t& {
    auto& epochs = identity.pacedEpoch_;
    while (epochAt != epochs.end() && epochAt->first < id) ++epochAt;
    if (epochAt != epochs.end() && epochAt->first == id) return (epochAt++)->second;
    uint64_t& added = epochs[id];  // a new observer: inserted as [] does, then the walk goes on after it
    epochAt = std::upper_bound(epochs.begin(), epochs.end(), id, [](int k, const auto& e) { return k < e.first; });
    return added;
  };
  // An observer's connection is read only once it is known to be sent something: at a
  // thousand observers each read is a cache miss.
  for (auto& [id, c] : identity.observers_) {
    // The owner has its own message with its own pacing, so the observers' rules below do not
    // concern it. A host's own client needs none, as it shares the object.
    if (c == identity.owner_.get()) {
      if (ownerCount && remoteOwner) c->SendRaw(ownerMsg.data());
      continue;
    }
    uint64_t* since = nullptr;
    bool wantsPaced = false;
    if (!paced.empty()) {
      since = &epochOf(id);
      // Compared with the observer's own epoch: dirtyMask_ may still be set on behalf of others
      // when this observer already has everything.
      for (NetworkBehaviour* b : paced) wantsPaced = wantsPaced || b->lastChangeEpoch_ > *since;
    }
    if (!observerCount && !wantsPaced) continue;
    if (localByAddress ? c == hostConnection : c->isLocal()) continue;  // the host's client shares the server's objects
    // State is withheld while a connection is behind. LateUpdate sends the object again through
    // SendSpawn once it has caught up, which also renews its paced epoch, so it does not hold the
    // paced changes back here.
    if (c->behind()) {
      c->MarkStale(identity.netId_);  // its catch-up sends the object whole
      continue;
    }
    if (wantsPaced) {
      // If no tier is due the answer cannot matter, so the policy is not asked. Tier 0 stands in
      // and is not due either, since there is at least one tier.
      const int tier =
          interest_ && anyTierDue ? std::clamp(interest_->PaceTier(identity, *c), 0, kPaceTiers - 1) : 0;
      if (tierDue[tier]) {
        // This message already contains the ordinary entries, which is why the observer's turn
        // ends here without the shared observer message.
        c->SendRaw(pacedMessage(*since).data());
        *since = sentEpoch;
        tierSent[tier] = true;
        continue;
      }
      // The tier is not due: the observer still gets the ordinary entries below, and its paced
      // fields keep the object queued.
      pacedPending = true;
    }
    if (observerCount) c->SendRaw(observerMsg.data());
  }
  // The clock of a tier moves only when something went out in it, so a tier in which nobody wanted
  // anything stays due and serves the next change at once.
  for (int t = 0; t < kPaceTiers; ++t)
    if (tierSent[t]) identity.tierSentAt_[t] = now;
  // The changed fields are forgotten once no observer waits for its tier. If a near observer was
  // served and a far one waits, the mask stays and the object is queued again; the near one is not
  // sent the same fields twice, because its epoch has moved on.
  if (!pacedPending)
    for (NetworkBehaviour* b : paced) {
      b->dirtyMask_ = 0;
      if (!remoteOwner) b->ownerDirtyMask_ = 0;
    }
  for (NetworkBehaviour* b : paced) pending = pending || b->IsDirty();
  return pending;
}

// --- objects ---

bool NetworkServer::Spawn(engine::GameObject* obj, NetworkConnection* owner) {
  if (!active_) {
    Log::Warning("[NetworkServer] Spawn: sunucu çalışmıyor");
    return false;
  }
  if (!obj) return false;
  auto* identity = obj->GetComponent<NetworkIdentity>();
  if (!identity) {
    Log::Error("[NetworkServer] Spawn: nesnede NetworkIdentity yok: {}", obj->name());
    return false;
  }
  // Spawning twice is refused, as a second id would leave the first one in the tables and at the
  // clients.
  if (identity->netId_ != 0 && identity->server_ == this) {
    Log::Warning("[NetworkServer] Spawn: nesne zaten ağda: {}", obj->name());
    return false;
  }
  // Clients build the object from one of these ids, so without either they could not make a copy.
  if (identity->prefabId().empty() && identity->sceneId().empty()) {
    Log::Error("[NetworkServer] Spawn: nesnenin prefab ya da sahne kimliği yok: {}", obj->name());
    return false;
  }
  // Counted up before use, so 0 is left to mean "not spawned". The id, the server, the tables and
  // the owner are all in place before OnStartServer runs, which can therefore send, look the
  // object up or ask for its owner.
  identity->netId_ = ++nextNetId_;
  identity->server_ = this;
  identity->behaviours();
  spawned_[identity->netId_] = identity;
  spawnedIndex_.insert(identity->netId_, identity);
  if (owner) {
    identity->SetOwner(owner->shared_from_this());
    owner->ownedMut().insert(identity->netId_);
  }
  for (NetworkBehaviour* b : identity->behaviours()) b->OnStartServer();
  if (interest_) interest_->OnSpawned(*identity);
  // OnStartServer may have unspawned the object, which sets its id to 0 and finds nothing here.
  // Observers come last, so the first full state they receive includes what OnStartServer set.
  if (spawnedIndex_.find(identity->netId_)) RebuildObservers(*identity);
  return true;
}

engine::GameObject* NetworkServer::SpawnPrefab(std::string_view prefab, NetworkConnection* owner,
                                               std::optional<engine::Vec3> position) {
  if (!active_) {
    Log::Warning("[NetworkServer] SpawnPrefab: sunucu çalışmıyor");
    return nullptr;
  }
  engine::GameObject* g = world_->Instantiate(prefab);
  if (!g) return nullptr;
  auto* identity = g->GetComponent<NetworkIdentity>();
  if (!identity) {
    Log::Error("[NetworkServer] Prefab NetworkIdentity taşımıyor: {}", prefab);
    world_->Destroy(g);
    return nullptr;
  }
  identity->SetPrefabId(std::string(prefab));
  // Placed before Spawn, because the spawn message carries the position read at that moment.
  if (position) g->transform().SetPosition(*position);
  // The object was made here, so a failed spawn must destroy it again or it would stay in the
  // world unseen by clients.
  if (!Spawn(g, owner)) {
    world_->Destroy(g);
    return nullptr;
  }
  return g;
}

void NetworkServer::SpawnSceneObjects() {
  if (!active_) return;
  std::vector<NetworkIdentity*> found = world_->FindObjectsOfType<NetworkIdentity>(true);
  // Ordered by scene id, so the objects are spawned, and get their net ids, in an order that does
  // not depend on how the world lists them.
  std::map<std::string, NetworkIdentity*> byId;
  for (NetworkIdentity* identity : found) {
    // Left out are objects made from a prefab, those already on the network, and templates.
    // Calling this again after a scene change therefore picks up the new objects alone.
    if (!identity->prefabId().empty() || identity->netId_ != 0 || identity->Owner()->isTemplate) continue;
    identity->EnsureSceneId();
    // The first object with an id is spawned; a second with the same id is logged and left out,
    // since clients could not tell the two apart.
    if (!byId.emplace(identity->sceneId(), identity).second)
      Log::Error("[NetworkServer] Aynı sahne kimliği iki nesnede: {}", identity->sceneId());
  }
  for (auto& [sid, identity] : byId) {
    if (!identity->Owner()->activeSelf()) identity->Owner()->SetActive(true);
    Spawn(identity->Owner());
  }
}

NetworkIdentity* NetworkServer::FindSpawned(uint32_t netId) const {
  return spawnedIndex_.find(netId);
}

void NetworkServer::UnSpawnInternal(NetworkIdentity& identity, bool notifyClients) {
  uint32_t netId = identity.netId_;
  // Makes repeats harmless: Destroy unspawns before the world destroys the object, and a later
  // OnIdentityDestroyed for it finds the id already 0 and returns.
  if (!netId || identity.server_ != this) return;
  // Copied, because the host client runs its own code inside HostUnspawn, and that may change the
  // observers.
  auto observers = identity.observers_;
  for (auto& [id, c] : observers) {
    if (notifyClients) {
      if (c->isLocal()) {
        if (hostClient_) hostClient_->HostUnspawn(identity);
      } else {
        c->Send(msg::ObjectDestroy{netId});
      }
    }
    c->observingMut().erase(netId);
  }
  // Even a silent unspawn has to release the host's client, as it holds the very same object and
  // would keep treating it as spawned.
  if (!notifyClients && hostClient_ && identity.client_ == hostClient_) hostClient_->HostUnspawn(identity);
  identity.observers_.clear();
  identity.pacedEpoch_.clear();
  // Back to the start value, so that the object's first paced update after another spawn is due at
  // once.
  identity.tierSentAt_.fill(-1e18);
  identity.observerFullValid_ = false;
  identity.observerFull_.clear();
  // Behaviours are told while the net id, the server and the owner are still set, so they can use
  // them a last time. One that throws does not keep the others from being told.
  for (NetworkBehaviour* b : identity.behaviours()) {
    try {
      b->OnStopServer();
    } catch (const std::exception& e) {
      Log::Error("[NetworkServer] OnStopServer hata verdi: {}", e.what());
    }
  }
  if (interest_) interest_->OnDestroyed(identity);
  if (identity.owner_) {
    identity.owner_->ownedMut().erase(netId);
    // If this was the connection's player, the connection is left without one and may be given
    // another.
    if (identity.owner_->identity() == &identity) identity.owner_->SetIdentity(nullptr);
    identity.SetOwner(nullptr);
  }
  // After OnStopServer, so that changes made there do not linger into a later spawn.
  for (NetworkBehaviour* b : identity.behaviours()) b->ClearDirty();
  spawned_.erase(netId);
  spawnedIndex_.erase(netId);
  // Cleared last, since the steps above still use the id. It may remain in dirty_, where
  // LateUpdate finds no object for it and moves on.
  identity.netId_ = 0;
  identity.server_ = nullptr;
  identity.dirtyQueued_ = false;
}

void NetworkServer::Destroy(engine::GameObject* obj) {
  if (!obj) return;
  // Unspawned before it is destroyed, so clients are told and OnStopServer runs while the object
  // is whole. An object without an identity is simply destroyed.
  if (auto* identity = obj->GetComponent<NetworkIdentity>()) UnSpawnInternal(*identity, true);
  if (world_) world_->Destroy(obj);
}

// Takes the object off the network but leaves it in the server's world, from where it can be
// spawned again under a new id.
void NetworkServer::UnSpawn(engine::GameObject* obj) {
  if (!obj) return;
  if (auto* identity = obj->GetComponent<NetworkIdentity>()) UnSpawnInternal(*identity, true);
}

void NetworkServer::OnIdentityDestroyed(NetworkIdentity& identity) { UnSpawnInternal(identity, true); }

bool NetworkServer::AddPlayerForConnection(NetworkConnection& conn, engine::GameObject* player) {
  if (!player) return false;
  auto* identity = player->GetComponent<NetworkIdentity>();
  if (!identity) {
    Log::Error("[NetworkServer] Oyuncu nesnesinde NetworkIdentity yok: {}", player->name());
    return false;
  }
  if (conn.identity()) {
    Log::Warning("[NetworkServer] Bağlantının zaten oyuncusu var: connId={}", conn.connectionId());
    return false;
  }
  // Set before the spawn, because SendSpawn compares against it to mark the object as this
  // connection's local player.
  conn.SetIdentity(identity);
  if (!conn.isReady()) SetClientReady(conn);
  if (identity->netId_ == 0) {
    if (!Spawn(player, &conn)) {
      // Undone, so that a failed spawn does not leave the connection with a player that is not on
      // the network.
      conn.SetIdentity(nullptr);
      return false;
    }
  } else {
    AssignClientAuthority(*identity, conn);
  }
  // With a player the connection may now see more (policies often look at the player).
  SpawnObserversFor(conn);
  return true;
}

bool NetworkServer::ReplacePlayerForConnection(NetworkConnection& conn, engine::GameObject* player,
                                               bool keepOldAuthority) {
  if (!player) return false;
  NetworkIdentity* old = conn.identity();
  // Cleared first: AddPlayerForConnection refuses a connection that has a player, and the
  // ownership message for a kept object then says that it is owned but no longer the local player.
  conn.SetIdentity(nullptr);
  if (old) {
    if (!keepOldAuthority) RemoveClientAuthority(*old);
    else SendOwnership(*old);
  }
  return AddPlayerForConnection(conn, player);
}

void NetworkServer::DestroyPlayerForConnection(NetworkConnection& conn) {
  NetworkIdentity* identity = conn.identity();
  // Other objects the connection owned stay with the server.
  for (uint32_t netId : std::vector<uint32_t>(conn.owned().begin(), conn.owned().end()))
    if (NetworkIdentity* o = FindSpawned(netId); o && o != identity) RemoveClientAuthority(*o);
  if (identity) Destroy(identity->Owner());
  conn.SetIdentity(nullptr);
}

// Assigning the same owner again is allowed; taking an object from another owner needs
// RemoveClientAuthority first.
bool NetworkServer::AssignClientAuthority(NetworkIdentity& identity, NetworkConnection& conn) {
  if (identity.server_ != this || !identity.netId_) return false;
  if (identity.owner_ && identity.owner_.get() != &conn) {
    Log::Warning("[NetworkServer] Nesnenin başka sahibi var: netId={}", identity.netId_);
    return false;
  }
  identity.SetOwner(conn.shared_from_this());
  conn.ownedMut().insert(identity.netId_);
  // A ready owner who does not see the object yet learns of its ownership from the spawn message,
  // and one who does from an Ownership message. For one who is not ready nothing is sent now;
  // SpawnObserversFor includes its own objects later.
  if (!identity.observers_.count(conn.connectionId()) && conn.isReady()) AddObserver(identity, conn);
  else SendOwnership(identity);
  return true;
}

void NetworkServer::RemoveClientAuthority(NetworkIdentity& identity) {
  if (!identity.owner_) return;
  // Held for the notice below, after the identity has let go of its reference.
  auto prev = identity.owner_;
  prev->ownedMut().erase(identity.netId_);
  if (prev->identity() == &identity) prev->SetIdentity(nullptr);
  identity.SetOwner(nullptr);
  // Told only if it still has the object. The host's client shares the object, so its behaviours
  // are called directly instead of through a message.
  if (prev->isConnected() && identity.observers_.count(prev->connectionId())) {
    if (prev->isLocal()) {
      for (NetworkBehaviour* b : identity.behaviours()) b->OnStopAuthority();
    } else {
      prev->Send(msg::Ownership{identity.netId_, false, false});
    }
  }
}

void NetworkServer::SendOwnership(NetworkIdentity& identity) {
  NetworkConnection* owner = identity.owner_.get();
  // An owner that does not observe the object has no copy to update; its spawn message will carry
  // the ownership.
  if (!owner || !identity.observers_.count(owner->connectionId())) return;
  if (owner->isLocal()) {
    if (hostClient_) hostClient_->HostSpawn(identity);
    return;
  }
  owner->Send(msg::Ownership{identity.netId_, true, owner->identity() == &identity});
}

void NetworkServer::SetClientReady(NetworkConnection& conn) {
  if (conn.isReady()) return;
  conn.ready_ = true;
  SpawnObserversFor(conn);
}

void NetworkServer::SetClientNotReady(NetworkConnection& conn) {
  if (!conn.isReady()) return;
  // Cleared before the observers are removed, so that a rebuild set off in between does not add
  // the connection again.
  conn.ready_ = false;
  // Copied, because RemoveObserver erases from the set being walked. No hide messages are sent:
  // the single NotReady below stands for them all.
  for (uint32_t netId : std::vector<uint32_t>(conn.observing().begin(), conn.observing().end()))
    if (NetworkIdentity* identity = FindSpawned(netId)) RemoveObserver(*identity, conn, false);
  conn.observingMut().clear();
  if (!conn.isLocal()) conn.Send(msg::NotReady{});
}

void NetworkServer::SpawnObserversFor(NetworkConnection& conn) {
  if (!conn.isReady()) return;
  // Those it does not observe yet, in id order: its own always, the others as the policy
  // says, asked once for all of them.
  std::vector<NetworkIdentity*> owned, asked;
  for (auto& [id, identity] : spawned_) {
    if (identity->observers_.count(conn.connectionId())) continue;
    (identity->owner_.get() == &conn || !interest_ ? owned : asked).push_back(identity);
  }
  if (interest_ && !asked.empty()) interest_->OnCheckObservers(conn, asked);
  std::vector<uint32_t> ids;
  ids.reserve(owned.size() + asked.size());
  for (NetworkIdentity* identity : owned) ids.push_back(identity->netId_);
  for (NetworkIdentity* identity : asked) ids.push_back(identity->netId_);
  // The two lists are merged back into ascending ids, so objects reach the newcomer in the order
  // in which they were spawned.
  std::sort(ids.begin(), ids.end());
  // Found again by id: a spawn sent to the newcomer may have destroyed or added objects.
  for (uint32_t id : ids) {
    NetworkIdentity* identity = FindSpawned(id);
    if (identity && conn.isConnected()) AddObserver(*identity, conn);
  }
}

// --- interest ---

void NetworkServer::RebuildObservers(NetworkIdentity& identity) {
  if (identity.server_ != this || !identity.netId_) return;
  KeptList keptList(tObserverList);
  std::vector<NetworkConnection*>& list = *keptList;
  if (interest_) {
    interest_->OnRebuildObservers(identity, list);
  } else {
    for (auto& [id, c] : connections_) list.push_back(c.get());
  }
  // The owner sees its object whatever the policy says. If the policy names it too, the duplicate
  // is removed below.
  if (identity.owner_) list.push_back(identity.owner_.get());
  // The new observers by id, then one merge walk against the current ones (both ascending).
  KeptList keptNext(tNextObservers);
  std::vector<std::pair<int, NetworkConnection*>>& next = *keptNext;
  next.reserve(list.size());
  for (NetworkConnection* c : list) {
    if (!c || !c->isReady() || !c->isConnected()) continue;
    if (FindConnection(c->connectionId()) != c) continue;  // not one of ours
    next.emplace_back(c->connectionId(), c);
  }
  std::sort(next.begin(), next.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  next.erase(std::unique(next.begin(), next.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
             next.end());
  KeptList keptGone(tGone), keptAdded(tAdded);
  std::vector<NetworkConnection*>& gone = *keptGone;
  std::vector<NetworkConnection*>& added = *keptAdded;
  auto cur = identity.observers_.begin();
  const auto curEnd = identity.observers_.end();
  // With current observers 1, 3, 5 and new ones 3, 4, 5, the walk puts 1 in gone and 4 in added,
  // and leaves 3 and 5 without a new spawn.
  for (const auto& [id, c] : next) {
    for (; cur != curEnd && cur->first < id; ++cur) gone.push_back(cur->second);
    if (cur != curEnd && cur->first == id) ++cur;
    else added.push_back(c);
  }
  for (; cur != curEnd; ++cur) gone.push_back(cur->second);
  // Applied after the walk, because both calls change observers_ and would invalidate cur.
  for (NetworkConnection* c : gone) RemoveObserver(identity, *c, true);
  for (NetworkConnection* c : added) AddObserver(identity, *c);
}

void NetworkServer::RebuildAllObservers() {
  // Ids are collected first, as a rebuild can run code that spawns or destroys objects; those gone
  // by their turn are skipped.
  std::vector<uint32_t> ids;
  for (auto& [id, identity] : spawned_) ids.push_back(id);
  for (uint32_t id : ids)
    if (NetworkIdentity* identity = FindSpawned(id)) RebuildObservers(*identity);
}

void NetworkServer::AddObserver(NetworkIdentity& identity, NetworkConnection& conn) {
  if (identity.observers_.count(conn.connectionId())) return;
  // Changes not yet sent go to the current observers first; the newcomer gets them
  // inside the full state, never twice.
  if (identity.dirtyQueued_) SendChanges(identity, Now(), true);
  // Recorded on both sides before the spawn goes out, so that code run by the host's client from
  // within it already finds the connection among the observers.
  identity.observers_[conn.connectionId()] = &conn;
  conn.observingMut().insert(identity.netId_);
  SendSpawn(identity, conn);
}

void NetworkServer::RemoveObserver(NetworkIdentity& identity, NetworkConnection& conn, bool sendHide) {
  // The erase doubles as the test: a connection that was not observing is left alone and receives
  // no hide message.
  if (!identity.observers_.erase(conn.connectionId())) return;
  // Forgotten with the observer, so that a return starts from the epoch of its new spawn.
  identity.pacedEpoch_.erase(conn.connectionId());
  conn.observingMut().erase(identity.netId_);
  // The host's client has no copy to remove; the shared object stays and is hidden from it
  // instead.
  if (conn.isLocal()) {
    if (hostClient_) hostClient_->HostHide(identity);
    if (interest_) interest_->SetHostVisibility(identity, false);
  } else if (sendHide) {
    conn.Send(msg::ObjectHide{identity.netId_});
  }
}

void NetworkServer::SendSpawn(NetworkIdentity& identity, NetworkConnection& conn) {
  if (conn.isLocal()) {
    // The host's client runs its own code on the shared object here: whatever it changes,
    // a full state kept from before does not show.
    identity.observerFullValid_ = false;
    if (hostClient_) hostClient_->HostSpawn(identity);
    if (interest_) interest_->SetHostVisibility(identity, true);
    return;
  }
  bool isOwner = identity.owner_.get() == &conn;
  // The full state holds every change so far: distance-paced fields go from here on.
  identity.pacedEpoch_[conn.connectionId()] = epoch_++;
  msg::Spawn m;
  m.netId = identity.netId_;
  m.isOwner = isOwner;
  m.isLocalPlayer = conn.identity() == &identity;
  m.prefabId = identity.prefabId();
  // Sent only without a prefab id, so the client can tell whether to build the object or match one
  // in its scene.
  m.sceneId = identity.prefabId().empty() ? identity.sceneId() : std::string();
  m.position = identity.Owner()->transform().position();
  m.rotationZ = identity.Owner()->transform().rotationZ();
  // Reused for non-owners alone, since an owner's state also holds the Owner-mode behaviours. With
  // a hundred newcomers and no change between them, the state is written once. Position and
  // rotation are outside it and were read afresh above.
  if (!isOwner && identity.observerFullValid_) {
    m.payload = identity.observerFull_;
    conn.Send(m);
    return;
  }
  NetworkWriter entries, full;
  uint64_t count = 0;
  for (NetworkBehaviour* b : identity.behaviours()) {
    if (b->syncMode == SyncMode::Owner && !isOwner) continue;
    full.Reset();
    b->WriteFull(full);
    entries.WriteByte(b->behaviourIndex_);
    entries.WriteBlob(full.data());
    ++count;
  }
  NetworkWriter payload;
  // The same layout as an EntityState payload: the count, then an index byte and a blob for each
  // behaviour.
  payload.WriteVarUInt(count);
  payload.WriteBytes(entries.data());
  m.payload = payload.buffer();
  if (!isOwner) {
    identity.observerFull_ = m.payload;
    identity.observerFullValid_ = true;
  }
  conn.Send(m);
}

// --- host ---

void NetworkServer::AttachHostClient(NetworkClient* client) {
  // Set first, because the local connection's callbacks deliver through it and authentication may
  // already send. The host's connection has the fixed id 0, where SendChanges looks for it.
  hostClient_ = client;
  localConnection_ = MakeConnection(0, "local", true);
  SetConnection(0, localConnection_);
  authenticator_->OnServerAuthenticate(*localConnection_);
}

void NetworkServer::DetachHostClient() {
  // Disconnected while hostClient_ is still set: the last batches are delivered to it and it is
  // told that the server closed.
  if (localConnection_) Disconnect(*localConnection_);
  hostClient_ = nullptr;
  localConnection_.reset();
}

namespace {
std::mutex gCommandScopeMu;
CommandScopeFactory& CommandScopeSlot() {
  // Created on first use, so a scope may be set from another file's static initialisation.
  static CommandScopeFactory factory;
  return factory;
}
}  // namespace

void SetCommandScope(CommandScopeFactory factory) {
  std::lock_guard lock(gCommandScopeMu);
  CommandScopeSlot() = std::move(factory);
}

std::shared_ptr<void> OpenCommandScope() {
  CommandScopeFactory factory;
  {
    std::lock_guard lock(gCommandScopeMu);
    // Copied under the lock and called outside it, so a slow factory holds up nobody and one that
    // calls SetCommandScope does not deadlock. Without a factory the result is null, which callers
    // simply hold.
    factory = CommandScopeSlot();
  }
  return factory ? factory() : nullptr;
}

}  // namespace tdw::net
