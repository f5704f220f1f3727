#pragma once
// The network identity of an object: its net id, the prefab (or scene slot) that builds
// it on every side, its owner, and who observes it. One per networked object, on the
// object's root; the object's NetworkBehaviour components hang off it.
#include <cstdint>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "net/FlatIdMap.h"

namespace tdw::net {

class NetworkBehaviour;
class NetworkClient;
class NetworkConnection;
class NetworkServer;

// Pace tiers of distance-paced components (InterestManagement::PaceTier).
inline constexpr int kPaceTiers = 4;

class NetworkIdentity final : public engine::Component {
 public:
  uint32_t netId() const { return netId_; }
  // The prefab the object was made from (World::Instantiate); server and clients build
  // the same object from it. Set by NetworkServer::SpawnPrefab, or by the caller of Spawn.
  const std::string& prefabId() const { return prefabId_; }
  void SetPrefabId(std::string id) { prefabId_ = std::move(id); }
  // Objects placed by a scene on every side are matched by this id (by default the
  // object's path of names, given when the server spawns the scene's objects).
  const std::string& sceneId() const { return sceneId_; }
  void SetSceneId(std::string id) { sceneId_ = std::move(id); }
  // The scene id, defaulting to the path of names from the root: how server and client
  // agree on an object that a scene placed rather than spawned.
  const std::string& EnsureSceneId();

  bool isServer() const;       // spawned by the running server of this world
  bool isClient() const;       // spawned on the running client of this world
  bool isLocalPlayer() const;  // the player object of this world's own client
  bool isOwned() const;        // this world's client owns it (host: the local connection owns it)
  bool isServerOnly() const { return isServer() && !isClient(); }
  bool isClientOnly() const { return isClient() && !isServer(); }

  // Server: the owning client's connection (none for server-owned objects).
  NetworkConnection* connectionToClient() const { return owner_.get(); }
  // Client: the connection to the server.
  NetworkConnection* connectionToServer() const;
  // Server: the connections that see the object, by connection id.
  const FlatIdMap<int, NetworkConnection*>& observers() const { return observers_; }
  const std::vector<NetworkBehaviour*>& behaviours();

  NetworkServer* server() const { return server_; }
  NetworkClient* client() const { return client_; }

 protected:
  void OnDestroy() override;

 private:
  // The bookkeeping below is the server's and the client's alone: a stray write from game
  // code (a net id, an owner, an observer) would desynchronise every peer.
  friend class NetworkServer;
  friend class NetworkClient;
  friend class NetworkBehaviour;

  // What a send pass reads of every changed object comes first and together (two or three
  // cache lines rather than five): the flags, which behaviours changed, the behaviours, the
  // owner and the observers; what only spawns, clients and paced fields read follows.
  uint32_t netId_ = 0;
  bool dirtyQueued_ = false;
  bool maybeDirtyAll_ = true;
  bool behavioursCollected_ = false;
  // The owner is a remote connection (not the host's own), kept with the owner (SetOwner) so
  // that a send does not read the owner's connection to know it.
  bool ownerRemote_ = false;
  // The behaviours that may hold changes, a bit by index (each marks itself when a field of
  // its changes), so that a send walks those and not every behaviour of the object; until
  // the server's first send has walked them all, every one counts.
  std::array<uint64_t, 4> maybeDirty_{};
  void MarkMaybeDirty(uint8_t behaviourIndex) { maybeDirty_[behaviourIndex >> 6] |= uint64_t{1} << (behaviourIndex & 63); }
  std::vector<NetworkBehaviour*> behaviours_;
  FlatIdMap<int, NetworkConnection*> observers_;
  std::shared_ptr<NetworkConnection> owner_;
  void SetOwner(std::shared_ptr<NetworkConnection> owner);
  // Distance-paced components: the server's send epoch each non-owning remote observer has
  // every paced field up to (set by its spawn), and when each pace tier last went out.
  FlatIdMap<int, uint64_t> pacedEpoch_;
  std::array<double, kPaceTiers> tierSentAt_{-1e18, -1e18, -1e18, -1e18};
  NetworkServer* server_ = nullptr;
  NetworkClient* client_ = nullptr;
  bool clientOwned_ = false;
  bool clientLocalPlayer_ = false;
  // The server's last full state for non-owning observers, while no synced value changed.
  bool observerFullValid_ = false;
  bool visibleToHost_ = true;
  std::vector<uint8_t> observerFull_;
  std::string prefabId_;
  std::string sceneId_;
};

}  // namespace tdw::net
