#pragma once
// What the bonus maps tell the client's views (ViewEvent), raised on the owner's client.
#include <string>

#include "game/common/ViewEvent.h"

namespace tdw {

class PlayerBonusMapOnline;

// A synchronised bonus-map field of the local player changed: the buff bar's prize slots
// update at once and every item bag refreshes its map rows.
struct BonusMapStateChanged {
  const PlayerBonusMapOnline& bonus;
};

}  // namespace tdw

namespace tdw {

// The local player's prize slots of the buff bar are due (once a second, and at once after a
// synchronised change).
struct BonusMapBuffsDue {
  const PlayerBonusMapOnline& bonus;
};

// A line for the logbook: a cleared wave or a completed run.
struct BonusMapLogged {
  std::string line;
};

// The owner's run: how many ships of the wave are still afloat.
struct BonusMapWaveState {
  int mapIndex = 0, wave = 0, totalWaves = 0, aliveCount = 0;
};

// The owner cleared a wave and was paid `rewardText`.
struct BonusMapWaveCleared {
  int mapIndex = 0, wave = 0, totalWaves = 0;
  std::string rewardText;
};

// The owner finished the map; the ship goes home after `secondsUntilReturn`.
struct BonusMapCompleted {
  int mapIndex = 0;
  std::string prizeCode;
  int secondsUntilReturn = 0;
};

}  // namespace tdw
