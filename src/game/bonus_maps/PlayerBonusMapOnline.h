#pragma once
// Per-player instanced bonus maps, a component of the player ship. The server decides entry:
// the checks in their order, a private layer (slot) of the bonus map for the player, the saved
// return point, the move onto that layer and the audit line; it keeps the per-map state (the
// paused wave, the runs of the game day, the prize ends) in the account store and sends it to
// the owner, whose client turns the codes and calls into notices. An entered run fights its
// waves of computer ships on that layer (spawned around the ship, steered by their brains),
// is paid each wave's reward, and on its last wave takes the map item, counts the run and
// sends the ship home.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/Routine.h"
#include "game/bonus_maps/BonusMapDatabase.h"
#include "game/combat/ShooterBonuses.h"
#include "game/common/SavedComponent.h"
#include "net/NetworkBehaviour.h"
#include "net/SyncVar.h"

namespace tdw {

// The private layers in use per bonus map number, shared by every player of the server.
struct BonusMapSlots {
  std::unordered_map<int, std::set<int>> usedSlots;
};

class NpcIdentityOnline;
class ValueTransaction;

class PlayerBonusMapOnline : public net::NetworkBehaviour, public CombatBonusSource, public SavedComponent {
  TDW_NETWORK_BEHAVIOUR(PlayerBonusMapOnline);

 public:
  static constexpr int MaxMaps = 4;
  static constexpr int DefaultDailyLimit = 3;
  static constexpr const char* DailyLimitPrefKey = "BonusMap_DailyRunLimit";
  static constexpr float WatchSeconds = 0.5f;
  static constexpr float DayCheckSeconds = 30;

  PlayerBonusMapOnline();

  // --- synchronised (to the owner), in this order ---
  SyncVar<int32_t> pausedWave0{this, 0, &PlayerBonusMapOnline::OnStateChanged<int32_t>};
  SyncVar<int32_t> pausedWave1{this, 0, &PlayerBonusMapOnline::OnStateChanged<int32_t>};
  SyncVar<int32_t> pausedWave2{this, 0, &PlayerBonusMapOnline::OnStateChanged<int32_t>};
  SyncVar<int32_t> pausedWave3{this, 0, &PlayerBonusMapOnline::OnStateChanged<int32_t>};
  SyncVar<int32_t> runsToday0{this, 0, &PlayerBonusMapOnline::OnStateChanged<int32_t>};
  SyncVar<int32_t> runsToday1{this, 0, &PlayerBonusMapOnline::OnStateChanged<int32_t>};
  SyncVar<int32_t> runsToday2{this, 0, &PlayerBonusMapOnline::OnStateChanged<int32_t>};
  SyncVar<int32_t> runsToday3{this, 0, &PlayerBonusMapOnline::OnStateChanged<int32_t>};
  SyncVar<int32_t> dailyLimit{this, DefaultDailyLimit, &PlayerBonusMapOnline::OnStateChanged<int32_t>};
  SyncVar<int64_t> hullEnd0{this, 0, &PlayerBonusMapOnline::OnStateChanged<int64_t>};
  SyncVar<int64_t> hullEnd1{this, 0, &PlayerBonusMapOnline::OnStateChanged<int64_t>};
  SyncVar<int64_t> hullEnd2{this, 0, &PlayerBonusMapOnline::OnStateChanged<int64_t>};
  SyncVar<int64_t> hullEnd3{this, 0, &PlayerBonusMapOnline::OnStateChanged<int64_t>};
  SyncVar<int64_t> dmgEnd0{this, 0, &PlayerBonusMapOnline::OnStateChanged<int64_t>};
  SyncVar<int64_t> dmgEnd1{this, 0, &PlayerBonusMapOnline::OnStateChanged<int64_t>};
  SyncVar<int64_t> dmgEnd2{this, 0, &PlayerBonusMapOnline::OnStateChanged<int64_t>};
  SyncVar<int64_t> dmgEnd3{this, 0, &PlayerBonusMapOnline::OnStateChanged<int64_t>};

  // Per map index 0..3; another index reads 0 and is ignored on writing.
  int32_t GetPausedWave(int i) const;
  int32_t GetRunsToday(int i) const;
  int64_t GetHullEnd(int i) const;
  int64_t GetDamageEnd(int i) const;
  void SetPausedWave(int i, int32_t v);
  void SetRunsToday(int i, int32_t v);
  void SetHullEnd(int i, int64_t v);
  void SetDamageEnd(int i, int64_t v);

