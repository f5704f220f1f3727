#pragma once
// Networked components.
//
// USAGE (game code)
// -----------------
// A networked component derives from NetworkBehaviour, names itself once, and declares
// each synchronised field, server command, call to observers and targeted call in one
// line next to its body. No code generator: the macros below are all there is.
//
//   class PlayerIdentityOnline : public tdw::net::NetworkBehaviour {
//     TDW_NETWORK_BEHAVIOUR(PlayerIdentityOnline);
//    public:
//     // Synchronised fields (server writes; clients get the change and run the hook,
//     // old value first; hooks of one update run in declaration order).
//     SyncVar<std::string> playerName{this, "Player", &PlayerIdentityOnline::OnNameChanged};
//     SyncVar<int32_t> playerId{this, 0};
//     SyncList<int32_t> friends{this};                      // .Add .Set .RemoveAt .Clear, callback optional
//     SyncDictionary<std::string, int64_t> counters{this};  // .Set .Remove .Clear
//
//     // Server command: the client calls CmdSetLoginInfo(name, token); the body runs on
//     // the server, only for the owning connection (TDW_COMMAND_ANY_SENDER: anyone).
//     TDW_COMMAND(CmdSetLoginInfo)(std::string requestedName, std::string token) { ... }
//
//     // Call to every observer (TDW_CLIENT_RPC_NOT_OWNER skips the owner).
//     TDW_CLIENT_RPC(RpcShowSplash)(engine::Vec3 at, float size) { ... }
//
//     // Targeted call: the first parameter is the connection; it is not sent. Any
//     // object can carry a targeted call to any connection that has the object.
//     TDW_TARGET_RPC(TargetNotice)(tdw::net::NetworkConnection* target, std::string key) { ... }
//
//    private:
//     void OnNameChanged(const std::string& oldName, const std::string& newName);
//   };
//
// Arguments and fields use the encodings of Serialization.h (records: TDW_NET_RECORD).
// Remote calls are identified by the stable hash of "Class::Method". On a host (server
// and client in one world) a command runs at once, calls to observers and targeted calls
// to the local connection run at once, and synchronised-field hooks run on each write.
//
// Life cycle hooks: OnStartServer, OnStopServer, OnStartClient, OnStopClient,
// OnStartLocalPlayer, OnStartAuthority, OnStopAuthority.
// Inside a command, commandSender() is the connection that sent it.
//
// The rest of the layer, in one breath:
// - NetworkManager (a scene component; derive from it): StartServer / StartClient /
//   StartHost, playerPrefab, onlineScene / offlineScene, sendRate / tickRate, and the
//   virtual events OnServerConnect, OnServerDisconnect (reported inside the call that
//   disconnects; the default destroys the player object), OnServerAddPlayer,
//   OnClientConnect, OnClientDisconnect, OnStartServer, OnStartClient, OnStopServer.
// - NetworkServer::For(world) / NetworkClient::For(world): per-world ends. Spawn or
//   SpawnPrefab(name, ownerConnection), Destroy, AddPlayerForConnection, connections(),
//   localConnection() (the host's own), RebuildObservers(identity).
// - Typed messages: declare with TDW_NET_MESSAGE(Type, fields...), install with
//   server.RegisterHandler<T>(fn(conn, msg)) / client.RegisterHandler<T>(fn(msg))
//   (again replaces), send with conn->Send(msg), server.SendToAll(msg),
//   server.SendToObservers(identity, msg), client.Send(msg).
// - NetworkTime::time(): the shared clock in seconds.
// - InterestManagement: derive and put one in the server scene to choose observers.
// - NetworkAuthenticator: replace to check connections before they are accepted.
// - NetworkServer::Active() / NetworkClient::Active(): is a server / client running in
//   the current world (for the "Server..." operations' guard).
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "net/NetworkConnection.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkMessages.h"
#include "net/Serialization.h"
#include "net/StableHash.h"

