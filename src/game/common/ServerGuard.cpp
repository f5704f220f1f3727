/*
 * Turns a server operation down with a logged warning when its caller reports no running server.
 */
#include "game/common/ServerGuard.h"

#include "engine/Log.h"

namespace tdw {

bool RequireServer(bool serverRunning, std::string_view className, std::string_view op) {
  if (serverRunning) return true;
  engine::Log::Warning("[{}] {}: sunucu çalışmıyor, işlem yapılmadı.", className, op);
  return false;
}

}  // namespace tdw
