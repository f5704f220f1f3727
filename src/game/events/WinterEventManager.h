#pragma once
// The winter event. Only the gift notice delivery the login calls exists so far; without the
// event there are no notices.
#include "engine/GameObject.h"

namespace tdw {

class WinterEventManager {
 public:
  static void ServerDeliverGiftNotices(engine::GameObject* player, int accountId);
};

}  // namespace tdw
