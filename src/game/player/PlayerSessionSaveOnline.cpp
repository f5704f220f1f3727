#include "game/player/PlayerSessionSaveOnline.h"

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/player/OnlineAccountRegistry.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/common/ValueTransaction.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/SessionEvents.h"
#include "game/player/SessionSaveSections.h"
#include "game/player/PlayerStatsOnline.h"
#include "util/Rounding.h"
#include "game/common/ServerGuard.h"

namespace tdw {

namespace {
constexpr std::string_view kClass = "PlayerSessionSave";
using PSU = PlayerSaveUtility;
}  // namespace

PlayerShipProfileOnline* PlayerSessionSaveOnline::Profile() {
  if (!profile) profile = GetComponent<PlayerShipProfileOnline>();
  return profile.Get();
}

int PlayerSessionSaveOnline::GetAccountId() const {
  auto* p = profile ? profile.Get() : GetComponent<PlayerShipProfileOnline>();
  if (p && p->accountId > 0) return p->accountId;
  if (auto* identity = GetComponent<PlayerIdentityOnline>(); identity && identity->playerId >= 0)
    return identity->playerId;
  return 0;
}

// --- life cycle ---

void PlayerSessionSaveOnline::OnStartServer() {
  profile = GetComponent<PlayerShipProfileOnline>();
  stats = GetComponent<PlayerStatsOnline>();
  fallbackLoad_ = Invoke([this] { ServerLoadSessionFallback(); }, LoadFallbackSeconds);
  if (autoSaveSeconds > 0) InvokeRepeating([this] { ServerAutoSave(); }, autoSaveSeconds, autoSaveSeconds);
}

void PlayerSessionSaveOnline::OnStopServer() {
  // The last save of a session is never throttled away: nothing runs after it.
  if (trailingSave_) CancelInvoke(trailingSave_);
  trailingSave_ = 0;
  // An offline ship taken over by a newer login: that session owns the values now.
  if (loadedAccountId_ > 0 &&
      OnlineAccountRegistry::IsAccountOnlineOnOtherConnection(loadedAccountId_, connectionToClient()))
    return;
  SaveSession(false);
}

// --- load ---

void PlayerSessionSaveOnline::ServerLoadSession() {
  if (!RequireServer(*this, kClass, "ServerLoadSession")) return;
  if (sessionLoaded) return;
  ServerLoadLastSessionDelayed();
}

void PlayerSessionSaveOnline::ServerLoadSessionFallback() {
  if (!RequireServer(*this, kClass, "ServerLoadSessionFallback")) return;
  fallbackLoad_ = 0;
  if (sessionLoaded) return;
  ServerLoadLastSessionDelayed();
}

void PlayerSessionSaveOnline::ScheduleLoad(double delaySeconds) {
  if (scheduledLoad_) CancelInvoke(scheduledLoad_);
  scheduledLoad_ = Invoke(
      [this] {
        scheduledLoad_ = 0;
        ServerLoadLastSessionDelayed();
      },
      delaySeconds);
}

void PlayerSessionSaveOnline::CancelScheduledLoads() {
  if (scheduledLoad_) CancelInvoke(scheduledLoad_);
  if (fallbackLoad_) CancelInvoke(fallbackLoad_);
  scheduledLoad_ = fallbackLoad_ = 0;
}

void PlayerSessionSaveOnline::ServerLoadLastSessionDelayed() {
  if (!RequireServer(*this, kClass, "ServerLoadLastSessionDelayed")) return;
  if (sessionLoaded) {
    CancelScheduledLoads();
    return;
  }
  const int acc = GetAccountId();
  if (acc < 1) {
    ScheduleLoad(LoadRetryNoAccountSeconds);
    return;
  }
  const auto& sections = world().Service<SessionSaveSections>();
  if (sections.ready && !sections.ready()) {
    ScheduleLoad(LoadRetryNoLayoutSeconds);
    return;
  }
  sessionLoaded = true;
  loadedAccountId_ = acc;
  CancelScheduledLoads();
  SessionSaveSections::Run(sections.items.restoreAnyAccount, *this, acc);
  if (PSU::LoadInt(acc, HasSaveKey, 0) != 1) {
    RestoreNewAccount(acc);
    return;
  }
  RestoreExistingAccount(acc);
}

void PlayerSessionSaveOnline::RestoreNewAccount(int accountId) {
  GameEvent<SessionNewAccountStarted>::Raise(world(), {&gameObject(), accountId});
  // A new ship starts whole, at the maximum its bonuses give once they have loaded; a late
  // load (the fallback) never heals one that has been in a fight meanwhile.
  if (stats && stats->lastDamageTime.Value() <= 0) stats->ServerRestoreHp(PlayerStatsOnline::FullHp);
  SessionSaveSections::Run(world().Service<SessionSaveSections>().place.restoreNewAccount, *this, accountId);
}

void PlayerSessionSaveOnline::RestoreExistingAccount(int acc) {
  const auto& sections = world().Service<SessionSaveSections>();
  SessionSaveSections::Run(sections.place.restoreSaved, *this, acc);
  if (loadSavedHp && stats) {
    // A sunk ship saved with nothing left comes back afloat with at least one point; the
    // value holds until the login's loads have raised the maximum.
    stats->ServerRestoreHp(PSU::LoadInt(acc, HpKey, stats->currentHp));
  }
  SessionSaveSections::Run(sections.ammo.restoreSaved, *this, acc);
  SessionSaveSections::Run(sections.harpoons.restoreSaved, *this, acc);

  if (auto* premium = GetComponent<PlayerPremiumOnline>())
    premium->ServerApplyLoadedExpiry(PSU::LoadLong(acc, PremiumExpireKey, 0));
}

// --- save ---

void PlayerSessionSaveOnline::ServerSaveNow() {
  if (!RequireServer(*this, kClass, "ServerSaveNow")) return;
  SaveSession(true);
}

void PlayerSessionSaveOnline::ServerAutoSave() {
  if (!RequireServer(*this, kClass, "ServerAutoSave")) return;
  ServerSaveNow();
}

void PlayerSessionSaveOnline::SaveSession(bool throttled) {
  const double now = world().time().realtimeSinceStartup();
  // Inside a move of value the goods are saved with its price, in the same transaction.
  if (throttled && now - lastSaveTime < MinSecondsBetweenImmediateSaves && !ValueTransaction::IsOpen()) {
    // Coalesced into one save when the window ends, so the newest state still lands.
    if (!trailingSave_) {
      trailingSave_ = Invoke(
          [this] {
            trailingSave_ = 0;
            SaveSession(true);
          },
          lastSaveTime + MinSecondsBetweenImmediateSaves - now);
    }
    return;
  }
  lastSaveTime = now;
  if (GetAccountId() < 1 && loadedAccountId_ < 1) return;
  // Before the load ran, the ship still holds defaults (position, map, premium): writing
  // them would overwrite the real session, and "HasSave" would make a new account look old.
  if (!sessionLoaded) return;
  // The account the session was restored for, also while the object is being taken apart.
  const int acc = loadedAccountId_;

  const auto& sections = world().Service<SessionSaveSections>();
  PSU::SaveInt(acc, HasSaveKey, 1);
  SessionSaveSections::Run(sections.place.save, *this, acc);
  if (stats) {
    // A sunk ship keeps a tenth of its hull, so a login never starts at zero.
    const int hp = stats->isDead ? util::RoundToInt(static_cast<float>(stats->maxHp) / 10.0f) : stats->HpToSave();
    PSU::SaveInt(acc, HpKey, std::max(1, hp));
  }
  SessionSaveSections::Run(sections.cannons.save, *this, acc);
  SessionSaveSections::Run(sections.items.save, *this, acc);
  SessionSaveSections::Run(sections.ammo.save, *this, acc);
  SessionSaveSections::Run(sections.harpoons.save, *this, acc);
  if (auto* premium = GetComponent<PlayerPremiumOnline>())
    PSU::SaveLong(acc, PremiumExpireKey, premium->premiumExpireUnix);
  PSU::Flush(acc);
}

void PlayerSessionSaveOnline::ServerSaveItemAmount(std::string_view itemId, int amount) {
  if (!RequireServer(*this, kClass, "ServerSaveItemAmount")) return;
  const int acc = GetAccountId();
  if (!sessionLoaded || itemId.empty() || acc < 1) return;
  PSU::SaveInt(acc, std::string(ItemPrefix) + PSU::CleanKey(itemId), std::max(0, amount));
  PSU::Flush(acc);
}

}  // namespace tdw
