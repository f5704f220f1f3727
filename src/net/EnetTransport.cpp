#include "net/EnetTransport.h"

#include <dlfcn.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "engine/Log.h"

// --- datagrams gathered into batches ---

namespace {
struct GatheredDatagram {
  int socket;
  sockaddr_in to;
  size_t offset;
  size_t length;
};
// The datagrams of this thread's batches, their bytes in one kept buffer.
struct GatherState {
  int socket = -1;  // the socket gathered on this thread (-1: none)
  std::vector<uint8_t> bytes;
  std::vector<GatheredDatagram> datagrams;
  std::vector<iovec> pieces;
  std::vector<mmsghdr> messages;
  // While the kinds are counted: per destination, the last reliable sequence number sent.
  std::unordered_map<uint64_t, std::pair<uint16_t, bool>> lastReliable;
};
thread_local GatherState tGather;
std::atomic<uint64_t> gGathered{0}, gGatheredBytes{0}, gGatherCalls{0}, gGatherRefused{0};
// What the gathered datagrams carried (see EnetSendBatch::Totals).
std::atomic<bool> gCountKinds{false};
std::atomic<uint64_t> gWithData{0}, gAcksOnly{0}, gPings{0}, gOther{0}, gResent{0}, gCommands{0};

// ENet's command sizes by command number (its protocol's fixed layouts).
constexpr uint8_t kCommandSize[13] = {0, 8, 48, 44, 8, 4, 6, 8, 24, 8, 12, 16, 24};

// Reads the commands of one datagram the host sends: what it carries, and whether a
// reliable command in it went before (ENet resends what was not acknowledged in time).
// `lastReliable` is the highest reliable sequence number sent to that peer on channel 0.
void ClassifyDatagram(const uint8_t* at, size_t length, uint16_t& lastReliable, bool& seenReliable) {
  if (length < 2) return;
  const uint16_t peerWord = static_cast<uint16_t>((at[0] << 8) | at[1]);
  size_t i = (peerWord & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2;
  if (peerWord & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) {
    gOther.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  bool data = false, ack = false, ping = false, other = false, resent = false;
  uint64_t commands = 0;
  while (i + 4 <= length) {
    const uint8_t number = at[i] & ENET_PROTOCOL_COMMAND_MASK;
    if (number == 0 || number >= 13 || i + kCommandSize[number] > length) break;
    ++commands;
    size_t payload = 0;
    const auto word = [&](size_t off) { return static_cast<size_t>((at[i + off] << 8) | at[i + off + 1]); };
    switch (number) {
      case ENET_PROTOCOL_COMMAND_ACKNOWLEDGE: ack = true; break;
      case ENET_PROTOCOL_COMMAND_PING: ping = true; break;
      case ENET_PROTOCOL_COMMAND_SEND_RELIABLE: {
        data = true;
        payload = word(4);
        const uint16_t seq = static_cast<uint16_t>(word(2));
        if (at[i + 1] == 0) {
          if (seenReliable && static_cast<int16_t>(seq - lastReliable) <= 0) resent = true;
          else lastReliable = seq, seenReliable = true;
        }
        break;
      }
      case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
      case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
      case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
      case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
        data = true;
        payload = word(6);
        break;
      default: other = true; break;
    }
    i += kCommandSize[number] + payload;
  }
  gCommands.fetch_add(commands, std::memory_order_relaxed);
  if (resent) gResent.fetch_add(1, std::memory_order_relaxed);
  if (data) gWithData.fetch_add(1, std::memory_order_relaxed);
  else if (ack && !ping && !other) gAcksOnly.fetch_add(1, std::memory_order_relaxed);
  else if (ping && !other) gPings.fetch_add(1, std::memory_order_relaxed);
  else gOther.fetch_add(1, std::memory_order_relaxed);
}
// The most one sendmmsg takes (the kernel's UIO_MAXIOV).
constexpr size_t kMaxMessagesPerCall = 1024;

using EnetSendFn = int (*)(ENetSocket, const ENetAddress*, const ENetBuffer*, size_t);

// ENet's own send of one datagram, as its library makes it, for when the library's own
// cannot be found (one sendmsg; 0 when the kernel's buffer is full, -1 on an error).
int SendOneDatagram(ENetSocket socket, const ENetAddress* address, const ENetBuffer* buffers, size_t bufferCount) {
  msghdr m{};
  sockaddr_in to{};
  if (address) {
    to.sin_family = AF_INET;
    to.sin_port = ENET_HOST_TO_NET_16(address->port);
    to.sin_addr.s_addr = address->host;
    m.msg_name = &to;
    m.msg_namelen = sizeof to;
  }
  m.msg_iov = reinterpret_cast<iovec*>(const_cast<ENetBuffer*>(buffers));
  m.msg_iovlen = bufferCount;
  const ssize_t sent = sendmsg(socket, &m, MSG_NOSIGNAL);
  if (sent < 0) return errno == EWOULDBLOCK ? 0 : -1;
  return static_cast<int>(sent);
}

int PassToEnet(ENetSocket socket, const ENetAddress* address, const ENetBuffer* buffers, size_t bufferCount) {
  static const EnetSendFn own = [] {
    void* f = dlsym(RTLD_NEXT, "enet_socket_send");
    return f ? reinterpret_cast<EnetSendFn>(f) : &SendOneDatagram;
  }();
  return own(socket, address, buffers, bufferCount);
}

void SendGathered() {
  GatherState& g = tGather;
  const size_t n = g.datagrams.size();
  if (n == 0) return;
  g.pieces.resize(n);
  g.messages.resize(n);
  for (size_t i = 0; i < n; ++i) {
    GatheredDatagram& d = g.datagrams[i];
    g.pieces[i] = {g.bytes.data() + d.offset, d.length};
    g.messages[i] = {};
    g.messages[i].msg_hdr.msg_name = &d.to;
    g.messages[i].msg_hdr.msg_namelen = sizeof d.to;
    g.messages[i].msg_hdr.msg_iov = &g.pieces[i];
    g.messages[i].msg_hdr.msg_iovlen = 1;
  }
  uint64_t calls = 0, refused = 0;
  for (size_t i = 0; i < n;) {
    // A run of one socket's datagrams, at most a call's worth.
    size_t end = i + 1;
    while (end < n && end - i < kMaxMessagesPerCall && g.datagrams[end].socket == g.datagrams[i].socket) ++end;
    const int sent = sendmmsg(g.datagrams[i].socket, &g.messages[i], static_cast<unsigned>(end - i), MSG_NOSIGNAL);
    ++calls;
    if (sent > 0) {
      i += static_cast<size_t>(sent);
    } else if (sent < 0 && errno == EINTR) {
      continue;
    } else {
      // The first datagram of the run was refused (its buffer full, its address unreachable):
      // it is lost, as when ENet's own send of it failed, and the rest still go.
      ++refused;
      ++i;
    }
  }
  gGathered.fetch_add(n - refused, std::memory_order_relaxed);
  gGatheredBytes.fetch_add(g.bytes.size(), std::memory_order_relaxed);
  gGatherCalls.fetch_add(calls, std::memory_order_relaxed);
  if (refused) gGatherRefused.fetch_add(refused, std::memory_order_relaxed);
  g.datagrams.clear();
  g.bytes.clear();
}
}  // namespace

// ENet's library sends every datagram through this symbol; the process's own definition
// comes before the library's, so the datagrams of a batch are gathered here.
extern "C" int enet_socket_send(ENetSocket socket, const ENetAddress* address, const ENetBuffer* buffers,
                                size_t bufferCount) {
  GatherState& g = tGather;
  if (g.socket < 0 || socket != g.socket || !address) return PassToEnet(socket, address, buffers, bufferCount);
  size_t length = 0;
  for (size_t i = 0; i < bufferCount; ++i) length += buffers[i].dataLength;
  GatheredDatagram d{};
  d.socket = socket;
  d.to.sin_family = AF_INET;
  d.to.sin_port = ENET_HOST_TO_NET_16(address->port);
  d.to.sin_addr.s_addr = address->host;
  d.offset = g.bytes.size();
  d.length = length;
  g.bytes.resize(d.offset + length);
  uint8_t* at = g.bytes.data() + d.offset;
  for (size_t i = 0; i < bufferCount; ++i) {
    if (buffers[i].dataLength) std::memcpy(at, buffers[i].data, buffers[i].dataLength);
    at += buffers[i].dataLength;
  }
  g.datagrams.push_back(d);
  if (gCountKinds.load(std::memory_order_relaxed)) {
    auto& last = g.lastReliable[(static_cast<uint64_t>(address->host) << 16) | address->port];
    ClassifyDatagram(g.bytes.data() + d.offset, length, last.first, last.second);
  }
  return static_cast<int>(length);
}

// --- datagrams read in batches ---
namespace {
std::atomic<uint64_t> gReadAhead{0}, gReadCalls{0}, gReadUnreadable{0};
// The batch whose socket's reads this thread answers (nullptr: none).
thread_local tdw::net::EnetReceiveBatch* tReceive = nullptr;

using EnetReceiveFn = int (*)(ENetSocket, ENetAddress*, ENetBuffer*, size_t);
// ENet's own read of one datagram, as its library makes it, for when the library's own
// cannot be found.
int ReceiveOneDatagram(ENetSocket socket, ENetAddress* address, ENetBuffer* buffers, size_t bufferCount) {
  msghdr m{};
  sockaddr_in from{};
  if (address) {
    m.msg_name = &from;
    m.msg_namelen = sizeof from;
  }
  m.msg_iov = reinterpret_cast<iovec*>(buffers);
  m.msg_iovlen = bufferCount;
  const ssize_t got = recvmsg(socket, &m, MSG_NOSIGNAL);
  if (got < 0) return errno == EWOULDBLOCK ? 0 : -1;
  if (m.msg_flags & MSG_TRUNC) return -1;
  if (address) {
    address->host = from.sin_addr.s_addr;
    address->port = ENET_NET_TO_HOST_16(from.sin_port);
  }
  return static_cast<int>(got);
}
int ReceiveThroughEnet(ENetSocket socket, ENetAddress* address, ENetBuffer* buffers, size_t bufferCount) {
  static const EnetReceiveFn own = [] {
    void* f = dlsym(RTLD_NEXT, "enet_socket_receive");
    return f ? reinterpret_cast<EnetReceiveFn>(f) : &ReceiveOneDatagram;
  }();
  return own(socket, address, buffers, bufferCount);
}
}  // namespace

// ENet's library reads every datagram through this symbol; the process's own definition
// comes before the library's, so the reads of a batch's socket are answered from the batch.
extern "C" int enet_socket_receive(ENetSocket socket, ENetAddress* address, ENetBuffer* buffers, size_t bufferCount) {
  tdw::net::EnetReceiveBatch* r = tReceive;
  if (!r || socket != r->socket()) return ReceiveThroughEnet(socket, address, buffers, bufferCount);
  // ENet reads into one buffer; a read into several is passed on.
  if (bufferCount != 1 || !buffers) return ReceiveThroughEnet(socket, address, buffers, bufferCount);
  uint32_t host = 0;
  uint16_t port = 0;
  const int got = r->Receive(socket, buffers[0].data, buffers[0].dataLength, host, port);
  if (got > 0 && address) {
    address->host = host;
    address->port = port;
  }
  return got;
}

namespace tdw::net {

struct EnetReceiveBatch::Room {
  // Its pages are touched only as datagrams fill them.
  std::unique_ptr<uint8_t[]> bytes = std::make_unique_for_overwrite<uint8_t[]>(kSlots * kSlotBytes);
  std::array<mmsghdr, kSlots> messages{};
  std::array<iovec, kSlots> pieces{};
  std::array<sockaddr_in, kSlots> from{};
};

EnetReceiveBatch::EnetReceiveBatch() = default;
EnetReceiveBatch::~EnetReceiveBatch() {
  if (tReceive == this) tReceive = nullptr;
}

EnetReceiveBatch::Use::Use(EnetReceiveBatch* batch, ENetHost* host) : previous_(tReceive) {
  if (!batch || !host) return;
  const int socket = static_cast<int>(host->socket);
  if (batch->socket_ != socket) {
    batch->Clear();
    batch->socket_ = socket;
  }
  tReceive = batch;
}

EnetReceiveBatch::Use::~Use() { tReceive = previous_; }

void EnetReceiveBatch::Clear() {
  count_ = next_ = 0;
  socket_ = -1;
}

int EnetReceiveBatch::Receive(int socket, void* into, size_t room, uint32_t& host, uint16_t& port) {
  for (;;) {
    if (next_ == count_) {
      count_ = next_ = 0;
      if (!room_) room_ = std::make_unique<Room>();
      Room& r = *room_;
      for (size_t i = 0; i < kSlots; ++i) {
        r.pieces[i] = {r.bytes.get() + i * kSlotBytes, kSlotBytes};
        r.messages[i] = {};
        r.messages[i].msg_hdr.msg_name = &r.from[i];
        r.messages[i].msg_hdr.msg_namelen = sizeof r.from[i];
        r.messages[i].msg_hdr.msg_iov = &r.pieces[i];
        r.messages[i].msg_hdr.msg_iovlen = 1;
      }
      int got;
      do {
        got = recvmmsg(socket, r.messages.data(), kSlots, MSG_DONTWAIT | MSG_NOSIGNAL, nullptr);
      } while (got < 0 && errno == EINTR);
      gReadCalls.fetch_add(1, std::memory_order_relaxed);
      if (got < 0) return errno == EWOULDBLOCK ? 0 : -1;
      if (got == 0) return 0;
      count_ = static_cast<size_t>(got);
      gReadAhead.fetch_add(count_, std::memory_order_relaxed);
    }
    const Room& r = *room_;
    const size_t i = next_++;
    const mmsghdr& m = r.messages[i];
    // Longer than the buffer it is read into: ENet's own read answers it with an error,
    // which ends the service call's reads there, so that anyone who sends such datagrams
    // would cut every round's reads short. It is dropped and the next one read.
    if ((m.msg_hdr.msg_flags & MSG_TRUNC) || m.msg_len > room) {
      gReadUnreadable.fetch_add(1, std::memory_order_relaxed);
      continue;
    }
    std::memcpy(into, r.bytes.get() + i * kSlotBytes, m.msg_len);
    host = r.from[i].sin_addr.s_addr;
    port = ENET_NET_TO_HOST_16(r.from[i].sin_port);
    return static_cast<int>(m.msg_len);
  }
}

EnetReceiveBatch::Totals EnetReceiveBatch::totals() {
  return {gReadAhead.load(std::memory_order_relaxed), gReadCalls.load(std::memory_order_relaxed),
          gReadUnreadable.load(std::memory_order_relaxed)};
}

}  // namespace tdw::net

namespace tdw::net {

EnetSendBatch::EnetSendBatch(ENetHost* host) : socket_(host ? static_cast<int>(host->socket) : -1), previous_(tGather.socket) {
  if (socket_ >= 0) tGather.socket = socket_;
}

EnetSendBatch::~EnetSendBatch() {
  Flush();
  tGather.socket = previous_;
}

void EnetSendBatch::Flush() { SendGathered(); }

EnetSendBatch::Totals EnetSendBatch::totals() {
  const auto get = [](const std::atomic<uint64_t>& a) { return a.load(std::memory_order_relaxed); };
  return {get(gGathered), get(gGatheredBytes), get(gGatherCalls),  get(gGatherRefused), get(gWithData),
          get(gAcksOnly), get(gPings),     get(gOther),        get(gResent),         get(gCommands)};
}

void EnetSendBatch::CountKinds(bool on) { gCountKinds.store(on, std::memory_order_relaxed); }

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

void OnPacketFreed(ENetPacket* packet) {
  auto* count = static_cast<EnetQueueCount*>(packet->userData);
  if (!count) return;
  count->bytes -= packet->dataLength;
  --count->packets;
}

// Hands a packet to ENet and counts it until ENet frees it; false (packet destroyed,
// nothing counted) when ENet refuses it.
bool SendCounted(ENetPeer* peer, Channel channel, ENetPacket* packet, EnetQueueCount& count) {
  if (enet_peer_send(peer, static_cast<enet_uint8>(channel), packet) != 0) {
    enet_packet_destroy(packet);
    return false;
  }
  // ENet holds the packet only once it accepted it, so only then is it counted; nothing
  // between the send and here lets ENet free it.
  packet->userData = &count;
  packet->freeCallback = &OnPacketFreed;
  count.bytes += packet->dataLength;
  ++count.packets;
  return true;
}

// ENet walks the slots up to its host's peer count twice in every service call, in use or
// not. The server keeps that count at the slots in use and these few more (a connection
// request that ENet is handed first moves it past the free slot ENet will take), and
// shrinks it back to the slots in use this often.
constexpr size_t kSparePeerSlots = 32;
constexpr uint32_t kTrimEveryMs = 1000;

// Address buckets kept for the connection rate; past this many, new addresses go untracked
// (a flood from forged sources must not grow the table without bound).
constexpr size_t kMaxBuckets = 65536;
// Addresses counted for the summary line's top offender.
constexpr size_t kMaxSummaryAddresses = 1024;
constexpr enet_uint32 kBusyRetryAware = kEnetBusyRetryAware;
constexpr enet_uint32 kBusyRetrySoon = kEnetBusyRetrySoon;

// The server transport whose host is being serviced on this thread: ENet's intercept hook
// carries no user pointer, and it only runs inside enet_host_service.
thread_local EnetServerTransport* tServicing = nullptr;

std::string Ip(uint32_t host) {
  ENetAddress a{};
  a.host = host;
  char buf[64] = {};
  enet_address_get_host_ip(&a, buf, sizeof(buf));
  return buf;
}

std::string Endpoint(const ENetAddress& a) {
  return Ip(a.host) + ":" + std::to_string(a.port);
}

// ENet's server-side states between a request and the completed handshake.
bool HalfOpen(const ENetPeer& p) {
  return p.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT || p.state == ENET_PEER_STATE_CONNECTION_PENDING;
}

}  // namespace

EnetSettings EnetSettings::ForCommandLine(const engine::CommandLine& args) {
  EnetSettings s;
  // The host serviced inside the game's frame, as before it had a thread: for measuring the two
  // against each other.
  if (args.Has("-nonetworkthread")) s.networkThread = false;
  // Each datagram sent with its own system call, as ENet sends it: for measuring the two.
  if (args.Has("-nosendbatch")) s.batchSends = false;
  // Each datagram read with its own system call, as ENet reads it: for measuring the two.
  if (args.Has("-norecvbatch")) s.batchReceives = false;
  // What the server's datagrams carry, counted and logged when the server stops.
  if (args.Has("-countdatagrams")) s.countDatagramKinds = true;
  if (auto us = args.IntValue("-netroundus"); us && *us >= 0 && *us <= 100000) s.networkRoundMicros = *us;
  if (args.Has("-loadtest")) {
    // A thousand bots from one address arrive together, and the login burst may stall a
    // frame past the short half-open life.
    s.maxPeersPerAddress = s.maxPeers;
    s.connectsPerSecondPerAddress = 0;
    s.maxHalfOpenPerAddress = 0;
    s.maxHalfOpenShare = 1;
    s.halfOpenTimeoutMs = s.timeoutMs;
  }
  return s;
}

// --- server ---

bool EnetServerTransport::SetTimeoutMs(uint32_t ms) {
  settings_.timeoutMs = ms;
  // Established peers only: the half-open ones keep their own short life.
  for (auto& [id, peer] : peers_) enet_peer_timeout(peer, 0, ms, ms);
  return true;
}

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
  if (settings_.countDatagramKinds) EnetSendBatch::CountKinds(true);
  host_->maximumPacketSize = settings_.maxPacketSize;
  host_->maximumWaitingData = settings_.maxWaitingData;
  // ENet's own count of peers per address backs up the intercept's (same rule).
  host_->duplicatePeers = std::max<size_t>(1, settings_.maxPeersPerAddress);
  host_->intercept = &EnetServerTransport::InterceptThunk;
  allocatedPeers_ = host_->peerCount;
  host_->peerCount = std::min(allocatedPeers_, kSparePeerSlots);
  lastTrimAt_ = 0;
  if (settings_.socketBufferBytes > 0) {
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, settings_.socketBufferBytes);
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, settings_.socketBufferBytes);
  }
  // Linux reports twice what it grants (the rest is its bookkeeping), so a report below
  // the request means the kernel's limit cut it down. Said once a process.
  receiveBuffer_ = 0;
  socklen_t size = sizeof(int);
  getsockopt(host_->socket, SOL_SOCKET, SO_RCVBUF, &receiveBuffer_, &size);
  static std::once_flag warned;
  if (settings_.socketBufferBytes > 0 && receiveBuffer_ < settings_.socketBufferBytes)
    std::call_once(warned, [&] {
      engine::Log::Warning(
          "[EnetTransport] Soket alım tamponu {} bayt istendi, çekirdek {} verdi (net.core.rmem_max artırılmalı).",
          settings_.socketBufferBytes, receiveBuffer_);
    });
  ENetAddress bound{};
  if (enet_socket_get_address(host_->socket, &bound) == 0) port_ = bound.port;
  else port_ = port;
  return true;
}