namespace tdw::net {

class NetworkBehaviour;

// A piece of synchronised state of a behaviour (a field, a list, a dictionary).
class SyncObject {
 public:
  explicit SyncObject(NetworkBehaviour* owner);
  virtual ~SyncObject() = default;
  SyncObject(const SyncObject&) = delete;
  SyncObject& operator=(const SyncObject&) = delete;

  virtual void WriteFull(NetworkWriter& w) const = 0;
  virtual void WriteDelta(NetworkWriter& w) const = 0;
  // Apply what the server sent; hooks and callbacks run where due. False on bad data.
  virtual bool ReadFull(NetworkReader& r) = 0;
  virtual bool ReadDelta(NetworkReader& r) = 0;
  virtual void ClearChanges() {}
  // True where a delta is the whole current value, whatever changed before it (a field):
  // then one audience may be sent it at another pace than the other.
  virtual bool DeltaIsWholeValue() const { return false; }
  // Whether the server changed the value since the object was made (a field's write through
  // its setter). A spawn carries only such fields: the others hold the value a fresh copy of
  // the same template starts with.
  bool Written() const { return written_; }

 protected:
  // The server changed the value: it goes out with the next update.
  void MarkDirty();
  // True where the server's write is also the client's (host): hooks run at once.
  bool HostRunsHooks() const;
  // True where changes are recorded for sending (spawned on a running server).
  bool Recording() const;
  NetworkBehaviour* owner_;
  uint8_t index_ = 0;
  bool written_ = false;
};

enum class SyncMode : uint8_t { Observers, Owner };
enum class RemoteKind : uint8_t { Command, ClientRpc, TargetRpc };

struct RemoteOptions {
  bool requiresAuthority = true;  // commands: only from the owning connection
  bool includeOwner = true;       // calls to observers: the owner too
  Channel channel = Channel::Reliable;
};

// One declared remote call of a behaviour class. Its instances share it: the macros below
// make one for the class, and each instance lists it as it is made.
class RemoteSlot {
 public:
  using Thunk = bool (*)(NetworkBehaviour&, const unsigned char*, NetworkReader&, NetworkConnection*);
  template <class B, class... P>
  RemoteSlot(RemoteKind kind, uint32_t id, const char* name, void (B::*body)(P...), RemoteOptions opt = {});
  RemoteSlot(const RemoteSlot&) = delete;
  RemoteSlot& operator=(const RemoteSlot&) = delete;

  RemoteKind kind;
  uint32_t id;
  const char* name;
  RemoteOptions options;
  // Reads the arguments and runs the body; false when the arguments do not read cleanly.
  bool Invoke(NetworkBehaviour& self, NetworkReader& r, NetworkConnection* conn) const {
    return thunk_(self, body_, r, conn);
  }
  // Lists the call as one of this instance's, in declaration order (as the instance is made).
  static void Register(NetworkBehaviour* owner, const RemoteSlot& slot);

