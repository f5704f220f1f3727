#pragma once
// The rules of the bonus-map prizes, free of any player: the weighted roll over the eligible
// prizes, the two timed bonuses a player's end times give, the words of a prize code, and the
// four shares of the cauldron's loot legend.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Random.h"
#include "game/bonus_maps/BonusMapDatabase.h"

namespace tdw {

struct MojoRewardDefinition;

namespace bonus_prizes {

inline constexpr int64_t DaySeconds = 86400;

// A prize counts in the roll when its chance is above 0 and, for a design, its id is at least
// 1 and not owned (`owned` null: nothing is owned).
bool Eligible(const BonusMapDatabase::Prize& prize, const std::function<bool(int)>& owned);
// The won prize's index: r drawn from 0 to the sum of the eligible chances (both ends), the
// first eligible prize whose chance r lies below, else r minus it goes on; the last eligible
// prize when the walk ends. -1 without an eligible prize.
int RollIndex(const std::vector<BonusMapDatabase::Prize>& prizes, const std::function<bool(int)>& owned,
              engine::Random& random);
// Hit points and percent of the maps whose end lies after `now`, each map's first prize of
// that kind giving the value (the hit points rounded half to even).
int HullBonus(const BonusMapDatabase* db, const std::array<int64_t, 4>& hullEnds, int64_t now);
float DamageBonus(const BonusMapDatabase* db, const std::array<int64_t, 4>& damageEnds, int64_t now);
// A timer extended by `days`: from the later of now and its end.
inline int64_t Extended(int64_t end, int64_t now, int64_t days) { return std::max(now, end) + days * DaySeconds; }
// The player's words of a prize code ("HULL|5000|10;ALLBUFF|7" -> the two texts joined by
// " + "); an unknown record shows as it was sent.
std::string Label(std::string_view code);
// The record of a percent: at most one decimal, invariant ("7.5", "10").
std::string Percent(float value);

// The cauldron legend's four groups in percent (elite ammunition; action items; map pieces;
// the rest), over the entries of weight 1 or more; none when their weights add up to 0.
std::optional<std::array<int, 4>> LegendShares(const MojoRewardDefinition& table,
                                               const std::function<bool(std::string_view)>& isMapPiece);

}  // namespace bonus_prizes
}  // namespace tdw
