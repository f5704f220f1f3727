#pragma once
// Experience and elite boosts of running world events. No event runs yet, so no boost
// applies and amounts pass unchanged.
#include <memory>

#include "engine/Component.h"

namespace tdw::render {
class Sprite;
}

namespace tdw {

class EventGainBoostOnline : public engine::Component {
 public:
  static int BoostXp(int amount, const engine::Component* /*player*/) { return amount; }
  static int BoostElite(int amount, const engine::Component* /*player*/) { return amount; }
  // The experience a notice shows for a grant: after the event boosts and the player's own.
  static int DisplayXp(int amount, const engine::Component* player) { return BoostXp(amount, player); }
  // The XP (elite) icon of the first registered event boost that has one: none so far.
  static std::shared_ptr<render::Sprite> AnyXpIcon() { return nullptr; }
  static std::shared_ptr<render::Sprite> AnyEliteIcon() { return nullptr; }
};

}  // namespace tdw
