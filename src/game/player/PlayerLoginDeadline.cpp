#include "game/player/PlayerLoginDeadline.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/player/PlayerIdentityOnline.h"
#include "net/NetworkConnection.h"
#include "net/NetworkIdentity.h"
#include "util/NumberFormat.h"

namespace tdw {

float PlayerLoginDeadline::DeadlineSeconds() const {
  if (auto text = world().args().Value("-logindeadline"))
    if (auto v = util::ParseFloat(*text); v && *v > 0) return *v;
  return loginDeadlineSeconds;
}

void PlayerLoginDeadline::Start() {
  // Only the server's copy of a remote player's ship waits for its login; the host's own
  // ship logs in at once, and a client's copy has nothing to wait for.
  auto* identity = GetComponent<net::NetworkIdentity>();
  if (!identity || !identity->isServer()) return;
  net::NetworkConnection* conn = identity->connectionToClient();
  if (!conn || conn->isLocal()) return;
  StartRoutine(Watch(DeadlineSeconds()));
}

engine::Routine PlayerLoginDeadline::Watch(float seconds) {
  auto wait = engine::WaitSeconds(seconds);
  co_await wait;
  auto* login = GetComponent<PlayerIdentityOnline>();
  if (login && login->playerId.Value() > 0) co_return;
  auto* identity = GetComponent<net::NetworkIdentity>();
  net::NetworkConnection* conn = identity ? identity->connectionToClient() : nullptr;
  if (!conn || !conn->isConnected()) co_return;
  engine::Log::Warning("[PlayerLoginDeadline] Giriş {} sn içinde tamamlanmadı, bağlantı kesildi — connId={}", seconds,
                       conn->connectionId());
  conn->Disconnect();
}

}  // namespace tdw
