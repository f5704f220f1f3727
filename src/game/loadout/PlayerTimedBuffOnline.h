#pragma once
// Every timed buff and permanent support of a ship: the crystal blessing, Repairman John,
// Fuse Boy and Gun Loader, the mojo deck, the two gain boosts, gunner support, the lookout
// and the three winter buffs. Each timed buff is one end time in UTC Unix seconds, in a
// synchronised field and under its own key of the account's store. The server applies the
// effects that live elsewhere (the mover's buff speed factor, extra maximum hit points,
// extra cannon slots) every half second; combat, the hit-point code and the gain code read
// the queries. On clients it drives the crystal and mojo-deck visuals and the owner's HUD.
//
// Grants refuse (false, nothing changes) until the wallet has the account id, so a buff can
// never be shown and then lost when the login's load overwrites it.
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "game/loadout/TimedBuffRules.h"
#include "net/NetworkBehaviour.h"

namespace tdw::render {
class Sprite;
}

namespace tdw {

class ShipMovement;
class PlayerStatsOnline;
class PlayerPremiumOnline;
class PlayerWalletOnline;
class PlayerCannonInventoryOnline;
class PlayerDeckOnline;

// The mojo deck's effect under a ship on a client: the ship's buff look (a view) implements it.
class MojoDeckView {
 public:
  virtual ~MojoDeckView() = default;
  virtual void ShowMojoDeck(bool active) = 0;
};
// The crystal blessing's effect on a ship on a client, shown while the blessing runs.
class CrystalBlessingView {
 public:
  virtual ~CrystalBlessingView() = default;
  virtual void ShowCrystalBlessing(bool active) = 0;
};

class PlayerTimedBuffOnline : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(PlayerTimedBuffOnline);

 public:
  static constexpr const char* LookoutGoldItemId = "lookout_gold";
  static constexpr const char* LookoutPearlItemId = "lookout_pearl";
  static constexpr float LookoutGoldCells = 1.5f;
  static constexpr float LookoutPearlCells = 3.0f;
  static constexpr double ServerRefreshInterval = 0.5;
  static constexpr double ClientVisualCheckInterval = 1.0;
  static constexpr int64_t NeverDrawn = std::numeric_limits<int64_t>::min();

  // --- settings (scene data) ---
  std::string crystalBlessingItemId = "crystal_blessing";
  float crystalSpeedMultiplier = 1.1f;
  int crystalBonusCannonSlots = 10;
  int crystalBonusHp = 10000;
  std::string repairmanJohnItemId = "repairman_john";
  int mojoDeckBonusCannonSlots = 10;
  std::string fuseBoyItemId = "fuse_boy";
  std::string gunLoaderItemId = "gun_loader";
  float gainBoostXpMultiplier = 1.5f;
  float gainBoostEliteMultiplier = 1.5f;
  std::shared_ptr<render::Sprite> gainBoostXpIcon, gainBoostEliteIcon;
  // Winter buffs.
  float polishedMuzzlesHitBonusPercent = 10;
  int barricadedDeckBonusHp = 20000;
  float fogWallDodgePercent = 5;
  std::shared_ptr<render::Sprite> polishedMuzzlesIcon, barricadedDeckIcon, fogWallIcon;

  // --- synchronised, in this order ---
  SyncVar<int64_t> crystalBlessingEndUnix{this, 0, &PlayerTimedBuffOnline::OnCrystalBlessingChanged};
  SyncVar<int64_t> repairmanJohnEndUnix{this, 0, &PlayerTimedBuffOnline::OnSupportChanged};
  SyncVar<bool> hasGunnerSupport{this, false, &PlayerTimedBuffOnline::OnGunnerSupportChanged};
  SyncVar<int32_t> lookoutTier{this, 0, &PlayerTimedBuffOnline::OnLookoutTierChanged};
  SyncVar<int64_t> mojoDeckEndUnix{this, 0, &PlayerTimedBuffOnline::OnMojoDeckChanged};
  SyncVar<int64_t> fuseBoyEndUnix{this, 0, &PlayerTimedBuffOnline::OnSupportChanged};
  SyncVar<int64_t> gunLoaderEndUnix{this, 0, &PlayerTimedBuffOnline::OnSupportChanged};
  SyncVar<int64_t> xpBoostEndUnix{this, 0};
  SyncVar<int64_t> eliteBoostEndUnix{this, 0};
  SyncVar<int64_t> polishedMuzzlesEndUnix{this, 0, &PlayerTimedBuffOnline::OnWinterBuffChanged};
  SyncVar<int64_t> barricadedDeckEndUnix{this, 0, &PlayerTimedBuffOnline::OnWinterBuffChanged};
  SyncVar<int64_t> fogWallEndUnix{this, 0, &PlayerTimedBuffOnline::OnWinterBuffChanged};
  SyncVar<int64_t> polishedMuzzlesLockUntil{this, 0, &PlayerTimedBuffOnline::OnWinterBuffChanged};
  SyncVar<int64_t> barricadedDeckLockUntil{this, 0, &PlayerTimedBuffOnline::OnWinterBuffChanged};
  SyncVar<int64_t> fogWallLockUntil{this, 0, &PlayerTimedBuffOnline::OnWinterBuffChanged};

