#pragma once
#include <string_view>

#include "engine/Math.h"
// Behaviour monitoring of players. Only the calls the session makes exist so far; there is
// no scoring model yet, so nothing is started or reported.

namespace tdw {

class BotDetectionSystem {
 public:
  static void EnsureStarted();
  static void StopAndDispose();
  static void ReportSessionEnd(int accountId);
  // Movement: a move command's destination, and a move command refused as too frequent.
  static void ReportMove(int accountId, std::string_view name, engine::Vec2 destination);
  static void ReportThrottle(int accountId, std::string_view name);
  // One item use of the account (the item inventory's use command).
  static void ReportItem(int accountId, std::string_view name);
  // An attack request of a player. Until the scoring model exists the requests are only
  // counted per account in the current world.
  static void ReportAttack(int accountId, std::string_view name);
  static int AttackReports(int accountId);
};

}  // namespace tdw
