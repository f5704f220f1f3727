#include "game/admin_console/AdminConsoleServer.h"

namespace tdw {

void AdminConsoleServer::EnsureStarted() {}
void AdminConsoleServer::StopAndDispose() {}

}  // namespace tdw