void EnetServerTransport::Stop() {
  if (!host_) return;
  if (settings_.countDatagramKinds) {
    const EnetSendBatch::Totals t = EnetSendBatch::totals();
    // Straight to the log: a network thread's sink is gone by now.
    engine::Log::Info(
        "[EnetTransport] Gönderilen datagramlar: {} (veri {}, yalnız onay {}, ping {}, diğer {}; yeniden gönderilen {}; "
        "{} komut), alınan {}",
        host_->totalSentPackets, t.withData, t.acksOnly, t.pings, t.other, t.resent, t.commands,
        host_->totalReceivedPackets);
  }
  for (auto& [id, peer] : peers_) enet_peer_disconnect_now(peer, 0);
  peers_.clear();
  peerIndex_.clear();
  enet_host_flush(host_);
  host_->peerCount = allocatedPeers_;  // ENet resets every slot it walks
  enet_host_destroy(host_);
  host_ = nullptr;
  receive_.Clear();  // what was read ahead belonged to the closed socket
  // The host freed every packet, so no count is referred to any more.
  for (auto& [id, queue] : counts_)
    for (ENetPacket* p : queue->held) enet_packet_destroy(p);
  counts_.clear();
  queueIndex_.clear();
  holding_.clear();
  retired_.clear();
  port_ = 0;
  oversized_.clear();
  buckets_.clear();
}

