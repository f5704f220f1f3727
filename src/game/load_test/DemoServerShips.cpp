/*
 * Opens server-side connections that stand in for clients and logs their players in. Connect only
 * requests the player, so a caller keeps the connection and repeats LogIn until it returns true.
 * The player is looked up through the connection each time, and no state is held here.
 */
#include "game/load_test/DemoServerShips.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/load_test/LoadTestMode.h"
#include "game/player/PlayerIdentityOnline.h"
#include "net/DemoServerConnection.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"

namespace tdw {

std::shared_ptr<net::DemoServerConnection> DemoServerShips::Connect(int accountId) {
  if (!LoadTestMode::ServerEnabled()) {
    engine::Log::Warning("[DemoServerShips] Gösteri bağlantısı yalnızca -loadtest sunucusunda açılır (hesap {})", accountId);
    return nullptr;
  }
  auto* server = net::NetworkServer::Current();
  if (!server || !server->active()) {
    engine::Log::Warning("[DemoServerShips] Sunucu çalışmıyor: gösteri bağlantısı açılmadı (hesap {})", accountId);
    return nullptr;
  }
  // Counts down from -1: with -1 and -2 in use the new connection gets -3.
  int id = -1;
  while (server->FindConnection(id)) --id;
  auto conn = std::make_shared<net::DemoServerConnection>(id, accountId, &server->limits);
  if (!server->AddDetachedConnection(conn)) return nullptr;
  // The connection must be registered before it is authenticated, and authenticated before its
  // player is requested.
  server->AcceptAuthentication(*conn);
  server->RequestAddPlayer(*conn);
  return conn;
}

engine::GameObject* DemoServerShips::PlayerOf(const net::DemoServerConnection& conn) {
  return conn.identity() ? conn.identity()->Owner() : nullptr;
}

bool DemoServerShips::LogIn(net::DemoServerConnection& conn, std::string name) {
  if (!conn.isConnected()) return false;
  engine::GameObject* player = PlayerOf(conn);
  auto* identity = player ? player->GetComponent<PlayerIdentityOnline>() : nullptr;
  if (!identity) return false;
  identity->ServerLoginDemoShip(std::move(name), conn.accountId);
  return true;
}

}  // namespace tdw
