#pragma once
// UDP transport on ENet: channel 0 reliable and ordered, channel 1 unreliable. ENet's own
// limits on packet size and on data waiting per peer are set from the layer's limits, so
// a hostile peer cannot make it buffer without bound.
//
// The server looks at every datagram before ENet does. A connection request from an
// address that already holds its share of peers, or that opens connections too fast, is
// dropped before ENet allocates a peer for it (forged requests cost nothing), and the
// refusals are summed into one log line per interval. A fragment announcing a packet over
// the limit gets its sender disconnected with a log line naming the size: ENet would drop
// it silently and the connection would stall behind the missing reliable packet.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/CommandLine.h"
#include "engine/Log.h"
#include "net/FlatIdIndex.h"
#include "net/SpscRing.h"
#include "net/Transport.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetEvent ENetEvent;
typedef struct _ENetPacket ENetPacket;

namespace tdw::net {

// A client that asks again at once when the server is busy marks its connection requests
// with this value in their user data; the server then answers a request refused for the
// half-open limits with a disconnect carrying kEnetBusyRetrySoon. Older clients send 0 and
// are never answered, as before.
constexpr uint32_t kEnetBusyRetryAware = 0x54445752;
constexpr uint32_t kEnetBusyRetrySoon = 0x54445742;

// Runs ENet service rounds on a host until its socket is drained, handing each event to
// onEvent (which returns false to stop at once); false when ENet reported an error. One
// round reads at most a batch of datagrams and returns no event when they held only
// acknowledgements, so a loop that stops at the first round without an event leaves the
// rest in the socket, frame after frame, until the kernel drops what comes. maxRounds
// bounds one call's work.
// With a batch, what the rounds gathered is sent after each round.
class EnetSendBatch;
bool ServiceUntilDrained(ENetHost* host, const std::function<bool(ENetEvent&)>& onEvent, int maxRounds = 64,
                         EnetSendBatch* batch = nullptr);

// While one lives on a thread, the datagrams ENet sends from that host's socket on that
// thread are gathered (their bytes copied as ENet hands them over, ENet told each was sent)
// and leave together, a few system calls (`sendmmsg`) for all of them instead of one each,
// at Flush and when the batch ends. ENet's own sends (one `sendmsg` a datagram) are taken
// over by giving the process its own `enet_socket_send`, which ENet's library calls through
// its symbol table; other sockets, other threads and the time outside a batch are passed
// to ENet's own. Datagrams to one peer leave in the order ENet made them. A datagram the
// kernel refuses is lost, as it was when ENet's send of it failed: ENet resends what was
// reliable.
class EnetSendBatch {
 public:
  // Without a host: gathers nothing (what an enclosing batch gathers stays its own).
  explicit EnetSendBatch(ENetHost* host);
  ~EnetSendBatch();
  EnetSendBatch(const EnetSendBatch&) = delete;
  EnetSendBatch& operator=(const EnetSendBatch&) = delete;
  void Flush();

  // Since the process started, over every batch.
  struct Totals {
    uint64_t datagrams = 0;  // gathered and handed to the kernel
    uint64_t bytes = 0;      // of every datagram gathered (ENet counts them as sent)
    uint64_t calls = 0;      // sendmmsg calls that sent them
    uint64_t refused = 0;    // datagrams the kernel refused (lost)
    // While counted (CountKinds): the datagrams by what they carry.
    uint64_t withData = 0;  // a packet's data (with acknowledgements or not)
    uint64_t acksOnly = 0;  // acknowledgements and nothing else
    uint64_t pings = 0;     // ENet's keep-alive
    uint64_t other = 0;     // connection, disconnection and settings commands
    uint64_t resent = 0;    // of those with data: a reliable command sent before, again
    uint64_t commands = 0;  // ENet commands in them
  };
  static Totals totals();
  // Reads every gathered datagram's commands into the totals' kinds (off by default).
  static void CountKinds(bool on);

