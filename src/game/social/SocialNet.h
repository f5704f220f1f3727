#pragma once
// The group and war-board messages. On the server: the group state's reset and the handler of
// the group requests at server start. On the client: the handlers of the five server messages
// and what they bring (recent kills, the group state, the mates' positions, a pending
// invitation, notices) for the panels and the minimap, kept per world from one client start
// to the next (scene loads keep it), the notice texts, and the player's group requests.
// Client times are the world's unscaled seconds.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "game/common/GameMessages.h"

namespace tdw::engine {
class World;
}

namespace tdw {

class SocialNet {
 public:
  static constexpr float KillLineSeconds = 30.0f;
  static constexpr float KillPulseSeconds = 5.0f;
  static constexpr float MatePositionsStaleSeconds = 2.5f;
  static constexpr size_t MaxKillLines = 30;
  static constexpr float InviteShownSeconds = 60.0f;

  struct KillLine {
    std::string killer;
    std::string victim;
    float time = 0;
  };
  struct MatePositionList {
    std::vector<int32_t> ids;
    std::vector<engine::Vec3> positions;
  };
  // The client's state; its counters and StateVersion run on across client starts.
  struct ClientState {
    std::deque<KillLine> kills;  // oldest first
    GroupStateMsg group;
    bool hasGroupState = false;
    int stateVersion = 0;
    MatePositionList matePositions;
    bool hasMatePositions = false;
    float matePositionsTime = -100;
    int pendingInviteFrom = 0;
    std::string pendingInviteName;
    float pendingInviteUntil = 0;
    int killsReceived = 0;
    int invitesReceived = 0;
    int noticesReceived = 0;
    std::string lastNoticeKey;
  };
  // Per-world events for the panels (ViewEvent): a kill line, a group state or an invitation
  // arrived; a group notice arrived.
  struct Changed {};
  struct Notice {
    GroupNoticeMsg msg;
  };

  // Server start: clears the groups and takes the group requests of logged-in connections.
  static void RegisterServer();
  // Client start: clears the client state and takes the five server messages.
  static void RegisterClient();

  // The shown invitation ends: answered, or its time ran out.
  static void ClearPendingInvite();

  // Sends a group request while connected; dropped otherwise.
  static void Send(uint8_t op, const std::string& arg = {});

  // The current world's client state (an empty one without a world).
  static const ClientState& State();
  static const std::deque<KillLine>& Kills() { return State().kills; }
  static const GroupStateMsg& Group() { return State().group; }
  static int StateVersion() { return State().stateVersion; }
  // Members listed in the last group state; 0 before one arrived or without a group.
  static int GroupCount();
  // Whether the account is in the player's group (the player included).
  static bool IsGroupMate(int32_t accountId);
  static bool IAmLeader();
  // The last mate positions are younger than 2.5 s while the player is in a group.
  static bool HasFreshMatePositions();
  static const MatePositionList& MatePositions() { return State().matePositions; }
  // The shown text of a notice: its key's text with the arguments filled in, the text as it
  // stands when they do not fit it, nothing for an unknown key.
  static std::optional<std::string> NoticeText(const GroupNoticeMsg& msg);
  // The localised text of a key, or the fallback without a localisation manager.
  static std::string L(const std::string& key, const std::string& fallback);
  // The Turkish text of a group notice key, or nothing for another key.
  static const char* FallbackOf(std::string_view key);

  static void OnKill(const WarBoardKillMsg& m);
  static void OnGroupState(const GroupStateMsg& m);
  static void OnMatePositions(const GroupPositionsMsg& m);
  static void OnInvite(const GroupInviteMsg& m);
  static void OnNotice(const GroupNoticeMsg& m);

 private:
  static ClientState* Mutable();
  static float Now();
};

}  // namespace tdw
