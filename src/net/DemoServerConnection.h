#pragma once
// A server-side connection that stands for a ship with no client: nothing is ever sent over
// it (every message queued for it is discarded) and a disconnect asked for by anyone is
// carried out later, at the next frame of the world's disconnect queue, never inside the
// asking call. The creator adds it to the server (NetworkServer::AddDetachedConnection under
// a negative id), authenticates it and asks for its player.
#include <deque>
#include <memory>
#include <string_view>

#include "engine/Component.h"
#include "engine/World.h"
#include "net/NetworkConnection.h"

namespace tdw::net {

class DemoServerConnection : public NetworkConnection {
 public:
  static constexpr std::string_view Address = "demo";

  DemoServerConnection(int connectionId, int accountId, const NetworkLimits* limits);

  int accountId = 0;

  // Queues the connection for the disconnect queue's next frame.
  void Disconnect();

  class DisconnectQueue;
};

// One per world, on its own object "DemoServerConnectionQueue" that survives scene loads,
// made on first use.
class DemoServerConnection::DisconnectQueue : public engine::Component,
                                              public engine::WorldSingleton<DisconnectQueue> {
 public:
  static constexpr std::string_view ObjectName = "DemoServerConnectionQueue";
  // Appends the connection unless it waits already; makes the queue in the current world.
  static void Enqueue(const std::shared_ptr<DemoServerConnection>& conn);
  size_t pendingCount() const { return pending_.size(); }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::deque<std::weak_ptr<DemoServerConnection>> pending_;
};

}  // namespace tdw::net
