#pragma once
// UDP transport on ENet: channel 0 reliable and ordered, channel 1 unreliable. ENet's own
// limits on packet size and on data waiting per peer are set from the layer's limits, so
// a hostile peer cannot make it buffer without bound.
#include <map>
#include <memory>
#include <string>

#include "net/Transport.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace tdw::net {

struct EnetSettings {
  size_t maxPacketSize = 1 << 20;
  size_t maxWaitingData = 8 << 20;
  uint32_t timeoutMs = 10000;
  size_t maxPeers = 4000;  // ENet allows at most 4095
};

class EnetServerTransport final : public ServerTransport {
 public:
  explicit EnetServerTransport(EnetSettings s = EnetSettings());
  ~EnetServerTransport() override;
  bool Start(const std::string& bindAddress, uint16_t port) override;
  void Stop() override;
  uint16_t port() const override { return port_; }
  bool Send(int connectionId, std::span<const uint8_t> packet, Channel channel) override;
  void Disconnect(int connectionId) override;
  void Poll(double now, std::vector<TransportEvent>& out) override;
  void Flush() override;
  size_t QueuedBytes(int connectionId) const override;
  std::string Address(int connectionId) const override;
  size_t MaxPacketSize(Channel) const override { return settings_.maxPacketSize; }

 private:
  EnetSettings settings_;
  ENetHost* host_ = nullptr;
  uint16_t port_ = 0;
  int nextId_ = 1;
  std::map<int, ENetPeer*> peers_;
};

class EnetClientTransport final : public ClientTransport {
 public:
  explicit EnetClientTransport(EnetSettings s = EnetSettings());
  ~EnetClientTransport() override;
  bool Connect(const std::string& host, uint16_t port) override;
  void Disconnect() override;
  bool Send(std::span<const uint8_t> packet, Channel channel) override;
  void Poll(double now, std::vector<TransportEvent>& out) override;
  void Flush() override;
  size_t QueuedBytes() const override;
  size_t MaxPacketSize(Channel) const override { return settings_.maxPacketSize; }

 private:
  EnetSettings settings_;
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  bool connected_ = false;
};

class EnetTransport final : public Transport {
 public:
  explicit EnetTransport(EnetSettings s = EnetSettings()) : settings_(s) {}
  std::unique_ptr<ServerTransport> CreateServer() override { return std::make_unique<EnetServerTransport>(settings_); }
  std::unique_ptr<ClientTransport> CreateClient() override { return std::make_unique<EnetClientTransport>(settings_); }

 private:
  EnetSettings settings_;
};

}  // namespace tdw::net
