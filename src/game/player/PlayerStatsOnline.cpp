#include "game/player/PlayerStatsOnline.h"

#include <algorithm>
#include <limits>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/events/EventGainBoostOnline.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/player/PlayerRankingStatsOnline.h"
#include "game/player/PlayerSaveUtility.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/Saturating.h"
#include "game/player/ServerRole.h"

namespace tdw {
namespace {
constexpr std::string_view kClass = "PlayerStatsOnline";
}

void PlayerStatsOnline::Start() {
  if (!IsServerWorld(world())) return;
  Invoke([this] { ServerLoadEliteDelayed(); }, FirstLoadDelaySeconds);
  Invoke([this] { ServerLoadXpDelayed(); }, FirstLoadDelaySeconds);
}

int PlayerStatsOnline::AccountId() const {
  if (auto* p = GetComponent<PlayerShipProfileOnline>(); p && p->accountId > 0) return p->accountId;
  return 0;
}

int PlayerStatsOnline::GetNextEliteLevel() const { return std::clamp(eliteLevel + 1, 1, MaxEliteLevel); }

void PlayerStatsOnline::ServerLoadEliteDelayed() {
  if (!RequireServer(world(), kClass, "ServerLoadEliteDelayed")) return;
  int acc = AccountId();
  if (acc < 1) {
    Invoke([this] { ServerLoadEliteDelayed(); }, LoadRetrySeconds);
    return;
  }
  elitePoint = PlayerSaveUtility::LoadInt(acc, "ElitePoint", elitePoint);
  eliteLevel = CalculateEliteLevel(elitePoint);
  totalElitePoint = PlayerSaveUtility::LoadLong(acc, "TotalElitePoint", 0);
  if (totalElitePoint < 1 && elitePoint > 0) {
    totalElitePoint = elitePoint;
    PlayerSaveUtility::SaveLongGuarded(acc, "TotalElitePoint", totalElitePoint);
    PlayerSaveUtility::Flush(acc);
  }
  eliteLoaded = true;
  if (pendingEliteAdd > 0) {
    int taken = pendingEliteAdd;
    pendingEliteAdd = 0;
    ServerAddElitePoint(taken, false);  // the boost was applied when it was granted
  }
  RefreshRankingAfterStatsLoad();
}

void PlayerStatsOnline::ServerLoadXpDelayed() {
  if (!RequireServer(world(), kClass, "ServerLoadXpDelayed")) return;
  int acc = AccountId();
  if (acc < 1) {
    Invoke([this] { ServerLoadXpDelayed(); }, LoadRetrySeconds);
    return;
  }
  currentXp = PlayerSaveUtility::LoadInt(acc, "CurrentXp", currentXp);
  maxXp = std::max(1, PlayerSaveUtility::LoadInt(acc, "MaxXp", maxXp));
  currentXp = std::clamp(currentXp, 0, maxXp);
  totalXp = PlayerSaveUtility::LoadLong(acc, "TotalXp", 0);
  if (totalXp < 1 && currentXp > 0) {
    totalXp = currentXp;
    PlayerSaveUtility::SaveLongGuarded(acc, "TotalXp", totalXp);
    PlayerSaveUtility::Flush(acc);
  }
  xpLoaded = true;
  if (pendingXpAdd > 0) {
    int64_t taken = pendingXpAdd;
    pendingXpAdd = 0;
    ServerAddXp(static_cast<int>(std::min<int64_t>(taken, std::numeric_limits<int>::max())), false);
  }
  RefreshRankingAfterStatsLoad();
}

void PlayerStatsOnline::RefreshRankingAfterStatsLoad() {
  if (totalElitePoint < 1 && elitePoint > 0) totalElitePoint = elitePoint;
  if (totalXp < 1 && currentXp > 0) totalXp = currentXp;
  if (auto* r = GetComponent<PlayerRankingStatsOnline>()) r->ServerPushRankingSnapshot();
}

void PlayerStatsOnline::ServerAddXp(int amount, bool applyEventBoost) {
  if (!RequireServer(world(), kClass, "ServerAddXp")) return;
  if (amount < 1) return;
  if (applyEventBoost)
    amount = PlayerItemInventoryOnline::ApplySnowmanXpBonus(this, EventGainBoostOnline::BoostXp(amount, this));
  if (amount < 1) return;
  if (!xpLoaded) {
    pendingXpAdd = AddSaturating<int64_t>(pendingXpAdd, amount);
    return;
  }
  totalXp = AddSaturating<int64_t>(totalXp, amount);
  ServerSaveXp();
  if (auto* level = GetComponent<PlayerLevelOnline>()) level->ServerAddQuestXp(amount);
  if (auto* r = GetComponent<PlayerRankingStatsOnline>()) r->ServerPushRankingSnapshot();
}

void PlayerStatsOnline::ServerAddElitePoint(int amount, bool applyEventBoost) {
  if (!RequireServer(world(), kClass, "ServerAddElitePoint")) return;
  if (amount < 1) return;
  if (applyEventBoost)
    amount = AddSaturating(EventGainBoostOnline::BoostElite(amount, this),
                           PlayerItemInventoryOnline::WinterLightEliteBonus(this, amount));
  if (amount < 1) return;
  if (!eliteLoaded) {
    pendingEliteAdd = AddSaturating(pendingEliteAdd, amount);
    return;
  }
  elitePoint = AddSaturating(elitePoint, amount);
  totalElitePoint = elitePoint;
  eliteLevel = CalculateEliteLevel(elitePoint);
  ServerSaveElite();
  if (auto* r = GetComponent<PlayerRankingStatsOnline>()) r->ServerPushRankingSnapshot();
}

void PlayerStatsOnline::ServerSaveElite() {
  int acc = AccountId();
  if (acc < 1) return;
  PlayerSaveUtility::SaveIntGuarded(acc, "ElitePoint", elitePoint);
  PlayerSaveUtility::SaveLongGuarded(acc, "TotalElitePoint", totalElitePoint);
  PlayerSaveUtility::Flush(acc);
}

void PlayerStatsOnline::ServerSaveXp() {
  int acc = AccountId();
  if (acc < 1) return;
  PlayerSaveUtility::SaveInt(acc, "CurrentXp", currentXp);
  PlayerSaveUtility::SaveInt(acc, "MaxXp", maxXp);
  PlayerSaveUtility::SaveLongGuarded(acc, "TotalXp", totalXp);
  PlayerSaveUtility::Flush(acc);
}

void PlayerStatsOnline::ServerSetElitePoint(int newValue) {
  if (!RequireServer(world(), kClass, "ServerSetElitePoint")) return;
  int acc = AccountId();
  if (!eliteLoaded || acc < 1) return;
  int v = std::max(0, newValue);
  int old = elitePoint;
  elitePoint = v;
  totalElitePoint = v;
  eliteLevel = CalculateEliteLevel(v);
  PlayerSaveUtility::SaveInt(acc, "ElitePoint", elitePoint);
  PlayerSaveUtility::SaveLong(acc, "TotalElitePoint", totalElitePoint);
  PlayerSaveUtility::Flush(acc);
  engine::Log::Warning("[PlayerStatsOnline] Elit puan ELLE ayarlandı: accountId={} {} -> {} (admin işlemi).", acc, old, v);
  if (auto* r = GetComponent<PlayerRankingStatsOnline>()) r->ServerPushRankingSnapshot();
}

void PlayerStatsOnline::ServerSetTotalXp(int64_t newValue) {
  if (!RequireServer(world(), kClass, "ServerSetTotalXp")) return;
  int acc = AccountId();
  if (!xpLoaded || acc < 1) return;
  int64_t old = totalXp;
  totalXp = std::max<int64_t>(0, newValue);
  PlayerSaveUtility::SaveLong(acc, "TotalXp", totalXp);
  PlayerSaveUtility::Flush(acc);
  engine::Log::Warning("[PlayerStatsOnline] Toplam XP ELLE ayarlandı: accountId={} {} -> {} (admin işlemi).", acc, old,
                       totalXp);
  if (auto* r = GetComponent<PlayerRankingStatsOnline>()) r->ServerPushRankingSnapshot();
}

void PlayerStatsOnline::ServerForceSaveNow() {
  if (!RequireServer(world(), kClass, "ServerForceSaveNow")) return;
  if (eliteLoaded) ServerSaveElite();
  if (xpLoaded) ServerSaveXp();
}

}  // namespace tdw
