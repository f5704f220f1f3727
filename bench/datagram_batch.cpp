// What a frame's datagrams cost the sending thread on loopback: one datagram to each of N
// receiving sockets (one a client), sent one `sendmsg` each, as the transport's library sends
// them, or gathered and sent with `sendmmsg` in batches. Each datagram is two pieces, a
// header and its payload, as the library hands them to the kernel. The sizes are those of a
// frame at 1000 clients spread over the grid maps: about 240 bytes on average, a few
// acknowledgements of 16 bytes, a few near the datagram limit.
//
// The time is the sending thread's CPU time; on loopback it includes the kernel's delivery
// into the receiving sockets, as it does for the server's network thread. The receivers
// are drained outside the measured time.
//
// The receive side: a round's datagrams from many clients waiting in the server's one
// socket, read one `recvmsg` each into the library's buffer as the library reads them, or
// through the transport's read-ahead (`recvmmsg` in batches, each datagram copied into the
// same buffer), until the socket is empty. The datagrams are sent outside the measured time.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "net/EnetTransport.h"

namespace {

// A frame's datagram sizes, drawn in turn.
constexpr std::array<uint32_t, 10> kSizes = {16, 96, 160, 200, 240, 240, 280, 320, 400, 448};

struct Loopback {
  int sender = -1;
  std::vector<int> receivers;
  std::vector<sockaddr_in> to;
  std::vector<uint8_t> payload = std::vector<uint8_t>(1400, 0x5a);
  uint8_t header[4] = {0x80, 0x01, 0x12, 0x34};

