#pragma once
// The staff role of a player ship, synchronised so that the owning client knows its own
// role (the staff keys read it; the server checks it again): the role and ban check at login,
// the online count for staff, and the account mutes the chat asks about.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Routine.h"
#include "game/admin/StaffDirectory.h"
#include "game/chat/ChatStaffCommands.h"
#include "game/player/ActivityLog.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class MapLocationOnline;
class PlayerShipProfileOnline;

enum class StaffRole { Player = 0, Moderator = 1, Admin = 2 };

// The local player's staff role changed on this client: the top bar shows or hides its admin
// button at once.
struct LocalStaffRoleChanged {};
// A ship's staff role as this client knows it (at its start and on every change): its badge
// follows.
struct StaffRoleShown {
  engine::GameObject* ship = nullptr;
  StaffRole role = StaffRole::Player;
};
// Answers for the admin panel, raised on the staff member's client.
struct AdminSearchResultShown {
  bool found = false;
  int accountId = 0;
  std::string playerName, guildTag;
  int level = 0, eliteLevel = 0;
  std::string mapText;
};
struct AdminStaffListShown {
  std::vector<int32_t> accountIds;
  std::vector<std::string> names;
  std::vector<int32_t> roles;
};
struct AdminOnlineCountShown {
  int count = 0;
};
// The server stored an icon this admin uploaded.
struct AdminItemImageUploadedShown {
  std::string key;
};

class AdminSystem : public net::NetworkBehaviour, public ChatStaffCommandTarget {
  TDW_NETWORK_BEHAVIOUR(AdminSystem);

 public:
  static constexpr double BanDisconnectDelaySeconds = 1.25;

  SyncVar<StaffRole> role{this, StaffRole::Player, &AdminSystem::OnRoleChanged};
  void OnRoleChanged(const StaffRole& oldRole, const StaffRole& newRole);
  bool IsAdmin() const { return role == StaffRole::Admin; }
  bool IsModerator() const { return role != StaffRole::Player; }
  // A moderator does not get the admin panel.
  bool CanOpenAdminPanel() const { return IsAdmin(); }
  static const char* RoleName(StaffRole r);

  struct MuteState {
    int64_t until = 0;
    std::string reason;
    std::string by;
  };
  // The account's running mute ("StaffMuteUntil", "StaffMuteReason", "StaffMutedBy"); an
  // expired one is cleared and flushed.
  std::optional<MuteState> IsMutedAccount(int accountId);
  // Staff lifted the account's mute ("ChatIpMuteExempt" above 0).
  static bool IsIpMuteExempt(int accountId);
  struct AutoBanResult {
    int minutes = 0;
    int64_t until = 0;
    int strike = 0;
  };
  // The automatic chat ban: 60 minutes, then a day, then a week from the third strike on; the
  // player's address is muted with it and the player told.
  AutoBanResult ServerAutoChatBan(int accountId, std::string_view reason);
  // Another account on a muted address takes the address's mute.
  void ServerInheritIpMute(int accountId, int64_t until, std::string_view reason, std::string_view by,
                           std::string_view ip);

  // --- staff operations (server only; each checks the acting member's role and answers it) ---
  static constexpr int MaxMinutes = 525600;
  static constexpr int MaxDeletedMessages = 50;
  void ServerAdminKick(int targetAccountId, const std::string& reason);
  void ServerAdminMute(int targetAccountId, int minutes, const std::string& reason);
  void ServerAdminUnmute(int targetAccountId);
  // Below 1 minute bans for ever; the main admin cannot be banned.
  void ServerAdminBan(int targetAccountId, int minutes, const std::string& reason);
  void ServerAdminUnban(int targetAccountId);
  void ServerAdminDeleteRecentMessages(int targetAccountId, int count);
  void ServerAdminSetSelfGod(bool on);
  void ServerAdminRestartServer(int seconds);
  void ServerAdminCancelRestart();
  // Clamped to 0.25..10 for the admin's own ship.
  void ServerAdminSetSelfSpeed(float multiplier);
  void ServerAdminSpawnNpc(const std::string& query, int count);

