#pragma once
// The player's item inventory; it comes with the items subsystem. No item effect runs yet,
// so the snowman and winter-light bonuses add nothing.
#include "engine/Component.h"

namespace tdw {

class PlayerItemInventoryOnline : public engine::Component {
 public:
  // The shield supplement: while on, hits are reduced and each uses one charge; at no
  // charges left it switches off.
  bool shieldEnabled = false;
  int shieldCharges = 0;
  void ServerConsumeShield() {
    if (shieldCharges > 0) --shieldCharges;
    if (shieldCharges <= 0) shieldEnabled = false;
  }
  // The bloodlust effect runs (set by the item while it lasts).
  bool bloodlustActive = false;
  bool IsBloodlustActive() const { return bloodlustActive; }
  // Teleport channels come with the items; there is no channel to cancel yet.
  void ServerCancelTalismanChannelByAttacked() {}
  void ServerCancelTalismanChannelByNpcAttacked() {}
  static int ApplySnowmanXpBonus(const engine::Component* /*player*/, int xp) { return xp; }
  static int WinterLightEliteBonus(const engine::Component* /*player*/, int /*baseAmount*/) { return 0; }
};

}  // namespace tdw
