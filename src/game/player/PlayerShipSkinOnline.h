#pragma once
// The ship skins of a player. Only the calls the session makes exist so far.
#include "engine/Component.h"

namespace tdw {

class PlayerShipSkinOnline : public engine::Component {
 public:
  void ServerForceSaveNow();
  void ServerLoadSkinNow();
};

}  // namespace tdw
