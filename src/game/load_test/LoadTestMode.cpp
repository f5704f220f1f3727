/*
 * Answers the load-test questions from the current world's argument list and applies the network
 * tweaks to the world passed in. Nothing is cached: each query scans the arguments again, so the
 * right world must be current when it is called. Without a current world, switches count as
 * missing and values fall back to their defaults. The token and latency readers first require a
 * headless world with the load-test switch, then hand the text to pure parsing rules that need no
 * world.
 */
#include "game/load_test/LoadTestMode.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/Log.h"
#include "engine/World.h"
#include "net/EnetTransport.h"
#include "net/NetworkManager.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {

namespace {

// Null unless the current world is headless, so callers must test the result or ask ServerEnabled
// first.
const engine::World* ServerWorld() {
  const auto* w = engine::World::Current();
  return w && w->isBatchMode() ? w : nullptr;
}

}  // namespace

bool LoadTestMode::HasArg(std::string_view name) {
  const auto* w = engine::World::Current();
  if (!w) return false;
  for (const auto& a : w->args().Args())
    if (util::EqualsAsciiIgnoreCase(a, name)) return true;
  return false;
}

std::string LoadTestMode::StrArg(std::string_view name, std::string_view fallback) {
  const auto* w = engine::World::Current();
  if (!w) return std::string(fallback);
  const auto& args = w->args().Args();
  // Writing i + 1 < size keeps the read of the next argument in range and also holds for an empty
  // list, where size - 1 would wrap around. The first match wins: "-bot 3 -bot 5" gives 3.
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (util::EqualsAsciiIgnoreCase(args[i], name)) return args[i + 1];
  return std::string(fallback);
}

int LoadTestMode::IntArg(std::string_view name, int fallback) {
  const auto* w = engine::World::Current();
  if (!w) return fallback;
  const auto& args = w->args().Args();
  // The first match decides even when its value is unreadable: "-bot x -bot 5" gives the fallback,
  // not 5.
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (util::EqualsAsciiIgnoreCase(args[i], name)) return util::ParseInt(args[i + 1]).value_or(fallback);
  return fallback;
}

int LoadTestMode::BotIndex() { return IntArg("-bot", 0); }

bool LoadTestMode::ServerEnabled() { return ServerWorld() && HasArg("-loadtest"); }

std::filesystem::path LoadTestMode::LogDir() {
  const auto* w = engine::World::Current();
  std::filesystem::path dir(StrArg("-loadtestlog"));
  if (dir.empty()) dir = (w ? w->persistentDataPath() : std::filesystem::path()) / "loadtest";
  // With an error code the call does not throw for a folder it cannot create; the failure is
  // logged and the path is returned anyway, so a caller may get a folder that does not exist.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) engine::Log::Warning("[LoadTest] rapor klasörü açılamadı: {} ({})", dir.string(), ec.message());
  return dir;
}

std::optional<int> LoadTestMode::BotNumber(std::string_view token) {
  // The <= also turns away the bare prefix with no number after it.
  if (token.size() <= BotTokenPrefix.size() || token.substr(0, BotTokenPrefix.size()) != BotTokenPrefix)
    return std::nullopt;
  std::string_view digits = token.substr(BotTokenPrefix.size());
  if (digits.size() > 9) return std::nullopt;  // no overflow; the range check follows
  int n = 0;
  // Digits only, so a sign or blank fails, while leading zeros pass: "042" runs through 0, 4 and
  // 42 and names bot 42.
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > MaxBotNumber) return std::nullopt;
  return n;
}

bool LoadTestMode::TryParseBotToken(std::string_view token, int& accountId) {
  // Cleared first, so every failing path leaves 0 behind.
  accountId = 0;
  if (!ServerEnabled()) return false;
  auto n = BotNumber(token);
  if (!n) return false;
  accountId = BotAccountBase + *n;
  return true;
}

float LoadTestMode::ParseLatency(std::string_view text) {
  float v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be one finite number of at least 0: "0.25" gives 0.25, while "1.5s", "-1",
  // "inf" and an empty text give 0.
  if (ec != std::errc{} || p != text.data() + text.size() || !std::isfinite(v) || v < 0) return 0;
  return v;
}

float LoadTestMode::LoginLatencySeconds() {
  if (!ServerEnabled()) return 0;
  // ServerWorld cannot be null here, because ServerEnabled has just required it.
  auto v = ServerWorld()->args().Value("-loginlatency");
  return v ? ParseLatency(*v) : 0;
}

void LoadTestMode::DisableHeadlessAutoStart(engine::World& world) {
  for (auto* m : world.FindObjectsOfType<net::NetworkManager>(true))
    m->headlessStartMode = net::HeadlessStartMode::DoNothing;
}

void LoadTestMode::ExtendKcpTimeout(engine::World& world, uint32_t ms) {
  for (auto* m : world.FindObjectsOfType<net::NetworkManager>(true)) {
    // The time-out is set on a transport object, so one must exist before the next line.
    if (!m->transport) m->transport = std::make_shared<net::EnetTransport>(net::EnetSettings::ForCommandLine(world.args()));
    if (!m->transport->SetTimeoutMs(ms)) continue;  // not a UDP transport
    // Ends already running are set separately from the manager's own transport; either may be
    // absent.
    if (auto* s = net::NetworkServer::For(world).transport()) s->SetTimeoutMs(ms);
    if (auto* c = net::NetworkClient::For(world).transport()) c->SetTimeoutMs(ms);
  }
}

std::optional<uint32_t> LoadTestMode::KcpTimeoutMs() {
  if (!HasArg("-kcptimeout")) return std::nullopt;
  const int ms = IntArg("-kcptimeout", DefaultKcpTimeoutMs);
  // Zero and negatives take the default before the cast, which would turn -1 into 4294967295.
  return static_cast<uint32_t>(ms > 0 ? ms : DefaultKcpTimeoutMs);
}

}  // namespace tdw
