#pragma once
// The server's ranking store: one small key/value file per account and per guild in the
// folder "ranking", the lists of known accounts and guilds, and caches of every record it
// touched (kept for the server's life). The player counters push snapshots into it; the top
// lists, the boards, the daily rank tiers, the ranking requests and the website push read it.
//
// Records: one "key<TAB>value" line per key, in the order the keys were first set. Values are
// written unescaped; a line break inside one becomes a space on the way out, so no name can
// forge a key line of its own.
//
// Staff accounts are left out of every top list, board and tier; account and guild ids below
// 1 are ignored everywhere.
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/BackgroundTask.h"
#include "engine/Component.h"
#include "engine/World.h"
#include "game/common/ServerAuditLog.h"
#include "game/ranking/RankingTypes.h"

namespace tdw {

class RankingManagerOnline : public engine::Component, public engine::WorldSingleton<RankingManagerOnline> {
 public:
  static constexpr const char* kObjectName = "RankingManager";

  // Daily tiers by position: a tier covers the positions after the previous bound up to its own.
  static constexpr std::array<std::pair<int32_t, int32_t>, 9> RankThresholds{{
      {1, 19}, {10, 18}, {30, 17}, {100, 16}, {200, 15}, {400, 14}, {700, 13}, {1000, 12}, {2147483647, 11}}};

  static constexpr const char* NameKey = "Name";
  static constexpr const char* XpKey = "Xp";
  static constexpr const char* EliteKey = "Elite";
  static constexpr const char* BattleKey = "Battle";
  static constexpr const char* NpcDamageKey = "NpcDamage";
  static constexpr const char* PlayerDamageKey = "PlayerDamage";
  static constexpr const char* TowerDamageKey = "TowerDamage";
  static constexpr const char* MonsterDamageKey = "MonsterDamage";
  static constexpr const char* MonsterKillsKey = "MonsterKills";
  static constexpr const char* SunkKillsKey = "SunkKills";
  static constexpr const char* RankPointKey = "RankPoint";
  static constexpr const char* RankIdKey = "RankId";

  // A record: keys in the order they were first set.
  using Record = std::vector<std::pair<std::string, std::string>>;

  std::set<int32_t> knownAccounts;
  std::set<int32_t> knownGuilds;
  std::unordered_map<int32_t, Record> playerCache;
  std::unordered_map<int32_t, Record> guildCache;
  std::map<int32_t, int32_t> dailyRankCache;
  static constexpr float GuildXpUpdateInterval = 1800;
  float guildXpTimer = 0;
  static constexpr float GuildTotalsMaxAgeSeconds = 60;
  double lastGuildTotalsAt = -1000;
  static constexpr int32_t StaffFixedRankId = 19;
  static constexpr float RankHolderMinCacheSeconds = 30;
  std::map<int32_t, int64_t> rankHolderMinPoint;
  std::vector<std::pair<int32_t, int64_t>> rankPointsDesc;
  double rankHolderMinCacheTime = -999;
  std::map<int32_t, std::pair<int32_t, int64_t>> rankHolderMax;
  static constexpr int32_t SunkSeedDays = 31;
  static constexpr float SunkListMinSeconds = 5;

  // The seed task's hand-over: written once by the task, taken once by the main thread, both
  // through the one atomic (sequentially consistent, a full barrier either way).
  using SunkSeedMap = std::map<int, ServerAuditLog::KillCountRow>;
  std::atomic<SunkSeedMap*> sunkSeedResult{nullptr};
  bool sunkSeedRunning = false;

  struct CounterBoard {
    std::string key;
    std::vector<RankingEntry> sorted;
    bool dirty = true;
    double sortedAt = -1000;
  };
  CounterBoard sunkBoard{SunkKillsKey};

  static constexpr float ClashListMinSeconds = 5;
  struct ClashRow {
    int32_t id = 0;
    std::optional<std::string> name;
    int64_t bp = 0;
  };
  struct ClashRows {
    std::vector<ClashRow> rows;
  };
  ClashRows clashRows;
  std::vector<RankingEntry> clashSorted;
  bool clashDirty = true;
  double clashSortedAt = -1000;