 private:
  Thunk thunk_;
  alignas(void*) unsigned char body_[2 * sizeof(void*)];
};

namespace detail {
template <class... P> constexpr bool FirstIsConnection() {
  if constexpr (sizeof...(P) == 0) return false;
  else return std::is_same_v<std::decay_t<std::tuple_element_t<0, std::tuple<P...>>>, NetworkConnection*>;
}
template <class D, class A> void WriteArg(NetworkWriter& w, const A& a) {
  if constexpr (std::is_same_v<D, NetworkConnection*>) {
    (void)w, (void)a;  // the target of a targeted call is not sent
  } else if constexpr (std::is_same_v<std::decay_t<A>, D>) {
    Write<D>(w, a);
  } else {
    Write<D>(w, D(a));
  }
}
template <class E> bool ReadArg(NetworkReader& r, E& e, NetworkConnection* conn) {
  if constexpr (std::is_same_v<E, NetworkConnection*>) {
    e = conn;
    return true;
  } else {
    return Read(r, e);
  }
}
template <class B, class... P>
bool ReadAndCall(NetworkBehaviour& base, const unsigned char* storage, NetworkReader& r, NetworkConnection* conn) {
  void (B::*body)(P...);
  std::memcpy(&body, storage, sizeof(body));
  std::tuple<std::decay_t<P>...> args{};
  bool ok = std::apply([&](auto&... a) { return (ReadArg(r, a, conn) && ... && true); }, args);
  if (!ok || !r.ok() || !r.AtEnd()) return false;
  B& self = static_cast<B&>(base);
  std::apply([&](auto&... a) { (self.*body)(std::move(a)...); }, args);
  return true;
}
}  // namespace detail

class NetworkBehaviour : public engine::Component {
 public:
  NetworkBehaviour() = default;
  ~NetworkBehaviour() override;
  NetworkIdentity* netIdentity() const;
  uint32_t netId() const { auto* id = netIdentity(); return id ? id->netId() : 0; }
  bool isServer() const { auto* id = netIdentity(); return id && id->isServer(); }
  bool isClient() const { auto* id = netIdentity(); return id && id->isClient(); }
  bool isLocalPlayer() const { auto* id = netIdentity(); return id && id->isLocalPlayer(); }
  bool isOwned() const { auto* id = netIdentity(); return id && id->isOwned(); }
  bool isServerOnly() const { auto* id = netIdentity(); return id && id->isServerOnly(); }
  bool isClientOnly() const { auto* id = netIdentity(); return id && id->isClientOnly(); }
  NetworkConnection* connectionToClient() const { auto* id = netIdentity(); return id ? id->connectionToClient() : nullptr; }
  NetworkConnection* connectionToServer() const { auto* id = netIdentity(); return id ? id->connectionToServer() : nullptr; }
  // The connection whose command is running (nullptr outside a command).
  NetworkConnection* commandSender() const { return commandSender_; }
  virtual const char* NetClassName() const = 0;

  // Seconds between two updates of this component's changes (0: every send tick).
  float syncInterval = 0.1f;
  // Seconds between two updates to the object's owner, when it wants them at another pace
  // than the other observers (negative: with them, at syncInterval). Kept only by a
  // component whose synchronised state is fields alone; lists and dictionaries send each
  // change once, so such a component sends to everyone at syncInterval.
  float ownerSyncInterval = -1;
  // Observers: changes go to everyone who sees the object; Owner: only to its owner.
  SyncMode syncMode = SyncMode::Observers;
  // Observers the interest policy places far from the object take this component's changes
  // less often (InterestManagement::PaceTier): each observer gets the fields changed since
  // its own last update, so nothing is dropped and nothing unchanged is sent again. Kept only
  // by a component that keeps an owner pace (ownerSyncInterval, fields alone); the owner
  // keeps that pace.
  bool paceByDistance = false;

  // --- life cycle ---
  virtual void OnStartServer() {}
  virtual void OnStopServer() {}
  virtual void OnStartClient() {}
  virtual void OnStopClient() {}
  virtual void OnStartLocalPlayer() {}
  virtual void OnStartAuthority() {}
  virtual void OnStopAuthority() {}

  // Whether the server has changes of this component not yet sent.
  bool IsDirty() const { return (dirtyMask_ | ownerDirtyMask_) != 0; }
  // The declared remote calls, read-only (the fuzz target lists them).
  size_t RemoteCount() const { return Slots().remotes.size(); }
  const RemoteSlot& RemoteAt(size_t i) const { return *Slots().remotes[i]; }
  // Whether this instance lists its fields and calls in its class's one table (memory per
  // object): false for one whose list differs from the class's first instance's.
  bool usesClassSlots() const { return &Slots() == &kNoSlots || !slotsOwned_; }
  // The full state in a spawn's form with every field present, those never written too: for a
  // reader that puts a copy it already holds back to this state.
  void WriteEveryField(NetworkWriter& w) const { WriteFull(w, true); }

