#pragma once
// The server halves of bot-side market and vision tests: the server only prepares the bot's
// account and writes no report.
//   "-coinbuytest" / "-buyalltest": CoinGrantForTest gives the bot the currency it then spends.
//   "-topbarserver" (with "-visionserver"): TopBarServer buys the bot a full vision castle.
#include <cstdint>
#include <string>

#include "engine/Routine.h"
#include "game/load_test/ServerLogger.h"

namespace tdw {

struct CoinGrant {
  int64_t coins = 0, gold = 0, pearls = 0;
};
// What the grant gives: with "-buyalltest" the large amounts, else 1000 coins.
CoinGrant CoinGrantFor(bool buyAll);
engine::Routine CoinGrantForTest(ServerLogger& logger, int bot);

// The castle slot that stands for slot 7 in the vision skill's own castle (three slots a
// castle, slot ÷ 3 naming the castle): the same position in that castle.
int VisionSlotFor(int skillCastle);
engine::Routine TopBarServer(ServerLogger& logger);

}  // namespace tdw
