/*
 * Each hook returns at once, ignoring its account id and keeping no state.
 */
#include "game/network/GroupManager.h"

namespace tdw {

void GroupManager::ServerOnLogin(int) {}
void GroupManager::ServerOnLogout(int) {}
void GroupManager::ServerTick() {}

}  // namespace tdw