 private:
  int socket_;
  int previous_;
};

// While one is in use on a thread (Use), ENet's reads of that host's socket on that thread
// are answered from datagrams read ahead in batches (`recvmmsg`, up to kSlots a call)
// instead of one `recvmsg` each: ENet's library reads through its symbol table, so the
// process's own `enet_socket_receive` comes first, as for the sends. Each read gives ENet the
// next datagram in the order the kernel had them, with the answers ENet's own read gives (0
// once the socket is empty, -1 on an error), except that a datagram longer than ENet's
// buffer is dropped and the next one given (ENet's own read answers it with an error that
// ends the service call's reads). What was read ahead and not yet asked for stays for the
// next use (holding()); a read of another socket, on another thread or outside a use goes to
// ENet's own.
class EnetReceiveBatch {
 public:
  static constexpr size_t kSlots = 64;
  static constexpr size_t kSlotBytes = 4096;  // ENet's buffer (its largest datagram)
  EnetReceiveBatch();
  ~EnetReceiveBatch();
  EnetReceiveBatch(const EnetReceiveBatch&) = delete;
  EnetReceiveBatch& operator=(const EnetReceiveBatch&) = delete;

  // The reads of host's socket on this thread come from the batch while it lives; a batch
  // last used on another socket forgets what it held of that one. Without a batch or a host
  // the reads go to ENet's own.
  class Use {
   public:
    Use(EnetReceiveBatch* batch, ENetHost* host);
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

   private:
    EnetReceiveBatch* previous_;
  };
  bool holding() const { return next_ < count_; }
  // Forgets what was read ahead (the socket is closed).
  void Clear();
  // One read of ENet's into its buffer of `room` bytes, as its own `enet_socket_receive`
  // answers it; the sender's IPv4 address (network order) and port (host order) go to
  // host and port.
  int Receive(int socket, void* into, size_t room, uint32_t& host, uint16_t& port);
  int socket() const { return socket_; }

  // Since the process started, over every batch.
  struct Totals {
    uint64_t datagrams = 0;  // read ahead
    uint64_t calls = 0;      // recvmmsg calls (those that found the socket empty too)
    uint64_t dropped = 0;    // of those, longer than the buffer read into
  };
  static Totals totals();

 private:
  struct Room;
  std::unique_ptr<Room> room_;
  int socket_ = -1;
  size_t count_ = 0, next_ = 0;
};

struct EnetSettings {
  size_t maxPacketSize = 1 << 20;
  size_t maxWaitingData = 8 << 20;
  uint32_t timeoutMs = 10000;
  size_t maxPeers = 4000;  // ENet allows at most 4095
  // Reliable bytes a peer may have inside ENet (sent and not yet acknowledged, or waiting
  // for its window); more waits in the transport's own queue. ENet walks a peer's waiting
  // commands on every send pass, so a long queue there costs each pass, for every peer.
  size_t maxReliableInEnet = 64 * 1024;
  // Of those, the bytes not yet sent (ENet's window is full, or no send pass came yet):
  // they are what every send pass walks, while what is in flight only waits for its
  // acknowledgement. Enough for a frame's worth of any client's traffic.
  size_t maxReliableWaitingInEnet = 4 * 1024;
  // Peers one IP address may hold, half-open ones included: a household or a small cafe
  // behind one router fits, while filling every slot takes hundreds of addresses.
  size_t maxPeersPerAddress = 16;
  // The server socket's kernel buffers, each way. Datagrams that arrive while a frame runs
  // wait there; ENet's 256 KiB fills in a fraction of a long frame with a thousand peers
  // sending, and the kernel then drops what comes (resent later, or a time-out). The
  // kernel caps the request at its own limit (net.core.rmem_max / wmem_max).
  int socketBufferBytes = 4 << 20;
  // Half-open peers (a connection request answered, the handshake not yet completed) cost
  // a forger nothing, since a forged source never has to answer. So they get their own
  // limits: at most this share of the peer slots at once, and a short life. When the
  // share is taken, new requests are refused; established peers are never touched.
  double maxHalfOpenShare = 0.25;
  // Of them, at most this many from one address: a real client has one handshake in
  // flight, so many forged sources are needed to take the whole share (0: no own limit).
  size_t maxHalfOpenPerAddress = 2;
  // Each handshake an address completed within this many seconds earns it one more
  // half-open slot, up to maxPeersPerAddress: real players behind one router get in
  // together, while a forged source never completes one and never earns any.
  double handshakeCreditSeconds = 60;
  // A half-open peer is dropped after this long (a real handshake takes one round trip).
  uint32_t halfOpenTimeoutMs = 2000;
  // Client end: after the server answered a request with "busy, retry", the next request
  // goes this long later (plus up to 0.1 s drawn per request, so clients behind one
  // address spread out), until timeoutMs after the first one.
  uint32_t busyRetryMs = 150;
  // New connections one address may open: a burst, then this many per second (0: no limit).
  double connectsPerSecondPerAddress = 2;
  double connectBurstPerAddress = 16;
  // At most one summary line of refused requests per this many seconds.
  double refusalLogIntervalSeconds = 10;
  // Client end only: the local address to send from (empty: any).
  std::string localAddress;
  // Server end made by EnetTransport: its host is serviced on a network thread of its own
  // (EnetThreadedServerTransport) instead of inside the game's Poll and Flush.
  bool networkThread = true;
  // Server end: the datagrams of a service round or a flush leave together (EnetSendBatch)
  // instead of one system call each.
  bool batchSends = true;
  // Server end: its socket's datagrams are read in batches (EnetReceiveBatch) instead of
  // one system call each.
  bool batchReceives = true;
  // Server end: the datagrams of the batches are counted by kind and logged at the stop.
  bool countDatagramKinds = false;
  // Server end on its network thread: the shortest round while the socket keeps bringing
  // datagrams, in microseconds. Each round walks every peer slot twice inside ENet.
  int networkRoundMicros = 500;

