/*
 * Encodes an announcement once and sends the same bytes to each ready connection; on the client,
 * raises the received message as a view event in the world that was current at registration.
 */
#include "game/admin/Announcement.h"

#include "engine/World.h"
#include "game/common/GameMessages.h"
#include "game/common/ServerGuard.h"
#include "game/common/ViewEvent.h"
#include "net/NetworkClient.h"
#include "net/NetworkConnection.h"
#include "net/NetworkServer.h"

namespace tdw {

int Announcement::ServerBroadcast(const std::string& title, const std::string& text) {
  if (!RequireServer(net::NetworkServer::Active(), "Announcement", "ServerBroadcast")) return 0;
  auto* w = engine::World::Current();
  if (!w) return 0;
  auto& server = net::NetworkServer::For(*w);
  const auto bytes = net::EncodeMessage(AnnouncementMsg{title, text});
  if (bytes.empty()) return 0;
  // Counted while sending, so the reply names the players who were sent it.
  int sent = 0;
  for (const auto& [id, conn] : server.connections())
    if (conn && conn->isReady() && conn->SendRaw(bytes, net::Channel::Reliable)) ++sent;
  return sent;
}

void Announcement::RegisterClient() {
  auto* w = engine::World::Current();
  if (!w) return;
  auto& client = net::NetworkClient::For(*w);
  // Dropping the earlier handler first lets this run again for a new world: the handler holds a
  // plain pointer to its world and must not outlive it.
  client.UnregisterHandler<AnnouncementMsg>();
  client.RegisterHandler<AnnouncementMsg>(
      [w](const AnnouncementMsg& m) {
        // Either field may be absent from a received message and then shows as empty.
        ViewEvent<AnnouncementShown>::Raise(*w, {m.title.value_or(""), m.text.value_or("")});
      },
      true);
}

}  // namespace tdw