  // The running timed prizes on this side's clock: the hull hit points of every map whose hull
  // end lies ahead, and the damage percent of every map whose damage end does.
  int HullBonusHp() const;
  float DamageBonusPercent() const;
  void AddCombatBonuses(ShooterBonuses& b) const override { b.bonusMapDamagePercent += DamageBonusPercent(); }

  // --- server state ---
  int accountId = 0;
  bool loaded = false;
  int runMap = -1;
  int runWave = 0;
  int heldMapNumber = 0, heldSlot = 0;
  std::array<int32_t, MaxMaps> paid{0, 0, 0, 0};
  std::array<int32_t, MaxMaps> runDay{-1, -1, -1, -1};
  bool IsInRun() const { return runMap >= 0; }
  int RunMap() const { return runMap; }
  int RunWave() const { return runWave; }
  int HeldSlot() const { return heldSlot; }
  // The hull hit points now added to the ship's maximum.
  int32_t appliedHpBonus = 0;
  int32_t AppliedHpBonus() const { return appliedHpBonus; }
  // The wave's ships that have not died; ships that no longer exist are dropped first.
  int AliveCount();
  const std::vector<engine::Handle<NpcIdentityOnline>>& AliveNpcs() const { return alive_; }

  // The disconnect and the daily restart write the bonus-map keys out.
  static constexpr SaveSlots SaveOrders{.disconnect = 50, .takeover = 50, .offlineRelease = 50, .restart = 50};
  int SaveOrder(SaveReason reason) const override { return SaveOrders.For(reason); }
  void ServerFlush(SaveReason) override {
    if (loaded && isServer()) ServerSave();
  }

  // --- server operations ---
  // Reads the account's bonus-map keys; ignored for an id below 1.
  void ServerLoadWithAccountId(int accountId);
  // Writes the 24 keys of the account and asks for a flush; nothing before a load.
  void ServerSave();
  // None when the player may start or resume that map, else the refusal code.
  std::optional<std::string> ServerCanEnter(int mapIndex);
  // Checks again and moves the ship onto a private layer of the map, else tells the owner why.
  void ServerEnter(int mapIndex);
  // The run stops where it is; its wave stays paused.
  void ServerStopRun();
  void ServerDespawnAll();
  void ServerReleaseSlot();
  void ServerOnOwnerDied();
  void ServerOnDisconnect();
  // Starts a new count for every map whose count belongs to another game day.
  void ServerRollDay();
  static int ServerDailyLimit();
  // Clamps to 0..999, stores it in the preferences and tells every player of the server.
  static void ServerSetDailyLimit(int limit);
  // Whole days from 1 January 2000 to the current game date.
  static int GameDay();
  // The lowest free private layer of a bonus map (1..999) on which no player is registered,
  // taken; 0 when none is free.
  static int AllocateSlot(int mapNumber);
  static void FreeSlot(int mapNumber, int slot);
  // A point around the middle of the map's layer that is not spawn-blocked (else the nearest water).
  engine::Vec3 EntryPosition(int mapNumber, int slot) const;
  // Creates the wave's ships around the ship on its private layer, each with its brain, and
  // puts them into the alive list; nothing for a wave without any ship kind.
  void ServerSpawnWave(const BonusMapDatabase::MapDef& def, const BonusMapDatabase::Wave& wave);
  // Pays a cleared wave's reward to this player (amounts of 0 or less are skipped).
  void ServerGrantWaveReward(const BonusMapDatabase::WaveReward& reward);
  // The last wave is cleared: the map item is taken (unless taken already), the run counted.
  void ServerCompleteRun(int mapIndex, const BonusMapDatabase::MapDef& def);
  // Sends `tell` to the owner's client once the transaction's records are on disk.
  void TellOnDurable(ValueTransaction& tx, std::function<void(PlayerBonusMapOnline&, net::NetworkConnection*)> tell);
  // The reward as the player reads it ("1.250 İnci, 5.000 Altın, ...").
  static std::string RewardText(const BonusMapDatabase::WaveReward& reward, const engine::Component* player);
  // Thousands grouped by dots, no decimals (1250 -> "1.250").
  static std::string GroupThousands(int64_t n);
  // The ship's kinds of a wave, in order: its entries (count at least 1), else draws from the
  // map's default ships; empty when neither names one.
  static std::vector<std::string> WaveShipKinds(const BonusMapDatabase::MapDef& def,
                                                const BonusMapDatabase::Wave& wave, engine::Random& random);