  // The acting member's player name, or "Admin".
  std::string GetAdminDisplayName() const;
  // -1: "Süresiz"; below 1: "-"; otherwise local time "dd.MM.yyyy HH:mm".
  static std::string FormatUnixLocal(int64_t unix);
  static std::string BuildBanChatMessage(int64_t banUntil, std::string_view reason, std::string_view bannedBy);
  // Lower case, letters and digits only.
  static std::string NormalizeNpcName(std::string_view name);

  // ChatStaffCommandTarget: the staff's chat commands.
  void Kick(int accountId, const std::string& reason) override { ServerAdminKick(accountId, reason); }
  void Mute(int accountId, int minutes, const std::string& reason) override {
    ServerAdminMute(accountId, minutes, reason);
  }
  void Unmute(int accountId) override { ServerAdminUnmute(accountId); }
  void Ban(int accountId, int minutes, const std::string& reason) override { ServerAdminBan(accountId, minutes, reason); }
  void DeleteRecentMessages(int accountId, int count) override { ServerAdminDeleteRecentMessages(accountId, count); }
  void Unban(int accountId) override { ServerAdminUnban(accountId); }
  void SetSelfGod(bool on) override { ServerAdminSetSelfGod(on); }
  void RestartServer(int seconds) override { ServerAdminRestartServer(seconds); }
  void CancelRestart() override { ServerAdminCancelRestart(); }
  void SetSelfSpeed(float multiplier) override { ServerAdminSetSelfSpeed(multiplier); }
  void SpawnNpc(const std::string& query, int count) override { ServerAdminSpawnNpc(query, count); }

  // The event calendar's seconds left, for the client's event panel.
  TDW_TARGET_RPC(TargetEventCalendar)(net::NetworkConnection* target, std::string snapshot);
  // Any player's client asks for the calendar once its ship has started and logged in.
  TDW_COMMAND(CmdRequestEventCalendar)();

  // Shown by the owner's client as a system chat line.
  TDW_TARGET_RPC(TargetMuteNotice)(net::NetworkConnection* target, int64_t until, std::string reason,
                                   std::string by);
  // A red system line with the reason.
  TDW_TARGET_RPC(TargetKickNotice)(net::NetworkConnection* target, std::string reason);
  // The chat panel's ban lock screen.
  TDW_TARGET_RPC(TargetBanNotice)(net::NetworkConnection* target, int64_t banUntil, std::string reason,
                                  std::string bannedBy);

  // --- roles ---
  // The login's check, before the account is registered online: a banned account ("StaffBanUntil"
  // -1 for ever, or a UTC Unix time still ahead) is sent the ban notice and dropped 1.25 s later;
  // true when it is refused. An expired ban is cleared.
  bool ServerRefuseBannedLogin(int accountId);
  // Decides `role`: Player for a banned account (refused as above); Admin for a default admin;
  // else the stored "StaffRole" clamped to 0..2. The staff list follows the decided role.
  void ServerCheckAdmin(int accountId);
  // The ban end as stored; an ended ban's keys are cleared and flushed.
  static bool IsAccountBanned(int accountId, int64_t* banEnd = nullptr);
  // The operator's list, and the host account on a host's own process.
  static bool IsDefaultAdmin(int accountId);
  static bool IsAccountAdmin(int accountId);
  static bool IsAccountStaff(int accountId);
  // The staff list in file order (from memory while the file is unchanged).
  static std::vector<StaffDirectory::Entry> LoadStaffList();
  // False (logged) when the file could not be written.
  bool UpsertStaffListEntry(int accountId, const std::string& playerName, StaffRole newRole);
  std::string TryGetOwnPlayerName() const;
  static void ServerBroadcastOnlineCount(int count);

  // The ban rule: -1 is for ever, a time ahead is still running, 0 or a past time is none.
  static bool IsBanActive(int64_t banUntil, int64_t nowUnix) { return banUntil == -1 || banUntil > nowUnix; }

  // --- the staff audit frame ---
  // Writes "staff.<op>" (or "security.staff_denied" for a sender below the needed role) and
  // opens the staff activity context; the empty scope when refused.
  [[nodiscard]] ActivityLog::Scope StaffAudit(std::string_view op, int targetAccountId, std::string_view detail,
                                              bool needsAdmin);
  static constexpr size_t AuditDetailLimit = 160;
  // The staff member's own client shows it as a short notice.
  void ReplyToAdmin(const std::string& text);
  // The player object of the account's client connection (through the online registry's
  // index); ships kept after a disconnect are not found.
  static PlayerShipProfileOnline* FindOnlinePlayerByAccountId(int accountId);
  static AdminSystem* FindOnlineAdminByAccountId(int accountId);
  static net::NetworkConnection* FindConnectionByAccountId(int accountId);