ENetPacket* MakeEnetPacket(std::span<const uint8_t> data, Channel channel) { return MakePacket(data, channel); }

bool EnetPacketFits(size_t size, size_t limit, int connectionId) {
  // ENet would refuse it too, but silently and after copying it.
  if (size <= limit) return true;
  engine::Log::Error("[EnetTransport] Paket sınırı aşıyor ({} bayt, sınır {}), gönderilmedi: connId={}", size, limit,
                     connectionId);
  return false;
}

bool EnetServerTransport::Send(int connectionId, std::span<const uint8_t> packet, Channel channel) {
  if (!PeerOf(connectionId) || !EnetPacketFits(packet.size(), settings_.maxPacketSize, connectionId))
    return false;
  ENetPacket* p = MakePacket(packet, channel);
  return p && SendPacket(connectionId, p, channel);
}

bool EnetServerTransport::SendPacket(int connectionId, ENetPacket* p, Channel channel) {
  ENetPeer* peer = PeerOf(connectionId);
  if (!peer) {
    enet_packet_destroy(p);
    return false;
  }
  EnetPeerQueue* queue = QueueOf(connectionId);
  if (!queue) {
    auto& owned = counts_[connectionId];
    owned = std::make_unique<EnetPeerQueue>();
    queue = owned.get();
    queueIndex_.insert(static_cast<uint32_t>(connectionId), queue);
  }
  if (channel == Channel::Reliable && (!queue->held.empty() || EnetFull(peer, *queue))) {
    if (queue->held.empty()) holding_.push_back(connectionId);
    queue->held.push_back(p);
    queue->heldBytes += p->dataLength;
    return true;
  }
  return SendCounted(peer, channel, p, queue->inEnet);
}

