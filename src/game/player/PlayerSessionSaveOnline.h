#pragma once
// Where a player left off: at login the ship goes back to its last map and position (a new
// account's ship to a random open-water point of the starting map) and the premium expiry
// is restored; while online the same values are saved every 30 s, whenever another
// component asks, and when the player object stops on the server. Server only. The map and
// position, cannons, items, ammunition and harpoons are sections their subsystems register
// (SessionSaveSections); the hit points and the premium are kept here.
#include <cstdint>
#include <string_view>

#include "engine/Handle.h"
#include "game/common/SavedComponent.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class PlayerShipProfileOnline;
class PlayerStatsOnline;

class PlayerSessionSaveOnline : public net::NetworkBehaviour, public SavedComponent {
  TDW_NETWORK_BEHAVIOUR(PlayerSessionSaveOnline);

 public:
  static constexpr double MinSecondsBetweenImmediateSaves = 0.25;
  static constexpr double LoadFallbackSeconds = 8.0;
  static constexpr double LoadRetryNoAccountSeconds = 0.5;
  static constexpr double LoadRetryNoLayoutSeconds = 0.3;
  // A new account's ship starts at least this far inside the starting map's edges (less on
  // a map too small for it), so it opens in open sea rather than against the border.
  static constexpr float NewShipEdgeMargin = 5.0f;
  static constexpr const char* HasSaveKey = "HasSave";
  static constexpr const char* PosXKey = "PosX";
  static constexpr const char* PosYKey = "PosY";
  static constexpr const char* HpKey = "Hp";
  static constexpr const char* MapNumKey = "MapNumber";
  static constexpr const char* MapLayKey = "MapLayer";
  static constexpr const char* SelectedAmmoKey = "SelectedAmmo";
  static constexpr const char* SelectedHarpoonKey = "SelectedHarpoon";
  static constexpr const char* AmmoPrefix = "Ammo_";
  static constexpr const char* HarpoonPrefix = "Harpoon_";
  static constexpr const char* ItemPrefix = "Item_";
  static constexpr const char* PremiumExpireKey = "PremiumExpire";
  static constexpr const char* PreHuntMapNumKey = "PreHuntMapNumber";
  static constexpr const char* PreHuntMapLayKey = "PreHuntMapLayer";

  float autoSaveSeconds = 30;  // 0 or less: no automatic save
  bool loadSavedPosition = true;
  bool loadSavedHp = true;
  engine::Handle<PlayerShipProfileOnline> profile;
  engine::Handle<PlayerStatsOnline> stats;
  double lastSaveTime = -9999;
  bool sessionLoaded = false;

  bool IsSessionLoaded() const { return sessionLoaded; }
  // Called by the login once the account is registered and the profile has its id.
  void ServerLoadSession();
  void ServerLoadSessionFallback();
  void ServerLoadLastSessionDelayed();
  // Throttled to one save per 0.25 s; a request inside that window is not lost but made
  // once when the window ends.
  void ServerSaveNow();
  // Runs first on every occasion.
  static constexpr SaveSlots SaveOrders{.disconnect = 10, .takeover = 10, .offlineRelease = 10, .restart = 10};
  int SaveOrder(SaveReason reason) const override { return SaveOrders.For(reason); }
  void ServerFlush(SaveReason) override { ServerSaveNow(); }
  void ServerAutoSave();
  void ServerSaveItemAmount(std::string_view itemId, int amount);
  int GetAccountId() const;

 protected:
  void OnStartServer() override;
  void OnStopServer() override;

 private:
  void ScheduleLoad(double delaySeconds);
  void CancelScheduledLoads();
  void SaveSession(bool throttled);
  void RestoreNewAccount(int accountId);
  void RestoreExistingAccount(int accountId);
  PlayerShipProfileOnline* Profile();
  int loadedAccountId_ = 0;  // the account the session was restored for; saves go there
  uint64_t scheduledLoad_ = 0;
  uint64_t fallbackLoad_ = 0;
  uint64_t trailingSave_ = 0;
};

}  // namespace tdw
