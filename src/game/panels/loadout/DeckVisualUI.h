#pragma once
// The deck marks over a ship (the deck-mark object of the player template): its gold and
// elite deck counts and its ivory and ebony decks. The ship's decks ask it to redraw. The
// mark pictures come with the ship management panels; so far it keeps what it would show.
#include "engine/Component.h"
#include "game/loadout/PlayerDeckOnline.h"

namespace tdw {

class DeckVisualUI : public engine::Component, public DeckMarkView {
 public:
  void Refresh(const PlayerDeckOnline& deck) override;

  int shownGold = 0;
  int shownElite = 0;
  bool shownIvory = false;
  bool shownEbony = false;
  int redraws = 0;
};

}  // namespace tdw