  // --- server state ---
  int appliedCrystalHp = 0;
  int appliedBarricadeHp = 0;
  double nextServerRefresh = 0;

  // --- server operations (each refuses off the server; grants refuse without an account id) ---
  void ServerLoadWithAccountId(int accountId);
  bool ServerAddCrystalBlessingDays(int days);
  void ServerClearCrystalBlessing();
  bool ServerAddRepairmanJohnDays(int days);
  void ServerSyncRepairmanJohnToPremium();
  bool ServerAddFuseBoyDays(int days);
  bool ServerAddGunLoaderDays(int days);
  bool ServerAddMojoDeckDays(int days);
  void ServerRefreshMojoDeck();
  void ServerRefreshAllBonuses() { ServerRefreshMojoDeck(); }
  bool ServerAddGainBoostMinutes(bool elite, int minutes);
  bool ServerUnlockGunnerSupport();
  bool ServerGrantLookout(int tier);
  void ServerClearAllBuffs();
  void ServerRefreshCrystalBuff();
  void ServerApplyCrystalHp(int newBonus);
  // Extends `endUnix` by the days, saves it under `key` and returns the new end.
  int64_t AddTimedBuffDays(int64_t endUnix, int days, std::string_view key);
  // Winter buffs.
  bool ServerAddWinterBuffDays(WinterBuff buff, int days);
  void ServerApplyBarricadeHp(int newBonus);

  // --- queries (any side; now is this machine's UTC clock) ---
  int64_t NowUnix() const;
  bool IsCrystalBlessingActive() const { return NowUnix() < crystalBlessingEndUnix; }
  bool IsMojoDeckActive() const { return NowUnix() < mojoDeckEndUnix; }
  bool IsXpBoostActive() const { return NowUnix() < xpBoostEndUnix; }
  bool IsEliteBoostActive() const { return NowUnix() < eliteBoostEndUnix; }
  bool HasRepairmanJohn() const;
  bool HasPremium() const;
  bool HasGunnerDamageSupport() const { return hasGunnerSupport; }
  // Cannon reload-time factor: 0.6 with Gun Loader, else 0.8 with Fuse Boy, else 1.
  float GetReloadMultiplier() const;
  int64_t GetCrystalBlessingRemainingSeconds() const { return crystalBlessingEndUnix - NowUnix(); }
  int64_t GetFuseBoyRemainingSeconds() const { return fuseBoyEndUnix - NowUnix(); }
  int64_t GetGunLoaderRemainingSeconds() const { return gunLoaderEndUnix - NowUnix(); }
  int64_t GetMojoDeckRemainingSeconds() const { return mojoDeckEndUnix - NowUnix(); }
  int64_t GetRepairmanJohnRemainingSeconds() const;
  float LookoutBonusCells() const { return LookoutCellsForTier(lookoutTier); }
  bool CanBuyLookout(int tier) const { return (tier == 1 || tier == 2) && tier > lookoutTier; }
  int64_t CrystalEndUnix() const { return crystalBlessingEndUnix; }
  int64_t RepairmanEndUnix() const { return repairmanJohnEndUnix; }
  int64_t FuseBoyEndUnix() const { return fuseBoyEndUnix; }
  int64_t GunLoaderEndUnix() const { return gunLoaderEndUnix; }
  int64_t MojoDeckEndUnix() const { return mojoDeckEndUnix; }
  int64_t XpBoostEndUnix() const { return xpBoostEndUnix; }
  int64_t EliteBoostEndUnix() const { return eliteBoostEndUnix; }
  std::string GetPlayerSaveId() const;
  // The account id the wallet received at login (a negative id counts as 0).
  int SaveAccountId() const;
  // Winter buffs.
  int64_t WinterEnd(int index) const;
  int64_t WinterLock(int index) const;
  void SetWinterEnd(int index, int64_t value);
  void SetWinterLock(int index, int64_t value);
  bool IsWinterBuffActive(WinterBuff buff) const;
  int64_t WinterBuffRemainingSeconds(WinterBuff buff) const;
  int WinterBuffBuyableDays(WinterBuff buff) const;
  std::shared_ptr<render::Sprite> WinterBuffIcon(WinterBuff buff) const;

