#pragma once
// Whether a world runs the game server, for the rule that only server operations change
// state: a server operation called elsewhere logs a warning naming itself and returns.
#include <string_view>

#include "engine/Log.h"
#include "engine/World.h"

namespace tdw {

// The time that server and clients compare, in seconds.
inline double NetworkTimeNow(const engine::World& w) { return w.time().time; }

inline bool IsServerWorld(const engine::World& w) { return w.isBatchMode(); }

// True on the server; otherwise logs "[Class] Op: sunucu çalışmıyor." and returns false.
inline bool RequireServer(const engine::World& w, std::string_view className, std::string_view op) {
  if (IsServerWorld(w)) return true;
  engine::Log::Warning("[{}] {}: sunucu çalışmıyor, işlem yapılmadı.", className, op);
  return false;
}

}  // namespace tdw