  ~RankingManagerOnline() override;

  // Made on every server start by the ranking install; the one there is when it exists.
  static RankingManagerOnline* EnsureSceneObject(engine::World& world);

  // ---- paths (computed on each call) ----
  std::string SaveDir() const;
  std::string AccountFile() const;
  std::string GuildFile() const;
  std::string RankFile() const;
  std::string ScoreFile(int32_t accountId) const;
  std::string GuildScoreFile(int32_t guildId) const;
  std::string SunkSeedMarkerFile() const;
  std::string ClashBoardFile() const;
  void EnsureDir() const;

  // ---- record access ----
  std::string ReadPlayerKey(int32_t id, std::string_view key, std::string_view def);
  std::string ReadGuildKey(int32_t id, std::string_view key, std::string_view def);
  void WritePlayerKey(int32_t id, std::string_view key, std::string_view value);
  void WriteGuildKey(int32_t id, std::string_view key, std::string_view value);
  void FlushPlayer(int32_t id);
  void FlushGuild(int32_t id);
  static int64_t ParseLong(std::string_view text);
  // Record text as read from disk (or the writer's pending text), and as written.
  static Record ParseRecord(std::string_view text);
  static std::string FormatRecord(const Record& record);

  // ---- accounts and guilds ----
  const std::set<int32_t>& ServerKnownAccounts() const { return knownAccounts; }
  void ServerRegisterPlayer(int32_t accountId, std::string_view playerName);
  void ServerMoveAccount(int32_t fromId, int32_t toId, std::string_view playerName);
  void ServerForgetAccount(int32_t accountId);
  void ServerSavePlayerSnapshot(int32_t accountId, std::string_view playerName, int64_t xp, int64_t elitePoint,
                                int64_t battlePoint, int64_t npcDamage, int64_t playerDamage, int64_t guildXp,
                                int32_t level, int64_t towerDamage, int64_t monsterDamage, int64_t monsterKills);
  static int64_t CalculateRankPoint(int64_t xp, int64_t elitePoint, int64_t battlePoint, int32_t level);
  void ServerSetOfflineBattlePoint(int32_t accountId, int64_t battlePoint);
  void ServerSetOfflineNpcDamage(int32_t accountId, int64_t npcDamage);
  void ServerSaveGuildSnapshot(int32_t guildId, std::string_view guildName, std::string_view guildTag, int64_t totalXp);
  void ServerRemoveGuildSnapshot(int32_t guildId);
  void ServerUpdateGuildXpTotals();
  void ServerLoadAccountList();
  void ServerSaveAccountList();
  void ServerLoadGuildList();
  void ServerSaveGuildList();
  void MigrateAccountsFromPreferences();

  // ---- top lists and boards ----
  std::vector<RankingEntry> ServerGetTop(RankingType type, int32_t limit);
  // The first `limit` rows of a player list and the place of `ownId` in the whole list, in one
  // pass without sorting the whole list (the ranking requests' path). `own` gets the own row.
  struct TopAndPlace {
    std::vector<RankingEntry> rows;
    int32_t ownRank = 0;
    std::optional<RankingEntry> own;
  };
  TopAndPlace ServerGetTopAndPlace(RankingType type, int32_t limit, int32_t ownId);
  int64_t ServerGetScore(int32_t accountId, RankingType type);
  std::vector<GuildRankingEntry> ServerGetTopGuilds(int32_t limit);
  std::vector<RankingEntry> ServerGetTopGuildsAsEntries(int32_t limit);
  std::vector<RankingEntry> ServerGetTopCounter(CounterBoard& board, int32_t limit);
  bool ServerAddToCounter(CounterBoard& board, int32_t accountId, std::string_view playerName, int64_t amount);
  void ServerAddSunkKill(int32_t accountId, std::string_view playerName);
  void ServerStartSunkSeedIfNeeded();
  void ServerApplySunkSeed();
  std::vector<RankingEntry> ServerGetTopClash(int32_t limit);
  void ServerAddClashBp(int32_t accountId, std::string_view playerName, int64_t amount);
  void ServerLoadClashBoard();
  void ServerSaveClashBoard();
  void ServerOnClashEnded();
  // Waits for a running seed scan (tests, and the component's end).
  void WaitForSunkSeedTask();

