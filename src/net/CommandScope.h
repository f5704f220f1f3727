#pragma once
// Held while each command from a peer runs (after the gate): whatever the game keeps open
// around a command, such as the one transaction of the records it changes. One for the
// process; it makes its scope for the current world.
#include <functional>
#include <memory>

namespace tdw::net {

using CommandScopeFactory = std::function<std::shared_ptr<void>()>;
void SetCommandScope(CommandScopeFactory factory);
std::shared_ptr<void> OpenCommandScope();

}  // namespace tdw::net
