/*
 * Keeps one premium expiry on the server and shows its countdown to the local player. A grant goes
 * through AddPremiumDays, which extends the expiry, asks the session save to store it and sends
 * the owner a notice. While the load guard is up, grants only add to a pending count. The guard
 * ends when ServerApplyLoadedExpiry delivers the stored value or when the timer set at server
 * start fires. On the client, the synced expiry and the per-frame pass both refresh the view.
 */
#include "game/player/PlayerPremiumOnline.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/DedicatedServer.h"
#include "game/common/ShortNotice.h"
#include "game/data/LocalizationManager.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerEvents.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerViewEvents.h"
#include "game/player/PremiumTime.h"
#include "game/common/Saturating.h"
#include "game/common/ServerGuard.h"

namespace tdw {
namespace {
constexpr std::string_view kClass = "PlayerPremiumOnline";
}

int64_t PlayerPremiumOnline::NowUnix() const { return world().utc().UnixSeconds(); }
bool PlayerPremiumOnline::IsPremium() const { return PremiumTime::IsPremium(premiumExpireUnix, NowUnix()); }
double PlayerPremiumOnline::RemainingSeconds() const { return PremiumTime::RemainingSeconds(premiumExpireUnix, NowUnix()); }
int PlayerPremiumOnline::RemainingDays() const { return PremiumTime::RemainingDays(premiumExpireUnix, NowUnix()); }

// The 9 s limit lies one second past the session save's fallback load at 8 s, so that load gets
// its turn before the guard is lifted.
void PlayerPremiumOnline::OnStartServer() {
  // The session load normally ends the guard first; this bounds the wait.
  Invoke([this] { ServerReleasePremiumGuard(); }, LoadGuardSeconds);
}

void PlayerPremiumOnline::OnStartLocalPlayer() { RefreshPremiumUI(); }

// With no client connection the notice is skipped, while the grant itself stands.
void PlayerPremiumOnline::Notify(int days) {
  if (auto* conn = connectionToClient()) TargetReceivePremium(conn, days);
}

void PlayerPremiumOnline::OnStopServer() {
  // The ship went away before its session loaded: the held-back days still belong to the
  // account, so they go on top of its stored expiry instead of being lost.
  if (!premiumLoadGuardActive || pendingPremiumDays < 1) return;
  auto* profile = GetComponent<PlayerShipProfileOnline>();
  int acc = profile ? profile->accountId : 0;
  if (acc < 1) {
    engine::Log::Warning("[{}] Hesap bilinmeden {} premium günü kayboldu.", kClass, pendingPremiumDays);
    return;
  }
  // The base is the stored expiry, not premiumExpireUnix: with the guard still up, the loaded
  // value never reached that field.
  int64_t stored = PlayerSaveUtility::LoadLong(acc, "PremiumExpire", 0);
  PlayerSaveUtility::SaveLong(acc, "PremiumExpire", PremiumTime::ExtendBy(stored, NowUnix(), pendingPremiumDays));
  PlayerSaveUtility::Flush(acc);
  pendingPremiumDays = 0;
}

void PlayerPremiumOnline::Update() {
  // The premium countdown is the local player's: a dedicated server's copy leaves the pass.
  if (DedicatedServer::ActiveIn(world())) return StopUpdates();
  if (!isLocalPlayer()) return;
  // Whole seconds, or -1 without premium. The field starts at the lowest int64, which differs from
  // both, so the first pass always refreshes.
  int64_t show = IsPremium() ? static_cast<int64_t>(RemainingSeconds()) : -1;
  // The value is remembered only when the refresh reports success, so a failed one is tried again
  // on the next frame.
  if (show != lastShownPremiumSeconds && RefreshPremiumUI()) lastShownPremiumSeconds = show;
}

void PlayerPremiumOnline::AddPremiumDays(int days) {
  if (!RequireServer(*this, kClass, "AddPremiumDays")) return;
  if (days < 1) {
    engine::Log::Warning("[{}] AddPremiumDays: geçersiz gün sayısı {}.", kClass, days);
    return;
  }
  if (premiumLoadGuardActive) {
    // Held grants merge: 3 days and then 7 become one grant of 10 with a single notice. The sum
    // saturates, so it can't wrap to a negative count.
    pendingPremiumDays = AddSaturating(pendingPremiumDays, days);
    return;
  }
  premiumExpireUnix = PremiumTime::ExtendBy(premiumExpireUnix, NowUnix(), days);
  GameEvent<PremiumExtended>::Raise(world(), {&gameObject()});
  if (auto* session = GetComponent<PlayerSessionSaveOnline>()) session->ServerSaveNow();
  Notify(days);
}

// Sends the notice alone; the expiry is left as it is.
void PlayerPremiumOnline::ServerNotifyPremiumGranted(int days) {
  if (!RequireServer(*this, kClass, "ServerNotifyPremiumGranted")) return;
  Notify(days);
}

void PlayerPremiumOnline::RemovePremium() {
  if (!RequireServer(*this, kClass, "RemovePremium")) return;
  premiumExpireUnix = 0;
}

void PlayerPremiumOnline::ServerReleasePremiumGuard() {
  if (!RequireServer(*this, kClass, "ServerReleasePremiumGuard")) return;
  if (!premiumLoadGuardActive) return;
  // The flag must fall before AddPremiumDays runs, or that call would put the days straight back
  // into the pending count.
  premiumLoadGuardActive = false;
  if (pendingPremiumDays > 0) {
    int held = pendingPremiumDays;
    pendingPremiumDays = 0;
    AddPremiumDays(held);
  }
}

void PlayerPremiumOnline::ServerApplyLoadedExpiry(int64_t storedExpireUnix) {
  if (!RequireServer(*this, kClass, "ServerApplyLoadedExpiry")) return;
  // The stored expiry has to be in place before the guard ends, because the release extends
  // whatever the field holds. The other way round, this assignment would wipe out the held days.
  premiumExpireUnix = storedExpireUnix;
  ServerReleasePremiumGuard();
}

void PlayerPremiumOnline::TargetReceivePremiumBody(net::NetworkConnection*, int32_t days) {
  // The format text is looked up at run time, hence fmt::runtime. A translation with a malformed
  // placeholder throws here instead of failing the build.
  ViewEvent<ShortNotice>::Raise(
      world(), {fmt::format(fmt::runtime(L("PREMIUM_DAYS_ADDED", "{0} Gün Premium hesabına eklendi.")), days)});
}

bool PlayerPremiumOnline::RefreshPremiumUI() {
  const bool premium = IsPremium();
  return ViewEvent<PremiumShown>::Raise(world(), {premium, premium ? static_cast<int64_t>(RemainingSeconds()) : 0});
}

// Other players' copies of this component stop here, so their expiry never reaches this player's
// view.
void PlayerPremiumOnline::OnPremiumExpireSynced(const int64_t&, const int64_t&) {
  if (!isLocalPlayer()) return;
  RefreshPremiumUI();
  GameEvent<PremiumExpiryShown>::Raise(world(), {&gameObject()});
}

std::string PlayerPremiumOnline::L(std::string_view key, std::string_view turkishFallback) {
  if (auto* loc = LocalizationManager::Instance()) return loc->Get(key, turkishFallback);
  return std::string(turkishFallback);
}

}  // namespace tdw
