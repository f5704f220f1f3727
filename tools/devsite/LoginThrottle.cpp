/*
 * Counts failed and running logins per key in two tables under one mutex, in windows that restart
 * lazily when a key is next used. Begin reserves a slot in both tables or in neither; each Begin
 * that returned 0 needs one End with the same keys to release it.
 */
#include "LoginThrottle.h"

#include <algorithm>

namespace tdw::devsite {

namespace {
// Past this many tracked keys, counters whose window is over are dropped.
constexpr size_t kPruneAbove = 4096;
}  // namespace

LoginThrottle::Counter& LoginThrottle::At(Table& table, std::string_view key, int64_t now) {
  // Pruning comes before the lookup, so it cannot erase the counter about to be returned.
  if (table.size() > kPruneAbove) Prune(table, now);
  Counter& c = table[std::string(key)];
  if (now >= c.windowStart + limits_.windowSeconds) {
    c.windowStart = now;
    // inFlight survives the restart, since those attempts still await their End.
    c.failures = 0;
  }
  return c;
}

int64_t LoginThrottle::RetryAfter(const Counter& c, int limit, int64_t now) const {
  // With a limit of 5, 3 failures and 2 in flight refuse; 300 seconds into a 900-second window the
  // wait is 600.
  if (c.failures + c.inFlight < limit) return 0;
  return std::max<int64_t>(1, c.windowStart + limits_.windowSeconds - now);
}

void LoginThrottle::Prune(Table& table, int64_t now) {
  std::erase_if(table, [&](const auto& kv) {
    return kv.second.inFlight == 0 && now >= kv.second.windowStart + limits_.windowSeconds;
  });
}

int64_t LoginThrottle::Begin(std::string_view account, std::string_view address, int64_t now) {
  std::lock_guard lock(mu_);
  Counter* acc = account.empty() ? nullptr : &At(accounts_, account, now);
  Counter* addr = address.empty() ? nullptr : &At(addresses_, address, now);
  int64_t wait = std::max(acc ? RetryAfter(*acc, limits_.failuresPerAccount, now) : 0,
                          addr ? RetryAfter(*addr, limits_.failuresPerAddress, now) : 0);
  // Returns before either increment, so a refused attempt holds no slot.
  if (wait > 0) return wait;
  if (acc) ++acc->inFlight;
  if (addr) ++addr->inFlight;
  return 0;
}

void LoginThrottle::End(std::string_view account, std::string_view address, bool succeeded, int64_t now) {
  std::lock_guard lock(mu_);
  auto finish = [&](Table& table, std::string_view key, bool clear) {
    if (key.empty()) return;
    auto it = table.find(std::string(key));
    if (it == table.end()) return;
    Counter& c = it->second;
    c.inFlight = std::max(0, c.inFlight - 1);
    if (now >= c.windowStart + limits_.windowSeconds) {
      c.windowStart = now;
      c.failures = 0;
    }
    if (clear) c.failures = 0;
    else if (!succeeded) ++c.failures;
  };
  finish(accounts_, account, succeeded);
  // An address keeps its failures after a success: one good account must not reset them.
  finish(addresses_, address, false);
}

}  // namespace tdw::devsite
