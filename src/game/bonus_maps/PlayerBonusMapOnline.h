#pragma once
// Per-player instanced bonus maps, a component of the player ship. The server decides entry:
// the checks in their order, a private layer (slot) of the bonus map for the player, the saved
// return point, the move onto that layer and the audit line; it keeps the per-map state (the
// paused wave, the runs of the game day, the prize ends) in the account store and sends it to
// the owner, whose client turns the codes and calls into notices. The waves themselves are
// spawned by the wave ships, which come later: until then an entered run waits on its layer.
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "game/bonus_maps/BonusMapDatabase.h"
#include "game/combat/ShooterBonuses.h"
#include "net/NetworkBehaviour.h"
#include "net/SyncVar.h"

namespace tdw {

// The private layers in use per bonus map number, shared by every player of the server.
struct BonusMapSlots {
  std::unordered_map<int, std::set<int>> usedSlots;
};

class PlayerBonusMapOnline : public net::NetworkBehaviour, public CombatBonusSource {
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

  // The damage prizes of the running bonus-map boosts, in percent (the prizes set it).
  float damageBonusPercent = 0;
  float DamageBonusPercent() const { return damageBonusPercent; }
  void AddCombatBonuses(ShooterBonuses& b) const override { b.bonusMapDamagePercent += damageBonusPercent; }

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

  // --- owner's client ---
  TDW_TARGET_RPC(TargetMessage)(net::NetworkConnection* target, std::string key);
  TDW_TARGET_RPC(TargetEntered)(net::NetworkConnection* target, int32_t mapIndex, int32_t wave, int32_t totalWaves,
                                bool resumed);
  TDW_TARGET_RPC(TargetRunPaused)(net::NetworkConnection* target, int32_t mapIndex, int32_t pausedWave);
  TDW_TARGET_RPC(TargetSunk)(net::NetworkConnection* target, int32_t mapIndex, int32_t pausedWave);

  // --- any side ---
  // The localised name of bonus map `index` ("BONUSMAP_NAME_" + its id in upper case, else its
  // display name); "?" when there is no such map.
  static std::string MapName(int index);
  // The localised name of a bonus map number; without a bonus map table, "BONUSMAP_TITLE".
  static std::string MapTitle(int mapNumber);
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

  float nextWatch_ = 0, nextDayCheck_ = 0;
};

}  // namespace tdw
