#pragma once
// What the player's guild component tells the client's views (ViewEvent): the guild window's
// answers, the tag labels' redraws, the help button and the help calls. On a host the server
// raises them straight for its own player; on a client the targeted calls do.
#include <cstdint>
#include <string>
#include <vector>

#include "game/common/GameMessages.h"
#include "game/common/ViewEvent.h"

namespace tdw::engine {
class GameObject;
}

namespace tdw {

class PlayerGuildOnline;

// --- the guild window ---
struct GuildMemberListShown {
  std::vector<GuildMemberSnapshot> members, applications;
};
struct GuildDescriptionShown {
  std::string description;
};
struct GuildLogsShown {
  std::vector<GuildLogSnapshot> logs;
};
struct GuildOwnedIslandsShown {
  std::vector<OwnedIslandInfo> islands;
};
// A tower slot's record for the tower panel (it ignores a record of another slot).
struct GuildTowerSlotShown {
  GuildTowerSlotSnapshot snapshot;
};
// The answer to a build or repair: the panel takes the record, then shows the message (the
// notice area shows it too).
struct GuildTowerActionAnswered {
  bool success = false;
  std::string message;
  GuildTowerSlotSnapshot snapshot;
};
// The answer to an application sent (`cancelled` false) or withdrawn, with the guild that
// holds the player's pending application afterwards (0: none).
struct GuildApplicationAnswered {
  bool cancelled = false;
  bool success = false;
  int32_t pendingGuildId = 0;
};
struct GuildSearchResultsShown {
  std::vector<GuildSearchResult> results;
  int32_t pendingGuildId = 0;
};
// The window reloads what it shows (`firstTab`: and goes back to its first tab).
struct GuildPanelRefreshAsked {
  bool firstTab = false;
};
// A player's bank field changed: the window's bank texts show the local player's values.
struct GuildBankShown {};

// --- tag labels ---
// The labels redraw: those of `ship` only, or every label when it is null (the colours follow
// the local player's friend and enemy lists). `localGuild` is the local player's guild
// component, found once for the whole pass (null without a local player).
struct GuildTagsRedrawAsked {
  const engine::GameObject* ship = nullptr;
  const PlayerGuildOnline* localGuild = nullptr;
};

// --- help calls ---
// The local player's guild component started: the help button is made beside the minimap.
struct LocalGuildStarted {};
// A guild mate's call for help reached this client, as its finished text.
struct GuildHelpCallShown {
  std::string text;
};

// The help button's last incoming call and last result, per world (the load-test bot reads
// them); they outlive the button.
struct GuildHelpTexts {
  std::string lastIncoming, lastResult;
};

// An island's owner as the client now knows it (0 and "" for none): its banner and owner
// labels follow.
struct IslandOwnerShown {
  int32_t islandId = 0, ownerGuildId = 0;
  std::string ownerTag;
};

}  // namespace tdw
