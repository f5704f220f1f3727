#pragma once
// The ship's ammunition; it comes with cannon combat. So far only the selected ammunition
// that the salvo range factor reads.
#include <string>

#include "net/NetworkBehaviour.h"

namespace tdw {

class PlayerAmmoInventoryOnline : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(PlayerAmmoInventoryOnline);

 public:
  SyncVar<std::string> selectedAmmoId{this, std::string()};
};

}  // namespace tdw
