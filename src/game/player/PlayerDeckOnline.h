#pragma once
// The decks of a player ship. Only the calls the session makes exist so far.
#include "engine/Component.h"

namespace tdw {

class PlayerDeckOnline : public engine::Component {
 public:
  void ServerSave();
  void ServerLoadNow(int accountId);
};

}  // namespace tdw
