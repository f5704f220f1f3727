#pragma once
// The rule that only server operations change state: a server operation called where no
// server runs the object logs a warning naming itself and returns.
#include <string_view>

#include "engine/Log.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkTime.h"

namespace tdw {

// True on the server; otherwise logs "[Class] Op: sunucu çalışmıyor..." and returns false.
inline bool RequireServer(const net::NetworkBehaviour& b, std::string_view className, std::string_view op) {
  if (b.isServer()) return true;
  engine::Log::Warning("[{}] {}: sunucu çalışmıyor, işlem yapılmadı.", className, op);
  return false;
}

// The time that server and clients compare, in seconds.
inline double NetworkTimeNow() { return net::NetworkTime::time(); }

}  // namespace tdw
