#pragma once
// The invite run of the load-test server: three new test accounts and an old one go through
// the invite codes, their decoding, every refusal of a code entry, the welcome reward, the
// entry window, the redeem box, qualification by level, the tier claims, fifty friends and a
// qualification while the inviter is offline. Its interface mode waits until the bot's client
// has entered a code and then gives the bot a prepared friend list.
#include <string>
#include <string_view>

#include "engine/Routine.h"
#include "game/load_test/ServerLoggerRuns.h"

namespace tdw {

class ServerLogger;

// The messy form of a code a player might type: a blank, its first three characters in lower
// case, "-", the rest in lower case with "1" written "l" and "0" written "o", a blank.
std::string MessyInviteCode(std::string_view code);

engine::Routine StartInviteServerTest(ServerLogger& logger, const RunArgs& args);

}  // namespace tdw
