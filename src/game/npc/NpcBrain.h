#pragma once
// The kind number a computer-ship template may carry for its look; NpcVisual on a client
// picks its picture by it.
#include <cstdint>

#include "net/NetworkBehaviour.h"

namespace tdw {

class NpcBrain : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(NpcBrain);

 public:
  SyncVar<int32_t> npcType{this, 0};
};

}  // namespace tdw
