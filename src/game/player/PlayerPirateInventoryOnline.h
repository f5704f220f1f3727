#pragma once
// The crew depot of a player. Only the calls the session makes exist so far.
#include "engine/Component.h"

namespace tdw {

class PlayerPirateInventoryOnline : public engine::Component {
 public:
  void ServerSetAccountIdAndLoad(int accountId);
};

}  // namespace tdw
