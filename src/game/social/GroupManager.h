#pragma once
// Player groups on the server. The groups themselves (invites, the leader, the group panel)
// are not built yet: the membership is plain per-world state that the group requests will
// fill, and the calls the session and the kill rewards make read it.
#include <cstdint>
#include <string>
#include <vector>

namespace tdw::engine {
class GameObject;
}

namespace tdw {

class GroupManager {
 public:
  static void ServerOnLogin(int accountId);
  static void ServerOnLogout(int accountId);
  static void ServerTick();

  // The members of each group, by account id, in member order.
  struct State {
    std::vector<std::vector<int>> groups;
    // What ServerNotifyShare sent: the mate's account, the killer's name and the amount.
    struct Share {
      int accountId;
      std::string killerName;
      int64_t amount;
    };
    std::vector<Share> sharesSent;
  };
  static State* Current();

  // True when both accounts are members of one group; false for one account or an id below 1.
  static bool SameGroup(int a, int b);
  // The other members of the killer's group that are online, on its map and afloat, in
  // member order; empty without a group, an object or its map.
  static std::vector<engine::GameObject*> ServerSameMapMates(int killerAccountId, engine::GameObject* killer);
  // Tells a mate with a profile the battle points it got from the killer's kill.
  static void ServerNotifyShare(engine::GameObject* mate, const std::string& killerName, int64_t amount);

 private:
  static const std::vector<int>* GroupOf(const State& s, int accountId);
};

}  // namespace tdw
