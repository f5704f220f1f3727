#pragma once
// The player's level (1..15) and cumulative quest experience, with novice protection and
// the map gate. Quest XP grows with every experience gain and quest reward; the level rises
// one step at a time, when the level-test quest of the current level is completed while
// quest XP has reached the level's threshold. Players of level 4 or below are protected
// from player attacks until they attack a player themselves; a broken protection comes back
// an hour after the novice was sunk, unless it attacks again meanwhile.
//
// The server owns every value; "Level", "QuestXp", "Novice_Broken" and "Novice_RestoreAt"
// are stored under the wallet's account id.
#include <array>
#include <cstdint>
#include <string>

#include "engine/Handle.h"
#include "game/common/SavedComponent.h"
#include "game/level/LevelRules.h"
#include "game/maps/MapLocationHooks.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class PlayerStatsOnline;

class PlayerLevelOnline : public net::NetworkBehaviour, public SavedComponent, public MapAccessGate {
  TDW_NETWORK_BEHAVIOUR(PlayerLevelOnline);

 public:
  static constexpr int MaxLevel = LevelRules::MaxLevel;
  static constexpr auto RequiredXpPerLevel = LevelRules::RequiredXpPerLevel;
  static constexpr auto MaxMapNumberPerLevel = LevelRules::MaxMapNumberPerLevel;
  static constexpr int NoviceMaxLevel = LevelRules::NoviceMaxLevel;
  static constexpr int64_t NoviceRestoreSeconds = 3600;
  static constexpr double NoviceCheckSeconds = 30;
  static constexpr double ProtectedWarnSeconds = 2;
  static constexpr double LocalRefreshDelay = 0.5;

  // Synchronised, in this order.
  SyncVar<int32_t> currentLevel{this, 1, &PlayerLevelOnline::OnLevelChanged};
  SyncVar<int32_t> questXp{this, 0, &PlayerLevelOnline::OnXpChanged};
  SyncVar<bool> noviceBroken{this, false};
  // Server only.
  bool levelDataLoaded = false;
  int pendingQuestXpAdd = 0;
  int loadedAccountId = 0;         // the account the last load was for
  int64_t noviceRestoreUnix = 0;   // UTC seconds at which a broken protection returns; 0 none
  double nextProtectedWarn = 0;    // engine time of the next target-protected warning

  // ---- level and quest XP ----
  void ServerLoadWithAccountId(int accountId);
  void ServerAddQuestXp(int amount);
  void ServerSetQuestXp(int value);
  bool ServerTryLevelUp();
  void ServerAdminSetMaxLevel();
  void ServerSave();
  void ServerForceSaveNow();
  void ServerSyncGuildMemberLevel();

  bool IsLevelDataLoaded() const { return levelDataLoaded; }
  int GetRequiredXpForCurrentLevel() const { return LevelRules::RequiredXpFor(currentLevel); }
  // The map gate (client and server): without a level table every map is open; a safe
  // haven takes its parent map's requirement.
  bool CanAccessMap(int mapNumber) const override;
  // The level the map's entry asks for (a safe haven's is its parent map's); 0 without a table.
  int RequiredLevelForMap(int mapNumber) const override;

  // ---- novice protection ----
  // Asked by every attack path on a player ship before the attack; true: refuse it. Never
  // allocates or searches the scene (it runs in every attacker's per-frame target check).
  static bool ServerBlocksAttack(const engine::GameObject* attacker, const engine::GameObject* target, bool warn);
  // Reported by every attack path after an attack on a player ship went through.
  static void ServerOnAttackedPlayer(const engine::GameObject* attacker, const engine::GameObject* target);
  void ServerOnSunk();
  bool ServerHasNoviceProtection();
  bool HasNoviceProtection() const { return LevelRules::IsProtected(currentLevel, noviceBroken); }
  void ServerBreakNoviceProtection();
  void ServerRestoreNoviceProtection();
  void ServerCheckNoviceRestore();
  void ServerSaveNovice();
  void ServerWarnTargetProtected(const engine::GameObject& target);

  // ---- saving on the session's occasions ----
  static constexpr SaveSlots SaveOrders{.disconnect = 50, .takeover = 90, .offlineRelease = 50, .restart = 90};
  int SaveOrder(SaveReason reason) const override { return SaveOrders.For(reason); }
  void ServerFlush(SaveReason) override { ServerForceSaveNow(); }

  // ---- client ----
  TDW_TARGET_RPC(TargetOnLevelUp)(net::NetworkConnection* target, int32_t newLevel);
  TDW_TARGET_RPC(TargetNoviceMessage)(net::NetworkConnection* target, int32_t kind);
  TDW_TARGET_RPC(TargetNoviceTargetProtected)(net::NetworkConnection* target, std::string targetName);
  void RefreshLocalUI();

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnStartServer() override;
  void OnStartClient() override;

 private:
  void OnLevelChanged(const int32_t& before, const int32_t& now);
  void OnXpChanged(const int32_t& before, const int32_t& now);
  int AccountId() const;
  int64_t NowUnix() const;
  void PushRankingSnapshot();
  void ReportLevelReached();
  void SendNotice(int kind);
  // The level component of an object, from the world's index of them (no component scan).
  static PlayerLevelOnline* Of(const engine::GameObject& obj);
  // Whether this object is a player ship (has the player stats), remembered once found.
  bool IsPlayerShip() const;
  mutable engine::Handle<PlayerStatsOnline> shipStats_;
};

}  // namespace tdw
