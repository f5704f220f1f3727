/*
 * Answers which role a networked object plays here, from its server and client pointers and its
 * owner, and builds its behaviour list and scene id on first use, then reuses them.
 */
#include "net/NetworkIdentity.h"

#include "engine/GameObject.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkClient.h"
#include "net/NetworkConnection.h"
#include "net/NetworkServer.h"

namespace tdw::net {

bool NetworkIdentity::isServer() const { return server_ && server_->active() && netId_ != 0; }

bool NetworkIdentity::isClient() const { return client_ && client_->active(); }

bool NetworkIdentity::isLocalPlayer() const { return client_ && client_->localPlayer() == this; }

// On a host the owner connection decides, and it must be the local one; on a plain client the
// clientOwned_ flag does.
bool NetworkIdentity::isOwned() const {
  if (!client_) return false;
  if (client_->isHost()) return owner_ && owner_->isLocal();
  return clientOwned_;
}

void NetworkIdentity::SetOwner(std::shared_ptr<NetworkConnection> owner) {
  // Must come before the move, which leaves owner null.
  ownerRemote_ = owner && !owner->isLocal();
  owner_ = std::move(owner);
}

NetworkConnection* NetworkIdentity::connectionToServer() const { return client_ ? client_->connection() : nullptr; }

const std::vector<NetworkBehaviour*>& NetworkIdentity::behaviours() {
  if (!behavioursCollected_) {
    behavioursCollected_ = true;
    behaviours_.clear();
    for (NetworkBehaviour* b : gameObject().GetComponents<NetworkBehaviour>()) {
      // Indices are one byte: 255 behaviours take 0 to 254, and the rest are logged and left
      // without an index.
      if (behaviours_.size() == 255) {
        engine::Log::Error("[NetworkIdentity] Bir nesnede en çok 255 ağ bileşeni olabilir: {}", gameObject().name());
        break;
      }
      b->behaviourIndex_ = static_cast<uint8_t>(behaviours_.size());
      b->identityCache_ = this;
      behaviours_.push_back(b);
    }
  }
  return behaviours_;
}

void NetworkIdentity::OnDestroy() {
  if (server_) server_->OnIdentityDestroyed(*this);
  if (client_) client_->OnIdentityDestroyed(*this);
}

const std::string& NetworkIdentity::EnsureSceneId() {
  if (sceneId_.empty()) {
    std::string path = Owner()->name();
    // Walks up to the root, putting each parent in front: Lamp under Room under Level gives
    // "Level/Room/Lamp". Later renames do not change a stored id.
    for (auto* par = Owner()->parent(); par; par = par->parent()) path = par->name() + "/" + path;
    sceneId_ = std::move(path);
  }
  return sceneId_;
}

}  // namespace tdw::net