bool EnetServerTransport::EnetFull(const ENetPeer* peer, const EnetPeerQueue& queue) const {
  if (queue.inEnet.bytes >= settings_.maxReliableInEnet) return true;
  const size_t inFlight = peer->reliableDataInTransit;
  return queue.inEnet.bytes > inFlight && queue.inEnet.bytes - inFlight >= settings_.maxReliableWaitingInEnet;
}

void EnetServerTransport::PumpHeld() {
  std::erase_if(holding_, [&](int id) {
    EnetPeerQueue* q = QueueOf(id);
    ENetPeer* peer = PeerOf(id);
    if (!q || !peer) return true;
    EnetPeerQueue& queue = *q;
    while (!queue.held.empty() && !EnetFull(peer, queue)) {
      ENetPacket* p = queue.held.front();
      queue.held.pop_front();
      queue.heldBytes -= p->dataLength;
      if (!SendCounted(peer, Channel::Reliable, p, queue.inEnet)) {
        // ENet refuses only a peer it is dropping: what it held after this would not arrive in order.
        for (ENetPacket* rest : queue.held) enet_packet_destroy(rest);
        queue.held.clear();
        queue.heldBytes = 0;
      }
    }
    return queue.held.empty();
  });
}

void EnetServerTransport::RetireCount(int connectionId) {
  auto it = counts_.find(connectionId);
  if (it == counts_.end()) return;
  for (ENetPacket* p : it->second->held) enet_packet_destroy(p);
  it->second->held.clear();
  it->second->heldBytes = 0;
  if (it->second->inEnet.packets > 0) retired_.push_back(std::move(it->second));
  counts_.erase(it);
  queueIndex_.erase(static_cast<uint32_t>(connectionId));
}

void EnetServerTransport::ForgetPeer(int id) {
  peers_.erase(id);
  if (id > 0) peerIndex_.erase(static_cast<uint32_t>(id));
}

void EnetServerTransport::Disconnect(int connectionId) {
  auto it = peers_.find(connectionId);
  if (it == peers_.end()) return;
  // Queued data (a rejection, say) still goes out before the disconnect, held-back packets too.
  if (auto q = counts_.find(connectionId); q != counts_.end()) {
    EnetPeerQueue& queue = *q->second;
    bool refused = false;
    for (ENetPacket* p : queue.held) {
      if (refused) enet_packet_destroy(p);
      else refused = !SendCounted(it->second, Channel::Reliable, p, queue.inEnet);
    }
    queue.held.clear();
    queue.heldBytes = 0;
  }
  enet_peer_disconnect_later(it->second, 0);
  it->second->data = nullptr;
  ForgetPeer(connectionId);
  RetireCount(connectionId);
}

bool ServiceUntilDrained(ENetHost* host, const std::function<bool(ENetEvent&)>& onEvent, int maxRounds,
                         EnetSendBatch* batch) {
  // ENet's receive step reads at most this many datagrams per service call.
  constexpr enet_uint32 kDatagramsPerRound = 256;
  ENetEvent ev;
  for (int round = 0; round < maxRounds; ++round) {
    const enet_uint32 before = host->totalReceivedPackets;
    int got = enet_host_service(host, &ev, 0);
    if (batch) batch->Flush();
    const bool any = got > 0;
    for (; got > 0; got = enet_host_check_events(host, &ev))
      if (!onEvent(ev)) return true;
    if (got < 0) return false;
    if (!any && host->totalReceivedPackets - before < kDatagramsPerRound) return true;
  }
  return true;
}

void EnetServerTransport::Poll(double now, std::vector<TransportEvent>& out) {
  if (!host_) return;
  now_ = now;
  struct Servicing {
    explicit Servicing(EnetServerTransport* t) : previous(tServicing) { tServicing = t; }
    ~Servicing() { tServicing = previous; }
    EnetServerTransport* previous;
  } servicing(this);
  EnetSendBatch batch(settings_.batchSends ? host_ : nullptr);
  EnetReceiveBatch::Use reads(settings_.batchReceives ? &receive_ : nullptr, host_);
  // A service round sends to every peer, reads what the socket holds and sends again; the
  // events it queued are drained before the next round.
  ServiceUntilDrained(
      host_,
      [&](ENetEvent& ev) {
        DropOversized(out);
        HandleEvent(ev, out);
        return true;
      },
      64, &batch);
  DropOversized(out);
  ShortenHalfOpenTimeouts();
  TrimPeerSlots();
  PumpHeld();
  HarvestByteCounts();
  LogRefusals();
  std::erase_if(retired_, [](const auto& c) { return c->inEnet.packets == 0; });
}

void EnetServerTransport::HandleEvent(ENetEvent& ev, std::vector<TransportEvent>& out) {
  {
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        if (static_cast<int>(ev.peer->channelCount) < 1) {
          enet_peer_disconnect_now(ev.peer, 0);
          break;
        }
        int id = nextId_++;
        ev.peer->data = reinterpret_cast<void*>(static_cast<intptr_t>(id));
        enet_peer_timeout(ev.peer, 0, settings_.timeoutMs, settings_.timeoutMs);
        CreditHandshake(ev.peer->address.host);
        peers_[id] = ev.peer;
        peerIndex_.insert(static_cast<uint32_t>(id), ev.peer);
        ++stats_.connects;
        out.push_back({TransportEvent::Type::Connected, id, Channel::Reliable, {}});
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        int id = static_cast<int>(reinterpret_cast<intptr_t>(ev.peer->data));
        if (PeerOf(id)) {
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
        if (id != 0 && peers_.count(id)) {
          ForgetPeer(id);
          RetireCount(id);
          ++stats_.peerDisconnects;
          out.push_back({TransportEvent::Type::Disconnected, id, Channel::Reliable, {}});
        }
        break;
      }
      case ENET_EVENT_TYPE_NONE: break;
    }
  }
}

void EnetServerTransport::HarvestByteCounts() {
  stats_.bytesSent += host_->totalSentData;
  stats_.bytesReceived += host_->totalReceivedData;
  host_->totalSentData = 0;
  host_->totalReceivedData = 0;
}

TransportStats EnetServerTransport::Stats() const {
  TransportStats s = stats_;
  if (host_) {
    s.bytesSent += host_->totalSentData;
    s.bytesReceived += host_->totalReceivedData;
  }
  return s;
}

int EnetServerTransport::InterceptThunk(ENetHost* host, ENetEvent*) {
  EnetServerTransport* t = tServicing;
  return t && t->host_ == host ? t->Intercept() : 0;
}