  explicit Loopback(size_t n) {
    sender = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    int big = 4 << 20;
    setsockopt(sender, SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
    for (size_t i = 0; i < n; ++i) {
      int r = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      a.sin_port = 0;
      bind(r, reinterpret_cast<sockaddr*>(&a), sizeof a);
      socklen_t len = sizeof a;
      getsockname(r, reinterpret_cast<sockaddr*>(&a), &len);
      receivers.push_back(r);
      to.push_back(a);
    }
  }
  ~Loopback() {
    for (int r : receivers) close(r);
    if (sender >= 0) close(sender);
  }
  uint32_t SizeOf(size_t i) const { return kSizes[i % kSizes.size()]; }
  size_t Drain() {
    size_t got = 0;
    uint8_t buf[2048];
    for (int r : receivers)
      while (recv(r, buf, sizeof buf, MSG_DONTWAIT) > 0) ++got;
    return got;
  }
};

// The receivers are made once and kept for every case.
Loopback& Sockets() {
  static Loopback l(1000);
  return l;
}

void Report(benchmark::State& state, size_t datagrams, size_t received) {
  state.counters["datagrams"] = benchmark::Counter(static_cast<double>(datagrams), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["per_datagram_ns"] = benchmark::Counter(static_cast<double>(datagrams),
                                                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["delivered"] = static_cast<double>(received) / static_cast<double>(std::max<size_t>(1, state.iterations() * datagrams));
}

void BM_FrameOneSendmsgEach(benchmark::State& state) {
  Loopback& l = Sockets();
  const size_t n = static_cast<size_t>(state.range(0));
  size_t received = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < n; ++i) {
      iovec iov[2] = {{l.header, sizeof l.header}, {l.payload.data(), l.SizeOf(i)}};
      msghdr m{};
      m.msg_name = &l.to[i];
      m.msg_namelen = sizeof(sockaddr_in);
      m.msg_iov = iov;
      m.msg_iovlen = 2;
      benchmark::DoNotOptimize(sendmsg(l.sender, &m, MSG_NOSIGNAL));
    }
    state.PauseTiming();
    received += l.Drain();
    state.ResumeTiming();
  }
  Report(state, n, received);
}
BENCHMARK(BM_FrameOneSendmsgEach)->Arg(250)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The batch as the transport gathers it: the bytes copied into one kept buffer as the
// library hands them over, then sent in batches of at most `batch` datagrams.
void BM_FrameGatheredSendmmsg(benchmark::State& state) {
  Loopback& l = Sockets();
  const size_t n = static_cast<size_t>(state.range(0));
  const size_t batch = static_cast<size_t>(state.range(1));
  std::vector<uint8_t> bytes;
  bytes.reserve(n * 1404);
  std::vector<size_t> at(n + 1);
  std::vector<iovec> iov(n);
  std::vector<mmsghdr> msgs(n);
  size_t received = 0;
  for (auto _ : state) {
    bytes.clear();
    for (size_t i = 0; i < n; ++i) {
      at[i] = bytes.size();
      bytes.insert(bytes.end(), l.header, l.header + sizeof l.header);
      bytes.insert(bytes.end(), l.payload.data(), l.payload.data() + l.SizeOf(i));
    }
    at[n] = bytes.size();
    for (size_t i = 0; i < n; ++i) {
      iov[i] = {bytes.data() + at[i], at[i + 1] - at[i]};
      msgs[i] = {};
      msgs[i].msg_hdr.msg_name = &l.to[i];
      msgs[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
      msgs[i].msg_hdr.msg_iov = &iov[i];
      msgs[i].msg_hdr.msg_iovlen = 1;
    }
    for (size_t i = 0; i < n;) {
      const int sent = sendmmsg(l.sender, &msgs[i], static_cast<unsigned>(std::min(batch, n - i)), MSG_NOSIGNAL);
      i += sent > 0 ? static_cast<size_t>(sent) : 1;
    }
    state.PauseTiming();
    received += l.Drain();
    state.ResumeTiming();
  }
  Report(state, n, received);
}
BENCHMARK(BM_FrameGatheredSendmmsg)
    ->Args({250, 1024})
    ->Args({1000, 1024})
    ->Args({1000, 64})
    ->Unit(benchmark::kMicrosecond);

// One socket that the clients' datagrams of a round arrive in, from a few hundred senders.
struct Inbox {
  int server = -1;
  sockaddr_in at{};
  std::vector<int> clients;
  std::vector<uint8_t> payload = std::vector<uint8_t>(1400, 0x3c);

  Inbox() {
    server = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    int big = 4 << 20;
    setsockopt(server, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(server, reinterpret_cast<sockaddr*>(&at), sizeof at);
    socklen_t len = sizeof at;
    getsockname(server, reinterpret_cast<sockaddr*>(&at), &len);
    for (int i = 0; i < 250; ++i) clients.push_back(socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0));
  }
  ~Inbox() {
    for (int c : clients) close(c);
    if (server >= 0) close(server);
  }
  // A client's datagrams are mostly acknowledgements and short commands.
  void Fill(size_t n) {
    for (size_t i = 0; i < n; ++i)
      sendto(clients[i % clients.size()], payload.data(), kSizes[i % kSizes.size()] / 4 + 12, 0,
             reinterpret_cast<const sockaddr*>(&at), sizeof at);
  }
};

Inbox& Incoming() {
  static Inbox in;
  return in;
}

void ReportRead(benchmark::State& state, size_t sent, size_t read) {
  state.counters["per_datagram_ns"] = benchmark::Counter(static_cast<double>(sent),
                                                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["read"] = static_cast<double>(read) / static_cast<double>(std::max<size_t>(1, state.iterations() * sent));
}

void BM_RoundOneRecvmsgEach(benchmark::State& state) {
  Inbox& in = Incoming();
  const size_t n = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> buffer(tdw::net::EnetReceiveBatch::kSlotBytes);
  size_t read = 0;
  for (auto _ : state) {
    state.PauseTiming();
    in.Fill(n);
    state.ResumeTiming();
    for (;;) {
      sockaddr_in from{};
      iovec iov{buffer.data(), buffer.size()};
      msghdr m{};
      m.msg_name = &from;
      m.msg_namelen = sizeof from;
      m.msg_iov = &iov;
      m.msg_iovlen = 1;
      if (recvmsg(in.server, &m, MSG_NOSIGNAL) <= 0) break;
      ++read;
    }
  }
  ReportRead(state, n, read);
}
BENCHMARK(BM_RoundOneRecvmsgEach)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

void BM_RoundReadAhead(benchmark::State& state) {
  Inbox& in = Incoming();
  const size_t n = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> buffer(tdw::net::EnetReceiveBatch::kSlotBytes);
  tdw::net::EnetReceiveBatch batch;
  size_t read = 0;
  for (auto _ : state) {
    state.PauseTiming();
    in.Fill(n);
    state.ResumeTiming();
    uint32_t host = 0;
    uint16_t port = 0;
    while (batch.Receive(in.server, buffer.data(), buffer.size(), host, port) > 0) ++read;
  }
  ReportRead(state, n, read);
}
BENCHMARK(BM_RoundReadAhead)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace
