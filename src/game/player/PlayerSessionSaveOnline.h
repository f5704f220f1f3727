#pragma once
// The session values of a player (position, map, hit points). Only the save and load the
// session calls exist so far; they do nothing until the session save is built.
#include "engine/Component.h"

namespace tdw {

class PlayerSessionSaveOnline : public engine::Component {
 public:
  void ServerSaveNow();
  void ServerLoadSession();
};

}  // namespace tdw
