#pragma once
// The dedicated server's start.
#include <functional>

namespace tdw::engine {
class World;
}

namespace tdw {

// Builds a headless world as the dedicated server (the module list's server part, the game's
// network manager and the map interest policy) and opens it on "-port" (default 7777). A
// network manager already in the world is kept (tests give theirs an in-memory transport).
// False, with the reason logged, when a table is broken or the port cannot be opened: the
// server must not run then. `beforeStart`, when given, sees the installed world just before the
// server opens (and spawns the scene's networked objects).
bool StartDedicatedServer(engine::World& world, const std::function<void(engine::World&)>& beforeStart = {});

// The exit status of a server that ended itself through its restart sequence: whatever runs
// the server starts it again on this status (scripts/run-server.sh does).
inline constexpr int kRestartExitStatus = 75;
// Whether the world's quit came from the restart sequence (daily or staff).
bool ServerEndedForRestart(engine::World& world);

}  // namespace tdw
