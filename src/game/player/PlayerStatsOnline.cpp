#include "game/player/PlayerStatsOnline.h"

#include <algorithm>
#include <limits>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/events/EventGainBoostOnline.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/panels/ShipPanelUI.h"
#include "game/player/CachedFind.h"
#include "game/player/PlayerRankingStatsOnline.h"
#include "game/player/PlayerSaveUtility.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/Saturating.h"
#include "game/player/ServerRole.h"

namespace tdw {
namespace {
constexpr std::string_view kClass = "PlayerStatsOnline";
}

void PlayerStatsOnline::OnStartServer() {
  Invoke([this] { ServerLoadEliteDelayed(); }, FirstLoadDelaySeconds);
  Invoke([this] { ServerLoadXpDelayed(); }, FirstLoadDelaySeconds);
}

int PlayerStatsOnline::AccountId() const {
  if (auto* p = GetComponent<PlayerShipProfileOnline>(); p && p->accountId > 0) return p->accountId;
  return 0;
}

int PlayerStatsOnline::GetNextEliteLevel() const { return std::clamp(eliteLevel.Value() + 1, 1, MaxEliteLevel); }

void PlayerStatsOnline::OnXpSynced(const int32_t&, const int32_t&) {
  // The ship's world bar and the bottom panel redraw here once they exist.
}

void PlayerStatsOnline::OnEliteSynced(const int32_t&, const int32_t&) {
  if (!isLocalPlayer()) return;
  if (auto* panel = CachedFind<ShipPanelUI>::Get()) panel->Refresh();
}

void PlayerStatsOnline::ServerLoadEliteDelayed() {
  if (!RequireServer(*this, kClass, "ServerLoadEliteDelayed")) return;
  int acc = AccountId();
  if (acc < 1) {
    Invoke([this] { ServerLoadEliteDelayed(); }, LoadRetrySeconds);
    return;
  }
  elitePoint = PlayerSaveUtility::LoadInt(acc, "ElitePoint", elitePoint);
  eliteLevel = CalculateEliteLevel(elitePoint);
  totalElitePoint = PlayerSaveUtility::LoadLong(acc, "TotalElitePoint", 0);
  if (totalElitePoint < 1 && elitePoint > 0) {
    totalElitePoint = static_cast<int64_t>(elitePoint.Value());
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
  if (!RequireServer(*this, kClass, "ServerLoadXpDelayed")) return;
  int acc = AccountId();
  if (acc < 1) {
    Invoke([this] { ServerLoadXpDelayed(); }, LoadRetrySeconds);
    return;
  }
  currentXp = PlayerSaveUtility::LoadInt(acc, "CurrentXp", currentXp);
  maxXp = std::max(1, PlayerSaveUtility::LoadInt(acc, "MaxXp", maxXp));
  currentXp = std::clamp(currentXp.Value(), 0, maxXp.Value());
  totalXp = PlayerSaveUtility::LoadLong(acc, "TotalXp", 0);
  if (totalXp < 1 && currentXp > 0) {
    totalXp = static_cast<int64_t>(currentXp.Value());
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
  if (totalElitePoint < 1 && elitePoint > 0) totalElitePoint = static_cast<int64_t>(elitePoint.Value());
  if (totalXp < 1 && currentXp > 0) totalXp = static_cast<int64_t>(currentXp.Value());
  if (auto* r = GetComponent<PlayerRankingStatsOnline>()) r->ServerPushRankingSnapshot();
}

void PlayerStatsOnline::ServerAddXp(int amount, bool applyEventBoost) {
  if (!RequireServer(*this, kClass, "ServerAddXp")) return;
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
  if (!RequireServer(*this, kClass, "ServerAddElitePoint")) return;
  if (amount < 1) return;
  if (applyEventBoost)
    amount = AddSaturating(EventGainBoostOnline::BoostElite(amount, this),
                           PlayerItemInventoryOnline::WinterLightEliteBonus(this, amount));
  if (amount < 1) return;
  if (!eliteLoaded) {
    pendingEliteAdd = AddSaturating(pendingEliteAdd, amount);
    return;
  }
  elitePoint = AddSaturating<int32_t>(elitePoint, amount);
  totalElitePoint = static_cast<int64_t>(elitePoint.Value());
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
  if (!RequireServer(*this, kClass, "ServerSetElitePoint")) return;
  int acc = AccountId();
  if (!eliteLoaded || acc < 1) return;
  int v = std::max(0, newValue);
  int old = elitePoint.Value();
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
  if (!RequireServer(*this, kClass, "ServerSetTotalXp")) return;
  int acc = AccountId();
  if (!xpLoaded || acc < 1) return;
  int64_t old = totalXp.Value();
  totalXp = std::max<int64_t>(0, newValue);
  PlayerSaveUtility::SaveLong(acc, "TotalXp", totalXp);
  PlayerSaveUtility::Flush(acc);
  engine::Log::Warning("[PlayerStatsOnline] Toplam XP ELLE ayarlandı: accountId={} {} -> {} (admin işlemi).", acc, old,
                       totalXp.Value());
  if (auto* r = GetComponent<PlayerRankingStatsOnline>()) r->ServerPushRankingSnapshot();
}

void PlayerStatsOnline::ServerForceSaveNow() {
  if (!RequireServer(*this, kClass, "ServerForceSaveNow")) return;
  if (eliteLoaded) ServerSaveElite();
  if (xpLoaded) ServerSaveXp();
}

}  // namespace tdw
