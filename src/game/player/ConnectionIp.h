#pragma once
// The server's view of a connection's IP address, for the rules that compare players by
// address (chat mutes, kill rewards, invite codes). Loopback, unspecified and
// demonstration connections have no address. State is per server world.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tdw::net {
class NetworkConnection;
}

namespace tdw {

class ConnectionIp {
 public:
  static std::optional<std::string> Normalize(std::string_view address);

  // The raw address is what the transport reports for the connection (empty when none).
  static void Remember(int accountId, std::string_view connectionAddress);
  static std::optional<std::string> Of(int accountId, std::string_view connectionAddress);
  static bool SameIp(int accountA, std::string_view connA, int accountB, std::string_view connB);
  // The same for a connection of the networking layer (none: no address).
  static void Remember(int accountId, const net::NetworkConnection* conn);
  static std::optional<std::string> Of(int accountId, const net::NetworkConnection* conn);
  static bool SameIp(int accountA, const net::NetworkConnection* connA, int accountB,
                     const net::NetworkConnection* connB);

  struct Store {
    std::unordered_map<int, std::string> lastIpByAccount;
    // When set and it answers a non-empty address, that address is used (tests).
    std::function<std::string(int)> TestOverride;
  };
  static Store* Current();
};

}  // namespace tdw
