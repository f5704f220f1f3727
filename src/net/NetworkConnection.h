#pragma once
// One end of a conversation: on the server a client's connection (the host's own local
// client has connection id 0), on a client its connection to the server.
//
// Messages sent in a frame are batched per channel and handed to the transport at the
// end of the frame. Limits keep one slow or hostile peer from exhausting the server: a
// message over maxMessageSize is refused, and a connection whose unsent data passes
// maxQueuedBytes is dropped at the next flush.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "net/Serialization.h"
#include "net/Transport.h"

namespace tdw::net {

class NetworkIdentity;

struct NetworkLimits {
  size_t maxMessageSize = 256 * 1024;
  size_t reliableBatchSize = 16 * 1024;    // batches fill up to this, larger messages go alone
  size_t unreliableBatchSize = 1200;       // below a usual path MTU
  size_t maxQueuedBytes = 8 * 1024 * 1024;
  // A connection whose transport holds more than behindQueuedBytes (sent and not yet
  // acknowledged, or waiting) is behind: the objects it observes stop sending it their
  // changes, which the next change would replace anyway, and once it is back under
  // caughtUpQueuedBytes each of them sends it its whole state. Spawns, hides and calls
  // still go in order. 0 turns this off.
  size_t behindQueuedBytes = 256 * 1024;
  size_t caughtUpQueuedBytes = 64 * 1024;
  // A peer whose data does not read is dropped. Off only where one connection takes input
  // after hostile input (the fuzz targets): the message is refused and logged, and the
  // peer stays.
  bool dropPeerOnBadData = true;
  // A received packet holds whole messages only: at most one batch or one largest message.
  size_t MaxPacket() const { return std::max(reliableBatchSize, maxMessageSize + 16); }
};

// Encodes a typed message: its 4-byte type id, then its fields. Empty on a failed write.
template <class T> std::vector<uint8_t> EncodeMessage(const T& msg) {
  NetworkWriter w;
  w.WriteUInt32Fixed(MessageId<T>());
  Write(w, msg);
  if (w.failed()) {
    engine::Log::Error("[NetworkWriter] İleti yazılamadı (sınır aşıldı): {}", MessageName<T>());
    return {};
  }
  return w.buffer();
}

class NetworkConnection : public std::enable_shared_from_this<NetworkConnection> {
 public:
  struct Sink {
    std::function<bool(std::span<const uint8_t>, Channel)> send;
    std::function<size_t()> queued;
    std::function<void()> disconnect;  // asks the owner (server or client) to drop this connection
  };
  NetworkConnection(int id, std::string address, bool local, Sink sink, const NetworkLimits* limits)
      : id_(id), address_(std::move(address)), local_(local), sink_(std::move(sink)), limits_(limits) {}

  int connectionId() const { return id_; }
  const std::string& address() const { return address_; }
  bool isLocal() const { return local_; }
  // Server side: a connection with no transport behind it (made by the server itself); no
  // network input reaches it and no deadline drops it.
  bool isDetached() const { return detached_; }
  bool isConnected() const { return connected_; }
  bool isAuthenticated() const { return authenticated_; }
  bool isReady() const { return ready_; }
  // The game's own per-connection data (the authenticator's result, for one).
  std::shared_ptr<void> authenticationData;
  // Server side: when the last packet arrived (the server's clock).
  double lastMessageTime() const { return lastMessageTime_; }
  // Server side: when the connection came, and whether it has asked for its player.
  double connectTime() const { return connectTime_; }
  bool askedForPlayer() const { return askedForPlayer_; }

  // Server side: the connection's player object, and the objects it observes (net ids).
  NetworkIdentity* identity() const { return identity_; }
  const std::set<uint32_t>& observing() const { return observing_; }
  const std::set<uint32_t>& owned() const { return owned_; }

  template <class T> bool Send(const T& msg, Channel channel = Channel::Reliable) {
    auto bytes = EncodeMessage(msg);
    return !bytes.empty() && SendRaw(bytes, channel);
  }
  // Queues one encoded message into this frame's batch.
  bool SendRaw(std::span<const uint8_t> message, Channel channel = Channel::Reliable);
  // Drops the connection. On the server the drop is reported (the manager's server
  // disconnect event) before this returns.
  void Disconnect();

  size_t pendingBytes() const { return batch_[0].size() + batch_[1].size(); }
  // The room the batches hold between frames (memory per connection).
  size_t batchRoom() const { return batch_[0].capacity() + batch_[1].capacity(); }
  // This frame's batches and what the transport still holds for the peer (as of the last flush).
  size_t queuedBytes() const { return pendingBytes() + transportQueued_; }
  const NetworkLimits& limits() const { return *limits_; }
  // Server side: the peer does not keep up, so observed objects' changes wait (see
  // NetworkLimits::behindQueuedBytes).
  bool behind() const { return behind_; }

 private:
  // The connection's state is the server's and the client's to keep: game code reads it.
  friend class NetworkServer;
  friend class NetworkClient;

  void FlushBatches();
  bool overflowed() const { return overflowed_; }
  void MarkClosed() { connected_ = false; }
  void SetIdentity(NetworkIdentity* id) { identity_ = id; }
  std::set<uint32_t>& observingMut() { return observing_; }
  std::set<uint32_t>& ownedMut() { return owned_; }
  void FlushChannel(int ch);
  // Remembers an object whose changes this behind connection missed.
  void MarkStale(uint32_t netId);
  // The objects to send whole once the connection has caught up (empty while behind).
  std::vector<uint32_t> TakeStaleIfCaughtUp();

  int id_;
  std::string address_;
  bool local_;
  bool detached_ = false;
  Sink sink_;
  const NetworkLimits* limits_;
  bool connected_ = true;
  bool authenticated_ = false;
  bool ready_ = false;
  double lastMessageTime_ = 0;
  double connectTime_ = 0;
  bool askedForPlayer_ = false;
  bool overflowed_ = false;
  size_t transportQueued_ = 0;
  bool behind_ = false;
  std::vector<uint32_t> stale_;
  NetworkIdentity* identity_ = nullptr;
  std::set<uint32_t> observing_;
  std::set<uint32_t> owned_;
  std::vector<uint8_t> batch_[2];
  // Each batch's largest recent size, fading with every flush: the room a batch keeps.
  size_t recentBatch_[2] = {0, 0};
};

// Splits a received packet into its messages (length-prefixed) and hands each to fn,
// which returns false to stop. False on a malformed packet; the caller drops the sender.
bool ForEachMessage(std::span<const uint8_t> packet, size_t maxMessageSize,
                    const std::function<bool(std::span<const uint8_t>)>& fn);

}  // namespace tdw::net
