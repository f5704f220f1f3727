#pragma once
// The bonus cannon slots of a ship, one rule for every place that sets them: the decks'
// cannons, plus the crystal blessing's and the mojo deck's slots while they run, plus the
// castle's weapon slots rounded half to even. The decks' recalculation and the timed buffs'
// refreshes both go through ServerApplyBonusCannonSlots, so they give the same total for
// the same ship.
#include <cstdint>

namespace tdw::engine {
class GameObject;
}

namespace tdw {

struct BonusCannonSlotInputs {
  int deckCannons = 0;
  int crystalBonusCannonSlots = 0;
  int64_t crystalEndUnix = 0;  // the blessing runs while now is below its end
  int mojoDeckBonusCannonSlots = 0;
  int64_t mojoDeckEndUnix = 0;
  float castleWeaponSlotsFlat = 0;
  int64_t nowUnix = 0;
};

int BonusCannonSlotTotal(const BonusCannonSlotInputs& in);

// The inputs as `ship` stands now: its decks, its timed buffs and its castle (a missing
// component adds nothing).
BonusCannonSlotInputs BonusCannonSlotInputsOf(const engine::GameObject& ship);

// Hands the total to the ship's cannon inventory and enforces its limit; nothing without
// a cannon inventory. Server only.
void ServerApplyBonusCannonSlots(engine::GameObject& ship);

}  // namespace tdw
