#pragma once
// Marks the local player's own ship: its selection ring shows on the owner's client only.
#include "engine/Handle.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class LocalPlayerVisuals : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(LocalPlayerVisuals);

 public:
  engine::Handle<engine::GameObject> localSelectionRing;

 protected:
  void OnStartClient() override {
    if (auto* ring = localSelectionRing.Get()) ring->SetActive(false);
  }
  void OnStartLocalPlayer() override {
    if (auto* ring = localSelectionRing.Get()) ring->SetActive(true);
  }
};

}  // namespace tdw
