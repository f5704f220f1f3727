/*
 * Decides which prize a finished map gives, what the running timed prizes add up to, and how
 * prizes and loot shares are put into words and percentages. The functions keep no state: the
 * table, the end times, the clock, the ownership test and the random source are passed in by the
 * caller. RollIndex relies on Eligible for its candidates, and Label cuts a prize code into
 * records that Record translates one by one.
 */
#include "game/bonus_maps/BonusMapPrizes.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/data/LocalizationManager.h"
#include "game/items/MojoRewardDefinition.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Rounding.h"

namespace tdw::bonus_prizes {

namespace {

std::string L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

// The pieces are views into `s`, which must outlive them. Empty pieces are kept and even an empty
// text gives one piece, so the result has at least one element and Record may read f[0].
std::vector<std::string_view> Split(std::string_view s, char by) {
  std::vector<std::string_view> out;
  for (size_t from = 0;;) {
    const size_t at = s.find(by, from);
    out.push_back(s.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return out;
    from = at + 1;
  }
}

std::string Record(std::string_view record) {
  const std::vector<std::string_view> f = Split(record, '|');
  // A field the record lacks reads as empty text, so a short record still gives a sentence; its
  // hit points then count as 0.
  auto field = [&f](size_t i) { return i < f.size() ? std::string(f[i]) : std::string(); };
  const std::string_view head = f[0];
  if (head == "HULL") {
    const long long hp = std::atoll(field(1).c_str());
    return util::Format(L("BONUSMAP_PRIZE_HULL", "Gövde +{0} Can ({1} gün)"), PlayerBonusMapOnline::GroupThousands(hp),
                        field(2));
  }
  if (head == "DMG") return util::Format(L("BONUSMAP_PRIZE_DMG", "%{0} ekstra hasar ({1} gün)"), field(1), field(2));
  if (head == "SKIN") return util::Format(L("BONUSMAP_PRIZE_SKIN", "Özel tasarım: {0}"), field(1));
  if (head == "CRYSTAL") return util::Format(L("BONUSMAP_PRIZE_CRYSTAL", "Kristal Nimeti ({0} gün)"), field(1));
  if (head == "ALLBUFF")
    return util::Format(L("BONUSMAP_PRIZE_ALLBUFF", "Tüm harita can ve hasar ödülleri ({0} gün)"), field(1));
  return std::string(record);
}

}  // namespace

bool Eligible(const BonusMapDatabase::Prize& p, const std::function<bool(int)>& owned) {
  // Written as a negated comparison so that a chance that is not a number is turned away too.
  if (!(p.chancePercent > 0)) return false;
  if (p.type != BonusMapDatabase::PrizeType::SpecialSkin) return true;
  return p.skinId >= 1 && !(owned && owned(p.skinId));
}

int RollIndex(const std::vector<BonusMapDatabase::Prize>& prizes, const std::function<bool(int)>& owned,
              engine::Random& random) {
  std::vector<int> eligible;
  double total = 0;
  for (size_t i = 0; i < prizes.size(); ++i)
    if (Eligible(prizes[i], owned)) {
      eligible.push_back(static_cast<int>(i));
      total += prizes[i].chancePercent;
    }
  if (eligible.empty()) return -1;
  // The chances are weights against their own sum and need not reach 100. With 50 and 30 the draw
  // runs to 80; a draw of 60 passes the first, leaves 10, and 10 is below 30, so the second wins.
  double r = static_cast<double>(random.Range(0.0f, static_cast<float>(total)));
  for (int i : eligible) {
    const double chance = prizes[static_cast<size_t>(i)].chancePercent;
    if (r < chance) return i;
    r -= chance;
  }
  // Reached when the draw equals the total, or when rounding to float puts it there: 80 - 50
  // leaves 30, which is not below 30.
  return eligible.back();
}

int HullBonus(const BonusMapDatabase* db, const std::array<int64_t, 4>& ends, int64_t now) {
  if (!db) return 0;
  float sum = 0;
  // The end times have four places, so a longer table is read only up to its fourth map.
  for (int i = 0; i < std::min(db->Count(), 4); ++i)
    if (ends[static_cast<size_t>(i)] > now)
      sum += PlayerBonusMapOnline::PrizeValue(db->Get(i), BonusMapDatabase::PrizeType::HullHp);
  // Rounded once, after adding: 100.4 + 100.4 gives 201, where rounding each part would give 200.
  return util::RoundToInt(sum);
}

float DamageBonus(const BonusMapDatabase* db, const std::array<int64_t, 4>& ends, int64_t now) {
  if (!db) return 0;
  // Same walk as HullBonus, but the sum keeps its fraction. An end equal to `now` has already run
  // out.
  float sum = 0;
  for (int i = 0; i < std::min(db->Count(), 4); ++i)
    if (ends[static_cast<size_t>(i)] > now)
      sum += PlayerBonusMapOnline::PrizeValue(db->Get(i), BonusMapDatabase::PrizeType::Damage);
  return sum;
}

std::string Label(std::string_view code) {
  if (code.empty()) return {};
  std::string out;
  for (std::string_view piece : Split(code, ';')) {
    if (!out.empty()) out += " + ";
    out += Record(piece);
  }
  return out;
}

std::string Percent(float value) { return util::ToText(static_cast<double>(value), "0.#"); }

std::optional<std::array<int, 4>> LegendShares(const MojoRewardDefinition& table,
                                               const std::function<bool(std::string_view)>& isMapPiece) {
  std::array<int64_t, 4> sums{0, 0, 0, 0};
  int64_t total = 0;
  for (const MojoRewardEntry& e : table.rewards) {
    if (e.weight < 1) continue;
    total += e.weight;
    size_t group = 3;
    switch (e.rewardType) {
      case MojoRewardType::Ammo: group = 0; break;
      case MojoRewardType::Harpoon: group = 1; break;
      // Without a test for map pieces, items count in the second group.
      case MojoRewardType::Item: group = isMapPiece && isMapPiece(e.itemAsset) ? 2 : 1; break;
      default: group = 3;
    }
    sums[group] += e.weight;
  }
  // Also keeps the division below from dividing by zero.
  if (total <= 0) return std::nullopt;
  std::array<int, 4> shares{};
  for (size_t g = 0; g < 4; ++g)
    shares[g] = util::RoundToInt(static_cast<double>(sums[g]) * 100.0 / static_cast<double>(total));
  return shares;
}

}  // namespace tdw::bonus_prizes
