#pragma once
// The player's ranking counters while the player is online: battle points, damage dealt to
// computer ships, players, island towers and sea monsters, and monsters sunk. The server loads
// them at login, adds to them as combat reports, saves them under per-account keys and pushes
// the player's standing to the ranking store; battle points and the computer-ship and player
// damage are synchronised to every client.
#include <cstdint>
#include <string_view>

#include "game/common/SavedComponent.h"
#include "game/common/ViewEvent.h"
#include "game/player/LoginLoadedComponent.h"
#include "game/player/PlayerRankingCounters.h"
#include "net/NetworkBehaviour.h"
#include "net/SyncVar.h"

namespace tdw {

// The local player's battle points changed (or its counters started on this client): the
// bottom panel shows them.
struct LocalBattlePointShown {
  int64_t points = 0;
};

class PlayerRankingStatsOnline : public net::NetworkBehaviour,
                                 public SavedComponent,
                                 public LoginLoadedComponent,
                                 public PlayerRankingCounters {
  TDW_NETWORK_BEHAVIOUR(PlayerRankingStatsOnline);

 public:
  static constexpr std::string_view SeasonKey = "Season_1_";
  static constexpr std::string_view BattleKey = "Ranking_BattlePoint_";
  static constexpr std::string_view NpcDamageKey = "Ranking_NpcDamage_";
  static constexpr std::string_view PlayerDamageKey = "Ranking_PlayerDamage_";
  // Damage reaches the store at most this often; every forced save writes it anyway.
  static constexpr double RankingSnapshotInterval = 600.0;

  // Synchronised to every client, in this order; clients run the hook of the battle points.
  SyncVar<int64_t> battlePoint{this, 0, &PlayerRankingStatsOnline::OnBattlePointChanged};
  SyncVar<int64_t> npcDamageTotal{this, 0};
  SyncVar<int64_t> playerDamageTotal{this, 0};
  int64_t towerDamageTotal = 0;
  int64_t monsterDamageTotal = 0;
  int64_t monsterKillsTotal = 0;
  double nextRankingSnapshotTime = 0;
  // Whether the counters hold the account's stored values.
  bool rankingLoaded = false;
  bool IsRankingLoaded() const override { return rankingLoaded; }
  int64_t PlayerDamageTotal() const override { return playerDamageTotal.Value(); }

  // Loaded in the login's second staggered step, after the wallet.
  LoginLoadStep LoginStep() const override { return LoginLoadStep::Rankings; }
  void ServerLoadForLogin(int) override { ServerLoadRanking(); }
  void ServerLoadRanking();

  static constexpr SaveSlots SaveOrders{.disconnect = 20, .takeover = 20, .offlineRelease = 20, .restart = 60};
  int SaveOrder(SaveReason reason) const override { return SaveOrders.For(reason); }
  void ServerFlush(SaveReason) override { ServerForceSaveNow(); }
  void ServerForceSaveNow();
  // Throttled: does nothing before nextRankingSnapshotTime.
  void ServerSaveRanking();
  void ForceSaveRankingNow();
  // Hands the player's standing to the ranking store, when one is installed.
  void ServerPushRankingSnapshot() override;

  // Battle points: premium, worn design, trophies and the clash event raise the amount, in
  // this order. Returns what was added; 0 (and nothing changes) for an amount of 0 or less
  // or while the stored counters are not loaded yet, since the load would overwrite the gain.
  int64_t ServerAddBattlePoint(int64_t amount, std::string_view member, std::string_view file) override;
  // Staff changes; a decrease is limited to what the player holds. Returns the change applied.
  int64_t ServerAdminAdjustBattlePoint(int64_t delta, std::string_view member, std::string_view file);
  int64_t ServerAdminAdjustNpcDamage(int64_t delta);

  void ServerAddNpcDamage(int64_t amount) override;
  void ServerAddPlayerDamage(int64_t amount) override;
  void ServerAddTowerDamage(int64_t amount) override;
  void ServerAddMonsterDamage(int64_t amount) override;
  void ServerAddMonsterKill() override;

  int GetAccountId() const;
  static int64_t ParseLong(std::string_view text);
  // The premium step alone: ceil(amount * 1.1) in single precision; 0 when that is not finite.
  static int64_t PremiumBoost(int64_t amount);

  // Client display: the local player's bottom panel shows the battle points.
  void RefreshBottomPanelBattlePoint();
  void OnBattlePointChanged(const int64_t& before, const int64_t& now);

 private:
  // The battle rank follows the points, and the trophies hear the rank (and the damage).
  void RefreshRankAndTrophies(bool withPlayerDamage);

 protected:
  void OnStartClient() override;
  void OnStartLocalPlayer() override;
};

}  // namespace tdw
