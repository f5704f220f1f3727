#pragma once
// Behaviour monitoring of players. Only the calls the session makes exist so far; there is
// no scoring model yet, so nothing is started or reported.

namespace tdw {

class BotDetectionSystem {
 public:
  static void EnsureStarted();
  static void StopAndDispose();
  static void ReportSessionEnd(int accountId);
};

}  // namespace tdw
