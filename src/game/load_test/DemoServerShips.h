#pragma once
// Player ships that exist only on a "-loadtest" server: each stands behind a demo server
// connection (no client, nothing sent), gets its player from the network manager like a
// client's and is logged in under a server-made name and account. Only the server halves of
// the demos make them.
#include <memory>
#include <string>

namespace tdw::net {
class DemoServerConnection;
}
namespace tdw::engine {
class GameObject;
}

namespace tdw {

class DemoServerShips {
 public:
  // A demo connection for `accountId`, added to the running server under the first free
  // negative id, authenticated, its player asked from the network manager (built this frame
  // or in a later one, as the manager's share allows). Null, with a warning, on a server
  // started without "-loadtest" or where no server runs.
  static std::shared_ptr<net::DemoServerConnection> Connect(int accountId);
  // Logs the connection's player in under `name` once it exists; false while it does not
  // (call again in a later frame) or when the connection is gone.
  static bool LogIn(net::DemoServerConnection& conn, std::string name);
  // The player object of the connection, or null.
  static engine::GameObject* PlayerOf(const net::DemoServerConnection& conn);
};

}  // namespace tdw
