#include "net/EnetTransport.h"

#include <enet/enet.h>

#include <mutex>

#include "engine/Log.h"

namespace tdw::net {

namespace {
// ENet wants one initialisation per process, matched by one deinitialisation.
std::mutex gInitMu;
int gInitCount = 0;

bool Acquire() {
  std::lock_guard lock(gInitMu);
  if (gInitCount == 0 && enet_initialize() != 0) {
    engine::Log::Error("[EnetTransport] ENet başlatılamadı");
    return false;
  }
  ++gInitCount;
  return true;
}
void Release() {
  std::lock_guard lock(gInitMu);
  if (gInitCount > 0 && --gInitCount == 0) enet_deinitialize();
}

constexpr size_t kChannels = 2;

ENetPacket* MakePacket(std::span<const uint8_t> data, Channel ch) {
  return enet_packet_create(data.data(), data.size(), ch == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
}

// Reliable data ENet has not had acknowledged yet, plus what waits to be sent.
size_t Outstanding(ENetPeer* peer) {
  size_t n = peer->reliableDataInTransit;
  for (ENetListIterator it = enet_list_begin(&peer->outgoingCommands); it != enet_list_end(&peer->outgoingCommands);
       it = enet_list_next(it)) {
    auto* cmd = reinterpret_cast<ENetOutgoingCommand*>(it);
    if (cmd->packet) n += cmd->fragmentLength;
  }
  return n;
}
}  // namespace

// --- server ---

EnetServerTransport::EnetServerTransport(EnetSettings s) : settings_(s) { Acquire(); }
EnetServerTransport::~EnetServerTransport() {
  Stop();
  Release();
}

bool EnetServerTransport::Start(const std::string& bindAddress, uint16_t port) {
  Stop();
  ENetAddress addr{};
  if (bindAddress.empty() || bindAddress == "0.0.0.0") addr.host = ENET_HOST_ANY;
  else if (enet_address_set_host_ip(&addr, bindAddress.c_str()) != 0) return false;
  addr.port = port;
  host_ = enet_host_create(&addr, settings_.maxPeers, kChannels, 0, 0);
  if (!host_) return false;
  host_->maximumPacketSize = settings_.maxPacketSize;
  host_->maximumWaitingData = settings_.maxWaitingData;
  ENetAddress bound{};
  if (enet_socket_get_address(host_->socket, &bound) == 0) port_ = bound.port;
  else port_ = port;
  return true;
}

void EnetServerTransport::Stop() {
  if (!host_) return;
  for (auto& [id, peer] : peers_) enet_peer_disconnect_now(peer, 0);
  peers_.clear();
  enet_host_flush(host_);
  enet_host_destroy(host_);
  host_ = nullptr;
  port_ = 0;
}

bool EnetServerTransport::Send(int connectionId, std::span<const uint8_t> packet, Channel channel) {
  auto it = peers_.find(connectionId);
  if (it == peers_.end()) return false;
  ENetPacket* p = MakePacket(packet, channel);
  if (!p) return false;
  if (enet_peer_send(it->second, static_cast<enet_uint8>(channel), p) != 0) {
    enet_packet_destroy(p);
    return false;
  }
  return true;
}

void EnetServerTransport::Disconnect(int connectionId) {
  auto it = peers_.find(connectionId);
  if (it == peers_.end()) return;
  // Queued data (a rejection, say) still goes out before the disconnect.
  enet_peer_disconnect_later(it->second, 0);
  it->second->data = nullptr;
  peers_.erase(it);
}

void EnetServerTransport::Poll(double, std::vector<TransportEvent>& out) {
  if (!host_) return;
  ENetEvent ev;
  while (host_ && enet_host_service(host_, &ev, 0) > 0) {
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        if (static_cast<int>(ev.peer->channelCount) < 1) {
          enet_peer_disconnect_now(ev.peer, 0);
          break;
        }
        int id = nextId_++;
        ev.peer->data = reinterpret_cast<void*>(static_cast<intptr_t>(id));
        enet_peer_timeout(ev.peer, 0, settings_.timeoutMs, settings_.timeoutMs);
        peers_[id] = ev.peer;
        out.push_back({TransportEvent::Type::Connected, id, Channel::Reliable, {}});
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        int id = static_cast<int>(reinterpret_cast<intptr_t>(ev.peer->data));
        if (id != 0 && peers_.count(id)) {
          Channel ch = ev.channelID == 0 ? Channel::Reliable : Channel::Unreliable;
          out.push_back({TransportEvent::Type::Data, id, ch,
                         std::vector<uint8_t>(ev.packet->data, ev.packet->data + ev.packet->dataLength)});
        }
        enet_packet_destroy(ev.packet);
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        int id = static_cast<int>(reinterpret_cast<intptr_t>(ev.peer->data));
        ev.peer->data = nullptr;
        if (id != 0 && peers_.erase(id)) out.push_back({TransportEvent::Type::Disconnected, id, Channel::Reliable, {}});
        break;
      }
      case ENET_EVENT_TYPE_NONE: break;
    }
  }
}