  // The defaults, adjusted for the process's switches: "-loadtest" runs its bots from
  // one loopback address, so there the per-address cap is the server's size and the rate
  // is not limited.
  static EnetSettings ForCommandLine(const engine::CommandLine& args);
};

// The bytes of one end's packets that ENet still holds, kept as they come and go instead of
// walking ENet's queues: a packet is counted when it is handed to ENet and taken off by its
// free callback (ENet frees a reliable packet once all of it is acknowledged, an unreliable
// one once it is sent, and every packet of a peer that resets).
struct EnetQueueCount {
  size_t bytes = 0;
  size_t packets = 0;
};
// A server connection's packets: those ENet holds (counted), and the reliable ones held
// back until ENet's share for the peer drains, in order.
struct EnetPeerQueue {
  EnetQueueCount inEnet;
  std::deque<ENetPacket*> held;
  size_t heldBytes = 0;
};

// Connection requests the server dropped since it started, by reason.
struct EnetRefusals {
  uint64_t perAddress = 0;  // the address already holds maxPeersPerAddress peers
  uint64_t rate = 0;        // the address opens connections too fast
  uint64_t full = 0;        // no peer slot left
  uint64_t halfOpen = 0;    // the half-open share, or the address's part of it, is taken
  uint64_t Total() const { return perAddress + rate + full + halfOpen; }
};

class EnetServerTransport final : public ServerTransport {
 public:
  explicit EnetServerTransport(EnetSettings s = EnetSettings());
  ~EnetServerTransport() override;
  bool Start(const std::string& bindAddress, uint16_t port) override;
  void Stop() override;
  uint16_t port() const override { return port_; }
  bool Send(int connectionId, std::span<const uint8_t> packet, Channel channel) override;
  // As Send, with the packet already made (see MakeEnetPacket); takes it over in any case.
  bool SendPacket(int connectionId, ENetPacket* packet, Channel channel);
  void Disconnect(int connectionId) override;
  void Poll(double now, std::vector<TransportEvent>& out) override;
  // Datagrams were read ahead of ENet and wait for the next Poll (the socket may be empty).
  bool HoldsReceived() const { return receive_.holding(); }
  void Flush() override;
  size_t QueuedBytes(int connectionId) const override;
  // Where the transport's own log lines go (unset: straight to the log).
  using LogSink = std::function<void(engine::LogLevel, std::string)>;
  void SetLogSink(LogSink sink) { logSink_ = std::move(sink); }
  // Of those, the reliable bytes waiting in the transport until ENet may take them.
  size_t HeldBytes(int connectionId) const;
  std::string Address(int connectionId) const override;
  size_t MaxPacketSize(Channel) const override { return settings_.maxPacketSize; }
  // ENet's own smoothed estimate of the peer.
  double RoundTripMs(int connectionId) const override;
  bool SetTimeoutMs(uint32_t ms) override;
  uint32_t timeoutMs() const { return settings_.timeoutMs; }
  const EnetRefusals& refusals() const { return refusals_; }
  // What the kernel granted the server socket's receive buffer (0 before a start).
  int receiveBufferBytes() const { return receiveBuffer_; }
  TransportStats Stats() const override;
  // The host's socket (-1 before a start), for a thread that waits on it.
  int socketHandle() const;
  // The peer slots ENet walks in each service call (the slots in use and a few spare).
  size_t walkedPeerSlots() const;