  // ---- daily tiers ----
  static int32_t GetRankIdByPosition(int32_t position);
  static int32_t GetMaxPositionForRank(int32_t rankId);
  static int32_t GetLowerRankId(int32_t rankId);
  static int32_t GetNextRankId(int32_t rankId);
  static bool HasEarnedRankPoints(int64_t rankPoints) { return rankPoints > 100; }
  static int64_t RankScore(int64_t rankPoints) { return rankPoints > 100 ? rankPoints : 0; }
  void ServerDailyReset();
  void ServerLoadDailyRankCache();
  void ServerSaveDailyRankCache();
  void ServerApplyRanksToOnlinePlayers();
  int32_t ServerGetRankIdByAccount(int32_t accountId);
  int64_t ServerGetRankPointByAccount(int32_t accountId);
  void EnsureRankHolderCache();
  int64_t ServerGetRankHolderMinPoint(int32_t rankId, int32_t excludeAccountId);
  int64_t ServerGetLowerRankTopPoint(int32_t lowerRankId, int32_t currentRankId, int32_t excludeAccountId);
  bool ServerGetTopRankHolder(std::string& name, int64_t& points, int32_t& rankId);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool IsServer() const;
  bool Guard(std::string_view op) const;
  bool IsStaff(int32_t accountId);
  double Now() const;
  Record& PlayerRecord(int32_t id);
  Record& GuildRecord(int32_t id);
  // The record queued for the path, else the file's (or its copy's); with `mayBeOnDisk`
  // false the disk is not asked.
  Record LoadRecord(const std::string& path, bool mayBeOnDisk = true);
  // Notes which accounts have a score file (or its copy) in the folder.
  void ListScoreFiles();
  void WriteRecord(const std::string& path, const Record& record);
  static std::string* Find(Record& record, std::string_view key);
  static void Set(Record& record, std::string_view key, std::string_view value);
  bool LoadIdList(const std::string& path, std::set<int32_t>& into, const char* errorText);
  void SaveIdList(const std::string& path, const std::set<int32_t>& ids, const char* errorText);
  // Puts the account on the list and its name in its record, leaving the record's write to
  // the caller.
  void RegisterAccount(int32_t accountId, std::string_view playerName);
  static std::string ClashJson(const std::vector<ClashRow>& rows, bool indented);

  // The player lists' numbers in one flat table, one row per known account, so a list or an
  // answer is one tight pass: rebuilt when the set of accounts changes, when a staff role
  // changed (StaffQuery's count) and at least every 30 s for roles changed without a word;
  // a written score key updates its row at once.
  static constexpr int kScoreColumns = 10;
  static constexpr double StaffRecheckSeconds = 30;
  struct ScoreRow {
    int32_t id = 0;
    bool staff = false;
    int64_t values[kScoreColumns] = {};
  };
  static int ScoreColumn(std::string_view key);
  static int ScoreColumn(RankingType type);
  const std::vector<ScoreRow>& ScoreRows();
  std::vector<ScoreRow> scoreRows_;
  std::unordered_map<int32_t, size_t> scoreRowOf_;
  bool scoreRowsValid_ = false;
  uint64_t scoreRowsStaffGeneration_ = 0;
  double scoreRowsBuiltAt_ = -1000;

  // The start-up steps: files, lists, tiers, the Clash board and the seed, once.
  void ServerStartUp();
  bool startedUp_ = false;
  // The accounts with a score file in the folder when the store started, and every account
  // this run has written one for since: any other account has none, so its first read (the
  // first login of a new account) asks no disk. In a burst of logins that lookup waited for
  // the writers' renames in the folder. Off when the folder could not be listed.
  bool scoreFilesListed_ = false;
  std::unordered_set<int32_t> scoreFileIds_;
  engine::BackgroundTask sunkSeedTask_;
  // The last reset's accounts in position order, so its file lists them that way.
  std::vector<int32_t> dailyRankOrder_;
};

}  // namespace tdw
