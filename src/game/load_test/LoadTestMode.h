#pragma once
// The developer tools' switches, read from the current world's command line each time they
// are asked: whether this world is a load-test server ("-loadtest" on a headless world) or a
// test bot ("-bot N"), where their reports go, the test-bot tokens and the artificial login
// latency the login honours, and the two network tweaks a bot process needs (no headless
// start of its own, a longer UDP time-out with "-kcptimeout").
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tdw::engine {
class World;
}

namespace tdw {

class LoadTestMode {
 public:
  // The test bot of a "-bot N" process (the client's bot/ folder).
  class Bot;
  static constexpr std::string_view BotTokenPrefix = "brixhuno:";
  static constexpr int BotAccountBase = 990000000;
  static constexpr int MaxBotNumber = 9999;
  static constexpr int DefaultKcpTimeoutMs = 60000;
  // Accounts of the test bots: only these get the harness's goods and counts.
  static bool IsBotAccount(int64_t accountId) {
    return accountId > BotAccountBase && accountId <= BotAccountBase + MaxBotNumber;
  }

  // --- command line of the current world (switch names ignore case) ---
  static bool HasArg(std::string_view name);
  // The argument after the first argument equal to the name, whatever it is (another switch
  // too); the default when the switch is missing or last.
  static std::string StrArg(std::string_view name, std::string_view fallback = {});
  // The StrArg value read as a whole decimal integer (blanks and a sign allowed), else the
  // default.
  static int IntArg(std::string_view name, int fallback);
  // The number after "-bot"; 0 when missing, last or not a number; negatives as they are.
  static int BotIndex();
  static bool IsBot() { return BotIndex() > 0; }
  // The current world is a server started with "-loadtest".
  static bool ServerEnabled();
  static bool Enabled() { return ServerEnabled(); }
  // The report folder: "-loadtestlog" when given and not empty, else "loadtest" in the
  // application data folder; created when missing, at every call.
  static std::filesystem::path LogDir();

  // True only under "-loadtest" for the prefix followed by a whole number N of 1..9999;
  // accountId is then 990000000 + N, else 0.
  static bool TryParseBotToken(std::string_view token, int& accountId);
  // Under "-loadtest" the value of "-loginlatency" (seconds, invariant format, default 0).
  static float LoginLatencySeconds();

  // Every network manager of the world (inactive ones too) starts nothing when headless.
  static void DisableHeadlessAutoStart(engine::World& world);
  // Every UDP transport of the world's network managers, their configurations and the live
  // ends, times out after `ms`. A manager that has not yet made its transport gets the one
  // it would make, with that time-out.
  static void ExtendKcpTimeout(engine::World& world, uint32_t ms);
  // "-kcptimeout" present: its value, or 60000 when missing or not a number.
  static std::optional<uint32_t> KcpTimeoutMs();

  // The rules without the switch (tests, tools).
  static std::optional<int> BotNumber(std::string_view token);
  static float ParseLatency(std::string_view text);
};

}  // namespace tdw
