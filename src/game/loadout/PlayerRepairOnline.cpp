/*
 * Heals a ship in timed ticks at its owner's request. The command toggles between
 * ServerStartRepair, which checks the conditions and launches RepairRoutine, and
 * ServerCancelRepair, which clears the synced state and stops the routine. repairRoutine_ holds
 * the one running loop and must be 0 before the loop cancels itself. Clients follow isRepairing
 * through its change hook, which updates the visuals, and read nextRepairTickTime for the cooldown
 * display.
 */
#include "game/loadout/PlayerRepairOnline.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/player/ShipAttack.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/maps/ShipMovement.h"
#include "game/loadout/BuffViewEvents.h"
#include "game/loadout/LoadoutBonusSource.h"
#include "game/loadout/LoadoutEvents.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "util/NumberFormat.h"
#include "util/Rounding.h"

namespace tdw {
namespace {
constexpr std::string_view kClass = "PlayerRepairOnline";
}

// John picks the base time and premium halves whichever was picked: 3 seconds become 1.5. The
// repair speed bonus plays no part here; it raises the heal instead.
float RepairTickSeconds(const RepairTickInputs& in) {
  const float t = in.john ? in.johnTickSeconds : in.tickSeconds;
  return in.premium ? t * 0.5f : t;
}

// Premium scales the bonus, not the base, so without a bonus it leaves the heal unchanged. A base
// of 1000 with a 20 percent bonus heals 1200; with premium the bonus becomes about 36.36 percent
// and the heal rounds to 1364.
int RepairHealPerTick(const RepairTickInputs& in) {
  const int base = in.john ? in.johnHealPerTick : in.healPerTick;
  float bonus = in.bonusPercent;
  if (in.premium) bonus *= PlayerRepairOnline::PremiumRepairBonusScale;
  if (!(bonus > 0)) return base;
  return util::RoundToInt(static_cast<float>(base) * (1.0f + bonus / 100.0f));
}

// --- helpers ---

PlayerStatsOnline* PlayerRepairOnline::Stats() {
  if (!stats_) stats_ = GetComponent<PlayerStatsOnline>();
  return stats_.Get();
}

// Const because the queries need it, which is why the cached handle buffs_ is mutable.
PlayerTimedBuffOnline* PlayerRepairOnline::Buffs() const {
  if (!buffs_) buffs_ = GetComponent<PlayerTimedBuffOnline>();
  return buffs_.Get();
}

bool PlayerRepairOnline::HasRepairmanJohn() const {
  auto* buffs = Buffs();
  return buffs && buffs->HasRepairmanJohn();
}

bool PlayerRepairOnline::HasPremium() const {
  auto* buffs = Buffs();
  return buffs && buffs->HasPremium();
}

float PlayerRepairOnline::GetCurrentTickSeconds() const {
  return RepairTickSeconds({.john = HasRepairmanJohn(), .premium = HasPremium(), .healPerTick = healPerTick,
                            .tickSeconds = tickSeconds, .johnHealPerTick = johnHealPerTick,
                            .johnTickSeconds = johnTickSeconds});
}

// The buffs and the bonus sum are read on every call, so a change during a repair counts from the
// next heal.
int PlayerRepairOnline::GetCurrentHealPerTick() const {
  return RepairHealPerTick({.john = HasRepairmanJohn(),
                            .premium = HasPremium(),
                            .healPerTick = healPerTick,
                            .tickSeconds = tickSeconds,
                            .johnHealPerTick = johnHealPerTick,
                            .johnTickSeconds = johnTickSeconds,
                            .bonusPercent = LoadoutBonusSource::Sum(gameObject(), LoadoutStat::RepairSpeedPercent)});
}

float PlayerRepairOnline::GetRepairCooldownFill01() const {
  if (!isRepairing) return 0;
  const double left = std::max(0.0, nextRepairTickTime - NetworkTimeNow());
  return std::clamp(static_cast<float>(left / std::max(0.1f, GetCurrentTickSeconds())), 0.0f, 1.0f);
}

// --- commands ---

void PlayerRepairOnline::CmdStartRepairBody() {
  if (!RequireServer(*this, kClass, "CmdStartRepair")) return;
  // A player id of 0 or below means the login is not finished.
  if (auto* id = GetComponent<PlayerIdentityOnline>(); id && id->playerId <= 0) {
    engine::Log::Warning("[{}] CmdStartRepair: giriş tamamlanmadı, komut reddedildi.", kClass);
    return;
  }
  if (isRepairing) ServerCancelRepair();
  else ServerStartRepair();
}

// --- server ---

void PlayerRepairOnline::ServerStartRepair() {
  if (!RequireServer(*this, kClass, "ServerStartRepair")) return;
  auto* stats = Stats();
  if (!stats || stats->IsDoomed()) return;
  // A dead or full ship is turned away without a notice; only the damage lockout below tells the
  // owner why.
  if (stats->isDead || stats->currentHp <= 0 || stats->currentHp >= stats->maxHp) return;
  const double elapsed = stats->ShipSecondsSinceLastDamage();
  // With a lockout of 3 seconds and damage 1.2 seconds ago, the owner is told to wait 1.8 seconds.
  if (elapsed < damageLockoutSeconds) {
    if (auto* conn = connectionToClient())
      TargetRepairBlockedByDamage(conn, static_cast<float>(std::max(0.0, damageLockoutSeconds - elapsed)));
    return;
  }
  // The attack must end before the routine starts, because ContinueTest fails while the ship is
  // attacking and would end the repair before its first tick.
  if (auto* combat = GetComponent<ShipAttack>()) combat->ServerForceStopAttack();
  // Listeners run while isRepairing still has its old value, after every check has passed.
  GameEvent<ShipRepairStarting>::Raise(world(), {&gameObject()});
  if (!HasRepairmanJohn())
    if (auto* mover = GetComponent<ShipMovement>()) mover->StopNow();
  isRepairing = true;
  nextRepairTickTime = NetworkTimeNow() + GetCurrentTickSeconds();
  // This method can be called during a repair. Stopping the old loop first keeps two loops from
  // healing side by side, and the new one waits a full tick again.
  StopRepairRoutine();
  repairRoutine_ = StartRoutine(RepairRoutine());
}

// Unlike the command, a request during a repair leaves it running.
void PlayerRepairOnline::ServerRequestRepair() {
  if (!RequireServer(*this, kClass, "ServerRequestRepair")) return;
  if (!isRepairing) ServerStartRepair();
}

// Can be called when no repair is running; it then just writes the idle values again.
void PlayerRepairOnline::ServerCancelRepair() {
  if (!RequireServer(*this, kClass, "ServerCancelRepair")) return;
  isRepairing = false;
  nextRepairTickTime = 0;
  StopRepairRoutine();
}

void PlayerRepairOnline::ServerOnMoveCommandAccepted() {
  if (!RequireServer(*this, kClass, "ServerOnMoveCommandAccepted")) return;
  if (isRepairing && !HasRepairmanJohn()) ServerCancelRepair();
}

void PlayerRepairOnline::StopRepairRoutine() {
  if (repairRoutine_) StopRoutine(repairRoutine_);
  repairRoutine_ = 0;
}

void PlayerRepairOnline::OnStopServer() {
  if (isRepairing) ServerCancelRepair();
  StopRepairRoutine();
}

// Tested before each wait. A ship without a ShipAttack component counts as not attacking, while
// missing stats end the repair.
bool PlayerRepairOnline::ContinueTest() {
  auto* stats = Stats();
  auto* combat = GetComponent<ShipAttack>();
  return isRepairing && stats && !stats->isDead && stats->currentHp > 0 && !(combat && combat->IsAttacking()) &&
         stats->currentHp < stats->maxHp;
}

engine::Routine PlayerRepairOnline::RepairRoutine() {
  while (true) {
    if (!ContinueTest()) break;
    const float tick = GetCurrentTickSeconds();
    // Published again for each tick, since the tick length can change when John or premium starts
    // or ends.
    nextRepairTickTime = NetworkTimeNow() + tick;
    co_await engine::WaitSeconds(tick);
    // The repair was cancelled during the wait, so the state is already cleared and only the
    // handle is left to reset.
    if (!isRepairing) {
      repairRoutine_ = 0;
      co_return;
    }
    auto* stats = Stats();
    auto* combat = GetComponent<ShipAttack>();
    // The ship may have died or begun an attack during the wait, so the conditions are tested
    // again before healing.
    if (!stats || stats->isDead || stats->currentHp < 1 || (combat && combat->IsAttacking())) break;
    stats->ServerHeal(GetCurrentHealPerTick());
    if (stats->currentHp >= stats->maxHp) break;
  }
  // Ending here: the cancel must not stop the routine that is running it.
  repairRoutine_ = 0;
  ServerCancelRepair();
}

// --- calls to the owner ---

void PlayerRepairOnline::TargetRepairBlockedByDamageBody(net::NetworkConnection*, float remainingSeconds) {
  const std::string text = PlayerTimedBuffOnline::L("REPAIR_TOO_SOON_POPUP",
                                                    "Hasar aldın — {0} saniye sonra tamire başlayabilirsin.");
  // The text is known only at run time, hence fmt::runtime. A translation with a malformed
  // placeholder, or one beyond {0}, makes fmt::format throw.
  ViewEvent<ShortNotice>::Raise(world(), {fmt::format(fmt::runtime(text), util::ToText(remainingSeconds, "F1"))});
}

// --- client ---

void PlayerRepairOnline::OnStartClient() { ApplyVisuals(isRepairing); }

// Called by the change hook and once from OnStartClient, so a client that joins during a repair
// shows it too.
void PlayerRepairOnline::ApplyVisuals(bool repairing) {
  if (!isClient()) return;
  const bool owner = isLocalPlayer();
  // The effect, the owner's status icon, the low-hit-point warning and the owner's sound.
  if (auto* look = GetComponent<RepairView>()) look->ShowRepairing(repairing, owner);
  // The "repair" slot of the owner's HUD.
  if (owner) {
    if (repairing) ViewEvent<SpecialSlotShown>::Raise(world(), {"repair", -1, {}, {}});
    else ViewEvent<SpecialSlotHidden>::Raise(world(), {"repair"});
  }
  // The hit-point bar.
  if (auto* stats = Stats()) stats->ForceRefreshHpBar();
}

}  // namespace tdw
