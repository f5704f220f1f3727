#pragma once
// The player's skill tree; it comes with the skill-tree subsystem. So far the component
// keeps the account it was loaded for.
#include "engine/Component.h"

namespace tdw {

class PlayerSkillTreeOnline : public engine::Component {
 public:
  int loadedAccountId = 0;
  void ServerLoadWithAccountId(int accountId) { loadedAccountId = accountId; }
};

}  // namespace tdw
