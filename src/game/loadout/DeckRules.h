#pragma once
// The deck rules without engine state: the purchase rules of gold and elite decks (at most
// 8 active together; an elite deck bought with 8 active turns a gold deck into it), the
// bonuses the owned decks add, what they do to the ship's hit points, and the ebony deck's
// end. PlayerDeckOnline keeps the counts and calls these.
#include <cstdint>
#include <span>

#include "game/data/DeckDatabase.h"

namespace tdw {

// The gold and elite deck counts as stored and synchronised.
struct DeckCounts {
  static constexpr int MaxDeckCount = 8;

  int owned = 0;      // active gold decks
  int elite = 0;      // elite decks
  int purchased = 0;  // the highest gold deck number bought, never below owned + elite

  // Elite clamped to 0..8, then gold to what the elite decks leave, then the purchased
  // number to at least the active total.
  DeckCounts Normalized() const;

  int ClampedGold() const;
  int ClampedElite() const;
  int TotalActive() const { return ClampedGold() + ClampedElite(); }
  // The next gold deck number to buy; 9 once 8 decks are active.
  int NextGoldIndex() const;
  // The next elite deck number to buy; 9 once 8 elite decks are owned.
  int NextEliteIndex() const;
  bool CanBuyGold(int deckIndex) const;
  bool CanBuyElite(int eliteIndex) const;
  bool EliteWouldReplaceGold() const { return TotalActive() > 7 && owned > 0; }
  // The purchases: false (nothing changed) when the rules refuse; an index outside 1..8
  // counts as its nearest end.
  bool TryBuyGold(int deckIndex);
  bool TryBuyElite(int eliteIndex, bool& replacedGold);

  friend bool operator==(const DeckCounts&, const DeckCounts&) = default;
};

// What a ship's decks add.
struct DeckBonus {
  static constexpr int FallbackGoldCannonsPerDeck = 8;
  static constexpr int FallbackGoldHpPerDeck = 2500;
  static constexpr int FallbackEliteCannonsPerDeck = 10;
  static constexpr int FallbackEliteHpPerDeck = 10000;
  static constexpr int SpecialDeckCannons = 10;
  static constexpr int SpecialDeckHp = 10000;

  int cannons = 0;
  int hp = 0;

  // Gold decks 1..clamped owned take entry k of `gold`, elite decks entry k of `elite`; a
  // number beyond its array adds the tier's fallback. Ivory and ebony add 10 cannons and
  // 10000 hit points each.
  static DeckBonus Of(const DeckCounts& counts, std::span<const DeckDefinition> gold,
                      std::span<const DeckDefinition> elite, bool ivory, bool ebony);
};

struct ShipHitPoints {
  int current = 0;
  int max = 0;
  friend bool operator==(const ShipHitPoints&, const ShipHitPoints&) = default;
};

// The deck share of the maximum changes from `appliedBonus` to `newBonus`: the maximum
// stays at least 1; a living ship's hit points are kept within 1..maximum (a higher maximum
// does not heal); a sunk ship's stay as they are.
ShipHitPoints WithDeckHpBonus(ShipHitPoints hp, int appliedBonus, int newBonus, bool dead);

// The ebony deck lasts until the later of its own end and the premium's end (0: none).
int64_t EbonyEffectiveEnd(bool owned, int64_t ownEndUnix, int64_t premiumExpireUnix);
int64_t EbonyRemaining(bool owned, int64_t ownEndUnix, int64_t premiumExpireUnix, int64_t nowUnix);

}  // namespace tdw
