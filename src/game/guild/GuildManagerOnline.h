#pragma once
// The server's one authority on guilds: every guild record in memory, keyed by guild id in
// the order the records were added, loaded when the store starts on the server and written
// back after every change. The records live in the server's preferences store under keys
// beginning "Season_1_" (each guild's keys in a file of their own, so that a save writes one
// guild), mirrored into plain files of the application data folder that the loader falls
// back on when the keys are missing. Membership and ranks, the bank with the daily tax, and
// the guild's name, tag, description and relations are the operations on those records.
//
// The stored forms have no escaping, so every text is kept free of its separators before it
// is recorded: names and tags of control characters (and tags of ","), member names of ":"
// and ";", log texts of U+001E, U+001F and line breaks.
//
// Main thread only. Operations named "Server..." (and AddLog, TrimLogs) do nothing off the
// server but log a warning naming themselves.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/World.h"
#include "game/guild/GuildData.h"

namespace tdw {

class PlayerWalletOnline;

class GuildManagerOnline : public engine::Component, public engine::WorldSingleton<GuildManagerOnline> {
 public:
  static constexpr int MaxMembers = 30;
  static constexpr const char* ApplyBlockedUntilKey = "GuildApplyBlockedUntil";
  static constexpr int64_t PlayerDamageExGuildSeconds = 86400;
  static constexpr const char* PvpLeftGuildIdKey = "PvpLeftGuildId";
  static constexpr const char* PvpLeftGuildAtKey = "PvpLeftGuildAt";
  static constexpr int MaxGuildLogEntries = 60;
  static constexpr int GuildLogRetentionDays = 6;
  static constexpr char LogEntrySep = '\x1E';
  static constexpr char LogFieldSep = '\x1F';
  static constexpr const char* SeasonKey = "Season_1_";
  static constexpr const char* GuildListKey = "Season_1_Guild_List";
  static constexpr const char* NextGuildIdKey = "Season_1_Guild_NextId";
  static constexpr const char* PlayerGuildKey = "Season_1_Player_Guild_";
  static constexpr int TaxHourUtc = 9;
  static constexpr int MaxDescriptionLength = 200;
  static constexpr int MaxDescriptionLines = 6;
  static constexpr char DescNewlineSep = '\x1D';
  static constexpr const char* TaxLastDayKey = "Season_1_Guild_TaxLastDay";
  // Account key of the tax day a member last paid: a collection run again after an
  // interruption skips the members it already charged that day.
  static constexpr const char* TaxPaidDayKey = "GuildTaxPaidDay";
  static constexpr double TaxCheckSeconds = 60;

  // Hours an account may not apply after leaving or being kicked; 0 switches the block off.
  float leaveApplyCooldownHours = 0;

  // The live records in the order they were added.
  std::vector<std::unique_ptr<GuildData>> guilds;

  // ---- records and store ----
  void ServerLoadGuilds();
  void ServerSaveGuild(GuildData* data);
  void ServerSaveGuildList();
  int ServerGetNextGuildId();
  void ServerSaveNextGuildId(int nextId);
  GuildData* ServerGetPlayerGuild(int accountId);
  GuildData* ServerGetGuildById(int guildId) const;
  const std::vector<std::unique_ptr<GuildData>>& ServerGetAllGuilds() const { return guilds; }
  static GuildRank ServerGetRank(const GuildData* g, int accountId);
  static void ServerRecordGuildLeave(int accountId, int guildId);
  static int ServerRecentFormerGuildId(int accountId);
  void ServerSyncMemberLevel(int accountId, int newLevel);
  static void AddLog(GuildData* g, std::string_view memberName, std::string_view action);
  static void TrimLogs(GuildData* g);
  static std::string SerializeLogs(const std::vector<GuildLogEntry>& logs);
  static std::vector<GuildLogEntry> DeserializeLogs(std::string_view raw);
  // The key's text in the server's language, else the Turkish fallback.
  static std::string L(std::string_view key, std::string_view turkishFallback);

