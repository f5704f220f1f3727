/*
 * Copies the deck's clamped counts and its flags, so later deck changes show only after another
 * Refresh.
 */
#include "game/panels/loadout/DeckVisualUI.h"

namespace tdw {

void DeckVisualUI::Refresh(const PlayerDeckOnline& deck) {
  const DeckCounts counts = deck.Counts();
  shownGold = counts.ClampedGold();
  shownElite = counts.ClampedElite();
  shownIvory = deck.ivoryDeck;
  shownEbony = deck.ebonyDeck;
  ++redraws;
}

}  // namespace tdw
