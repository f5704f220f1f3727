#pragma once
// The player ship's stats. This part carries experience and elite points: lifetime totals
// that grants only ever raise (guarded saves refuse a lower value than the stored one),
// grants that arrive before the values are loaded kept and applied after the load, and the
// elite level derived from the elite points. Hit points, damage and death join this class.
#include <array>
#include <cstdint>

#include "net/NetworkBehaviour.h"
#include "game/player/EliteLevels.h"

namespace tdw {

class PlayerStatsOnline : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(PlayerStatsOnline);

 public:
  static constexpr double FirstLoadDelaySeconds = 0.7;
  static constexpr double LoadRetrySeconds = 0.5;
  static constexpr const std::array<int, 16>& EliteLevelRequirements = EliteLevels::Requirements;
  static constexpr int MaxEliteLevel = EliteLevels::MaxLevel;

  // Synchronised.
  SyncVar<int64_t> totalXp{this, 0};
  SyncVar<int32_t> currentXp{this, 0, &PlayerStatsOnline::OnXpSynced};
  SyncVar<int32_t> maxXp{this, 1000, &PlayerStatsOnline::OnXpSynced};
  SyncVar<int32_t> elitePoint{this, 0, &PlayerStatsOnline::OnEliteSynced};
  SyncVar<int64_t> totalElitePoint{this, 0};
  SyncVar<int32_t> eliteLevel{this, 1, &PlayerStatsOnline::OnEliteSynced};
  // Sunk and waiting to respawn; staff god mode (a dead ship in god mode stays visible).
  SyncVar<bool> isDead{this, false};
  SyncVar<bool> adminGodMode{this, false};
  // Server only.
  bool xpLoaded = false;
  bool eliteLoaded = false;
  int64_t pendingXpAdd = 0;
  int pendingEliteAdd = 0;

  void ServerAddXp(int amount, bool applyEventBoost);
  void ServerAddElitePoint(int amount, bool applyEventBoost);
  void ServerSetElitePoint(int newValue);
  void ServerSetTotalXp(int64_t newValue);
  void ServerForceSaveNow();
  void ServerLoadEliteDelayed();
  void ServerLoadXpDelayed();
  void ServerSaveElite();
  void ServerSaveXp();
  void RefreshRankingAfterStatsLoad();

  bool IsStatsLoaded() const { return eliteLoaded && xpLoaded; }
  static int CalculateEliteLevel(int point) { return EliteLevels::Calculate(point); }
  static int GetRequiredPointForLevel(int level) { return EliteLevels::RequiredPointForLevel(level); }
  int GetNextEliteLevel() const;
  int GetNextEliteRequirement() const { return GetRequiredPointForLevel(GetNextEliteLevel()); }

  int AccountId() const;

 protected:
  void OnStartServer() override;

 private:
  void OnXpSynced(const int32_t& before, const int32_t& now);
  void OnEliteSynced(const int32_t& before, const int32_t& now);
};

}  // namespace tdw