 private:
  enum class Refusal : uint8_t { PerAddress, Rate, Full, HalfOpen };
  struct Bucket {
    double tokens = 0;
    double at = 0;
  };
  // A peer whose fragment announced a packet over the limit; dropped after the service call.
  struct Oversized {
    ENetPeer* peer;
    uint32_t connectId;
    size_t size;
  };
  static int InterceptThunk(ENetHost* host, ENetEvent* event);
  int Intercept();
  int InterceptConnect(const uint8_t* command, size_t length);
  void Refuse(uint32_t address, Refusal why);
  bool TakeConnectToken(uint32_t address);
  void DropOversized(std::vector<TransportEvent>& out);
  void HandleEvent(ENetEvent& ev, std::vector<TransportEvent>& out);
  void LogRefusals();
  // Gives the half-open peers ENet made since the last call their short time-out.
  void ShortenHalfOpenTimeouts();
  // Keeps the slots ENet walks at those in use, a few spare (see kSparePeerSlots).
  void TrimPeerSlots();
  size_t HalfOpenCap() const;
  // The half-open peers one address may hold now: its own base and what it earned.
  size_t HalfOpenAllowance(uint32_t address);
  void CreditHandshake(uint32_t address);
  // Tells a client that asked with the busy-retry mark to send its request again soon.
  void AnswerBusy(uint32_t host, uint16_t port, uint16_t clientPeerId);
  // Moves ENet's 32-bit byte counters (they wrap within a minute at full load) into ours.
  void HarvestByteCounts();
  // Forgets a gone connection's count, or keeps it until ENet frees its last packet; its
  // held-back packets are dropped.
  void RetireCount(int connectionId);
  // Hands held-back packets to ENet while their peers have room.
  void PumpHeld();
  // ENet holds as much of the peer's reliable data as it may: the rest waits in the queue.
  bool EnetFull(const ENetPeer* peer, const EnetPeerQueue& queue) const;
  void Say(engine::LogLevel level, std::string text);