  // --- static queries ---
  static float GainBoostXpMultiplier(const engine::GameObject* player);
  static float GainBoostEliteMultiplier(const engine::GameObject* player);
  static float WinterHitBonusPercent(const engine::GameObject* player);
  static float WinterHitBonusPercent(const engine::GameObject& player) { return WinterHitBonusPercent(&player); }
  // Chance 0..1 that a whole incoming hit is dodged while the fog wall runs.
  static float WinterDodgeChance(const engine::GameObject* player);
  static float WinterDodgeChance(const engine::GameObject& player) { return WinterDodgeChance(&player); }
  static WinterBuff WinterBuffForItemId(std::string_view itemId) { return WinterBuffForItem(itemId); }
  static std::string WinterBuffName(WinterBuff buff);
  std::string WinterBuffEffectText(WinterBuff buff) const;
  static std::string L(std::string_view key, std::string_view turkishFallback);

  // --- network calls ---
  TDW_CLIENT_RPC(RpcSetMojoDeckVisual)(bool active);
  TDW_TARGET_RPC(RefreshSupportUIRpc)(net::NetworkConnection*) { ClientRefreshSupportUI(); }
  void ClientRefreshSupportUI();

  // --- client ---
  void ApplyCrystalVisual();
  void RefreshLocalBuffUI();
  void RefreshGainBoostUI();
  void RefreshWinterBuffUI();
  int lastAppliedCrystalVisual = -1;
  int64_t lastShownCrystalRemaining = NeverDrawn;
  int64_t lastShownXpBoostRemaining = NeverDrawn;
  int64_t lastShownEliteBoostRemaining = NeverDrawn;
  std::array<int64_t, WinterBuffCount> lastShownWinterRemaining{NeverDrawn, NeverDrawn, NeverDrawn};
  bool clientMojoDeckVisual = false;

 protected:
  void Update() override;
  void OnStartServer() override;
  void OnStartClient() override;
  void OnStartLocalPlayer() override;
  void OnStopClient() override;

 private:
  bool Server(std::string_view op) const;
  bool Grant(std::string_view op) const;
  void SaveLong(std::string_view key, int64_t value) const;
  void SaveInt(std::string_view key, int value) const;
  void RefreshSupportPage();
  void ServerApplyHpBonus(int& applied, int newBonus);
  void ServerApplyCannonSlots();
  void SetMojoDeckVisual(bool active);
  std::shared_ptr<render::Sprite> GainBoostIcon(bool experience);
  void RefreshGainBoostSlot(std::string_view key, int64_t end, int64_t& remembered,
                            const std::shared_ptr<render::Sprite>& icon, std::string_view titleKey,
                            std::string_view titleFallback, std::string_view bodyKey, std::string_view bodyFallback,
                            float factor);
  void OnCrystalBlessingChanged(const int64_t&, const int64_t&);
  void OnSupportChanged(const int64_t&, const int64_t&) { ClientRefreshSupportUI(); }
  void OnGunnerSupportChanged(const bool&, const bool&);
  void OnLookoutTierChanged(const int32_t&, const int32_t& now);
  void OnMojoDeckChanged(const int64_t&, const int64_t& now);
  void OnWinterBuffChanged(const int64_t&, const int64_t&);

  ShipMovement* Mover();
  PlayerStatsOnline* Stats();
  PlayerPremiumOnline* Premium() const;
  engine::Handle<ShipMovement> mover_;
  engine::Handle<PlayerStatsOnline> stats_;
  mutable engine::Handle<PlayerPremiumOnline> premium_;
  mutable engine::Handle<PlayerWalletOnline> wallet_;
  engine::Handle<PlayerCannonInventoryOnline> cannons_;
  engine::Handle<PlayerDeckOnline> decks_;
  double nextClientVisualCheck_ = 0;
  int lastSentMojoDeckVisual_ = 0;  // a fresh ship's clients show no mojo deck
};

}  // namespace tdw
