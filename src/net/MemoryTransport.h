#pragma once
// An in-process transport for tests: deterministic, with injectable latency and losses.
// Every endpoint made from one MemoryTransport shares its MemoryNetwork. Worlds keep
// their own clocks, so latency is measured on the receiver's: a packet is delivered at
// the receiver's first poll at or after (its previous poll time + latency), in order. Losses hit only the unreliable channel (the reliable
// one would resend), drawn from a seeded generator so runs repeat exactly.
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "engine/Random.h"
#include "net/Transport.h"

namespace tdw::net {

// The largest packet either end takes, as on the UDP transport.
inline constexpr size_t kMemoryMaxPacketSize = 1 << 20;

struct MemoryNetworkSettings {
  double latency = 0;         // one-way seconds
  double unreliableLoss = 0;  // 0..1
  uint64_t seed = 12345;
};

class MemoryNetwork {
 public:
  using Settings = MemoryNetworkSettings;
  MemoryNetwork() : MemoryNetwork(Settings{}) {}
  explicit MemoryNetwork(Settings s) : settings_(s), random_(s.seed) {}
  Settings& settings() { return settings_; }

  // Cuts a client's link as if the cable were pulled: both ends see a disconnect.
  void Sever(uint64_t linkId);
  size_t LinkCount() const { return links_.size(); }
  // The round-trip time the server end reports for its connection `serverConnectionId` (a
  // memory link has no delay to measure; tests set what a real link would have shown).
  void SetRoundTripMs(int serverConnectionId, double ms);

 private:
  friend class MemoryServerTransport;
  friend class MemoryClientTransport;
  struct Item {
    TransportEvent::Type kind;
    double due;
    Channel channel;
    std::vector<uint8_t> data;
  };
  struct Link {
    std::string serverKey;
    int serverConnId = 0;
    bool open = true;
    std::deque<Item> toServer, toClient;
    size_t bytesToServer = 0, bytesToClient = 0;
    double serverNow = 0, clientNow = 0;
    bool serverDone = false, clientDone = false;  // each end has closed or seen the close
    double roundTripMs = 0;
  };
  struct Listener {
    int nextConnId = 1;
    double now = 0;
    std::map<int, uint64_t> links;  // connection id -> link id
  };
  bool Lose(Channel ch);
  // Forgets a link once both of its ends are done with it.
  void Retire(uint64_t linkId);

  Settings settings_;
  engine::Random random_;
  std::map<std::string, Listener> listeners_;
  std::map<uint64_t, Link> links_;
  uint64_t nextLinkId_ = 1;
  uint16_t nextPort_ = 40000;
};

class MemoryServerTransport final : public ServerTransport {
 public:
  explicit MemoryServerTransport(std::shared_ptr<MemoryNetwork> net) : net_(std::move(net)) {}
  ~MemoryServerTransport() override { Stop(); }
  bool Start(const std::string& bindAddress, uint16_t port) override;
  void Stop() override;
  uint16_t port() const override { return port_; }
  bool Send(int connectionId, std::span<const uint8_t> packet, Channel channel) override;
  void Disconnect(int connectionId) override;
  void Poll(double now, std::vector<TransportEvent>& out) override;
  size_t QueuedBytes(int connectionId) const override;
  std::string Address(int connectionId) const override { return "memory#" + std::to_string(connectionId); }
  size_t MaxPacketSize(Channel) const override { return kMemoryMaxPacketSize; }
  double RoundTripMs(int connectionId) const override;

 private:
  MemoryNetwork::Link* LinkOf(int connectionId);
  std::shared_ptr<MemoryNetwork> net_;
  std::string key_;
  uint16_t port_ = 0;
  double now_ = 0;
};

class MemoryClientTransport final : public ClientTransport {
 public:
  explicit MemoryClientTransport(std::shared_ptr<MemoryNetwork> net) : net_(std::move(net)) {}
  ~MemoryClientTransport() override { Disconnect(); }
  bool Connect(const std::string& host, uint16_t port) override;
  void Disconnect() override;
  bool Send(std::span<const uint8_t> packet, Channel channel) override;
  void Poll(double now, std::vector<TransportEvent>& out) override;
  size_t QueuedBytes() const override;
  size_t MaxPacketSize(Channel) const override { return kMemoryMaxPacketSize; }
  uint64_t linkId() const { return link_; }

 private:
  std::shared_ptr<MemoryNetwork> net_;
  uint64_t link_ = 0;
  bool failedConnect_ = false;
  double now_ = 0;
};

class MemoryTransport final : public Transport {
 public:
  explicit MemoryTransport(std::shared_ptr<MemoryNetwork> net = std::make_shared<MemoryNetwork>()) : net_(std::move(net)) {}
  std::unique_ptr<ServerTransport> CreateServer() override { return std::make_unique<MemoryServerTransport>(net_); }
  std::unique_ptr<ClientTransport> CreateClient() override { return std::make_unique<MemoryClientTransport>(net_); }
  const std::shared_ptr<MemoryNetwork>& network() const { return net_; }

 private:
  std::shared_ptr<MemoryNetwork> net_;
};

}  // namespace tdw::net
