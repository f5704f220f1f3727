/*
 * Passes an authenticator's verdict on: acceptance goes to the attached server or client, and does
 * nothing while none is attached, whereas refusal disconnects, on the server side directly through
 * the connection.
 */
#include "net/NetworkAuthenticator.h"

#include "engine/Log.h"
#include "net/NetworkClient.h"
#include "net/NetworkServer.h"

namespace tdw::net {

void NetworkAuthenticator::ServerAccept(NetworkConnection& conn) {
  if (server_) server_->AcceptAuthentication(conn);
}

void NetworkAuthenticator::ServerReject(NetworkConnection& conn) {
  engine::Log::Info("[NetworkAuthenticator] Bağlantı reddedildi: connId={}", conn.connectionId());
  conn.Disconnect();
}

void NetworkAuthenticator::ClientAccept() {
  if (client_) client_->AcceptAuthentication();
}

void NetworkAuthenticator::ClientReject() {
  if (client_) client_->Disconnect();
}

}  // namespace tdw::net