 protected:
  // The call side of a declared remote call (the TDW_COMMAND / TDW_*_RPC macros use it).
  template <class B, class... P, class... A>
  void InvokeRemote(const RemoteSlot& slot, void (B::*body)(P...), A&&... args);

 private:
  // What follows is kept by the layer: the sync fields and remote calls register here, the
  // server sends and the client applies changes through it, the identity numbers it.
  friend class SyncObject;
  friend class RemoteSlot;
  friend class NetworkIdentity;
  friend class NetworkServer;
  friend class NetworkClient;

  // The synchronised objects (by their place from the behaviour's start) and the remote calls,
  // in declaration order. Every instance of a class lists the same, so the first instance's
  // table is kept for the class and the others use it; an instance whose list differs (one
  // made or grown after it was first used) keeps its own.
  struct SlotTable {
    std::vector<std::ptrdiff_t> syncObjects;
    std::vector<const RemoteSlot*> remotes;
    bool operator==(const SlotTable&) const = default;
  };
  static const SlotTable kNoSlots;
  const SlotTable& Slots() const { return slotsShared_ ? *slots_ : ShareSlots(); }
  const SlotTable& ShareSlots() const;
  SlotTable& SlotsToGrow();
  size_t SyncCount() const { return Slots().syncObjects.size(); }
  SyncObject* SyncAt(size_t i) const {
    return reinterpret_cast<SyncObject*>(const_cast<char*>(reinterpret_cast<const char*>(this)) + Slots().syncObjects[i]);
  }

  void RegisterSyncObject(SyncObject* o, uint8_t& index);
  void RegisterRemote(const RemoteSlot* s) { SlotsToGrow().remotes.push_back(s); }
  const RemoteSlot* FindRemote(uint32_t id) const {
    for (auto* s : Slots().remotes)
      if (s->id == id) return s;
    return nullptr;
  }
  void SetSyncDirty(uint8_t index);
  // The full state (a spawn's): the mask of the sync objects present, then each of them.
  // Present are the lists and dictionaries, and the fields written since the object was made
  // (every field of a scene object, whose client copy may hold an earlier session's values).
  // Nothing at all when none is present.
  void WriteFull(NetworkWriter& w, bool everyField = false) const;
  void WriteDelta(NetworkWriter& w) const { WriteDelta(w, dirtyMask_); }
  void WriteDelta(NetworkWriter& w, uint64_t mask) const;
  // Whether the owner keeps a pace of its own (ownerSyncInterval, fields only).
  bool OwnerPaced() const;
  bool DistancePaced() const { return paceByDistance && OwnerPaced(); }
  // The fields changed after a server's send epoch (see NetworkServer::epoch_).
  uint64_t ChangedSince(uint64_t epoch) const;
  // A field the full state leaves out keeps its value: a fresh copy's, the template's.
  bool ReadFull(NetworkReader& r);
  bool ReadDelta(NetworkReader& r);
  // The mask of the sync objects present, then each of them read by `read`, in declaration
  // order; false on a mask naming an object this behaviour does not have, or on bad data.
  bool ReadMasked(NetworkReader& r, bool (SyncObject::*read)(NetworkReader&));
  void ClearDirty();
  // Runs a remote body with commandSender() set.
  struct SenderScope {
    SenderScope(NetworkBehaviour* b, NetworkConnection* c) : b_(b), prev_(b->commandSender_) { b->commandSender_ = c; }
    ~SenderScope() { b_->commandSender_ = prev_; }
    NetworkBehaviour* b_;
    NetworkConnection* prev_;
  };

