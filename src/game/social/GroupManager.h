#pragma once
// Player groups on the server: groups of two to five, their invitations, the leader, the
// offline members, the mates' positions twice a second and the group rules of a player kill.
// Everything lives in memory as per-world state; it is cleared at server start and ends with
// the process. The times are the world's unscaled seconds, which never jump.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"

namespace tdw::engine {
class GameObject;
}
namespace tdw::net {
class NetworkConnection;
}

namespace tdw {

struct GroupRequestMsg;
class PlayerShipProfileOnline;

// What a client asks of its group.
enum class GroupOp : uint8_t { Invite = 1, Accept = 2, Decline = 3, Leave = 4, Kick = 5, Refresh = 6 };

class GroupManager {
 public:
  static constexpr int MaxMembers = 5;
  static constexpr double InviteSeconds = 60.0;
  static constexpr double OfflineDropSeconds = 900.0;
  static constexpr double RequestCooldown = 0.4;
  static constexpr double InviteCooldown = 1.5;
  static constexpr double PositionInterval = 0.5;
  // The longest request argument used; the rest is cut off.
  static constexpr size_t MaxArgLength = 40;

  struct Group {
    int id = 0;
    int leader = 0;
    std::vector<int> members;  // the founder first, then the joiners in order
    uint64_t visitedPass = 0;  // the position pass that last sent this group's positions
  };
  struct Invite {
    int from = 0;
    int groupId = 0;  // the inviter's group when invited, 0 without one
    double until = 0;
  };
  struct State {
    // Ordered by account id, so that sweeps and the position pass run in a stable order.
    std::map<int, std::shared_ptr<Group>> byAccount;
    std::map<int, Invite> invites;
    std::unordered_map<int, std::string> names;
    std::map<int, double> offlineSince;
    // Logins whose profile still carries the new ship's placeholder name: their cached
    // name stands until the login names the profile.
    std::set<int> awaitingLoginName;
    std::unordered_map<int, double> lastRequest;
    std::unordered_map<int, double> lastInvite;
    int nextGroupId = 1;
    double nextPositionSend = 0;
    uint64_t positionPass = 0;
    // Reused to assemble every position message.
    std::vector<int32_t> posIds;
    std::vector<engine::Vec3> posList;
  };
  static State* Current();

  // Server start: forgets every group, invitation, name and cooldown.
  static void ServerReset();
  // The handler of a client's group request.
  static void OnRequest(net::NetworkConnection& conn, const GroupRequestMsg& msg);
  // The account was registered as online.
  static void ServerOnLogin(int accountId);
  // The account's profile took its login name: the mates see it at once.
  static void ServerOnLoginNamed(int accountId);
  // The account's registered connection closed (it already counts as offline).
  static void ServerOnLogout(int accountId);
  // Every server frame: the mates' positions, at most every PositionInterval.
  static void ServerTick();

  // "none", or "g<id>[<members>]" with "*" after the leader and "(off)" after offline members.
  static std::string Describe(int accountId);

  // True when both accounts are members of one group; false for one account or an id below 1.
  static bool SameGroup(int a, int b);
  // The other members of the killer's group that are online, on its map and afloat, in
  // member order; empty without a group, an object or its map.
  static std::vector<engine::GameObject*> ServerSameMapMates(int killerAccountId, engine::GameObject* killer);
  // Tells a mate with a profile the battle points it got from the killer's kill.
  static void ServerNotifyShare(engine::GameObject* mate, const std::string& killerName, int64_t amount);

 private:
  static double Now();
  static net::NetworkConnection* ConnOf(int accountId);
  static PlayerShipProfileOnline* ProfileOf(net::NetworkConnection& conn);
  static engine::GameObject* PlayerOf(int accountId);
  static bool IsOnline(int accountId) { return ConnOf(accountId) != nullptr; }
  static Group* GroupOf(State& s, int accountId);
  static std::string NameOf(State& s, int accountId);
  static void Notice(int accountId, std::string_view key, std::string_view a = {}, std::string_view b = {},
                     bool ok = true);
  static void NoticeGroup(State& s, const Group& g, int except, std::string_view key, std::string_view a = {});
  static void SendState(State& s, int accountId);
  static void Broadcast(State& s, const Group& g);
  static void Sweep(State& s);
  static void RemoveMember(State& s, int accountId, std::string_view othersKey);
  static int ResolveTarget(const std::string& arg);
  static void DoInvite(State& s, int inviter, const std::string& arg);
  static void DoAccept(State& s, int player);
  static void DoDecline(State& s, int player);
  static void DoKick(State& s, int sender, const std::string& arg);
};

}  // namespace tdw
