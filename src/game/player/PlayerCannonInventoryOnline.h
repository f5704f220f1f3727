#pragma once
// The cannon depot of a player. Only the calls the session makes exist so far.
#include "engine/Component.h"

namespace tdw {

class PlayerCannonInventoryOnline : public engine::Component {
 public:
  void ServerSaveInventory();
  void ServerSetAccountIdAndLoad(int accountId);
};

}  // namespace tdw