  // --- staff commands (the admin panel's; the sender's own role is checked on the server) ---
  TDW_COMMAND(CmdAdminSearchPlayer)(int32_t targetAccountId);
  TDW_COMMAND(CmdAdminSetStaffRole)(int32_t targetAccountId, int32_t newRole);
  TDW_COMMAND(CmdAdminListStaff)();
  TDW_COMMAND(CmdRequestOnlineCount)();
  TDW_COMMAND(CmdAdminKick)(int32_t targetAccountId, std::string reason);
  TDW_COMMAND(CmdAdminMute)(int32_t targetAccountId, int32_t minutes, std::string reason);
  TDW_COMMAND(CmdAdminUnmute)(int32_t targetAccountId);
  TDW_COMMAND(CmdAdminBan)(int32_t targetAccountId, int32_t minutes, std::string reason);
  TDW_COMMAND(CmdAdminUnban)(int32_t targetAccountId);
  TDW_COMMAND(CmdAdminDeleteRecentMessages)(int32_t targetAccountId, int32_t count);
  // Admin only: takes the online target's bonus-map prizes away.
  TDW_COMMAND(CmdAdminClearBuffs)(int32_t targetAccountId);

  // --- world events (admin only; the calendar request from any player) ---
  // The events list, then the clash status.
  TDW_COMMAND(CmdAdminGetEvents)();
  // Switches an event; on with days above 0 also gives it a running time.
  TDW_COMMAND(CmdAdminSetEvent)(std::string key, bool on, float days);
  // Above 0 sets the key's running time, 0 or below removes it; the event is not switched.
  TDW_COMMAND(CmdAdminSetEventDuration)(std::string key, float days);
  // The clash status, then the invaders status.
  TDW_COMMAND(CmdAdminGetClash)();
  // Switches the invaders raid and clears its calendar end; the invaders status follows.
  TDW_COMMAND(CmdAdminSetInvadersRaid)(bool on);
  // Switches the clash event; the calendar is left as it is.
  TDW_COMMAND(CmdAdminToggleClashEvent)(bool on);
  TDW_COMMAND(CmdAdminSetClashMultiplier)(std::string ammoId, float npcMult, float playerMult);
  TDW_TARGET_RPC(TargetAdminEvents)(net::NetworkConnection* target, std::vector<std::string> keys,
                                    std::vector<bool> active, std::vector<float> secondsLeft);
  TDW_TARGET_RPC(TargetInvadersStatus)(net::NetworkConnection* target, bool on, std::string shipName, int32_t day);
  TDW_TARGET_RPC(TargetClashStatus)(net::NetworkConnection* target, bool enabled, std::vector<std::string> ammoIds,
                                    std::vector<std::string> ammoNames, std::vector<float> npcMults,
                                    std::vector<float> playerMults);
  // The three replies to this component's own client (server only).
  void ServerSendEvents();
  void ServerSendInvadersStatus();
  void ServerSendClashStatus();

  // --- grants of currencies, inventory and buffs ---
  // What a give did: applied; refused for a reason a later login may change (the player left,
  // its data not loaded yet); refused for good (an unknown id, a buff at its limit, ...).
  enum class GrantResult { Applied, RetryLater, Refused };
  using ReplyFn = std::function<void(const std::string&)>;
  static constexpr int MaxGrantCount = 1000000;
  static constexpr int MaxTakeCount = 1000000000;
  static constexpr int MaxBuffDays = 3650;

  // Admin only. An online target is changed at once; a give for an offline account that has
  // played here is queued for its next login.
  TDW_COMMAND(CmdAdminGiveCurrency)(int32_t targetAccountId, std::string currency, int64_t amount);
  TDW_COMMAND(CmdAdminTakeCurrency)(int32_t targetAccountId, std::string currency, int64_t amount);
  TDW_COMMAND(CmdAdminGiveInventory)(int32_t targetAccountId, std::string itemId, int32_t amount);
  TDW_COMMAND(CmdAdminTakeInventory)(int32_t targetAccountId, std::string itemId, int32_t amount);
  TDW_COMMAND(CmdAdminApplyBuff)(int32_t targetAccountId, std::string buffId, int32_t days);