  EnetSettings settings_;
  ENetHost* host_ = nullptr;
  uint16_t port_ = 0;
  EnetReceiveBatch receive_;
  int receiveBuffer_ = 0;
  int nextId_ = 1;
  std::map<int, ENetPeer*> peers_;
  // Per connection; the packets point at these, so they stay put (and outlive a connection
  // that still has packets in ENet).
  std::unordered_map<int, std::unique_ptr<EnetPeerQueue>> counts_;
  // The same two by connection id in open-addressed tables, for the lookups of every send
  // and of the network thread's figures for the game (every peer, every 2 ms).
  FlatIdIndex<ENetPeer> peerIndex_;
  FlatIdIndex<EnetPeerQueue> queueIndex_;
  ENetPeer* PeerOf(int id) const { return id > 0 ? peerIndex_.find(static_cast<uint32_t>(id)) : nullptr; }
  EnetPeerQueue* QueueOf(int id) const { return id > 0 ? queueIndex_.find(static_cast<uint32_t>(id)) : nullptr; }
  void ForgetPeer(int id);
  std::vector<std::unique_ptr<EnetPeerQueue>> retired_;
  std::vector<int> holding_;  // connections with held-back packets
  double now_ = 0;
  std::vector<uint32_t> halfOpenSince_;  // per ENet peer slot: ENet's time it was first seen half-open
  bool mayHoldHalfOpen_ = false;         // a connection request came since a walk last found none
  size_t allocatedPeers_ = 0;            // the host's slots (ENet walks host_->peerCount of them)
  uint32_t lastTrimAt_ = 0;              // ENet's time of the last trim
  std::unordered_map<uint32_t, Bucket> buckets_;  // IPv4 address (network order) -> connect tokens
  // IPv4 address -> when its recent handshakes completed, oldest first.
  std::unordered_map<uint32_t, std::deque<double>> handshakes_;
  std::vector<Oversized> oversized_;
  EnetRefusals refusals_;
  TransportStats stats_;
  // Since the last summary line.
  EnetRefusals pending_;
  std::unordered_map<uint32_t, uint64_t> pendingByAddress_;
  double lastSummaryAt_ = -1e300;
  LogSink logSink_;
};

// Makes the ENet packet of a send (any thread may): the copy of the bytes that ENet keeps.
ENetPacket* MakeEnetPacket(std::span<const uint8_t> data, Channel channel);
// The size check of a send, with its log line; false: not to be sent.
bool EnetPacketFits(size_t size, size_t limit, int connectionId);

// The server end with its ENet host serviced on a network thread of its own: the thread
// receives until the socket is drained, hands packets to ENet and flushes, while the game
// thread only hands packets over and takes events back, through two single-producer
// single-consumer queues (one game thread, one network thread), so neither waits on a lock.
//
// The game sees what the synchronous transport gives it, in the same order per connection:
// connects, data, disconnects and time-outs come through one queue in the order the host
// produced them, and so do the host's log lines (written on the game thread, so a world
// captures them). Sends and disconnects are applied in the order they were made, at the
// next Poll or Flush (as ENet sent them before: at the next service or flush), so one
// frame's batches still leave together. What the game asks of a connection (its address,
// what it still holds, its round trip) is answered from what the network thread last
// published; Stop joins the thread and flushes what was handed over before it.
class EnetThreadedServerTransport final : public ServerTransport {
 public:
  explicit EnetThreadedServerTransport(EnetSettings s = EnetSettings());
  ~EnetThreadedServerTransport() override;
  bool Start(const std::string& bindAddress, uint16_t port) override;
  void Stop() override;
  uint16_t port() const override { return core_.port(); }
  bool Send(int connectionId, std::span<const uint8_t> packet, Channel channel) override;
  void Disconnect(int connectionId) override;
  void Poll(double now, std::vector<TransportEvent>& out) override;
  void Flush() override;
  size_t QueuedBytes(int connectionId) const override;
  std::string Address(int connectionId) const override;
  size_t MaxPacketSize(Channel) const override { return settings_.maxPacketSize; }
  double RoundTripMs(int connectionId) const override;
  bool SetTimeoutMs(uint32_t ms) override;
  TransportStats Stats() const override;
  EnetRefusals refusals() const;
  int receiveBufferBytes() const { return core_.receiveBufferBytes(); }