void EnetServerTransport::Flush() {
  if (host_) enet_host_flush(host_);
}

size_t EnetServerTransport::QueuedBytes(int connectionId) const {
  auto it = peers_.find(connectionId);
  return it == peers_.end() ? 0 : Outstanding(it->second);
}

std::string EnetServerTransport::Address(int connectionId) const {
  auto it = peers_.find(connectionId);
  if (it == peers_.end()) return {};
  char buf[64] = {};
  enet_address_get_host_ip(&it->second->address, buf, sizeof(buf));
  return std::string(buf) + ":" + std::to_string(it->second->address.port);
}

// --- client ---

EnetClientTransport::EnetClientTransport(EnetSettings s) : settings_(s) { Acquire(); }
EnetClientTransport::~EnetClientTransport() {
  Disconnect();
  Release();
}

bool EnetClientTransport::Connect(const std::string& host, uint16_t port) {
  Disconnect();
  host_ = enet_host_create(nullptr, 1, kChannels, 0, 0);
  if (!host_) return false;
  host_->maximumPacketSize = settings_.maxPacketSize;
  host_->maximumWaitingData = settings_.maxWaitingData;
  ENetAddress addr{};
  if (enet_address_set_host(&addr, host.c_str()) != 0) {
    Disconnect();
    return false;
  }
  addr.port = port;
  peer_ = enet_host_connect(host_, &addr, kChannels, 0);
  if (!peer_) {
    Disconnect();
    return false;
  }
  enet_peer_timeout(peer_, 0, settings_.timeoutMs, settings_.timeoutMs);
  return true;
}

void EnetClientTransport::Disconnect() {
  if (!host_) return;
  if (peer_) {
    enet_peer_disconnect_now(peer_, 0);
    peer_ = nullptr;
  }
  enet_host_flush(host_);
  enet_host_destroy(host_);
  host_ = nullptr;
  connected_ = false;
}

bool EnetClientTransport::Send(std::span<const uint8_t> packet, Channel channel) {
  if (!peer_ || !connected_) return false;
  ENetPacket* p = MakePacket(packet, channel);
  if (!p) return false;
  if (enet_peer_send(peer_, static_cast<enet_uint8>(channel), p) != 0) {
    enet_packet_destroy(p);
    return false;
  }
  return true;
}

void EnetClientTransport::Poll(double, std::vector<TransportEvent>& out) {
  ENetEvent ev;
  while (host_ && enet_host_service(host_, &ev, 0) > 0) {
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT:
        connected_ = true;
        out.push_back({TransportEvent::Type::Connected, 0, Channel::Reliable, {}});
        break;
      case ENET_EVENT_TYPE_RECEIVE: {
        Channel ch = ev.channelID == 0 ? Channel::Reliable : Channel::Unreliable;
        out.push_back({TransportEvent::Type::Data, 0, ch,
                       std::vector<uint8_t>(ev.packet->data, ev.packet->data + ev.packet->dataLength)});
        enet_packet_destroy(ev.packet);
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT:
        connected_ = false;
        peer_ = nullptr;
        out.push_back({TransportEvent::Type::Disconnected, 0, Channel::Reliable, {}});
        return;
      case ENET_EVENT_TYPE_NONE: break;
    }
  }
}

void EnetClientTransport::Flush() {
  if (host_) enet_host_flush(host_);
}

size_t EnetClientTransport::QueuedBytes() const { return peer_ ? Outstanding(peer_) : 0; }

}  // namespace tdw::net