  // Gives to an online player and answers through `reply` (the staff member, or the pending
  // grants' record).
  GrantResult ServerGiveCurrencyTo(int targetAccountId, const std::string& currency, int64_t amount,
                                   const ReplyFn& reply);
  GrantResult ServerGiveInventoryTo(int targetAccountId, const std::string& itemId, int amount, const ReplyFn& reply);
  // The timed buffs, the winter buffs and the bonus-map ids "map_all" (maps 0 to 2),
  // "map_hull_N", "map_dmg_N" and "map_both_N"; days 1..3650.
  GrantResult ServerApplyBuffTo(int targetAccountId, const std::string& buffId, int days, const ReplyFn& reply);
  // The NPC-damage ranking total of an online or offline account, moved by delta (never below
  // 0, saturating at the 64-bit range).
  void ServerAdminMoveNpcDamage(int accountId, int64_t delta);
  // Queues a grant for an offline account that has played here and tells the staff member.
  void ServerQueueOffline(int accountId, std::string_view kind, std::string_view id, int64_t amount,
                          std::string_view label);
  // The offline account's "PlayerName"; its save is released again unless its ship still waits.
  static std::string OfflineName(int accountId);
  // What an offline give of this id shows, and whether it is accepted at all: a pack, a
  // premium id, a design that staff may give, or an exact inventory id; none otherwise.
  static std::optional<std::string> OfflineItemLabel(std::string_view id);
  // Started on every player object on the server: applies the account's queued grants shortly
  // after its login.
  engine::Routine ServerApplyPendingGrantsWhenReady();
  static constexpr double PendingPollSeconds = 1;
  static constexpr double PendingReadyLimitSeconds = 180;
  static constexpr double PendingApplyDelaySeconds = 12;
  // How long the routine waits for the account's save to reach the disk before it leaves the
  // grants in the file for a later login.
  static constexpr double PendingSaveWaitSeconds = 60;
  // The account key recording the grants applied whose lines may still stand in the file.
  static constexpr const char* PendingAppliedKey = "AdminPendingApplied";

  // --- tools on players (admin only) ---
  static constexpr double StaffInvisibleSeconds = 86400;
  TDW_COMMAND(CmdAdminHealFull)(int32_t targetAccountId);
  TDW_COMMAND(CmdAdminRespawn)(int32_t targetAccountId);
  TDW_COMMAND(CmdAdminRenamePlayer)(int32_t targetAccountId, std::string newName);
  TDW_COMMAND(CmdAdminMaxLevel)(int32_t targetAccountId);
  TDW_COMMAND(CmdAdminCompleteAllQuests)(int32_t targetAccountId);
  TDW_COMMAND(CmdAdminCompleteAllTrophies)(int32_t targetAccountId);
  TDW_COMMAND(CmdAdminTeleportToPlayer)(int32_t targetAccountId);
  TDW_COMMAND(CmdAdminBringPlayer)(int32_t targetAccountId);
  TDW_COMMAND(CmdAdminSetInvisible)(int32_t targetAccountId, bool state);
  TDW_COMMAND(CmdAdminSetSelfGod)(bool state);
  TDW_COMMAND(CmdAdminSetSelfSpeed)(float multiplier);
  TDW_COMMAND(CmdAdminSetBonusMapDailyLimit)(int32_t limit);
  // Puts the ship on the target's map (when both have a map location), then at the position
  // (its own depth kept), its route cleared.
  static void MoveShipTo(engine::GameObject* ship, engine::Vec3 position, MapLocationOnline* targetMap);

  TDW_TARGET_RPC(TargetAdminMessage)(net::NetworkConnection* target, std::string message);
  TDW_TARGET_RPC(TargetAdminSearchResult)(net::NetworkConnection* target, bool found, int32_t accountId,
                                          std::string playerName, std::string guildTag, int32_t level,
                                          int32_t eliteLevel, std::string mapText);
  TDW_TARGET_RPC(TargetAdminStaffList)(net::NetworkConnection* target, std::vector<int32_t> accountIds,
                                       std::vector<std::string> names, std::vector<int32_t> roles);
  TDW_TARGET_RPC(TargetOnlineCount)(net::NetworkConnection* target, int32_t count);

