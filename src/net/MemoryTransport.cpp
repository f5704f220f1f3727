/*
 * Joins server and client ends inside one process through a shared MemoryNetwork, which maps ports
 * to listeners and link ids to links. A link has one queue for each direction: a send appends to
 * the other end's queue, and that end's Poll takes items out once its own clock reaches their due
 * time. Closing is an item in the same queue, so it arrives after the data sent before it. A link
 * stays in the network until both ends have closed it or read the close.
 */
#include "net/MemoryTransport.h"

#include "engine/Log.h"

namespace tdw::net {

namespace {
// As the UDP transport does: a packet over the limit is refused at the sender, never queued.
bool OverLimit(std::span<const uint8_t> packet) {
  // The limit itself is allowed: 1048576 bytes pass, one more is refused.
  if (packet.size() <= kMemoryMaxPacketSize) return false;
  engine::Log::Error("[MemoryTransport] Paket sınırı aşıyor ({} bayt, sınır {}), gönderilmedi", packet.size(),
                     kMemoryMaxPacketSize);
  return true;
}
}  // namespace

bool MemoryNetwork::Lose(Channel ch) {
  return ch == Channel::Unreliable && settings_.unreliableLoss > 0 && random_.ValueDouble() < settings_.unreliableLoss;
}

// The end that closes first is done while the other may still have a Disconnected item to read,
// hence the two flags. A reference to the link may dangle after this call, so callers make it
// their last use of the link.
void MemoryNetwork::Retire(uint64_t linkId) {
  auto it = links_.find(linkId);
  if (it != links_.end() && it->second.serverDone && it->second.clientDone) links_.erase(it);
}

void MemoryNetwork::SetRoundTripMs(int serverConnectionId, double ms) {
  for (auto& [id, link] : links_)
    if (link.serverConnId == serverConnectionId) link.roundTripMs = ms;
}

void MemoryNetwork::Sever(uint64_t linkId) {
  auto it = links_.find(linkId);
  // A link that is already closed has its Disconnected items queued or read; a second one must not
  // follow.
  if (it == links_.end() || !it->second.open) return;
  Link& l = it->second;
  l.open = false;
  l.toServer.push_back({TransportEvent::Type::Disconnected, l.serverNow + settings_.latency, Channel::Reliable, {}});
  l.toClient.push_back({TransportEvent::Type::Disconnected, l.clientNow + settings_.latency, Channel::Reliable, {}});
}

// --- server end ---

bool MemoryServerTransport::Start(const std::string& bindAddress, uint16_t port) {
  Stop();
  if (port == 0) {
    // Port 0 asks for a free one: the first such start gets 40000 and leaves nextPort_ at 40001,
    // and ports with a listener are skipped. port() then tells which one was taken.
    do port = net_->nextPort_++;
    while (net_->listeners_.count(std::to_string(port)));
  }
  // One in-process network has one address space: the port alone names a listener.
  (void)bindAddress;
  std::string key = std::to_string(port);
  if (net_->listeners_.count(key)) return false;
  net_->listeners_[key] = {};
  key_ = key;
  port_ = port;
  return true;
}

void MemoryServerTransport::Stop() {
  if (key_.empty()) return;
  auto it = net_->listeners_.find(key_);
  if (it != net_->listeners_.end()) {
    for (auto& [conn, linkId] : it->second.links) {
      auto l = net_->links_.find(linkId);
      if (l == net_->links_.end()) continue;
      // A link that was severed or closed by its client gets no further Disconnected item.
      if (l->second.open)
        l->second.toClient.push_back(
            {TransportEvent::Type::Disconnected, l->second.clientNow + net_->settings_.latency, Channel::Reliable, {}});
      l->second.open = false;
      l->second.serverDone = true;
      net_->Retire(linkId);
    }
    // Erased only after the loop, which walks this listener's own map of links. It also frees the
    // port for another Start.
    net_->listeners_.erase(it);
  }
  key_.clear();
  port_ = 0;
}

// Goes from port to listener to link id to link, and gives null if a step fails, as for a stopped
// server or a connection already gone. The pointer holds until Retire erases the link.
MemoryNetwork::Link* MemoryServerTransport::LinkOf(int connectionId) {
  auto it = net_->listeners_.find(key_);
  if (it == net_->listeners_.end()) return nullptr;
  auto c = it->second.links.find(connectionId);
  if (c == it->second.links.end()) return nullptr;
  auto l = net_->links_.find(c->second);
  return l == net_->links_.end() ? nullptr : &l->second;
}

bool MemoryServerTransport::Send(int connectionId, std::span<const uint8_t> packet, Channel channel) {
  MemoryNetwork::Link* l = LinkOf(connectionId);
  if (!l || !l->open || OverLimit(packet)) return false;
  // A lost packet reports success, since a sender on an unreliable channel would not learn of the
  // loss either.
  if (net_->Lose(channel)) return true;
  l->toClient.push_back({TransportEvent::Type::Data, l->clientNow + net_->settings_.latency, channel, {packet.begin(), packet.end()}});
  l->bytesToClient += packet.size();
  return true;
}

void MemoryServerTransport::Disconnect(int connectionId) {
  MemoryNetwork::Link* l = LinkOf(connectionId);
  if (!l) return;
  if (l->open)
    l->toClient.push_back({TransportEvent::Type::Disconnected, l->clientNow + net_->settings_.latency, Channel::Reliable, {}});
  l->open = false;
  // What the client had sent is dropped unread, and the server gets no Disconnected event for a
  // close it made itself.
  l->toServer.clear();
  l->bytesToServer = 0;
  l->serverDone = true;
  auto it = net_->listeners_.find(key_);
  // The id is read before the entry is erased, because Retire still needs it.
  uint64_t linkId = it->second.links[connectionId];
  it->second.links.erase(connectionId);
  net_->Retire(linkId);
}

void MemoryServerTransport::Poll(double now, std::vector<TransportEvent>& out) {
  now_ = now;
  auto it = net_->listeners_.find(key_);
  if (it == net_->listeners_.end()) return;
  // Kept for links made later: Connect starts their server clock from it.
  it->second.now = now;
  // Closed connections are erased after the loop, since erasing one inside it would invalidate the
  // iterator the loop stands on.
  std::vector<std::pair<int, uint64_t>> gone;
  for (auto& [conn, linkId] : it->second.links) {
    auto li = net_->links_.find(linkId);
    if (li == net_->links_.end()) continue;
    MemoryNetwork::Link& l = li->second;
    l.serverNow = now;
    // Only the front is tested, so lowering the latency between two sends cannot let the later
    // item overtake the earlier one.
    while (!l.toServer.empty() && l.toServer.front().due <= now) {
      MemoryNetwork::Item item = std::move(l.toServer.front());
      l.toServer.pop_front();
      l.bytesToServer -= item.data.size();
      out.push_back({item.kind, conn, item.channel, std::move(item.data)});
      if (item.kind == TransportEvent::Type::Disconnected) {
        l.serverDone = true;
        gone.emplace_back(conn, linkId);
        break;
      }
    }
  }
  for (auto [c, linkId] : gone) {
    it->second.links.erase(c);
    net_->Retire(linkId);
  }
}

size_t MemoryServerTransport::QueuedBytes(int connectionId) const {
  // LinkOf is not const because it hands out a link that can be changed; here it is only read.
  auto* self = const_cast<MemoryServerTransport*>(this);
  MemoryNetwork::Link* l = self->LinkOf(connectionId);
  return l ? l->bytesToClient : 0;
}

double MemoryServerTransport::RoundTripMs(int connectionId) const {
  auto* self = const_cast<MemoryServerTransport*>(this);
  MemoryNetwork::Link* l = self->LinkOf(connectionId);
  return l ? l->roundTripMs : 0;
}

// --- client end ---

bool MemoryClientTransport::Connect(const std::string& host, uint16_t port) {
  Disconnect();
  (void)host;
  std::string key = std::to_string(port);
  auto it = net_->listeners_.find(key);
  if (it == net_->listeners_.end()) {
    // Nobody listens: the attempt fails at the next poll, as a real connect would.
    failedConnect_ = true;
    return true;
  }
  uint64_t id = net_->nextLinkId_++;
  MemoryNetwork::Link l;
  l.serverKey = key;
  l.serverConnId = it->second.nextConnId++;
  // Both clocks are set before any due time is worked out. With the server at 100 s and a latency
  // of 0.05, Connected is due at 100.05; counted from 0 it would be due at once.
  l.clientNow = now_;
  l.serverNow = it->second.now;
  l.toServer.push_back({TransportEvent::Type::Connected, l.serverNow + net_->settings_.latency, Channel::Reliable, {}});
  l.toClient.push_back({TransportEvent::Type::Connected, l.clientNow + net_->settings_.latency, Channel::Reliable, {}});
  it->second.links[l.serverConnId] = id;
  // The move comes last because the lines above still read the link.
  net_->links_[id] = std::move(l);
  link_ = id;
  return true;
}

void MemoryClientTransport::Disconnect() {
  failedConnect_ = false;
  // Link ids start at 1, so 0 stands for no link.
  if (!link_) return;
  auto it = net_->links_.find(link_);
  if (it != net_->links_.end()) {
    MemoryNetwork::Link& l = it->second;
    if (l.open) {
      l.toServer.push_back({TransportEvent::Type::Disconnected, l.serverNow + net_->settings_.latency, Channel::Reliable, {}});
      l.open = false;
    }
    // Unread items go, and with them any news of the close: the client that disconnects gets no
    // event for it. The link itself remains until the server has polled its Disconnected item.
    l.toClient.clear();
    l.bytesToClient = 0;
    l.clientDone = true;
    net_->Retire(link_);
  }
  link_ = 0;
}

bool MemoryClientTransport::Send(std::span<const uint8_t> packet, Channel channel) {
  auto it = net_->links_.find(link_);
  if (it == net_->links_.end() || !it->second.open || OverLimit(packet)) return false;
  if (net_->Lose(channel)) return true;
  it->second.toServer.push_back(
      {TransportEvent::Type::Data, it->second.serverNow + net_->settings_.latency, channel, {packet.begin(), packet.end()}});
  it->second.bytesToServer += packet.size();
  return true;
}

void MemoryClientTransport::Poll(double now, std::vector<TransportEvent>& out) {
  now_ = now;
  if (failedConnect_) {
    failedConnect_ = false;
    out.push_back({TransportEvent::Type::Disconnected, 0, Channel::Reliable, {}});
    return;
  }
  auto it = net_->links_.find(link_);
  if (it == net_->links_.end()) return;
  MemoryNetwork::Link& l = it->second;
  // Later sends from the server count their latency from this time.
  l.clientNow = now;
  while (!l.toClient.empty() && l.toClient.front().due <= now) {
    MemoryNetwork::Item item = std::move(l.toClient.front());
    l.toClient.pop_front();
    l.bytesToClient -= item.data.size();
    bool closed = item.kind == TransportEvent::Type::Disconnected;
    out.push_back({item.kind, 0, item.channel, std::move(item.data)});
    if (closed) {
      l.open = false;
      l.clientDone = true;
      // Retire may destroy the link that l refers to, so the method returns without touching it
      // again.
      net_->Retire(link_);
      link_ = 0;
      return;
    }
  }
}

size_t MemoryClientTransport::QueuedBytes() const {
  // Counts what the server has not polled yet, not what waits for this client.
  auto it = net_->links_.find(link_);
  return it == net_->links_.end() ? 0 : it->second.bytesToServer;
}

}  // namespace tdw::net
