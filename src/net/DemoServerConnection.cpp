#include "net/DemoServerConnection.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "net/NetworkServer.h"

namespace tdw::net {

namespace {

NetworkConnection::Sink DiscardingSink(DemoServerConnection* self) {
  NetworkConnection::Sink sink;
  sink.send = [](std::span<const uint8_t>, Channel) { return true; };
  sink.queued = [] { return size_t{0}; };
  // Whoever asks (the server's own paths included) only queues the drop.
  sink.disconnect = [self] { self->Disconnect(); };
  return sink;
}

}  // namespace

DemoServerConnection::DemoServerConnection(int connectionId, int account, const NetworkLimits* limits)
    : NetworkConnection(connectionId, std::string(Address), false, DiscardingSink(this), limits), accountId(account) {}

void DemoServerConnection::Disconnect() {
  if (!isConnected()) return;
  DisconnectQueue::Enqueue(std::static_pointer_cast<DemoServerConnection>(shared_from_this()));
}

void DemoServerConnection::DisconnectQueue::Enqueue(const std::shared_ptr<DemoServerConnection>& conn) {
  engine::World* world = engine::World::Current();
  if (!world || !conn) return;
  DisconnectQueue* q = Instance();
  if (!q) {
    engine::GameObject* obj = world->CreateObject(std::string(ObjectName));
    world->DontDestroyOnLoad(obj);
    q = obj->AddComponent<DisconnectQueue>();
  }
  const bool waiting = std::any_of(q->pending_.begin(), q->pending_.end(),
                                   [&](const std::weak_ptr<DemoServerConnection>& p) { return p.lock() == conn; });
  if (!waiting) q->pending_.push_back(conn);
}

void DemoServerConnection::DisconnectQueue::Awake() { world().SetSingleton<DisconnectQueue>(this); }

void DemoServerConnection::DisconnectQueue::OnDestroy() { world().ClearSingleton<DisconnectQueue>(this); }

void DemoServerConnection::DisconnectQueue::Update() {
  // Taken out first: a disconnect handled here may queue others, which wait for the next frame.
  auto batch = std::move(pending_);
  pending_.clear();
  NetworkServer* server = world().FindService<NetworkServer>();
  for (auto& weak : batch) {
    auto conn = weak.lock();
    if (!conn || !server || !server->active()) continue;
    // Only the connection the table still holds: one the server removed meanwhile is skipped.
    if (server->FindConnection(conn->connectionId()) != conn.get()) continue;
    // The server's drop reports it to the manager (session end, saves, the offline ship) and
    // then removes it from the table.
    server->Disconnect(*conn);
  }
}

}  // namespace tdw::net