  // The parts of a remote call that need the server or client.
  enum class CommandRoute { RunHere, Send, Drop };
  CommandRoute RouteCommand(const RemoteSlot& slot, NetworkConnection*& localSender);
  bool CheckServerCall(const RemoteSlot& slot) const;
  void BeginRemote(NetworkWriter& w, bool command, const RemoteSlot& slot) const;
  void SendCommand(const RemoteSlot& slot, const NetworkWriter& w);
  // Sends to the observers; true when the host's local client should run the body too.
  bool SendClientRpc(const RemoteSlot& slot, const NetworkWriter& w);
  // Resolves the target (nullptr: the owner); sends unless local. Returns the target
  // when the body should run here (host), else nullptr.
  NetworkConnection* SendTargetRpc(const RemoteSlot& slot, NetworkConnection* target, const NetworkWriter& w,
                                   bool& handled);

  // What a send pass reads of every changed behaviour sits together, next to the public pace
  // settings above: the pass touches one or two cache lines of a behaviour, not three.
  mutable int8_t fieldsOnly_ = -1;  // DeltaIsWholeValue of every sync object, found once
  uint8_t behaviourIndex_ = 0;
  // slots_ is this instance's own (to free), and it is final: the class's table or its own.
  mutable bool slotsOwned_ = false;
  mutable bool slotsShared_ = false;
  uint64_t dirtyMask_ = 0;
  // Changes not yet sent to the owner, where it keeps its own pace (else unused).
  uint64_t ownerDirtyMask_ = 0;
  double lastSyncTime_ = -1e18;
  double lastOwnerSyncTime_ = -1e18;
  mutable SlotTable* slots_ = const_cast<SlotTable*>(&kNoSlots);
  // Distance-paced: the server's send epoch of each field's last change, and the latest.
  uint64_t lastChangeEpoch_ = 0;
  std::vector<uint64_t> changeEpochs_;
  NetworkConnection* commandSender_ = nullptr;
  mutable NetworkIdentity* identityCache_ = nullptr;
};

template <class B, class... P>
RemoteSlot::RemoteSlot(RemoteKind k, uint32_t i, const char* n, void (B::*body)(P...), RemoteOptions opt)
    : kind(k), id(i), name(n), options(opt), thunk_(&detail::ReadAndCall<B, P...>) {
  static_assert(sizeof(body) <= sizeof(body_), "member function pointer too large");
  std::memcpy(body_, &body, sizeof(body));
  if (k == RemoteKind::TargetRpc && !detail::FirstIsConnection<P...>())
    engine::Log::Error("[NetworkBehaviour] Hedefli çağrının ilk parametresi bağlantı olmalı: {}", n);
}

inline void RemoteSlot::Register(NetworkBehaviour* owner, const RemoteSlot& slot) { owner->RegisterRemote(&slot); }

template <class B, class... P, class... A>
void NetworkBehaviour::InvokeRemote(const RemoteSlot& slot, void (B::*body)(P...), A&&... args) {
  static_assert(sizeof...(P) == sizeof...(A), "wrong number of arguments for this remote call");
  static_assert((std::is_constructible_v<std::decay_t<P>, A&&> && ...), "argument types do not match the remote call");
  B& self = static_cast<B&>(*this);
  switch (slot.kind) {
    case RemoteKind::Command: {
      NetworkConnection* local = nullptr;
      CommandRoute route = RouteCommand(slot, local);
      if (route == CommandRoute::Drop) return;
      if (route == CommandRoute::RunHere) {
        SenderScope scope(this, local);
        (self.*body)(std::forward<A>(args)...);
        return;
      }
      NetworkWriter w;
      BeginRemote(w, true, slot);
      (detail::WriteArg<std::decay_t<P>>(w, args), ...);
      SendCommand(slot, w);
      return;
    }
    case RemoteKind::ClientRpc: {
      if (!CheckServerCall(slot)) return;
      NetworkWriter w;
      BeginRemote(w, false, slot);
      (detail::WriteArg<std::decay_t<P>>(w, args), ...);
      if (SendClientRpc(slot, w)) (self.*body)(std::forward<A>(args)...);
      return;
    }
    case RemoteKind::TargetRpc: {
      if constexpr (detail::FirstIsConnection<P...>()) {
        if (!CheckServerCall(slot)) return;
        auto tup = std::forward_as_tuple(std::forward<A>(args)...);
        NetworkConnection* target = std::get<0>(tup);
        NetworkWriter w;
        BeginRemote(w, false, slot);
        (detail::WriteArg<std::decay_t<P>>(w, args), ...);
        bool handled = false;
        NetworkConnection* local = SendTargetRpc(slot, target, w, handled);
        if (local) {
          [&]<size_t... I>(std::index_sequence<I...>) {
            (self.*body)(local, std::get<I + 1>(std::move(tup))...);
          }(std::make_index_sequence<sizeof...(A) - 1>{});
        }
      }
      return;
    }
  }
}

}  // namespace tdw::net

