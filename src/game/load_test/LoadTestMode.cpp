#include "game/load_test/LoadTestMode.h"

#include <charconv>
#include <cmath>

#include "engine/World.h"

namespace tdw {

namespace {
const engine::World* ServerWorld() {
  const auto* w = engine::World::Current();
  return w && w->isBatchMode() ? w : nullptr;
}
}  // namespace

bool LoadTestMode::Enabled() {
  const auto* w = ServerWorld();
  return w && w->args().Has("-loadtest");
}

std::optional<int> LoadTestMode::BotNumber(std::string_view token) {
  if (token.size() <= BotTokenPrefix.size() || token.substr(0, BotTokenPrefix.size()) != BotTokenPrefix)
    return std::nullopt;
  std::string_view digits = token.substr(BotTokenPrefix.size());
  if (digits.size() > 9) return std::nullopt;  // no overflow; the range check follows
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > MaxBotNumber) return std::nullopt;
  return n;
}

bool LoadTestMode::TryParseBotToken(std::string_view token, int& accountId) {
  accountId = 0;
  if (!Enabled()) return false;
  auto n = BotNumber(token);
  if (!n) return false;
  accountId = BotAccountBase + *n;
  return true;
}

float LoadTestMode::ParseLatency(std::string_view text) {
  float v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc{} || p != text.data() + text.size() || !std::isfinite(v) || v < 0) return 0;
  return v;
}

float LoadTestMode::LoginLatencySeconds() {
  if (!Enabled()) return 0;
  auto v = ServerWorld()->args().Value("-loginlatency");
  return v ? ParseLatency(*v) : 0;
}

}  // namespace tdw
