#pragma once
// The player's guild on every player object: the record of the player's guild mirrored into
// synchronised fields that every observer reads (combat's own-guild checks, the tag label,
// the guild chat, the market's island discount, the guild window), and the owner's guild
// commands. The guild store holds the records and the rules; this component answers its
// owner with finished texts made on the server and pushes every change of a guild to the
// members that are online, found through the account-id index of spawned ships.
//
// Server operations ("Server...") refuse to run off the server and log a warning naming
// themselves. Commands are accepted only from the owner's client.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Routine.h"
#include "game/common/GameMessages.h"
#include "net/NetworkBehaviour.h"
#include "net/SyncVar.h"

namespace tdw {

class GuildData;
class PlayerShipProfileOnline;

// The island owners reached the client: parallel arrays of island ids and guild tags
// (either may be missing, which clears every tag).
struct WorldMapOwnersShown {
  std::optional<std::vector<int32_t>> islandIds;
  std::optional<std::vector<std::string>> tags;
};

// The local player's guild changed on this client: the chat window shows or hides its guild
// tab.
struct LocalGuildChanged {};

// The island-discount slot of the active-buff display shows this percent (0: hidden).
struct IslandDiscountShown {
  int32_t percent = 0;
};

namespace GuildRules {
// The whole-percent market discount of an island fraction (0.03 per island): times 100 in
// single precision, rounded to the nearest whole number, halves to even.
int32_t DiscountPercent(float fraction);
// The seconds a help call still has to wait, rounded up in single precision (0 when none).
int32_t HelpCooldownSecondsLeft(double now, double nextAllowed);
// The help call's cooldown: the tuning value, at least one second.
double HelpCooldown(float tuning);
// "12 AB" of a map's "12/AB"; "" stays "".
std::string HelpCoordText(std::string_view mapCoord);
}  // namespace GuildRules

class PlayerGuildOnline : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(PlayerGuildOnline);

 public:
  static constexpr double GuildCreateCooldownSeconds = 60.0;
  static constexpr int GuildDonationMinLevel = 4;
  static constexpr int MaxNameLength = 64;
  static constexpr int MaxDescriptionLength = 1000;
  static constexpr int LogsSent = 50;

  // Synchronised, in this order on the wire.
  net::SyncVar<int32_t> guildId{this, 0, &PlayerGuildOnline::OnGuildNumberChanged};
  net::SyncVar<std::string> guildName{this, "", &PlayerGuildOnline::OnGuildTextChanged};
  net::SyncVar<std::string> guildTag{this, "", &PlayerGuildOnline::OnGuildTextChanged};
  net::SyncVar<int32_t> guildRank{this, 0, &PlayerGuildOnline::OnGuildNumberChanged};
  net::SyncVar<std::string> guildCreateDate{this, "", &PlayerGuildOnline::OnGuildTextChanged};
  net::SyncVar<int32_t> guildMemberCount{this, 0, &PlayerGuildOnline::OnGuildNumberChanged};
  net::SyncVar<int64_t> guildBankGold{this, 0, &PlayerGuildOnline::OnBankChanged};
  net::SyncVar<int64_t> guildBankPearl{this, 0, &PlayerGuildOnline::OnBankChanged};
  net::SyncVar<int32_t> guildMarketDiscountPercent{this, 0, &PlayerGuildOnline::OnMarketDiscountChanged};
  // The guild's enemy and friend tags, each list joined by ",".
  net::SyncVar<std::string> enemyTagsSync{this, "", &PlayerGuildOnline::OnAllianceChanged};
  net::SyncVar<std::string> friendTagsSync{this, "", &PlayerGuildOnline::OnAllianceChanged};

  // Server only: true from the first ServerApplyGuild on (island towers wait for it).
  bool guildDataLoaded = false;
  // Seconds between two help calls (at least 1 is applied); the help button reads it too.
  float helpCallCooldownSeconds = 60;
  // Server's local clock (unscaled seconds); in memory only, 0 with each login.
  double nextHelpCallTime = 0;
  double nextGuildCreateAllowed = 0;
  // Server only: the last text a command answered its owner with (a refusal's reason), kept
  // so the load-test runs that call the commands' server bodies can report it.
  std::string lastAnswer;

  // Text of a localisation key in this side's language, else the Turkish fallback.
  static std::string L(std::string_view key, std::string_view turkishFallback);

