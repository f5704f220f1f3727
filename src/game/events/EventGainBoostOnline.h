#pragma once
// Experience and elite boosts. A running world event multiplies what players earn, and so
// does a player's own timed boost (the larger of the two applies, they never stack). No
// world event boost exists yet, so the event factor is 1 and the personal boost decides.
#include <memory>

#include "engine/Component.h"

namespace tdw::render {
class Sprite;
}

namespace tdw {

// The boosted gain: the amount times the larger of the event factor and the personal one,
// rounded half to even and capped at the largest int. Amounts of 0 or less, and a larger
// factor of at most 1, leave the amount unchanged.
int BoostedGain(int amount, double eventFactor, double personalFactor);

class EventGainBoostOnline : public engine::Component {
 public:
  // What a grant gives: the boosted amount on a running server, the amount elsewhere.
  static int BoostXp(int amount, const engine::Component* player);
  static int BoostElite(int amount, const engine::Component* player);
  // What a notice shows for a grant: after the event boosts and the player's own.
  static int DisplayXp(int amount, const engine::Component* player);
  static int DisplayElite(int amount, const engine::Component* player);
  // The product of the running event boosts' factors above 1: no event boost runs yet.
  static double EventXpFactor() { return 1.0; }
  static double EventEliteFactor() { return 1.0; }
  // The XP (elite) icon of the first registered event boost that has one: none so far.
  static std::shared_ptr<render::Sprite> AnyXpIcon() { return nullptr; }
  static std::shared_ptr<render::Sprite> AnyEliteIcon() { return nullptr; }
};

}  // namespace tdw
