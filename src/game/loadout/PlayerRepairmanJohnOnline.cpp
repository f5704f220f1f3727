/*
 * Starts and stops John's automatic healing from a repeating server check. ServerCheck asks
 * ShouldRepair and switches johnRepairActive, while HealRoutine does the healing and asks the same
 * question again after each wait. The flag and healRoutine_ change together, so at most one heal
 * loop runs.
 */
#include "game/loadout/PlayerRepairmanJohnOnline.h"

#include "game/player/ShipAttack.h"
#include "game/common/ServerGuard.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"

namespace tdw {
namespace {
constexpr std::string_view kClass = "PlayerRepairmanJohnOnline";
}

PlayerStatsOnline* PlayerRepairmanJohnOnline::Stats() {
  if (!stats_) stats_ = GetComponent<PlayerStatsOnline>();
  return stats_.Get();
}

PlayerTimedBuffOnline* PlayerRepairmanJohnOnline::Buffs() {
  if (!buffs_) buffs_ = GetComponent<PlayerTimedBuffOnline>();
  return buffs_.Get();
}

// Missing buffs or stats mean no repair, but a ship without ShipAttack can still be healed.
bool PlayerRepairmanJohnOnline::ShouldRepair() {
  auto* buffs = Buffs();
  auto* stats = Stats();
  if (!buffs || !stats) return false;
  if (stats->currentHp <= 0 || stats->isDead || stats->currentHp >= stats->maxHp) return false;
  if (auto* combat = GetComponent<ShipAttack>(); combat && combat->IsAttacking()) return false;
  return buffs->HasRepairmanJohn();
}

void PlayerRepairmanJohnOnline::OnStartServer() {
  checkInvoke_ = InvokeRepeating([this] { ServerCheck(); }, CheckIntervalSeconds, CheckIntervalSeconds);
}

void PlayerRepairmanJohnOnline::OnStopServer() {
  // The repeating call captures this, so it is cancelled along with the routine when the server
  // side stops.
  if (checkInvoke_) CancelInvoke(checkInvoke_);
  checkInvoke_ = 0;
  if (healRoutine_) StopRoutine(healRoutine_);
  healRoutine_ = 0;
}

void PlayerRepairmanJohnOnline::ServerCheck() {
  if (!isServer()) return;
  if (ShouldRepair()) ServerStartJohnRepair();
  else if (johnRepairActive) ServerStopJohnRepair();
}

void PlayerRepairmanJohnOnline::ServerStartJohnRepair() {
  if (!RequireServer(*this, kClass, "ServerStartJohnRepair")) return;
  // The check calls this every second while the ship needs repair. Restarting the loop each time
  // would renew its 3-second wait and no heal would ever land.
  if (johnRepairActive) return;
  johnRepairActive = true;
  if (healRoutine_) StopRoutine(healRoutine_);
  healRoutine_ = StartRoutine(HealRoutine());
}

// Not a lasting block: the next check starts the healing again if ShouldRepair holds.
void PlayerRepairmanJohnOnline::ServerStopJohnRepair() {
  if (!RequireServer(*this, kClass, "ServerStopJohnRepair")) return;
  johnRepairActive = false;
  if (healRoutine_) StopRoutine(healRoutine_);
  healRoutine_ = 0;
}

engine::Routine PlayerRepairmanJohnOnline::HealRoutine() {
  while (johnRepairActive) {
    co_await engine::WaitSeconds(tickSeconds);
    if (!ShouldRepair()) {
      // The state is cleared by hand because ServerStopJohnRepair would stop the routine that is
      // running this code.
      healRoutine_ = 0;
      johnRepairActive = false;
      co_return;
    }
    // Through the one heal path, so the low-hit-point speed factor follows it too.
    if (auto* stats = Stats()) stats->ServerHeal(healAmount);
  }
  healRoutine_ = 0;
}

}  // namespace tdw