  // --- server-wide switches (Admin only, audited): the markets, announcements, restarts ---
  TDW_COMMAND(CmdAdminSetBlackMarket)(bool on);
  TDW_COMMAND(CmdAdminSetBlackMarketItem)(std::string itemId, bool inMarket);
  TDW_COMMAND(CmdAdminSetBlackMarketPrice)(std::string itemId, int32_t currency, int64_t price, int32_t amount);
  TDW_COMMAND(CmdAdminSetVipMarketItem)(std::string itemId, bool inMarket);
  TDW_COMMAND(CmdAdminSetVipMarketPrice)(std::string itemId, int32_t currency, int64_t price, int32_t amount);
  TDW_COMMAND(CmdAdminAnnounce)(std::string title, std::string text);
  TDW_COMMAND(CmdAdminRestartServer)(int32_t seconds);
  TDW_COMMAND(CmdAdminCancelRestart)();
  static constexpr int64_t MaxMarketPrice = 1000000000000;
  static constexpr int32_t MaxMarketAmount = 1000000;
  // 0 gold, 1 pearl, 2 coin, anything else cookies.
  static std::string MarketCurrencyLabel(int32_t currency);

  // --- item icon overrides ---
  static constexpr int MaxRequestedImages = 300;
  // A connection's picture chunks wait while this much is queued for it: far inside the
  // limit at which a slow client is dropped.
  static constexpr size_t ImageSendBudgetBytes = 2 * 1024 * 1024;
  // What all players' picture downloads may hand the network in one server frame together,
  // so that a manifest change with many players online never stalls the frame.
  static constexpr size_t ImageSendFrameBytes = 1024 * 1024;
  TDW_COMMAND(CmdAdminItemImageChunk)(std::string key, int32_t index, int32_t total, std::vector<uint8_t> data);
  TDW_COMMAND(CmdAdminItemImageReset)(std::string key);
  TDW_COMMAND(CmdRequestItemImageManifest)();
  TDW_COMMAND(CmdRequestItemImages)(std::vector<std::string> keys);
  TDW_TARGET_RPC(TargetItemImageManifest)(net::NetworkConnection* target, std::vector<std::string> keys,
                                          std::vector<std::string> hashes);
  TDW_TARGET_RPC(TargetItemImageChunk)(net::NetworkConnection* target, std::string key, std::string hash,
                                       int32_t index, int32_t total, std::vector<uint8_t> data);
  TDW_TARGET_RPC(TargetItemImageUploaded)(net::NetworkConnection* target, std::string key);
  // The manifest to every connection with a player object.
  static void ServerBroadcastItemImageManifest();
  // Pictures still to send to this player's connection (paced by the send budget).
  size_t PendingImageBytes() const;

 protected:
  void Awake() override;
  void OnStartClient() override;
  void OnStartLocalPlayer() override;
  void OnStartServer() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // This ship belongs to the in-process connection of a host (server and client in one world).
  bool IsHostsOwnShip() const;
  // The local ship's calendar request waits for the login: the server takes no command before.
  bool calendarAsked_ = true;
  bool StaffGuard(std::string_view op, bool adminOnly) const;
  void Reply(const std::string& text) { ReplyToAdmin(text); }
  // Neither online nor ever saved: told to the staff member, and nothing is written.
  bool RefuseUnknownAccount(int accountId);

  // The download gate: a request inside it waits and is served when it opens, merged with any
  // later one; the manifest request has its own.
  double nextImageRequestTime_ = 0;
  double nextManifestRequestTime_ = 0;
  std::vector<std::string> waitingImageKeys_;
  bool manifestWaiting_ = false;
  // The event calendar's request has the same one-second gate.
  static constexpr double CalendarRequestGateSeconds = 1.0;
  double nextCalendarRequestTime_ = 0;
  bool calendarWaiting_ = false;
  void ServerPumpEventCalendar();
  struct ImageSend {
    std::string key, hash;
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    int32_t next = 0, total = 0;
  };
  std::deque<ImageSend> imageSends_;
  void ServerServeItemImages(const std::vector<std::string>& keys);
  void ServerSendManifestTo(net::NetworkConnection* conn);
  void ServerPumpItemImages();
};

}  // namespace tdw
