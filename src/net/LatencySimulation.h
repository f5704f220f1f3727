#pragma once
// A client transport that delays what goes through it, for measuring a client under a slow
// link on a fast one: every packet in either direction waits `latencyMs` (one way), spread by
// `jitter` (a share of the latency, drifting at `jitterSpeed`); the unreliable channel may
// lose or reorder packets. The reliable channel keeps its order and loses nothing. Wraps any
// transport kind (ENet, in-memory); the server end is the inner kind's, untouched.
#include <cstdint>
#include <deque>
#include <memory>

#include "engine/Random.h"
#include "net/Transport.h"

namespace tdw::net {

struct LatencySettings {
  double latencyMs = 100;
  double jitter = 0.02;       // share of the latency, 0..1
  double jitterSpeed = 1;     // how fast the spread drifts, cycles a second
  double unreliableLoss = 0;  // share of unreliable packets dropped, 0..1
  double unreliableScramble = 0;  // share of unreliable packets delivered out of turn, 0..1
  uint64_t seed = 0x5EEDu;
};

// The delay of one packet sent at `now` (seconds) with these settings: latency ± jitter,
// never negative.
double LatencyDelaySeconds(const LatencySettings& s, double now);

class LatencySimulation : public Transport {
 public:
  LatencySimulation(std::shared_ptr<Transport> wrapped, LatencySettings settings);
  std::unique_ptr<ServerTransport> CreateServer() override { return wrapped_->CreateServer(); }
  std::unique_ptr<ClientTransport> CreateClient() override;
  bool SetTimeoutMs(uint32_t ms) override { return wrapped_->SetTimeoutMs(ms); }

  const std::shared_ptr<Transport>& wrapped() const { return wrapped_; }
  LatencySettings& settings() { return settings_; }
  const LatencySettings& settings() const { return settings_; }

 private:
  std::shared_ptr<Transport> wrapped_;
  LatencySettings settings_;
};

// The client end: queues sends and received events until they are due. Time is the clock
// the caller passes to Poll (a send counts from the latest poll).
class LatencyClientTransport : public ClientTransport {
 public:
  LatencyClientTransport(std::unique_ptr<ClientTransport> inner, const LatencySettings& settings);
  bool Connect(const std::string& host, uint16_t port) override;
  void Disconnect() override;
  bool Send(std::span<const uint8_t> packet, Channel channel) override;
  void Poll(double now, std::vector<TransportEvent>& out) override;
  void Flush() override { inner_->Flush(); }
  size_t QueuedBytes() const override;
  size_t MaxPacketSize(Channel channel) const override { return inner_->MaxPacketSize(channel); }
  bool SetTimeoutMs(uint32_t ms) override { return inner_->SetTimeoutMs(ms); }

 private:
  struct Outgoing {
    double due;
    Channel channel;
    std::vector<uint8_t> data;
  };
  struct Incoming {
    double due;
    TransportEvent event;
  };
  // When a packet of this channel sent now is due: reliable ones never overtake each other.
  double DueFor(Channel channel, double& lastReliable);
  // Whether an unreliable packet is dropped; whether it overtakes the unreliable one before it.
  bool Lost(Channel channel);
  bool Scrambled(Channel channel, bool previousUnreliable);

  std::unique_ptr<ClientTransport> inner_;
  LatencySettings settings_;
  engine::Random random_;
  double now_ = 0;
  double lastReliableOut_ = 0;
  double lastReliableIn_ = 0;
  std::deque<Outgoing> out_;
  std::deque<Incoming> in_;
  std::vector<TransportEvent> scratch_;
  size_t queuedBytes_ = 0;
};

}  // namespace tdw::net