// Returns 1 to drop the datagram, 0 to hand it to ENet. Reads only what ENet would read
// itself, with the same checks on which peer a datagram belongs to.
int EnetServerTransport::Intercept() {
  const uint8_t* data = host_->receivedData;
  size_t length = host_->receivedDataLength;
  if (!data || length < sizeof(enet_uint16)) return 0;
  enet_uint16 word;
  std::memcpy(&word, data, sizeof word);
  enet_uint16 peerId = ENET_NET_TO_HOST_16(word);
  enet_uint16 flags = peerId & ENET_PROTOCOL_HEADER_FLAG_MASK;
  enet_uint8 sessionId = static_cast<enet_uint8>((peerId & ENET_PROTOCOL_HEADER_SESSION_MASK) >> ENET_PROTOCOL_HEADER_SESSION_SHIFT);
  peerId &= static_cast<enet_uint16>(~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK));
  // ENet makes a peer only for a datagram without one (a connection request): after it, the
  // slots may hold a half-open peer.
  if (peerId == ENET_PROTOCOL_MAXIMUM_PEER_ID) mayHoldHalfOpen_ = true;
  // A compressed datagram (ENet drops it, having no compressor) or a checksummed one is left to ENet.
  if ((flags & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) || host_->checksum) return 0;
  size_t offset = (flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader) : sizeof(enet_uint16);
  if (offset > length) return 0;
  if (peerId == ENET_PROTOCOL_MAXIMUM_PEER_ID) return InterceptConnect(data + offset, length - offset);
  if (peerId >= host_->peerCount) return 0;
  ENetPeer* peer = &host_->peers[peerId];
  const ENetAddress& from = host_->receivedAddress;
  if (peer->state == ENET_PEER_STATE_DISCONNECTED || peer->state == ENET_PEER_STATE_ZOMBIE ||
      ((from.host != peer->address.host || from.port != peer->address.port) && peer->address.host != ENET_HOST_BROADCAST) ||
      (peer->outgoingPeerID < ENET_PROTOCOL_MAXIMUM_PEER_ID && sessionId != peer->incomingSessionID))
    return 0;
  // Only a fragment can announce a packet larger than a datagram.
  while (offset + sizeof(ENetProtocolCommandHeader) <= length) {
    enet_uint8 command = data[offset] & ENET_PROTOCOL_COMMAND_MASK;
    if (command >= ENET_PROTOCOL_COMMAND_COUNT) break;
    size_t size = enet_protocol_command_size(command);
    if (size == 0 || length - offset < size) break;
    ENetProtocol c;
    std::memcpy(&c, data + offset, size);
    offset += size;
    size_t payload = 0;
    switch (command) {
      case ENET_PROTOCOL_COMMAND_SEND_RELIABLE: payload = ENET_NET_TO_HOST_16(c.sendReliable.dataLength); break;
      case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE: payload = ENET_NET_TO_HOST_16(c.sendUnreliable.dataLength); break;
      case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED: payload = ENET_NET_TO_HOST_16(c.sendUnsequenced.dataLength); break;
      case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
      case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT: {
        size_t total = ENET_NET_TO_HOST_32(c.sendFragment.totalLength);
        if (total > settings_.maxPacketSize) {
          bool known = std::any_of(oversized_.begin(), oversized_.end(), [&](const Oversized& o) { return o.peer == peer; });
          if (!known) oversized_.push_back({peer, peer->connectID, total});
          return 1;
        }
        payload = ENET_NET_TO_HOST_16(c.sendFragment.dataLength);
        break;
      }
      default: break;
    }
    if (payload > length - offset) break;
    offset += payload;
  }
  return 0;
}

