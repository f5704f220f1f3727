#pragma once
// The load-test switches as the login sees them: test-bot tokens and the artificial login
// latency exist only on a server started with "-loadtest".
#include <optional>
#include <string_view>

namespace tdw::engine {
class World;
}

namespace tdw {

class LoadTestMode {
 public:
  static constexpr std::string_view BotTokenPrefix = "brixhuno:";
  static constexpr int BotAccountBase = 990000000;
  static constexpr int MaxBotNumber = 9999;

  // The current world is a server started with "-loadtest".
  static bool Enabled();
  // True only under "-loadtest" for the prefix followed by a whole number N of 1..9999;
  // accountId is then 990000000 + N, else 0.
  static bool TryParseBotToken(std::string_view token, int& accountId);
  // Under "-loadtest" the value of "-loginlatency" (seconds, invariant format, default 0).
  static float LoginLatencySeconds();

  // The rules without the switch (tests, tools).
  static std::optional<int> BotNumber(std::string_view token);
  static float ParseLatency(std::string_view text);
};

}  // namespace tdw