  // ---- loading and applying (server) ----
  engine::Routine ServerLoadGuildDelayed();
  void ServerApplyGuild(const GuildData* guild, int accountId);

  // ---- fan-out to the online members (server) ----
  static void ServerRefreshOnlineGuildMembers(int guildId);
  static void ServerRefreshOnlinePlayerGuild(int accountId);
  static void ServerClearKickedPlayerGuild(int accountId);
  static void ServerSyncGuildBankToOnlineMembers(int guildId);
  static void ServerSyncAllianceToOnlineMembers(const GuildData* guild);
  static void ServerSyncIslandDiscountToOnlineMembers(int guildId);
  // Calls `f` for every connection whose live player's guild component reports the guild id,
  // with that component.
  static void ServerForEachConnectedOfGuild(engine::World& world, int guildId,
                                            const std::function<void(PlayerGuildOnline&, net::NetworkConnection*)>& f);
  static void ServerSendMembersToGuildId(int guildId);
  static void ServerSendMembersToGuild(int accountId);
  static void ServerNotifyGuildOfficers(int guildId);

  // ---- delivery to one player (server) ----
  static void ServerDeliverMemberList(PlayerGuildOnline* to, std::vector<GuildMemberSnapshot> members,
                                      std::vector<GuildMemberSnapshot> applications);
  static void ServerDeliverDescription(PlayerGuildOnline* to, std::string description);
  static void ServerDeliverOwnedIslands(PlayerGuildOnline* to, std::vector<OwnedIslandInfo> islands);
  static void ServerDeliverWorldMapOwners(PlayerGuildOnline* to, std::vector<int32_t> islandIds,
                                          std::vector<std::string> tags);
  static void ServerDeliverLogs(PlayerGuildOnline* to, std::vector<GuildLogSnapshot> logs);

  // The two answers to the owner (server).
  void RpcSelfMessage(net::NetworkConnection* conn, const std::string& text);
  void RpcSelfRefreshPanel(net::NetworkConnection* conn);

  // ---- membership and search ----
  TDW_COMMAND(CmdCreateGuild)(std::string newGuildName, std::string newGuildTag);
  TDW_COMMAND(CmdApplyToGuild)(int32_t targetGuildId);
  TDW_COMMAND(CmdCancelApplication)(int32_t targetGuildId);
  TDW_COMMAND(CmdAcceptApplication)(int32_t applicantId);
  TDW_COMMAND(CmdRejectApplication)(int32_t applicantId);
  TDW_COMMAND(CmdKickMember)(int32_t targetAccountId);
  TDW_COMMAND(CmdChangeMemberRank)(int32_t targetAccountId, int32_t newRank);
  TDW_COMMAND(CmdTransferLeadership)(int32_t targetAccountId);
  TDW_COMMAND(CmdLeaveGuild)();
  TDW_COMMAND(CmdRequestMemberList)();
  TDW_COMMAND(CmdSearchGuilds)(std::string keyword);

  // ---- settings, bank and diplomacy ----
  TDW_COMMAND(CmdChangeTag)(std::string newTag);
  TDW_COMMAND(CmdChangeName)(std::string newName);
  TDW_COMMAND(CmdChangeDescription)(std::string newDescription);
  TDW_COMMAND(CmdRequestLogs)();
  TDW_COMMAND(CmdDonate)(int64_t gold, int64_t pearl);
  TDW_COMMAND(CmdPayMember)(int32_t targetAccountId, int64_t gold);
  TDW_COMMAND(CmdSetTax)(int32_t percent);
  TDW_COMMAND(CmdSetRelation)(std::string targetTag, bool isFriend);
  TDW_COMMAND(CmdRemoveRelation)(std::string targetTag);

  // ---- islands ----
  TDW_COMMAND(CmdRequestWorldMapOwners)();

  // ---- island and tower commands (their own file) ----
  // An island id must name an island object of the scene and a slot index lie in 1..12
  // before the island registry sees them, so that no request makes a slot record.
  TDW_COMMAND(CmdRequestOwnedIslands)();
  TDW_COMMAND(CmdRequestGuildTowerSlotInfo)(int32_t islandId, int32_t slotIndex);
  TDW_COMMAND(CmdBuildOrChangeGuildTower)(int32_t islandId, int32_t slotIndex, int32_t targetTier);
  TDW_COMMAND(CmdRepairGuildTower)(int32_t islandId, int32_t slotIndex);
  TDW_TARGET_RPC(TargetReceiveGuildTowerSlotInfo)(net::NetworkConnection* target, GuildTowerSlotSnapshot snapshot);
  TDW_TARGET_RPC(TargetGuildTowerActionResult)(net::NetworkConnection* target, bool success, std::string message,
                                               GuildTowerSlotSnapshot snapshot);
  // The answer to a build or repair with the slot's record as it is now (server); a record
  // of an island or slot that does not exist carries only the two numbers.
  void ServerSendTowerActionResult(bool success, const std::string& message, int32_t islandId, int32_t slotIndex);

