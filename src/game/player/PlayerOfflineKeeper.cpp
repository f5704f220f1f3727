/*
 * Decides when a ship leaves the server world after its player has gone. The offline countdown
 * registers the ship under its account id, saves it and stops it; when the time runs out, the ship
 * is saved again, unregistered and destroyed. A requested logout reaches the same end without the
 * wait, but only once the ship has been quiet long enough. Both paths save before they destroy,
 * because the save works on the ship's own components. The isOffline flag keeps a second countdown
 * from starting.
 */
#include "game/player/PlayerOfflineKeeper.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/player/ShipAttack.h"
#include "game/player/ShipHarpoon.h"
#include "game/player/ShipMotion.h"
#include "game/common/SavedComponent.h"
#include "game/common/ServerGuard.h"
#include "game/player/OnlineAccountRegistry.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkServer.h"

namespace tdw {

using engine::Log;

namespace {
PlayerOfflineKeeper::Registry* CurrentRegistry() {
  auto* w = engine::World::Current();
  return w ? &w->Service<PlayerOfflineKeeper::Registry>() : nullptr;
}
}  // namespace

// A negative player id is clamped to 0, so callers can treat anything below 1 as no account.
int PlayerOfflineKeeper::GetAccountId() const {
  if (auto* p = GetComponent<PlayerShipProfileOnline>(); p && p->accountId > 0) return p->accountId;
  if (auto* i = GetComponent<PlayerIdentityOnline>()) return std::max(0, i->playerId.Value());
  return 0;
}

void PlayerOfflineKeeper::ServerBeginOfflineCountdown(float seconds) {
  if (!RequireServer(net::NetworkServer::Active(), "PlayerOfflineKeeper", "ServerBeginOfflineCountdown")) return;
  if (isOffline.Value()) return;
  isOffline = true;
  // A ship whose login never finished belongs to no account: nothing can take it over and
  // nothing is saved for it, so it goes at once instead of sitting at sea unowned.
  if (GetAccountId() < 1) {
    if (auto* server = net::NetworkServer::Current()) server->Destroy(&gameObject());
    return;
  }
  ServerRegisterOfflineShip();
  if (auto* s = GetComponent<PlayerSessionSaveOnline>()) s->ServerSaveNow();
  if (auto* c = GetComponent<ShipAttack>()) c->ServerForceStopAttack();
  if (auto* h = GetComponent<ShipHarpoon>()) h->ServerStopHarpoon();
  if (auto* m = GetComponent<ShipMotion>()) m->ServerStopShip("oyuncu ayrıldı, gemi denizde bırakıldı");
  // A routine left from an earlier countdown is stopped first; otherwise the older one could
  // destroy the ship early.
  if (offlineRoutine) StopRoutine(offlineRoutine);
  offlineRoutine = StartRoutine(Countdown(seconds));
}

engine::Routine PlayerOfflineKeeper::Countdown(float seconds) {
  auto wait = engine::WaitSeconds(std::max(0.0f, seconds));
  co_await wait;
  offlineRoutine = 0;
  ServerSaveEverythingAndReleaseMemory();
  ServerUnregisterOfflineShip();
  if (auto* server = net::NetworkServer::Current()) server->Destroy(&gameObject());
}

PlayerOfflineKeeper* PlayerOfflineKeeper::ServerFindOfflineShip(int accountId) {
  if (accountId < 1) return nullptr;
  Registry* reg = CurrentRegistry();
  if (!reg) return nullptr;
  auto it = reg->offlineByAccountId.find(accountId);
  if (it == reg->offlineByAccountId.end()) return nullptr;
  PlayerOfflineKeeper* k = it->second.Get();
  // The registry holds handles, so an entry can outlive its ship; a stale one is erased here and
  // the lookup reports no ship.
  if (!k || k->Destroyed() || k->gameObject().Destroyed()) {
    reg->offlineByAccountId.erase(it);
    return nullptr;
  }
  return k;
}

void PlayerOfflineKeeper::ServerRegisterOfflineShip() {
  int id = GetAccountId();
  if (id < 1) return;
  if (Registry* reg = CurrentRegistry()) reg->offlineByAccountId[id] = this;
}

void PlayerOfflineKeeper::ServerUnregisterOfflineShip() {
  Registry* reg = CurrentRegistry();
  if (!reg) return;
  // Searches by instance, not by account id: if ship B has replaced ship A under account 7,
  // removing A finds no match and leaves B's entry alone. Repeated calls, as from OnStopServer and
  // then OnDestroy, do nothing more.
  for (auto it = reg->offlineByAccountId.begin(); it != reg->offlineByAccountId.end(); ++it) {
    if (it->second.Id() == InstanceId()) {
      reg->offlineByAccountId.erase(it);
      return;
    }
  }
}

void PlayerOfflineKeeper::ServerSaveEverythingAndReleaseMemory() {
  int id = GetAccountId();
  // Online again elsewhere: the newer session owns the account's values now.
  if (id > 0 && OnlineAccountRegistry::IsAccountOnlineOnOtherConnection(id, connectionToClient())) return;
  // With account id 0 the flush still runs and only the release is skipped.
  ServerFlushSavedComponents(gameObject(), SaveReason::OfflineRelease);
  if (id > 0) PlayerSaveUtility::ReleaseFromMemory(id);
}

float PlayerOfflineKeeper::LogoutQuietSeconds() const {
  auto* premium = GetComponent<PlayerPremiumOnline>();
  return premium && premium->IsPremium() ? PremiumLogoutSeconds : LogoutSeconds;
}

bool PlayerOfflineKeeper::ServerMayLogoutNow() const {
  if (auto* c = GetComponent<ShipAttack>(); c && c->IsAttacking()) return false;
  if (auto* m = GetComponent<ShipMotion>(); m && m->ShipIsMoving()) return false;
  const double now = NetworkTimeNow();
  double quietSince = spawnedAt_;
  if (auto* s = GetComponent<PlayerStatsOnline>()) {
    if (s->IsUnderAttack()) return false;
    quietSince = std::max(quietSince, s->lastDamageTime.Value());
  }
  // A ship spawned at 100 and last hit at 115 counts as quiet since 115, so it may leave from 145,
  // or from 125 with premium.
  return now - quietSince >= LogoutQuietSeconds();
}

void PlayerOfflineKeeper::CmdRequestImmediateDestroyBody() {
  // The top bar only asks after its countdown ran out in peace; a client that asks in the
  // middle of a fight is refused, so its ship stays at sea like any dropped connection's.
  if (!ServerMayLogoutNow()) {
    Log::Warning("[PlayerOfflineKeeper] Anında çıkış reddedildi: hesap {} savaşta ya da çıkış süresi dolmadı.",
                 GetAccountId());
    return;
  }
  ServerLogoutNow();
}

void PlayerOfflineKeeper::ServerLogoutNow() {
  if (!RequireServer(net::NetworkServer::Active(), "PlayerOfflineKeeper", "ServerLogoutNow")) return;
  if (auto* m = GetComponent<ShipMotion>()) m->ServerStopShip("oturum kapandı");
  ServerSaveEverythingAndReleaseMemory();
  if (offlineRoutine) StopRoutine(offlineRoutine);
  offlineRoutine = 0;
  OnlineAccountRegistry::ServerUnregisterOnlineAccount(GetAccountId(), connectionToClient());
  // Set before the destroy, so a ServerBeginOfflineCountdown that still arrives returns at once
  // and does not register the ship again.
  isOffline = true;
  ServerUnregisterOfflineShip();
  if (auto* server = net::NetworkServer::Current()) server->Destroy(&gameObject());
}

// Starts the quiet time at the spawn, so a ship that was never hit still has to wait.
void PlayerOfflineKeeper::OnStartServer() { spawnedAt_ = NetworkTimeNow(); }

void PlayerOfflineKeeper::OnDestroy() { ServerUnregisterOfflineShip(); }

}  // namespace tdw