  // --- prizes ---
  // The won prize of a completed run's roll over the map's eligible prizes; null for none.
  const BonusMapDatabase::Prize* RollPrize(const BonusMapDatabase::MapDef& def);
  // Gives the prize and answers its record ("HULL|5000|10"); the no-prize text for none.
  std::string ServerApplyPrize(int mapIndex, const BonusMapDatabase::MapDef& def, const BonusMapDatabase::Prize* prize);
  // Extends the hull and damage prizes of every other map that has such a prize.
  std::string ServerApplyAllColorBuffs(int mapIndex, int days);
  // A special design of the map's list the player does not own yet, unlocked; none when the
  // roll misses or every listed design is owned.
  std::optional<std::string> ServerRollDesign(const BonusMapDatabase::MapDef& def);
  // Moves the ship's maximum by the change of the hull bonus (a full ship stays full).
  void ServerRecalculateHp();
  // Staff: extends a map's hull and/or damage prize; false (nothing changed) when the account
  // is not loaded, the map or days are bad, or the map has no such prize.
  bool ServerAdminGrantMapBuff(int mapIndex, bool hull, bool damage, int days);
  void ServerAdminClearMapBuffs();
  // Restarts the expired hull and damage prizes of the first three maps for `days`.
  bool ServerRefreshColorBuffs(int days);
  // The completion notice's words of a prize code.
  static std::string PrizeLabel(std::string_view code);
  // The text of a completion that won nothing ("—").
  static std::string NoPrizeText();

  // --- owner's client ---
  TDW_TARGET_RPC(TargetMessage)(net::NetworkConnection* target, std::string key);
  TDW_TARGET_RPC(TargetEntered)(net::NetworkConnection* target, int32_t mapIndex, int32_t wave, int32_t totalWaves,
                                bool resumed);
  TDW_TARGET_RPC(TargetRunPaused)(net::NetworkConnection* target, int32_t mapIndex, int32_t pausedWave);
  TDW_TARGET_RPC(TargetSunk)(net::NetworkConnection* target, int32_t mapIndex, int32_t pausedWave);
  TDW_TARGET_RPC(TargetWaveState)(net::NetworkConnection* target, int32_t mapIndex, int32_t wave, int32_t totalWaves,
                                  int32_t aliveCount);
  TDW_TARGET_RPC(TargetWaveCleared)(net::NetworkConnection* target, int32_t mapIndex, int32_t wave,
                                    int32_t totalWaves, std::string rewardText);
  TDW_TARGET_RPC(TargetCompleted)(net::NetworkConnection* target, int32_t mapIndex, std::string prizeCode,
                                  int32_t secondsUntilReturn);

  // --- any side ---
  // The localised name of bonus map `index` ("BONUSMAP_NAME_" + its id in upper case, else its
  // display name); "?" when there is no such map.
  static std::string MapName(int index);
  // The localised name of a bonus map number; without a bonus map table, "BONUSMAP_TITLE".
  static std::string MapTitle(int mapNumber);
  // The map's display name as the table holds it (for audit lines); "?" when missing.
  static std::string MapNameServer(int index);
  // The current UTC time of the world's clock.
  static int64_t UnixNow();
  // The value of the definition's first prize of that kind; 0 without one.
  static float PrizeValue(const BonusMapDatabase::MapDef* def, BonusMapDatabase::PrizeType type) {
    if (!def) return 0;
    for (const auto& p : def->prizes)
      if (p.type == type) return p.value;
    return 0;
  }
  // The player's text of a result code ("BONUSMAP_DAILY_LIMIT" with the local daily limit).
  static std::string Message(std::string_view code);

  void Update() override;

 protected:
  void OnStartServer() override;
  void OnStopServer() override;
  void OnDestroy() override;

 private:
  template <typename T>
  void OnStateChanged(const T&, const T&) {
    ClientStateChanged();
  }
  void ClientStateChanged();
  int Waves(int mapIndex) const;
  void ServerWatchSlot();
  void Notice(std::string text);
  void OnAnyNpcDied(NpcIdentityOnline& npc);
  void SendWaveState(int mapIndex);
  engine::Routine RunLoop(int mapIndex);
  engine::Routine ReturnAfter(float seconds);

  std::array<int64_t, MaxMaps> HullEnds() const;
  std::array<int64_t, MaxMaps> DamageEnds() const;
  void ClientTick();

  float nextWatch_ = 0, nextDayCheck_ = 0;
  double nextBuffBar_ = 0;
  std::vector<engine::Handle<NpcIdentityOnline>> alive_;
  uint64_t runRoutine_ = 0;
  int diedSubscription_ = 0;
};

}  // namespace tdw
