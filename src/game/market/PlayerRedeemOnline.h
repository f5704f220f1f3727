#pragma once
// Promotional codes and friends' invite codes typed into the code window. The server looks the
// code up, checks its expiry and the account's use key, grants the rewards and answers with a
// result text; a text that is no promotional code but decodes as an invite code goes to the
// invite system, whose result is shown in the same window.
//
// Guessing codes is made slow: one command per second per account is taken (the window sends
// one per 2 s), and after 10 failures within 10 minutes the rest of that window answers
// "REDEEM_TOO_MANY_ATTEMPTS" and one audit event "security.redeem_bruteforce" is written.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "net/NetworkBehaviour.h"

namespace tdw {

struct RedeemCodeDefinition;

// The owner's client received a result (the code window shows it, translated).
struct RedeemResultShown {
  bool success = false;
  std::string message;
};
// A code was redeemed on this process (the logbook window records the line).
struct RedeemLogged {
  std::string line;
};

class PlayerRedeemOnline : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(PlayerRedeemOnline);

 public:
  static constexpr const char* RedeemPrefix = "Redeem_";
  static constexpr size_t MaxCodeLength = 64;
  static constexpr double MinCommandSeconds = 1.0;
  static constexpr int MaxFailures = 10;
  static constexpr double FailureWindowSeconds = 600;

  TDW_COMMAND(CmdRedeemCode)(std::string code) { ServerRedeemCode(code); }
  void ServerRedeemCode(std::string_view code);

  TDW_TARGET_RPC(TargetRedeemResult)(net::NetworkConnection* target, bool success, std::string message);

  int GetAccountId() const;
  // The use key of a code: the prefix and the normalised code.
  static std::string UseKey(std::string_view code);
  static std::string RewardName(std::string_view id);
  static std::string L(std::string_view key, std::string_view turkishFallback);
  // Grants the code's rewards to this player and gives the reward lines, each ended by "\n".
  std::string GrantRewards(const RedeemCodeDefinition& code);

  // One account's attempts in one world: the last command taken and the recent failures.
  struct Attempts {
    double lastCommand = -1e9;
    std::deque<double> failures;
    double lockedUntil = 0;
  };
  struct AttemptBook {
    std::unordered_map<int, Attempts> byAccount;
  };

 private:
  void Answer(bool success, std::string message);
  void CountFailure(Attempts& a, double now, int accountId);
};

}  // namespace tdw