int EnetServerTransport::InterceptConnect(const uint8_t* command, size_t length) {
  // Without a peer ENet takes nothing but a connection request.
  if (length < sizeof(ENetProtocolConnect) || (command[0] & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT)
    return 0;
  ENetProtocolConnect connect;
  std::memcpy(&connect, command, sizeof connect);
  const ENetAddress& from = host_->receivedAddress;
  size_t fromAddress = 0, halfOpen = 0, halfOpenFromAddress = 0;
  size_t firstFree = allocatedPeers_;
  for (size_t i = 0; i < allocatedPeers_; ++i) {
    const ENetPeer& p = host_->peers[i];
    if (p.state == ENET_PEER_STATE_DISCONNECTED) {
      firstFree = std::min(firstFree, i);
      continue;
    }
    const bool half = HalfOpen(p);
    halfOpen += half;
    if (p.state != ENET_PEER_STATE_CONNECTING && p.address.host == from.host) {
      // A resent request of a peer ENet already holds: ENet ignores it, and it costs nothing.
      if (p.address.port == from.port && p.connectID == connect.connectID) return 0;
      ++fromAddress;
      halfOpenFromAddress += half;
    }
  }
  if (fromAddress >= settings_.maxPeersPerAddress) {
    Refuse(from.host, Refusal::PerAddress);
    // Half-open peers of the address hold some of its places (a flood of forged requests from
    // it, say) and free them within their short life: a client that can, asks again soon
    // rather than waiting for ENet's resends, whose gaps double (0.5, 1, 2, 4 s ...).
    if (halfOpenFromAddress > 0 && ENET_NET_TO_HOST_32(connect.data) == kBusyRetryAware)
      AnswerBusy(from.host, from.port, ENET_NET_TO_HOST_16(connect.outgoingPeerID));
    return 1;
  }
  // Before a free slot is even looked for: half-open peers never take the last slots, and
  // nothing established is given up for them.
  if (halfOpen >= HalfOpenCap() ||
      (settings_.maxHalfOpenPerAddress > 0 && halfOpenFromAddress >= HalfOpenAllowance(from.host))) {
    Refuse(from.host, Refusal::HalfOpen);
    // The slots free within a round trip: a client that can, asks again soon instead of
    // waiting for ENet's resend, which doubles its wait each time.
    if (ENET_NET_TO_HOST_32(connect.data) == kBusyRetryAware)
      AnswerBusy(from.host, from.port, ENET_NET_TO_HOST_16(connect.outgoingPeerID));
    return 1;
  }
  if (firstFree == allocatedPeers_) {
    Refuse(from.host, Refusal::Full);
    return 1;
  }
  if (!TakeConnectToken(from.host)) {
    Refuse(from.host, Refusal::Rate);
    return 1;
  }
  // ENet gives the request the first free slot of the slots it walks: that one is among them.
  if (firstFree >= host_->peerCount) host_->peerCount = std::min(allocatedPeers_, firstFree + 1 + kSparePeerSlots);
  return 0;
}

void EnetServerTransport::TrimPeerSlots() {
  if (static_cast<uint32_t>(host_->serviceTime - lastTrimAt_) < kTrimEveryMs) return;
  lastTrimAt_ = host_->serviceTime;
  size_t used = 0;
  for (size_t i = 0; i < allocatedPeers_; ++i)
    if (host_->peers[i].state != ENET_PEER_STATE_DISCONNECTED) used = i + 1;
  host_->peerCount = std::min(allocatedPeers_, used + kSparePeerSlots);
}

size_t EnetServerTransport::HalfOpenAllowance(uint32_t address) {
  size_t earned = 0;
  if (auto it = handshakes_.find(address); it != handshakes_.end()) {
    auto& times = it->second;
    while (!times.empty() && now_ - times.front() > settings_.handshakeCreditSeconds) times.pop_front();
    earned = times.size();
    if (times.empty()) handshakes_.erase(it);
  }
  return std::min(std::max(settings_.maxHalfOpenPerAddress, settings_.maxPeersPerAddress),
                  settings_.maxHalfOpenPerAddress + earned);
}

void EnetServerTransport::CreditHandshake(uint32_t address) {
  if (settings_.handshakeCreditSeconds <= 0) return;
  if (handshakes_.size() >= kMaxBuckets && !handshakes_.contains(address)) {
    std::erase_if(handshakes_, [&](const auto& kv) {
      return kv.second.empty() || now_ - kv.second.back() > settings_.handshakeCreditSeconds;
    });
    if (handshakes_.size() >= kMaxBuckets) return;
  }
  auto& times = handshakes_[address];
  times.push_back(now_);
  while (times.size() > settings_.maxPeersPerAddress) times.pop_front();
}

void EnetServerTransport::AnswerBusy(uint32_t host, uint16_t port, uint16_t clientPeerId) {
  // An unacknowledged disconnect to the requesting peer, as ENet itself sends: a connecting
  // client takes it (its session is not set yet) and reports it with the data. Smaller than
  // the request, so it amplifies nothing.
  if (clientPeerId >= ENET_PROTOCOL_MAXIMUM_PEER_ID) return;
  uint8_t datagram[2 + sizeof(ENetProtocolDisconnect)];
  const enet_uint16 header = ENET_HOST_TO_NET_16(clientPeerId);
  std::memcpy(datagram, &header, 2);
  ENetProtocolDisconnect d{};
  d.header.command = ENET_PROTOCOL_COMMAND_DISCONNECT;
  d.header.channelID = 0xFF;
  d.header.reliableSequenceNumber = 0;
  d.data = ENET_HOST_TO_NET_32(kBusyRetrySoon);
  std::memcpy(datagram + 2, &d, sizeof d);
  ENetAddress to{};
  to.host = host;
  to.port = port;
  ENetBuffer buffer;
  buffer.data = datagram;
  buffer.dataLength = sizeof datagram;
  enet_socket_send(host_->socket, &to, &buffer, 1);
}

size_t EnetServerTransport::HalfOpenCap() const {
  double share = std::clamp(settings_.maxHalfOpenShare, 0.0, 1.0);
  return std::max<size_t>(1, static_cast<size_t>(static_cast<double>(settings_.maxPeers) * share));
}

void EnetServerTransport::ShortenHalfOpenTimeouts() {
  // ENet gives a new peer its default time-out (30 s) until the handshake completes; the
  // connect event then sets the connection's own. A half-open peer that never answers goes
  // after the short one, silently (ENet resets a peer that times out before it connected).
  //
  // ENet looks at a peer's time-out only when it resends, and its resend gaps double (0.5,
  // 1, 2 s), so a 2 s time-out alone would end such a peer after 3.5 s. Its life is counted
  // here instead, on ENet's own clock, so the places a flood of forged requests took are free
  // again within the short time-out once the flood stops.
  //
  // The walk of every slot runs only while a half-open peer may be there: from a
  // connection request's arrival until a walk finds none.
  const uint32_t ms = settings_.halfOpenTimeoutMs;
  if (ms == 0 || !mayHoldHalfOpen_) return;
  halfOpenSince_.resize(allocatedPeers_, 0);
  bool found = false;
  for (size_t i = 0; i < host_->peerCount; ++i) {
    ENetPeer& p = host_->peers[i];
    if (!HalfOpen(p)) continue;
    found = true;
    if (p.timeoutMaximum != ms) {
      enet_peer_timeout(&p, 0, ms, ms);
      halfOpenSince_[i] = host_->serviceTime;
    } else if (static_cast<uint32_t>(host_->serviceTime - halfOpenSince_[i]) >= ms) {
      enet_peer_reset(&p);
    }
  }
  mayHoldHalfOpen_ = found;
}

bool EnetServerTransport::TakeConnectToken(uint32_t address) {
  double rate = settings_.connectsPerSecondPerAddress;
  if (rate <= 0) return true;
  double burst = std::max(1.0, settings_.connectBurstPerAddress);
  auto it = buckets_.find(address);
  if (it == buckets_.end()) {
    if (buckets_.size() >= kMaxBuckets) {
      // Full buckets hold nothing a fresh one would not.
      std::erase_if(buckets_, [&](const auto& kv) { return kv.second.tokens + (now_ - kv.second.at) * rate >= burst; });
      if (buckets_.size() >= kMaxBuckets) return true;
    }
    it = buckets_.emplace(address, Bucket{burst, now_}).first;
  }
  Bucket& b = it->second;
  b.tokens = std::min(burst, b.tokens + std::max(0.0, now_ - b.at) * rate);
  b.at = now_;
  if (b.tokens < 1) return false;
  b.tokens -= 1;
  return true;
}

void EnetServerTransport::Refuse(uint32_t address, Refusal why) {
  for (EnetRefusals* r : {&refusals_, &pending_}) {
    switch (why) {
      case Refusal::PerAddress: ++r->perAddress; break;
      case Refusal::Rate: ++r->rate; break;
      case Refusal::Full: ++r->full; break;
      case Refusal::HalfOpen: ++r->halfOpen; break;
    }
  }
  auto it = pendingByAddress_.find(address);
  if (it != pendingByAddress_.end()) ++it->second;
  else if (pendingByAddress_.size() < kMaxSummaryAddresses) pendingByAddress_.emplace(address, 1);
}

void EnetServerTransport::LogRefusals() {
  if (pending_.Total() == 0 || now_ - lastSummaryAt_ < settings_.refusalLogIntervalSeconds) return;
  auto top = std::max_element(pendingByAddress_.begin(), pendingByAddress_.end(),
                              [](const auto& a, const auto& b) { return a.second < b.second; });
  Say(engine::LogLevel::Warning,
      fmt::format("[EnetTransport] Bağlantı istekleri reddedildi: {} istek (adres başına sınır {}, hız sınırı {}, yer yok {}, "
      "yarı açık sınırı {}), {}+ adresten; en çok {} ({})",
      pending_.Total(), pending_.perAddress, pending_.rate, pending_.full, pending_.halfOpen, pendingByAddress_.size(),
      top == pendingByAddress_.end() ? std::string("?") : Ip(top->first),
      top == pendingByAddress_.end() ? 0 : top->second));
  pending_ = {};
  pendingByAddress_.clear();
  lastSummaryAt_ = now_;
  // Idle addresses are forgotten as the summary goes out, so the table follows the traffic.
  double rate = settings_.connectsPerSecondPerAddress;
  double burst = std::max(1.0, settings_.connectBurstPerAddress);
  if (rate > 0)
    std::erase_if(buckets_, [&](const auto& kv) { return kv.second.tokens + (now_ - kv.second.at) * rate >= burst; });
}

void EnetServerTransport::DropOversized(std::vector<TransportEvent>& out) {
  for (const Oversized& o : oversized_) {
    ENetPeer* peer = o.peer;
    // The slot may have been reset (and even reused) since the fragment was seen.
    if (peer->state == ENET_PEER_STATE_DISCONNECTED || peer->connectID != o.connectId) continue;
    int id = static_cast<int>(reinterpret_cast<intptr_t>(peer->data));
    Say(engine::LogLevel::Warning,
        fmt::format("[EnetTransport] Paket sınırı aşıldı ({} bayt, sınır {}), bağlantı kesildi: connId={} {}", o.size,
                    settings_.maxPacketSize, id, Endpoint(peer->address)));
    peer->data = nullptr;
    enet_peer_disconnect_now(peer, 0);
    if (id != 0 && peers_.count(id)) {
      ForgetPeer(id);
      RetireCount(id);
      out.push_back({TransportEvent::Type::Disconnected, id, Channel::Reliable, {}});
    }
  }
  oversized_.clear();
}

void EnetServerTransport::Say(engine::LogLevel level, std::string text) {
  if (logSink_) logSink_(level, std::move(text));
  else engine::Log::Write(level, text);
}

void EnetServerTransport::Flush() {
  if (!host_) return;
  PumpHeld();
  EnetSendBatch batch(settings_.batchSends ? host_ : nullptr);
  enet_host_flush(host_);
  batch.Flush();
  HarvestByteCounts();
}

size_t EnetServerTransport::HeldBytes(int connectionId) const {
  const EnetPeerQueue* q = QueueOf(connectionId);
  return q ? q->heldBytes : 0;
}

size_t EnetServerTransport::QueuedBytes(int connectionId) const {
  const EnetPeerQueue* q = QueueOf(connectionId);
  return q ? q->inEnet.bytes + q->heldBytes : 0;
}

std::string EnetServerTransport::Address(int connectionId) const {
  auto it = peers_.find(connectionId);
  if (it == peers_.end()) return {};
  return Endpoint(it->second->address);
}

double EnetServerTransport::RoundTripMs(int connectionId) const {
  const ENetPeer* peer = PeerOf(connectionId);
  return peer ? static_cast<double>(peer->roundTripTime) : 0;
}

// --- the server on a network thread ---

namespace {
// Commands and events a ring holds before the producer keeps the rest on its own side.
constexpr size_t kRingSlots = 1 << 14;
// Events the network thread holds for the game beyond the ring before it stops reading the
// socket: a stalled game then leaves datagrams in the kernel's buffer, as a long frame did.
constexpr size_t kMaxWaitingItems = 1 << 16;
// The longest wait of an idle network thread (ENet's resends, pings and time-outs are
// checked at each round); the shortest round while the socket keeps bringing datagrams is
// the settings' (a wake from the game still cuts it short).
constexpr int kIdleWaitMs = 2;
// What the game reads of each connection is published once the game has flushed a frame
// since the last time (it reads them in its next frame), at most this often, and at least
// this often without one; a connection just sent to has its queue published at once.
constexpr auto kPublishEvery = std::chrono::milliseconds(2);
constexpr auto kPublishIdle = std::chrono::milliseconds(50);
}  // namespace

int EnetServerTransport::socketHandle() const { return host_ ? static_cast<int>(host_->socket) : -1; }
size_t EnetServerTransport::walkedPeerSlots() const { return host_ ? host_->peerCount : 0; }

EnetThreadedServerTransport::EnetThreadedServerTransport(EnetSettings s)
    : settings_(s), core_(s), commands_(kRingSlots), items_(kRingSlots) {
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // Only the host's service (on the network thread) writes log lines.
  core_.SetLogSink([this](engine::LogLevel level, std::string text) {
    Item item;
    item.isLog = true;
    item.level = level;
    item.text = std::move(text);
    Deliver(std::move(item));
  });
}

EnetThreadedServerTransport::~EnetThreadedServerTransport() {
  Stop();
  if (wakeFd_ >= 0) close(wakeFd_);
}

bool EnetThreadedServerTransport::Start(const std::string& bindAddress, uint16_t port) {
  Stop();
  if (wakeFd_ < 0 || !core_.Start(bindAddress, port)) return false;
  stopping_.store(false, std::memory_order_relaxed);
  running_ = true;
  thread_ = std::thread([this] {
    pthread_setname_np(pthread_self(), "tdw-net");  // how profiles and top tell it apart
    Run();
  });
  return true;
}

void EnetThreadedServerTransport::Stop() {
  if (!running_) return;
  running_ = false;
  stopping_.store(true, std::memory_order_release);
  Wake();
  thread_.join();
  // The thread is gone: what it left is this thread's now. Everything handed over before
  // the stop is applied and flushed before the host closes, so a kick sent just before
  // still leaves.
  do ApplyCommands(true);
  while (!commands_.Pump());
  ApplyCommands(true);
  core_.Flush();
  core_.Stop();
  items_.Reset();
  netPeers_.clear();
  gamePeers_.clear();
  netPeerIndex_.clear();
  gamePeerIndex_.clear();
}

void EnetThreadedServerTransport::AddPeer(std::unordered_map<int, std::shared_ptr<PeerInfo>>& peers,
                                          FlatIdIndex<PeerInfo>& index, int id, std::shared_ptr<PeerInfo> peer) {
  if (id > 0) index.insert(static_cast<uint32_t>(id), peer.get());
  peers[id] = std::move(peer);
}

bool EnetThreadedServerTransport::ErasePeer(std::unordered_map<int, std::shared_ptr<PeerInfo>>& peers,
                                            FlatIdIndex<PeerInfo>& index, int id) {
  if (id > 0) index.erase(static_cast<uint32_t>(id));
  return peers.erase(id) > 0;
}

EnetThreadedServerTransport::PeerInfo* EnetThreadedServerTransport::FindPeer(
    const std::unordered_map<int, std::shared_ptr<PeerInfo>>& peers, const FlatIdIndex<PeerInfo>& index, int id) {
  if (id > 0) return index.find(static_cast<uint32_t>(id));
  auto it = peers.find(id);
  return it != peers.end() ? it->second.get() : nullptr;
}

void EnetThreadedServerTransport::Wake() {
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t n = write(wakeFd_, &one, sizeof one);
}

void EnetThreadedServerTransport::Mark(bool flush) {
  Command c;
  c.kind = Command::Kind::Mark;
  c.value = flush ? 1 : 0;
  commands_.Pump();
  commands_.Push(c);
  // The mark is in the ring (or waiting behind it) before it is counted.
  marks_.fetch_add(1, std::memory_order_release);
  Wake();
}

bool EnetThreadedServerTransport::Send(int connectionId, std::span<const uint8_t> packet, Channel channel) {
  if (!running_) return false;
  PeerInfo* peer = FindPeer(gamePeers_, gamePeerIndex_, connectionId);
  if (!peer || !EnetPacketFits(packet.size(), settings_.maxPacketSize, connectionId)) return false;
  ENetPacket* p = MakeEnetPacket(packet, channel);
  if (!p) return false;
  peer->handing.fetch_add(packet.size(), std::memory_order_relaxed);
  Command c;
  c.kind = Command::Kind::Send;
  c.channel = channel;
  c.connectionId = connectionId;
  c.value = static_cast<uint32_t>(packet.size());
  c.packet = p;
  commands_.Push(c);
  return true;
}

void EnetThreadedServerTransport::Disconnect(int connectionId) {
  if (!running_ || !ErasePeer(gamePeers_, gamePeerIndex_, connectionId)) return;
  Command c;
  c.kind = Command::Kind::Disconnect;
  c.connectionId = connectionId;
  commands_.Push(c);
}

bool EnetThreadedServerTransport::SetTimeoutMs(uint32_t ms) {
  settings_.timeoutMs = ms;
  if (!running_) return core_.SetTimeoutMs(ms);
  Command c;
  c.kind = Command::Kind::Timeout;
  c.value = ms;
  commands_.Push(c);
  return true;
}

void EnetThreadedServerTransport::Poll(double now, std::vector<TransportEvent>& out) {
  if (!running_) return;
  now_.store(now, std::memory_order_relaxed);
  // What was sent since the last flush goes out at the host's next service, as it did.
  Mark(false);
  // What is there now; what comes meanwhile waits for the next poll.
  Item item;
  for (size_t n = items_.SizeApprox(); n > 0 && items_.TryPop(item); --n) {
    if (item.isLog) {
      engine::Log::Write(item.level, item.text);
      continue;
    }
    TransportEvent& ev = item.event;
    switch (ev.type) {
      case TransportEvent::Type::Connected:
        AddPeer(gamePeers_, gamePeerIndex_, ev.connectionId, std::move(item.peer));
        out.push_back(std::move(ev));
        break;
      // A connection the game closed itself gets nothing more, as with the host serviced here.
      case TransportEvent::Type::Data:
        if (FindPeer(gamePeers_, gamePeerIndex_, ev.connectionId)) out.push_back(std::move(ev));
        break;
      case TransportEvent::Type::Disconnected:
        if (ErasePeer(gamePeers_, gamePeerIndex_, ev.connectionId)) out.push_back(std::move(ev));
        break;
    }
    item.peer.reset();
  }
}

void EnetThreadedServerTransport::Flush() {
  if (running_) Mark(true);
}

size_t EnetThreadedServerTransport::QueuedBytes(int connectionId) const {
  const PeerInfo* peer = FindPeer(gamePeers_, gamePeerIndex_, connectionId);
  if (!peer) return 0;
  return peer->queued.load(std::memory_order_relaxed) + peer->handing.load(std::memory_order_relaxed);
}

std::string EnetThreadedServerTransport::Address(int connectionId) const {
  auto it = gamePeers_.find(connectionId);
  return it == gamePeers_.end() ? std::string() : it->second->address;
}

double EnetThreadedServerTransport::RoundTripMs(int connectionId) const {
  const PeerInfo* peer = FindPeer(gamePeers_, gamePeerIndex_, connectionId);
  return peer ? peer->roundTripMs.load(std::memory_order_relaxed) : 0;
}

TransportStats EnetThreadedServerTransport::Stats() const {
  TransportStats s;
  s.bytesSent = bytesSent_.load(std::memory_order_relaxed);
  s.bytesReceived = bytesReceived_.load(std::memory_order_relaxed);
  s.connects = connects_.load(std::memory_order_relaxed);
  s.peerDisconnects = peerDisconnects_.load(std::memory_order_relaxed);
  return s;
}

EnetRefusals EnetThreadedServerTransport::refusals() const {
  EnetRefusals r;
  r.perAddress = refusedPerAddress_.load(std::memory_order_relaxed);
  r.rate = refusedRate_.load(std::memory_order_relaxed);
  r.full = refusedFull_.load(std::memory_order_relaxed);
  r.halfOpen = refusedHalfOpen_.load(std::memory_order_relaxed);
  return r;
}

// --- network thread (and the game thread once it has joined it) ---

void EnetThreadedServerTransport::Deliver(Item item) { items_.Push(std::move(item)); }

void EnetThreadedServerTransport::ApplyCommands(bool everything) {
  const uint64_t marks = marks_.load(std::memory_order_acquire);
  Command c;
  // Up to the game's last mark only: the commands of a frame still being made wait for it.
  while ((everything || marksTaken_ < marks) && commands_.TryPop(c)) {
    if (c.kind == Command::Kind::Mark) {
      ++marksTaken_;
      if (c.value) {
        core_.Flush();
        flushedSincePublish_ = true;
      }
      continue;
    }
    Apply(c);
  }
}

void EnetThreadedServerTransport::Apply(Command& c) {
  switch (c.kind) {
    case Command::Kind::Send: {
      core_.SendPacket(c.connectionId, c.packet, c.channel);
      if (PeerInfo* peer = FindPeer(netPeers_, netPeerIndex_, c.connectionId)) {
        // Counted in the host before it leaves the handing count, so the sum never dips.
        peer->queued.store(core_.QueuedBytes(c.connectionId), std::memory_order_relaxed);
        peer->handing.fetch_sub(c.value, std::memory_order_relaxed);
      }
      break;
    }
    case Command::Kind::Disconnect:
      core_.Disconnect(c.connectionId);
      ErasePeer(netPeers_, netPeerIndex_, c.connectionId);
      break;
    case Command::Kind::Timeout: core_.SetTimeoutMs(c.value); break;
    case Command::Kind::Mark: break;
  }
}

void EnetThreadedServerTransport::Publish() {
  for (auto& [id, peer] : netPeers_) {
    peer->queued.store(core_.QueuedBytes(id), std::memory_order_relaxed);
    peer->roundTripMs.store(core_.RoundTripMs(id), std::memory_order_relaxed);
  }
  const TransportStats s = core_.Stats();
  bytesSent_.store(s.bytesSent, std::memory_order_relaxed);
  bytesReceived_.store(s.bytesReceived, std::memory_order_relaxed);
  connects_.store(s.connects, std::memory_order_relaxed);
  peerDisconnects_.store(s.peerDisconnects, std::memory_order_relaxed);
  const EnetRefusals& r = core_.refusals();
  refusedPerAddress_.store(r.perAddress, std::memory_order_relaxed);
  refusedRate_.store(r.rate, std::memory_order_relaxed);
  refusedFull_.store(r.full, std::memory_order_relaxed);
  refusedHalfOpen_.store(r.halfOpen, std::memory_order_relaxed);
}

void EnetThreadedServerTransport::Run() {
  using Clock = std::chrono::steady_clock;
  std::vector<TransportEvent> events;
  pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {core_.socketHandle(), POLLIN, 0}};
  Clock::time_point lastPublish{};
  const auto minRound = std::chrono::microseconds(std::max(0, settings_.networkRoundMicros));
  while (!stopping_.load(std::memory_order_acquire)) {
    const Clock::time_point roundStart = Clock::now();
    ApplyCommands(false);
    items_.Pump();
    const bool backedUp = items_.waiting() >= kMaxWaitingItems;
    if (!backedUp) {
      // Receives until the socket is drained, sending what ENet has on the way.
      events.clear();
      core_.Poll(now_.load(std::memory_order_relaxed), events);
      for (TransportEvent& ev : events) {
        Item item;
        const int id = ev.connectionId;
        if (ev.type == TransportEvent::Type::Connected) {
          auto peer = std::make_shared<PeerInfo>();
          peer->address = core_.Address(id);
          peer->roundTripMs.store(core_.RoundTripMs(id), std::memory_order_relaxed);
          AddPeer(netPeers_, netPeerIndex_, id, peer);
          item.peer = std::move(peer);
        } else if (ev.type == TransportEvent::Type::Disconnected) {
          ErasePeer(netPeers_, netPeerIndex_, id);
        }
        item.event = std::move(ev);
        Deliver(std::move(item));
      }
    }
    const auto sincePublish = Clock::now() - lastPublish;
    if ((flushedSincePublish_ && sincePublish >= kPublishEvery) || sincePublish >= kPublishIdle) {
      Publish();
      lastPublish = Clock::now();
      flushedSincePublish_ = false;
    }
    if (marksTaken_ != marks_.load(std::memory_order_acquire) && commands_.SizeApprox() > 0) continue;
    // Datagrams read ahead of ENet are not in the socket any more: its wait would not see them.
    if (!backedUp && core_.HoldsReceived()) continue;
    // A round that came soon after the last one waits out the rest of the shortest round for
    // a wake only; then the socket or a wake ends the wait.
    const auto spent = Clock::now() - roundStart;
    timespec wait{};
    nfds_t watched = 2;
    if (spent < minRound || backedUp) {
      watched = 1;
      wait.tv_nsec = backedUp ? 1000000 : std::chrono::duration_cast<std::chrono::nanoseconds>(minRound - spent).count();
    } else {
      wait.tv_nsec = kIdleWaitMs * 1000000L;
    }
    if (ppoll(fds, watched, &wait, nullptr) > 0 && (fds[0].revents & POLLIN)) {
      uint64_t count;
      [[maybe_unused]] ssize_t n = read(wakeFd_, &count, sizeof count);
    }
  }
  Publish();
}

