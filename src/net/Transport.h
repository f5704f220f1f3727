#pragma once
// The transport below the networking layer: connections that carry byte packets on a
// reliable ordered channel and an unreliable one. Everything game-level goes reliable.
// Implementations: EnetTransport (UDP) and MemoryTransport (in-process, for tests).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tdw::net {

enum class Channel : uint8_t { Reliable = 0, Unreliable = 1 };

struct TransportEvent {
  enum class Type : uint8_t { Connected, Data, Disconnected };
  Type type = Type::Data;
  int connectionId = 0;  // server side: the peer; client side: always 0
  Channel channel = Channel::Reliable;
  std::vector<uint8_t> data;
};

// What a listening end has carried since it started, for load measurement.
struct TransportStats {
  uint64_t bytesSent = 0;      // on the wire, the transport's own framing included
  uint64_t bytesReceived = 0;
  uint64_t connects = 0;
  uint64_t peerDisconnects = 0;  // ended by the peer or by a time-out, not by Disconnect()
};

// Listening end. Connection ids start at 1 (0 is the host's own local connection).
class ServerTransport {
 public:
  virtual ~ServerTransport() = default;
  // Port 0 picks a free port; port() then tells which.
  virtual bool Start(const std::string& bindAddress, uint16_t port) = 0;
  virtual void Stop() = 0;
  virtual uint16_t port() const = 0;
  virtual bool Send(int connectionId, std::span<const uint8_t> packet, Channel channel) = 0;
  // Closes a connection; no Disconnected event follows for it.
  virtual void Disconnect(int connectionId) = 0;
  // Events that arrived up to now (seconds on the caller's clock).
  virtual void Poll(double now, std::vector<TransportEvent>& out) = 0;
  virtual void Flush() {}
  // Bytes handed to Send for this connection and not yet delivered or acknowledged.
  virtual size_t QueuedBytes(int connectionId) const = 0;
  virtual std::string Address(int connectionId) const = 0;
  // Largest packet the transport takes (limits are also enforced above the transport).
  virtual size_t MaxPacketSize(Channel channel) const = 0;
  virtual TransportStats Stats() const { return {}; }
  // The transport's current estimate of a connection's round-trip time in milliseconds (0 when
  // it has none).
  virtual double RoundTripMs(int connectionId) const {
    (void)connectionId;
    return 0;
  }
  // A transport whose peers time out (UDP): sets that time-out, for the connections it has
  // and those to come; false where the transport has no such time-out.
  virtual bool SetTimeoutMs(uint32_t ms) {
    (void)ms;
    return false;
  }
};

class ClientTransport {
 public:
  virtual ~ClientTransport() = default;
  // Starts connecting; a Connected or Disconnected event tells the outcome.
  virtual bool Connect(const std::string& host, uint16_t port) = 0;
  // Closes the connection; no Disconnected event follows.
  virtual void Disconnect() = 0;
  virtual bool Send(std::span<const uint8_t> packet, Channel channel) = 0;
  virtual void Poll(double now, std::vector<TransportEvent>& out) = 0;
  virtual void Flush() {}
  virtual size_t QueuedBytes() const = 0;
  virtual size_t MaxPacketSize(Channel channel) const = 0;
  // As ServerTransport::SetTimeoutMs.
  virtual bool SetTimeoutMs(uint32_t ms) {
    (void)ms;
    return false;
  }
};

// Makes the two ends of one kind of transport.
class Transport {
 public:
  virtual ~Transport() = default;
  virtual std::unique_ptr<ServerTransport> CreateServer() = 0;
  virtual std::unique_ptr<ClientTransport> CreateClient() = 0;
  // The time-out that the ends made from now on get (the configuration's own); false where
  // the kind has none.
  virtual bool SetTimeoutMs(uint32_t ms) {
    (void)ms;
    return false;
  }
};

}  // namespace tdw::net
