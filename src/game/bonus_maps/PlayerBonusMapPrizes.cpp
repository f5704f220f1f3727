// The prizes of completed bonus-map runs on the server: the roll, the timed hull and damage
// prizes, the extension of the other maps, the special designs, the hull bonus on the ship's
// maximum, and the staff grant and clear. The bonus values are read on both sides.
#include <algorithm>
#include <vector>

#include "engine/World.h"
#include "game/bonus_maps/BonusMapPrizes.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/common/RememberedHpBonus.h"
#include "game/common/ServerGuard.h"
#include "game/data/LocalizationManager.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "util/Rounding.h"

namespace tdw {

namespace {

constexpr const char* kClass = "PlayerBonusMapOnline";
using PT = BonusMapDatabase::PrizeType;

// Upper bound for loops and index checks over maps: an index must exist in the table and also have
// its own end fields. With 6 maps in the table the result is 4, with 2 it is 2.
int MapsInUse(const BonusMapDatabase& db) { return std::min(db.Count(), PlayerBonusMapOnline::MaxMaps); }

}  // namespace

// The position in the array is the map index, so the four entries must stay in this order.
std::array<int64_t, PlayerBonusMapOnline::MaxMaps> PlayerBonusMapOnline::HullEnds() const {
  return {GetHullEnd(0), GetHullEnd(1), GetHullEnd(2), GetHullEnd(3)};
}
std::array<int64_t, PlayerBonusMapOnline::MaxMaps> PlayerBonusMapOnline::DamageEnds() const {
  return {GetDamageEnd(0), GetDamageEnd(1), GetDamageEnd(2), GetDamageEnd(3)};
}

// Worked out from the clock on each call, so the value drops when an end passes, without any
// write. The ship's stored maximum follows only when ServerRecalculateHp runs.
int PlayerBonusMapOnline::HullBonusHp() const {
  return bonus_prizes::HullBonus(BonusMapDatabase::Load(), HullEnds(), UnixNow());
}

// Read on demand by AddCombatBonuses, so a changed damage end needs no recalculation step, unlike
// a hull end.
float PlayerBonusMapOnline::DamageBonusPercent() const {
  return bonus_prizes::DamageBonus(BonusMapDatabase::Load(), DamageEnds(), UnixNow());
}

std::string PlayerBonusMapOnline::NoPrizeText() { return LocalizationManager::Text("BONUSMAP_PRIZE_NONE", "—"); }

std::string PlayerBonusMapOnline::PrizeLabel(std::string_view code) { return bonus_prizes::Label(code); }

// The result points into def.prizes and is valid only while that definition stays in place and
// unchanged.
const BonusMapDatabase::Prize* PlayerBonusMapOnline::RollPrize(const BonusMapDatabase::MapDef& def) {
  if (!RequireServer(*this, kClass, "RollPrize")) return nullptr;
  const PlayerShipSkinOnline* skins = GetComponent<PlayerShipSkinOnline>();
  // Stays empty when the ship has no skin component. Calling an empty std::function throws, so
  // RollIndex has to test it before use.
  std::function<bool(int)> owned;
  if (skins) owned = [skins](int id) { return skins->HasSpecialSkin(id); };
  const int i = bonus_prizes::RollIndex(def.prizes, owned, world().random());
  return i < 0 ? nullptr : &def.prizes[static_cast<size_t>(i)];
}

// Changes the live state only and does not call ServerSave itself, unlike the staff functions
// below.
std::string PlayerBonusMapOnline::ServerApplyPrize(int idx, const BonusMapDatabase::MapDef&,
                                                   const BonusMapDatabase::Prize* prize) {
  if (!RequireServer(*this, kClass, "ServerApplyPrize")) return {};
  if (!prize) return NoPrizeText();
  const int64_t now = UnixNow();
  // A timed prize lasts at least one day: a table value of 0 or -3 still extends by 1.
  const int days = std::max(prize->days, 1);
  switch (prize->type) {
    case PT::HullHp:
      SetHullEnd(idx, bonus_prizes::Extended(GetHullEnd(idx), now, days));
      // The hull bonus is baked into the ship's maximum, so it has to be applied here. The damage
      // case below has no such step.
      ServerRecalculateHp();
      return "HULL|" + std::to_string(util::RoundToInt(prize->value)) + "|" + std::to_string(prize->days);
    case PT::Damage:
      SetDamageEnd(idx, bonus_prizes::Extended(GetDamageEnd(idx), now, days));
      return "DMG|" + bonus_prizes::Percent(prize->value) + "|" + std::to_string(prize->days);
    case PT::SpecialSkin: {
      auto* skins = GetComponent<PlayerShipSkinOnline>();
      const ShipSkinDefinition* skin = nullptr;
      if (skins) {
        skins->ServerUnlockSpecialSkin(prize->skinId);
        // Needed only for the record's text: an id of 12 without a definition reads "SKIN|#12".
        skin = skins->GetSkinById(prize->skinId);
      }
      return "SKIN|" + (skin ? skin->skinName : "#" + std::to_string(prize->skinId));
    }
    case PT::CrystalBlessing:
      if (auto* buffs = GetComponent<PlayerTimedBuffOnline>()) buffs->ServerAddCrystalBlessingDays(days);
      return "CRYSTAL|" + std::to_string(days);
  }
  return NoPrizeText();
}

std::string PlayerBonusMapOnline::ServerApplyAllColorBuffs(int idx, int days) {
  if (!RequireServer(*this, kClass, "ServerApplyAllColorBuffs")) return {};
  const int64_t now = UnixNow();
  if (const BonusMapDatabase* db = BonusMapDatabase::Load())
    for (int i = 0; i < MapsInUse(*db); ++i) {
      // The completed map is left out. An index that matches no map, such as -1, would leave none
      // out.
      if (i == idx) continue;
      // A map without a positive hull value gets no end time, so no timer runs for a bonus it does
      // not have. The damage line follows the same rule.
      if (PrizeValue(db->Get(i), PT::HullHp) > 0) SetHullEnd(i, bonus_prizes::Extended(GetHullEnd(i), now, days));
      if (PrizeValue(db->Get(i), PT::Damage) > 0) SetDamageEnd(i, bonus_prizes::Extended(GetDamageEnd(i), now, days));
    }
  // Once after the loop is enough, because the recalculation applies the total difference of all
  // maps.
  ServerRecalculateHp();
  return "ALLBUFF|" + std::to_string(days);
}

std::optional<std::string> PlayerBonusMapOnline::ServerRollDesign(const BonusMapDatabase::MapDef& def) {
  if (!RequireServer(*this, kClass, "ServerRollDesign")) return std::nullopt;
  if (def.designSkinIds.empty()) return std::nullopt;
  auto& random = world().random();
  // With a chance of 25, a draw of 24.9 goes on and 25 misses. A chance of 0 never wins, since the
  // draw is not below 0.
  if (random.Range(0.0f, 100.0f) >= def.designChancePercent) return std::nullopt;
  auto* skins = GetComponent<PlayerShipSkinOnline>();
  if (!skins) return std::nullopt;
  std::vector<int> candidates;
  // Drops ids below 1, repeats and owned designs, so a design listed twice gets no extra weight.
  // The list 7, 7, 9, 0 with 9 owned leaves only 7.
  for (int id : def.designSkinIds)
    if (id > 0 && std::find(candidates.begin(), candidates.end(), id) == candidates.end() && !skins->HasSpecialSkin(id))
      candidates.push_back(id);
  if (candidates.empty()) return std::nullopt;
  // Relies on an exclusive upper bound: 3 candidates give the indexes 0 to 2. The empty list has
  // already returned above.
  const int id = candidates[static_cast<size_t>(random.Range(0, static_cast<int>(candidates.size())))];
  skins->ServerUnlockSpecialSkin(id);
  const ShipSkinDefinition* skin = skins->GetSkinById(id);
  return "SKIN|" + (skin ? skin->skinName : "#" + std::to_string(id));
}

// Works by difference against appliedHpBonus, so repeated calls do not stack: going from 5000 to
// 8000 moves the maximum by 3000, and a second call changes nothing.
void PlayerBonusMapOnline::ServerRecalculateHp() {
  if (!RequireServer(*this, kClass, "ServerRecalculateHp")) return;
  auto* stats = GetComponent<PlayerStatsOnline>();
  if (!stats) return;
  const int b = HullBonusHp();
  if (b == appliedHpBonus) return;
  // The same remembered-difference rule as the castle and skill-tree shares.
  const RememberedHp hp =
      WithRememberedHpBonus({stats->currentHp.Value(), stats->maxHp.Value()}, appliedHpBonus, b, stats->isDead);
  // Must always equal the bonus contained in maxHp. If it kept the old value, the next call would
  // apply the same difference again.
  appliedHpBonus = b;
  stats->maxHp = hp.max;
  stats->currentHp = hp.current;
  // Comes after both writes so that the speed follows the new hit points.
  stats->ServerUpdateSpeedFromHp();
}

bool PlayerBonusMapOnline::ServerAdminGrantMapBuff(int idx, bool hull, bool damage, int days) {
  if (!RequireServer(*this, kClass, "ServerAdminGrantMapBuff")) return false;
  const BonusMapDatabase* db = BonusMapDatabase::Load();
  if (!loaded || !db || idx < 0 || idx >= MapsInUse(*db) || days <= 0) return false;
  const int64_t now = UnixNow();
  // One matching prize is enough: asking for both on a map with only a damage prize extends the
  // damage and returns true.
  bool extended = false;
  if (hull && PrizeValue(db->Get(idx), PT::HullHp) > 0) {
    SetHullEnd(idx, bonus_prizes::Extended(GetHullEnd(idx), now, days));
    extended = true;
  }
  if (damage && PrizeValue(db->Get(idx), PT::Damage) > 0) {
    SetDamageEnd(idx, bonus_prizes::Extended(GetDamageEnd(idx), now, days));
    extended = true;
  }
  if (!extended) return false;
  ServerRecalculateHp();
  ServerSave();
  return true;
}

void PlayerBonusMapOnline::ServerAdminClearMapBuffs() {
  if (!RequireServer(*this, kClass, "ServerAdminClearMapBuffs")) return;
  if (!loaded) return;
  // Runs over all MaxMaps fields, not just the maps in the table, so ends kept for an index
  // without a definition are cleared too.
  for (int i = 0; i < MaxMaps; ++i) {
    SetHullEnd(i, 0);
    SetDamageEnd(i, 0);
  }
  // With every end at 0 the hull bonus is 0, which takes the applied bonus back out of the
  // maximum.
  ServerRecalculateHp();
  ServerSave();
}

bool PlayerBonusMapOnline::ServerRefreshColorBuffs(int days) {
  if (!RequireServer(*this, kClass, "ServerRefreshColorBuffs")) return false;
  const BonusMapDatabase* db = BonusMapDatabase::Load();
  if (!loaded || !db || days < 1) return false;
  const int64_t now = UnixNow();
  bool changed = false;
  for (int i = 0; i < std::min(db->Count(), 3); ++i) {
    // A running prize is left alone. An end equal to now counts as expired, so at 1000 an end of
    // 1000 restarts and one of 1001 does not.
    if (PrizeValue(db->Get(i), PT::HullHp) > 0 && now >= GetHullEnd(i)) {
      // Counted from now, because the old end has already passed and has no time left to carry
      // over.
      SetHullEnd(i, now + days * bonus_prizes::DaySeconds);
      changed = true;
    }
    if (PrizeValue(db->Get(i), PT::Damage) > 0 && now >= GetDamageEnd(i)) {
      SetDamageEnd(i, now + days * bonus_prizes::DaySeconds);
      changed = true;
    }
  }
  // When every prize is still running there is nothing to recalculate or save, and the caller gets
  // false.
  if (!changed) return false;
  ServerRecalculateHp();
  ServerSave();
  return true;
}

}  // namespace tdw