// --- client ---

EnetClientTransport::EnetClientTransport(EnetSettings s) : settings_(s) { Acquire(); }
EnetClientTransport::~EnetClientTransport() {
  Disconnect();
  Release();
}

bool EnetClientTransport::Connect(const std::string& host, uint16_t port) {
  Disconnect();
  ENetAddress local{};
  if (!settings_.localAddress.empty() && enet_address_set_host_ip(&local, settings_.localAddress.c_str()) != 0)
    return false;
  host_ = enet_host_create(settings_.localAddress.empty() ? nullptr : &local, 1, kChannels, 0, 0);
  if (!host_) return false;
  host_->maximumPacketSize = settings_.maxPacketSize;
  host_->maximumWaitingData = settings_.maxWaitingData;
  ENetAddress addr{};
  if (enet_address_set_host(&addr, host.c_str()) != 0) {
    Disconnect();
    return false;
  }
  addr.port = port;
  targetHost_ = addr.host;
  targetPort_ = addr.port;
  firstRequestAt_ = -1;
  retryAt_ = -1;
  if (!StartRequest()) {
    Disconnect();
    return false;
  }
  return true;
}

bool EnetClientTransport::SetTimeoutMs(uint32_t ms) {
  settings_.timeoutMs = ms;
  if (peer_) enet_peer_timeout(peer_, 0, ms, ms);
  return true;
}