// --- declarations ---

// Names the component for the ids of its remote calls ("Class::Method").
#define TDW_NETWORK_BEHAVIOUR(Class)                                       \
 public:                                                                   \
  using NetSelf = Class;                                                   \
  static constexpr std::string_view kNetClassName = #Class;                \
  const char* NetClassName() const override { return #Class; }             \
  template <class T> using SyncVar = ::tdw::net::SyncVar<T>;               \
  template <class T> using SyncList = ::tdw::net::SyncList<T>;             \
  template <class K, class V> using SyncDictionary = ::tdw::net::SyncDictionary<K, V>; \
                                                                           \
 private:                                                                  \
  static_assert(true)

// The call's slot is the class's (made on first use); each instance lists it through an
// empty member, which takes no room.
#define TDW_NET_REMOTE(Name, Kind, ...)                                                                   \
  static const ::tdw::net::RemoteSlot& tdwRemote_##Name() {                                              \
    static const ::tdw::net::RemoteSlot slot{Kind, ::tdw::net::RemoteCallId(kNetClassName, #Name), #Name,  \
                                             &NetSelf::Name##Body, ::tdw::net::RemoteOptions{__VA_ARGS__}}; \
    return slot;                                                                                         \
  }                                                                                                      \
  struct tdwRemoteEntry_##Name {                                                                         \
    explicit tdwRemoteEntry_##Name(::tdw::net::NetworkBehaviour* owner) {                                \
      ::tdw::net::RemoteSlot::Register(owner, tdwRemote_##Name());                                       \
    }                                                                                                    \
  };                                                                                                     \
  [[no_unique_address]] tdwRemoteEntry_##Name tdwRemoteEntryOf_##Name{this};                             \
                                                                                                         \
 public:                                                                                                 \
  template <class... A> void Name(A&&... a) {                                                            \
    this->InvokeRemote(tdwRemote_##Name(), &NetSelf::Name##Body, std::forward<A>(a)...);                  \
  }                                                                                                      \
  void Name##Body

// Server command, accepted only from the owning connection.
#define TDW_COMMAND(Name) TDW_NET_REMOTE(Name, ::tdw::net::RemoteKind::Command, .requiresAuthority = true)
// Server command any connection that has the object may send.
#define TDW_COMMAND_ANY_SENDER(Name) TDW_NET_REMOTE(Name, ::tdw::net::RemoteKind::Command, .requiresAuthority = false)
// Call to every observer of the object.
#define TDW_CLIENT_RPC(Name) TDW_NET_REMOTE(Name, ::tdw::net::RemoteKind::ClientRpc, .includeOwner = true)
// Call to every observer except the owner.
#define TDW_CLIENT_RPC_NOT_OWNER(Name) TDW_NET_REMOTE(Name, ::tdw::net::RemoteKind::ClientRpc, .includeOwner = false)
// Call to one connection (the first parameter).
#define TDW_TARGET_RPC(Name) TDW_NET_REMOTE(Name, ::tdw::net::RemoteKind::TargetRpc, .includeOwner = true)

#include "net/SyncDictionary.h"
#include "net/SyncList.h"
#include "net/SyncVar.h"