  // ---- help calls ----
  TDW_COMMAND(CmdCallForHelp)();

  // ---- targeted calls ----
  TDW_TARGET_RPC(TargetGuildMessage)(net::NetworkConnection* target, std::string text);
  TDW_TARGET_RPC(TargetRefreshGuildPanel)(net::NetworkConnection* target);
  TDW_TARGET_RPC(TargetApplyResult)(net::NetworkConnection* target, bool success, int32_t pendingGuildId);
  TDW_TARGET_RPC(TargetCancelResult)(net::NetworkConnection* target, bool success, int32_t pendingGuildId);
  TDW_TARGET_RPC(TargetReceiveSearchResults)(net::NetworkConnection* target, std::vector<GuildSearchResult> results,
                                             int32_t pendingGuildId);
  TDW_TARGET_RPC(TargetReceiveMemberList)(net::NetworkConnection* target, std::vector<GuildMemberSnapshot> members,
                                          std::vector<GuildMemberSnapshot> applications);
  TDW_TARGET_RPC(TargetReceiveDescription)(net::NetworkConnection* target, std::string description);
  TDW_TARGET_RPC(TargetReceiveLogs)(net::NetworkConnection* target, std::vector<GuildLogSnapshot> logs);
  TDW_TARGET_RPC(TargetReceiveOwnedIslands)(net::NetworkConnection* target, std::vector<OwnedIslandInfo> islands);
  TDW_TARGET_RPC(TargetReceiveWorldMapOwners)(net::NetworkConnection* target, std::vector<int32_t> islandIds,
                                              std::vector<std::string> tags);
  TDW_TARGET_RPC(TargetReceiveHelpCall)(net::NetworkConnection* target, std::string who, std::string where,
                                        std::string coord);
  TDW_TARGET_RPC(TargetHelpCallResult)(net::NetworkConnection* target, std::string key, std::string turkishFallback,
                                       int32_t n);

  // ---- client ----
  void RefreshIslandDiscountUI();
  void RefreshWorldTag();
  // The local player's guild component on a client, or null.
  static const PlayerGuildOnline* LocalGuild(engine::World& world);
  // The market discount in percent the player's guild islands give (0 without a guild).
  int32_t MarketDiscountPercent() const { return guildId.Value() > 0 ? std::max(0, guildMarketDiscountPercent.Value()) : 0; }
  static int32_t MarketDiscountPercentOf(const engine::GameObject* player);
  // The local player's, in the current world (0 without one).
  static int32_t LocalMarketDiscountPercent();

  // The sender's inputs as the commands take them: account id (0 without a profile), name
  // ("Player" without one) and level (1 without the level component).
  int SenderAccountId();
  std::string SenderName();
  int SenderLevel() const;

 protected:
  void Awake() override;
  void OnStartServer() override;
  void OnStartLocalPlayer() override;

 private:
  // True on the host for its own player: answers go straight to its views.
  bool HostOwn() const;
  PlayerShipProfileOnline* Profile();
  void Answer(const std::string& text) {
    lastAnswer = text;
    RpcSelfMessage(connectionToClient(), text);
  }
  void RefreshPanel() { RpcSelfRefreshPanel(connectionToClient()); }
  void SendPendingAnswer(bool cancelled, bool success, int accountId);
  void SendLogs(const GuildData& guild);
  engine::Routine RequestWorldMapOwnersWhenLoggedIn();

  void OnGuildNumberChanged(const int32_t&, const int32_t&);
  void OnGuildTextChanged(const std::string&, const std::string&) { RefreshWorldTag(); }
  void OnBankChanged(const int64_t&, const int64_t&);
  void OnMarketDiscountChanged(const int32_t&, const int32_t&);
  // Label colours follow the local player's lists, so every label of the scene redraws.
  void OnAllianceChanged(const std::string&, const std::string&);

  PlayerShipProfileOnline* profile_ = nullptr;
};

}  // namespace tdw
