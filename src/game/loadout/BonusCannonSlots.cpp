/*
 * Gathers a ship's slot sources into one plain struct, adds them up, and hands the sum to its
 * cannon inventory. The sum reads nothing but the struct, so it can be worked out without a ship
 * or a world.
 */
#include "game/loadout/BonusCannonSlots.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/Saturating.h"
#include "game/loadout/LoadoutBonusSource.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/PlayerDeckOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "util/Rounding.h"

namespace tdw {

int BonusCannonSlotTotal(const BonusCannonSlotInputs& in) {
  // The sum runs in 64 bits so that large inputs end at the int limits instead of overflowing.
  int64_t total = in.deckCannons;
  // At the end second itself the slots are already gone: an end of 100 counts at 99, not at 100.
  if (in.nowUnix < in.crystalEndUnix) total += in.crystalBonusCannonSlots;
  if (in.nowUnix < in.mojoDeckEndUnix) total += in.mojoDeckBonusCannonSlots;
  total += util::RoundToInt(in.castleWeaponSlotsFlat);
  return ClampTo<int>(total);
}

BonusCannonSlotInputs BonusCannonSlotInputsOf(const engine::GameObject& ship) {
  BonusCannonSlotInputs in;
  if (auto* decks = ship.GetComponent<PlayerDeckOnline>()) in.deckCannons = decks->GetTotalBonusCannons();
  if (auto* buffs = ship.GetComponent<PlayerTimedBuffOnline>()) {
    in.crystalBonusCannonSlots = buffs->crystalBonusCannonSlots;
    in.crystalEndUnix = buffs->crystalBlessingEndUnix;
    in.mojoDeckBonusCannonSlots = buffs->mojoDeckBonusCannonSlots;
    in.mojoDeckEndUnix = buffs->mojoDeckEndUnix;
  }
  in.castleWeaponSlotsFlat = LoadoutBonusSource::Sum(ship, LoadoutStat::WeaponSlotsFlat);
  // Without a current world the time stays 0, and any end above 0 counts as running.
  if (auto* w = engine::World::Current()) in.nowUnix = w->utc().UnixSeconds();
  return in;
}

void ServerApplyBonusCannonSlots(engine::GameObject& ship) {
  auto* cannons = ship.GetComponent<PlayerCannonInventoryOnline>();
  if (!cannons) return;
  // The new total goes in first, so that the limit is enforced with it in place.
  cannons->ServerSetBonusCannonSlots(BonusCannonSlotTotal(BonusCannonSlotInputsOf(ship)));
  cannons->ServerEnforceCannonLimit();
}

}  // namespace tdw
