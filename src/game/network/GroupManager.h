#pragma once
// Player groups on the server. Only the calls the session makes exist so far; they do
// nothing until the groups themselves are built.

namespace tdw {

class GroupManager {
 public:
  static void ServerOnLogin(int accountId);
  static void ServerOnLogout(int accountId);
  static void ServerTick();
};

}  // namespace tdw
