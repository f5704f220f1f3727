#pragma once
// The limit on failed logins, per account and per client address: past the limit within a
// window, a login is refused (429) until the window ends, whatever the password, and without
// the cost of hashing it. Attempts in flight count against the limit, so parallel requests
// cannot slip past it. Counters live in memory; a restart forgets them.
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tdw::devsite {

struct LoginLimits {
  int failuresPerAccount = 5;
  int failuresPerAddress = 20;
  int64_t windowSeconds = 15 * 60;
};

class LoginThrottle {
 public:
  explicit LoginThrottle(LoginLimits limits = {}) : limits_(limits) {}

  // Takes an attempt for the account (empty: none known by that name) and the address
  // (empty: not counted). 0 when it may go on, else the seconds until one may.
  int64_t Begin(std::string_view account, std::string_view address, int64_t now);
  // Ends an attempt that Begin let through; a success clears the account's failures.
  void End(std::string_view account, std::string_view address, bool succeeded, int64_t now);

 private:
  struct Counter {
    int64_t windowStart = 0;
    int failures = 0;
    int inFlight = 0;
  };
  using Table = std::unordered_map<std::string, Counter>;
  Counter& At(Table& table, std::string_view key, int64_t now);
  int64_t RetryAfter(const Counter& c, int limit, int64_t now) const;
  void Prune(Table& table, int64_t now);

  LoginLimits limits_;
  std::mutex mu_;
  Table accounts_, addresses_;
};

}  // namespace tdw::devsite
