#pragma once
// A sea monster; it comes with the sea monsters. So far its name and hit points as plain
// state, which the HUD's range test and attack choice read.
#include <cstdint>
#include <string>

#include "engine/Component.h"

namespace tdw {

class MonsterIdentityOnline : public engine::Component {
 public:
  std::string monsterName;
  int32_t currentHp = 1;  // below 1: dead
  int32_t maxHp = 1;
  int32_t pendingDamage = 0;
  int32_t EffectiveRemainingHp() const { return currentHp - pendingDamage; }
};

}  // namespace tdw
