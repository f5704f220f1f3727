/*
 * Turns the summed bonus of the slotted trophies into changed numbers, in two ways. Boost and
 * Reduce are pulled by callers at the moment an amount is computed, so they follow the current
 * sums without a refresh. Hit points, speed and cannon slots are pushed onto the ship's components
 * instead, and stay as they were until ServerRecalculateStatBonuses runs again. Both ways read
 * through the cached trophy component, and without one each bonus is 0.
 */
#include "game/trophy_room/TrophyBonusManager.h"

#include <algorithm>
#include <limits>

#include "game/common/ServerGuard.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "util/Rounding.h"

namespace tdw {

void TrophyBonusManager::Awake() { trophy_ = GetComponent<PlayerTrophyOnline>(); }

const PlayerTrophyOnline* TrophyBonusManager::Trophy() const {
  // Looks the component up again when the cached handle is no longer alive; the result can still
  // be null.
  if (!trophy_.Alive()) trophy_ = GetComponent<PlayerTrophyOnline>();
  return trophy_.Get();
}

float TrophyBonusManager::GetBonusPercent(std::string_view statKey) const {
  const PlayerTrophyOnline* t = Trophy();
  return t ? t->SumSlottedBonus(statKey) : 0.0f;
}

float TrophyBonusManager::GetReductionMultiplier(std::string_view statKey) const {
  const float percent = GetBonusPercent(statKey);
  // A negative bonus would otherwise give a factor above 1 and enlarge the amount: -10 would
  // become 1.1.
  if (percent < 0) return 1.0f;
  return 1.0f - std::min(percent, MaxReductionPercent) / 100.0f;
}

int64_t TrophyBonusManager::Boost(const engine::GameObject& ship, std::string_view statKey, int64_t amount) {
  if (amount < 1) return amount;
  auto* m = ship.GetComponent<TrophyBonusManager>();
  const float percent = m ? m->GetBonusPercent(statKey) : 0.0f;
  // Written as a negation so that NaN also leaves the amount unchanged.
  if (!(percent > 0)) return amount;
  // 25 percent on 10 gives 12.5, which rounds to 12.
  return util::RoundToLong((static_cast<double>(percent) / 100.0 + 1.0) * static_cast<double>(amount));
}

int32_t TrophyBonusManager::Boost(const engine::GameObject& ship, std::string_view statKey, int32_t amount) {
  // The cast selects the 64-bit overload; without it this function would call itself endlessly.
  const int64_t boosted = Boost(ship, statKey, static_cast<int64_t>(amount));
  return static_cast<int32_t>(std::min<int64_t>(boosted, std::numeric_limits<int32_t>::max()));
}

int64_t TrophyBonusManager::Boost(const engine::Component* player, std::string_view statKey, int64_t amount) {
  return player ? Boost(player->gameObject(), statKey, amount) : amount;
}

int32_t TrophyBonusManager::Boost(const engine::Component* player, std::string_view statKey, int32_t amount) {
  return player ? Boost(player->gameObject(), statKey, amount) : amount;
}

int32_t TrophyBonusManager::Reduce(const engine::GameObject& ship, std::string_view statKey, int32_t amount) {
  if (amount < 1) return amount;
  auto* m = ship.GetComponent<TrophyBonusManager>();
  if (!m) return amount;
  const float reduced = m->GetReductionMultiplier(statKey) * static_cast<float>(amount);
  // Small amounts can vanish: 1 at a 50 percent reduction is 0.5 and rounds to 0.
  return std::max(0, util::RoundToInt(reduced));
}

int32_t TrophyBonusManager::Reduce(const engine::Component* player, std::string_view statKey, int32_t amount) {
  return player ? Reduce(player->gameObject(), statKey, amount) : amount;
}

float TrophyBonusManager::GetBonusPercent(const engine::GameObject& ship, std::string_view statKey) {
  auto* m = ship.GetComponent<TrophyBonusManager>();
  return m ? m->GetBonusPercent(statKey) : 0.0f;
}

void TrophyBonusManager::ServerRecalculateStatBonuses() {
  if (!RequireServer(*this, "TrophyBonusManager", "ServerRecalculateStatBonuses")) return;
  if (auto* stats = GetComponent<PlayerStatsOnline>()) {
    const int32_t bonus = std::max(0, util::RoundToInt(GetBonusPercent(TrophyStat::MaxHp)));
    // An unchanged bonus skips the block, so repeated calls never stack it.
    if (bonus != appliedHpBonus) {
      const int32_t hp = stats->currentHp, oldMax = stats->maxHp;
      // Takes the previous bonus out before adding the new one: 1200 with 200 applied and 300 due
      // becomes 1300. The sum is 64-bit so it cannot overflow before the clamp.
      const int32_t newMax = static_cast<int32_t>(
          std::clamp<int64_t>(int64_t{oldMax} - appliedHpBonus + bonus, 1, std::numeric_limits<int32_t>::max()));
      stats->maxHp = newMax;
      appliedHpBonus = bonus;
      // A full ship stays full, a damaged one keeps its points up to the new maximum, and a dead
      // one is not given any.
      if (!stats->isDead) stats->currentHp = hp >= oldMax ? newMax : std::min(hp, newMax);
    }
  }
  // Speed is overwritten outright, so it needs no remembered difference.
  if (auto* mover = GetComponent<ShipMovement>())
    mover->trophySpeedMultiplier = 1.0f + GetBonusPercent(TrophyStat::Speed) / 100.0f;
  if (auto* cannons = GetComponent<PlayerCannonInventoryOnline>())
    cannons->ServerSetTrophyCannonSlots(std::max(0, util::RoundToInt(GetBonusPercent(TrophyStat::CannonSlots))));
}

}  // namespace tdw