 private:
  // What one connection's game side reads; the network thread writes the counters.
  struct PeerInfo {
    std::string address;
    std::atomic<size_t> queued{0};    // what the host holds for it, as last published
    std::atomic<size_t> handing{0};   // handed to Send, not yet taken by the network thread
    std::atomic<double> roundTripMs{0};
  };
  // Game thread to network thread.
  struct Command {
    enum class Kind : uint8_t { Send, Disconnect, Timeout, Mark } kind = Kind::Mark;
    Channel channel = Channel::Reliable;
    int connectionId = 0;
    uint32_t value = 0;  // Send: the packet's size; Timeout: milliseconds; Mark: 1 to flush
    ENetPacket* packet = nullptr;
  };
  // Network thread to game thread: an event, or a log line of the host's.
  struct Item {
    TransportEvent event;
    std::shared_ptr<PeerInfo> peer;  // with a Connected event
    bool isLog = false;
    engine::LogLevel level = engine::LogLevel::Info;
    std::string text;
  };
  void Run();
  // Applies the commands up to the last mark the game made; false when a mark asked to flush
  // came (true: a mark without a flush, or none).
  void ApplyCommands(bool everything);
  void Apply(Command& c);
  void Deliver(Item item);
  void DeliverAll();
  void Publish();
  void Mark(bool flush);
  void Wake();

  EnetSettings settings_;
  EnetServerTransport core_;
  std::thread thread_;
  int wakeFd_ = -1;
  std::atomic<bool> stopping_{false};
  std::atomic<uint64_t> marks_{0};  // marks pushed by the game
  std::atomic<double> now_{0};
  SpscQueue<Command> commands_;
  SpscQueue<Item> items_;
  // Network thread only.
  uint64_t marksTaken_ = 0;
  bool flushedSincePublish_ = false;  // a frame's flush came since the last publish
  std::unordered_map<int, std::shared_ptr<PeerInfo>> netPeers_;
  // Game thread only: the connections the game knows (Connected seen, neither end closed).
  std::unordered_map<int, std::shared_ptr<PeerInfo>> gamePeers_;
  // The same two by connection id in open-addressed tables, for the lookups of every send
  // (on both threads) and of every connection's queued bytes.
  FlatIdIndex<PeerInfo> netPeerIndex_, gamePeerIndex_;
  static void AddPeer(std::unordered_map<int, std::shared_ptr<PeerInfo>>& peers, FlatIdIndex<PeerInfo>& index, int id,
               std::shared_ptr<PeerInfo> peer);
  static bool ErasePeer(std::unordered_map<int, std::shared_ptr<PeerInfo>>& peers, FlatIdIndex<PeerInfo>& index, int id);
  static PeerInfo* FindPeer(const std::unordered_map<int, std::shared_ptr<PeerInfo>>& peers,
                            const FlatIdIndex<PeerInfo>& index, int id);
  bool running_ = false;
  // Published by the network thread.
  std::atomic<uint64_t> bytesSent_{0}, bytesReceived_{0}, connects_{0}, peerDisconnects_{0};
  std::atomic<uint64_t> refusedPerAddress_{0}, refusedRate_{0}, refusedFull_{0}, refusedHalfOpen_{0};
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
  bool SetTimeoutMs(uint32_t ms) override;
  uint32_t timeoutMs() const { return settings_.timeoutMs; }

 private:
  EnetSettings settings_;
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  bool connected_ = false;
  uint32_t targetHost_ = 0;  // the server, as ENet's address (network order) and port
  uint16_t targetPort_ = 0;
  double firstRequestAt_ = -1;  // transport time of the first request (set at the first poll)
  double retryAt_ = -1;         // a "busy" answer came: request again at this time
  uint32_t retryJitterMs_ = 0;
  bool StartRequest();
  // Lives with the transport, which destroys its host (freeing every packet) first.
  EnetQueueCount count_;
};

class EnetTransport final : public Transport {
 public:
  explicit EnetTransport(EnetSettings s = EnetSettings()) : settings_(s) {}
  std::unique_ptr<ServerTransport> CreateServer() override {
    if (settings_.networkThread) return std::make_unique<EnetThreadedServerTransport>(settings_);
    return std::make_unique<EnetServerTransport>(settings_);
  }
  std::unique_ptr<ClientTransport> CreateClient() override { return std::make_unique<EnetClientTransport>(settings_); }
  bool SetTimeoutMs(uint32_t ms) override {
    settings_.timeoutMs = ms;
    return true;
  }
  const EnetSettings& settings() const { return settings_; }

 private:
  EnetSettings settings_;
};

}  // namespace tdw::net