bool EnetClientTransport::StartRequest() {
  ENetAddress addr{};
  addr.host = targetHost_;
  addr.port = targetPort_;
  peer_ = enet_host_connect(host_, &addr, kChannels, kBusyRetryAware);
  if (!peer_) return false;
  enet_peer_timeout(peer_, 0, settings_.timeoutMs, settings_.timeoutMs);
  retryJitterMs_ = peer_->connectID % 100;  // ENet draws the id at random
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
  if (packet.size() > settings_.maxPacketSize) {
    engine::Log::Error("[EnetTransport] Paket sınırı aşıyor ({} bayt, sınır {}), gönderilmedi", packet.size(),
                       settings_.maxPacketSize);
    return false;
  }
  ENetPacket* p = MakePacket(packet, channel);
  if (!p) return false;
  return SendCounted(peer_, channel, p, count_);
}

void EnetClientTransport::Poll(double now, std::vector<TransportEvent>& out) {
  if (!host_) return;
  if (firstRequestAt_ < 0) firstRequestAt_ = now;
  if (retryAt_ >= 0 && now >= retryAt_) {
    retryAt_ = -1;
    if (!StartRequest()) {
      out.push_back({TransportEvent::Type::Disconnected, 0, Channel::Reliable, {}});
      return;
    }
  }
  ServiceUntilDrained(host_, [&](ENetEvent& ev) {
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
        peer_ = nullptr;
        if (!connected_ && ev.data == kBusyRetrySoon && now - firstRequestAt_ < settings_.timeoutMs / 1000.0) {
          // The server is busy with half-open requests: ask again shortly, spread out a little.
          retryAt_ = now + (settings_.busyRetryMs + retryJitterMs_) / 1000.0;
          return false;
        }
        connected_ = false;
        out.push_back({TransportEvent::Type::Disconnected, 0, Channel::Reliable, {}});
        return false;
      case ENET_EVENT_TYPE_NONE: break;
    }
    return true;
  });
}

void EnetClientTransport::Flush() {
  if (host_) enet_host_flush(host_);
}

size_t EnetClientTransport::QueuedBytes() const { return peer_ ? count_.bytes : 0; }

}  // namespace tdw::net
