/*
 * Works out deck purchases, deck bonuses and the ebony deck's time from plain values. The purchase
 * methods test the stored counts first, then change them and pass them through Normalized, so a
 * successful purchase leaves counts that fit together. The bonus sum and the hit point change are
 * separate steps, linked by the bonus last applied, which the caller has to remember.
 */
#include "game/loadout/DeckRules.h"

#include <algorithm>

#include "game/common/Saturating.h"

namespace tdw {

namespace {
constexpr int kMax = DeckCounts::MaxDeckCount;
}

DeckCounts DeckCounts::Normalized() const {
  DeckCounts n;
  // Elite is settled first because gold gets just the room it leaves. Owned 5, elite 6 and
  // purchased 3 become owned 2, elite 6 and purchased 8.
  n.elite = std::clamp(elite, 0, kMax);
  n.owned = std::clamp(owned, 0, kMax - n.elite);
  n.purchased = std::clamp(std::max(n.owned + n.elite, purchased), 0, kMax);
  return n;
}

int DeckCounts::ClampedGold() const { return std::clamp(owned, 0, kMax); }
int DeckCounts::ClampedElite() const { return std::clamp(elite, 0, kMax); }

// The value past the last deck means nothing is left to buy; CanBuyGold refuses it.
int DeckCounts::NextGoldIndex() const { return TotalActive() < kMax ? ClampedGold() + 1 : kMax + 1; }

int DeckCounts::NextEliteIndex() const {
  if (elite < 0) return 1;
  return elite < kMax ? elite + 1 : kMax + 1;
}

bool DeckCounts::CanBuyGold(int deckIndex) const {
  return deckIndex >= 1 && deckIndex <= kMax && TotalActive() < kMax && deckIndex == ClampedGold() + 1;
}

bool DeckCounts::CanBuyElite(int eliteIndex) const {
  return eliteIndex >= 1 && eliteIndex <= kMax && elite < kMax && eliteIndex == ClampedElite() + 1;
}

bool DeckCounts::TryBuyGold(int deckIndex) {
  const int n = std::clamp(deckIndex, 1, kMax);
  // Decks are bought in order: with 3 active gold decks only number 4 passes. The count that
  // decides is the active one, not purchased, which can be higher after an elite deck took a gold
  // deck's place.
  if (TotalActive() > kMax - 1 || n != ClampedGold() + 1) return false;
  purchased = std::max(purchased, n);
  owned = std::clamp(owned + 1, 0, kMax - elite);
  *this = Normalized();
  return true;
}

bool DeckCounts::TryBuyElite(int eliteIndex, bool& replacedGold) {
  replacedGold = false;
  const int n = std::clamp(eliteIndex, 1, kMax);
  if (n != ClampedElite() + 1 || elite > kMax - 1) return false;
  // With all places taken, one gold deck makes room: owned 3 and elite 5 become owned 2 and elite
  // 6. The gold deck must go before elite rises, as the test reads the old counts.
  if (std::max(elite, 0) + ClampedGold() >= kMax) {
    owned = std::max(owned - 1, 0);
    replacedGold = true;
  }
  elite = std::clamp(elite + 1, 0, kMax);
  *this = Normalized();
  return true;
}

DeckBonus DeckBonus::Of(const DeckCounts& counts, std::span<const DeckDefinition> gold,
                        std::span<const DeckDefinition> elite, bool ivory, bool ebony) {
  int64_t cannons = 0, hp = 0;
  auto add = [&](std::span<const DeckDefinition> defs, int count, int fallbackCannons, int fallbackHp) {
    for (int k = 1; k <= count; ++k) {
      // Deck numbers start at 1 and entries at 0. With 3 gold decks and 2 definitions, the third
      // adds the fallback 8 cannons and 2500 hit points.
      if (static_cast<size_t>(k) <= defs.size()) {
        cannons += defs[k - 1].bonusCannons;
        hp += defs[k - 1].bonusHp;
      } else {
        cannons += fallbackCannons;
        hp += fallbackHp;
      }
    }
  };
  add(gold, counts.ClampedGold(), FallbackGoldCannonsPerDeck, FallbackGoldHpPerDeck);
  add(elite, counts.ClampedElite(), FallbackEliteCannonsPerDeck, FallbackEliteHpPerDeck);
  const int special = (ivory ? 1 : 0) + (ebony ? 1 : 0);
  cannons += static_cast<int64_t>(special) * SpecialDeckCannons;
  hp += static_cast<int64_t>(special) * SpecialDeckHp;
  return {ClampTo<int>(cannons), ClampTo<int>(hp)};
}

ShipHitPoints WithDeckHpBonus(ShipHitPoints hp, int appliedBonus, int newBonus, bool dead) {
  // The old share is taken out before the new one goes in, so repeated calls don't pile up as long
  // as appliedBonus is what hp.max really contains. A maximum of 12500 with 2500 applied and 5000
  // new becomes 15000.
  const int64_t max = std::max<int64_t>(1, static_cast<int64_t>(hp.max) - appliedBonus + newBonus);
  ShipHitPoints out;
  out.max = ClampTo<int>(max);
  out.current = dead ? hp.current : std::clamp(hp.current, 1, out.max);
  return out;
}

int64_t EbonyEffectiveEnd(bool owned, int64_t ownEndUnix, int64_t premiumExpireUnix) {
  // Premium can extend an owned deck but does not grant one: without ownership the end is 0,
  // whatever the premium's end.
  return owned ? std::max(ownEndUnix, premiumExpireUnix) : 0;
}

int64_t EbonyRemaining(bool owned, int64_t ownEndUnix, int64_t premiumExpireUnix, int64_t nowUnix) {
  if (!owned) return 0;
  return std::max<int64_t>(0, EbonyEffectiveEnd(owned, ownEndUnix, premiumExpireUnix) - nowUnix);
}

}  // namespace tdw