  // ---- membership and ranks ----
  static std::string CleanGuildName(std::string_view v);
  static std::string CleanGuildTag(std::string_view v);
  bool ServerCreateGuild(int accountId, std::string_view playerName, int playerLevel, std::string_view guildName,
                         std::string_view guildTag, GuildData*& created, std::string& error);
  bool ServerApplyToGuild(int accountId, std::string_view playerName, int playerLevel, int guildId,
                          std::string& error);
  bool ServerApplyToGuild(int accountId, std::string_view playerName, int guildId, std::string& error) {
    return ServerApplyToGuild(accountId, playerName, 1, guildId, error);
  }
  int ServerFindPendingApplicationGuildId(int accountId);
  bool ServerCancelApplication(int accountId, int guildId, std::string& error);
  bool ServerAcceptApplication(int officerAccountId, int applicantId, std::string& error);
  void ServerRejectApplication(int officerAccountId, int applicantId);
  void ServerLeaveGuild(int accountId);
  void ServerRemoveMemberFromGuild(int guildId, int accountId);
  void ServerDisbandGuild(int guildId);
  bool ServerKickMember(int officerAccountId, int targetAccountId, std::string& error);
  bool ServerChangeRank(int leaderAccountId, int targetAccountId, GuildRank newRank, std::string& error);
  bool ServerTransferLeadership(int leaderAccountId, int targetAccountId, std::string& error);
  void ServerStartApplyCooldown(int accountId);
  int64_t ServerApplyCooldownSecondsLeft(int accountId);
  static std::string ApplyCooldownMessage(int64_t secondsLeft);

  // ---- bank, donations and daily tax ----
  bool ServerDonate(int accountId, int64_t gold, int64_t pearl, std::string& error);
  bool ServerPayMember(int officerAccountId, int targetAccountId, int64_t gold, std::string& error);
  bool ServerSpendGuildBank(int guildId, int64_t gold, int64_t pearl, std::string_view actionText, std::string& error);
  bool ServerSetTax(int accountId, int percent, std::string& error);
  // "yyyy-MM-dd" of the UTC date less the daily restart hour (9 without a restart service).
  static std::string GetTaxDayKey();
  // The tax of a member's gold at a percent, computed in single precision as the tables
  // of the designers were.
  static int64_t TaxAmount(int64_t gold, int percent);
  void ServerCollectTaxIfNewDay();
  void ServerCollectTax();
  engine::Routine TaxLoop();
  static PlayerWalletOnline* ServerFindWallet(int accountId);

  // ---- name, tag, description, relations and search ----
  bool ServerChangeName(int accountId, std::string_view newName, std::string& error);
  bool ServerChangeTag(int accountId, std::string_view newTag, std::string& error);
  bool ServerChangeDescription(int accountId, std::string_view newDescription, std::string& error);
  static std::string CleanGuildDescription(std::string_view v);
  static std::string EncodeDescriptionLine(std::string_view d);
  static std::string DecodeDescriptionLine(std::string_view d);
  // A relation tag as stored: trimmed, upper-cased, without control characters and ",".
  static std::string CleanRelationTag(std::string_view v);
  bool ServerSetRelation(int accountId, std::string_view targetTag, bool isFriend, std::string& error);
  bool ServerRemoveRelation(int accountId, std::string_view targetTag, std::string& error);
  std::vector<GuildData*> ServerSearchGuilds(std::string_view keyword) const;
  std::vector<GuildSearchResult> ServerSearchGuildsSimple(std::string_view keyword) const;

  // The preference-store file of a preference key: each guild's keys in a file of their own,
  // the accounts' guild keys in groups of a hundred accounts, everything else in the main
  // file (the server's install sets it on the store).
  static std::string PreferenceShardOf(std::string_view key);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  bool Server(std::string_view op) const;
  engine::Preferences& Prefs() const { return world().prefs(); }
  std::string MirrorPath(std::string_view fileName) const;
  // Writes a mirror file atomically; a failure is logged and the operation goes on.
  void WriteMirror(const std::string& fileName, std::string_view text, std::string_view what);
  void DeleteMirror(const std::string& fileName);
  std::optional<std::string> ReadMirror(const std::string& fileName) const;
  void RestoreFromMirror(int id, const std::vector<std::string>& lines);
  void Put(std::unique_ptr<GuildData> g);
  void Erase(int guildId);
  // Deletes the account's guild key, saves the store and deletes its player file.
  void ClearPlayerGuild(int accountId);
  void SetPlayerGuild(int accountId, int guildId);
  GuildData* GuildOfActor(int accountId, bool needOfficer, std::string_view noGuildKey,
                          std::string_view noGuildFallback, std::string& error);

  std::unordered_map<int, GuildData*> byId_;
  // The guild id each player file was last written with, so that saves skip unchanged files.
  std::unordered_map<int, int> playerFileWritten_;
  bool started_ = false;
};

}  // namespace tdw
