#pragma once
// The rule that only server operations change state: a server operation called where no
// server runs logs a warning naming itself and returns. Every game folder asks through
// RequireServer, so the warning reads the same everywhere.
#include <string_view>

#include "net/NetworkBehaviour.h"
#include "net/NetworkTime.h"

namespace tdw {

// True when serverRunning; otherwise logs "[Class] Op: sunucu çalışmıyor, işlem yapılmadı."
// and returns false.
bool RequireServer(bool serverRunning, std::string_view className, std::string_view op);

// The same for a networked component: its object must be run by a server.
inline bool RequireServer(const net::NetworkBehaviour& b, std::string_view className, std::string_view op) {
  return RequireServer(b.isServer(), className, op);
}

// The time that server and clients compare, in seconds.
inline double NetworkTimeNow() { return net::NetworkTime::time(); }

}  // namespace tdw
