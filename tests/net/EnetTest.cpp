#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <enet/enet.h>

#include "net/EnetTransport.h"
#include "net/NetworkServer.h"
#include "NetRig.h"

using namespace tdw;
using namespace tdw::net;
using namespace tdw::net::test;

namespace {
// A server and a client transport on loopback, polled together; the data the two ends
// receive goes to onData.
struct LoopbackPair {
  EnetServerTransport server;
  EnetClientTransport client;
  int id = 0;       // the client's connection on the server
  bool up = false;  // the client saw its connection
  double t = 0;
  std::function<void(const TransportEvent&)> onData;
  explicit LoopbackPair(const EnetSettings& s) : server(s) {}
  void Poll() {
    std::vector<TransportEvent> ev;
    t += 0.01;
    server.Poll(t, ev);
    server.Flush();
    client.Poll(t, ev);
    for (auto& e : ev) {
      if (e.type == TransportEvent::Type::Connected) {
        if (e.connectionId) id = e.connectionId;
        else up = true;
      }
      if (e.type == TransportEvent::Type::Data && onData) onData(e);
    }
  }
  // Connects the client to the started server and waits until both ends know it.
  bool Connect() {
    if (!client.Connect("127.0.0.1", server.port())) return false;
    for (int k = 0; k < 3000 && (!id || !up); ++k) {
      Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return id && up;
  }
};
}  // namespace

// One real UDP conversation on loopback: connect, spawn, a command, a synchronised field.
TEST(EnetTransport, ServerAndClientTalkOverLoopback) {
  auto enet = std::make_shared<EnetTransport>();
  engine::World server({.name = "server", .batchMode = true});
  engine::World client({.name = "client"});
  TestManager* managers[2];
  int i = 0;
  for (engine::World* w : {&server, &client}) {
    RegisterTestPrefabs(*w);
    auto* m = w->CreateObject("NetworkManager")->AddComponent<TestManager>();
    m->transport = enet;
    m->playerPrefab = "TestShip";
    m->networkAddress = "127.0.0.1";
    m->port = 0;  // any free port
    managers[i++] = m;
  }
  ASSERT_TRUE(managers[0]->StartServer());
  uint16_t port = NetworkServer::For(server).port();
  ASSERT_NE(port, 0);
  managers[1]->port = port;
  ASSERT_TRUE(managers[1]->StartClient());

  auto& c = NetworkClient::For(client);
  auto stepUntil = [&](auto done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      server.Step(0.01);
      client.Step(0.01);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  };
  ASSERT_TRUE(stepUntil([&] { return c.localPlayer() != nullptr; }));
  auto* mine = c.localPlayer()->Owner()->GetComponent<TestShip>();
  mine->CmdSetName("Turgut");
  ASSERT_TRUE(stepUntil([&] { return mine->playerName.Value() == "Turgut"; }));

  managers[1]->StopClient();
  ASSERT_TRUE(stepUntil([&] { return NetworkServer::For(server).connections().empty(); }));
  EXPECT_EQ(managers[0]->events.back(), "serverDisconnect 1 player=true");
}

// What the transport still holds for a peer is counted as packets come and go: a reliable
// packet (whole or in fragments) counts until the peer acknowledges it, an unreliable one
// until it is sent, and a connection closed with packets still queued leaves nothing behind
// (the sanitizer run would see a count freed under its packets).
TEST(EnetTransport, QueuedBytesFollowThePacketsEnetStillHolds) {
  struct Case {
    const char* what;
    Channel channel;
    size_t size;
  };
  const Case cases[] = {
      {"small reliable", Channel::Reliable, 200},
      {"fragmented reliable", Channel::Reliable, 9000},
      {"unreliable", Channel::Unreliable, 300},
  };
  // The host serviced in the caller's poll, and on its own network thread.
  for (bool threaded : {false, true})
  for (const auto& c : cases) {
    SCOPED_TRACE(threaded ? "network thread" : "serviced in the poll");
    engine::World w({.name = "w", .batchMode = true});
    engine::World::Scope scope(w);
    std::unique_ptr<ServerTransport> made;
    if (threaded) made = std::make_unique<EnetThreadedServerTransport>();
    else made = std::make_unique<EnetServerTransport>();
    ServerTransport& server = *made;
    EnetClientTransport client;
    ASSERT_TRUE(server.Start("127.0.0.1", 0)) << c.what;
    ASSERT_TRUE(client.Connect("127.0.0.1", server.port())) << c.what;
    int id = 0;
    bool up = false;
    size_t got = 0;
    double t = 0;
    auto poll = [&](bool clientToo) {
      std::vector<TransportEvent> ev;
      t += 0.01;
      server.Poll(t, ev);
      if (clientToo) client.Poll(t, ev);
      for (auto& e : ev) {
        if (e.type == TransportEvent::Type::Connected) {
          if (e.connectionId) id = e.connectionId;
          else up = true;
        }
        if (e.type == TransportEvent::Type::Data && e.connectionId == 0) got += e.data.size();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    for (int k = 0; k < 3000 && (!id || !up); ++k) poll(true);
    ASSERT_TRUE(id && up) << c.what;
    EXPECT_EQ(server.QueuedBytes(id), 0u) << c.what;

    std::vector<uint8_t> packet(c.size, 0x5a);
    ASSERT_TRUE(server.Send(id, packet, c.channel)) << c.what;
    ASSERT_TRUE(server.Send(id, packet, c.channel)) << c.what;
    EXPECT_EQ(server.QueuedBytes(id), 2 * c.size) << c.what;
    ASSERT_TRUE(client.Send(packet, c.channel)) << c.what;
    EXPECT_EQ(client.QueuedBytes(), c.size) << c.what;
    for (int k = 0; k < 3000 && (server.QueuedBytes(id) || client.QueuedBytes() || got < 2 * c.size); ++k) poll(true);
    EXPECT_EQ(got, 2 * c.size) << c.what;
    EXPECT_EQ(server.QueuedBytes(id), 0u) << c.what;
    EXPECT_EQ(client.QueuedBytes(), 0u) << c.what;

    // Closed with a packet still queued: the count goes with the connection.
    ASSERT_TRUE(server.Send(id, packet, c.channel)) << c.what;
    server.Disconnect(id);
    EXPECT_EQ(server.QueuedBytes(id), 0u) << c.what;
    for (int k = 0; k < 50; ++k) poll(false);
    server.Stop();
  }
}

// Past its share inside ENet a peer's reliable packets wait in the transport: they still
// count as queued, reach the peer whole and in order as ENet drains, and a connection
// closed (or a server stopped) with packets waiting frees them.
TEST(EnetTransport, ReliablePacketsPastThePeersShareWaitAndArriveInOrder) {
  engine::World w({.name = "w", .batchMode = true});
  engine::World::Scope scope(w);
  // ENet's whole share for the peer is small, or only the part not yet sent is.
  EnetSettings bySize, byWaiting;
  bySize.maxReliableInEnet = 1000;
  byWaiting.maxReliableWaitingInEnet = 1000;
  for (const EnetSettings& settings : {bySize, byWaiting}) {
    SCOPED_TRACE(settings.maxReliableInEnet);
    LoopbackPair pair(settings);
    EnetServerTransport& server = pair.server;
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    std::vector<uint8_t> firstBytes;
    pair.onData = [&](const TransportEvent& e) {
      if (e.connectionId == 0 && !e.data.empty()) firstBytes.push_back(e.data[0]);
    };
    auto poll = [&] {
      pair.Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    ASSERT_TRUE(pair.Connect());
    const int id = pair.id;

    constexpr int kPackets = 40;
    for (int i = 0; i < kPackets; ++i) {
      std::vector<uint8_t> packet(300, static_cast<uint8_t>(i));
      ASSERT_TRUE(server.Send(id, packet, Channel::Reliable));
    }
    EXPECT_EQ(server.QueuedBytes(id), kPackets * 300u);
    EXPECT_EQ(server.HeldBytes(id), (kPackets - 4) * 300u);  // ENet took 1200 bytes
    // An unreliable packet does not wait behind them.
    ASSERT_TRUE(server.Send(id, std::vector<uint8_t>(10, 0xee), Channel::Unreliable));
    for (int k = 0; k < 3000 && firstBytes.size() < kPackets + 1; ++k) poll();
    ASSERT_EQ(firstBytes.size(), kPackets + 1u);
    std::vector<uint8_t> reliableOrder;
    for (uint8_t b : firstBytes)
      if (b != 0xee) reliableOrder.push_back(b);
    ASSERT_EQ(reliableOrder.size(), static_cast<size_t>(kPackets));
    for (int i = 0; i < kPackets; ++i) EXPECT_EQ(reliableOrder[i], i);
    for (int k = 0; k < 3000 && server.QueuedBytes(id); ++k) poll();
    EXPECT_EQ(server.QueuedBytes(id), 0u);

    // Stopped with packets waiting: they are freed with the host (the leak checker sees it).
    for (int i = 0; i < kPackets; ++i) ASSERT_TRUE(server.Send(id, std::vector<uint8_t>(300, 1), Channel::Reliable));
    EXPECT_GT(server.QueuedBytes(id), 1000u);
    server.Stop();
  }
}

namespace {
long KernelLimit(const char* file) {
  FILE* f = std::fopen(file, "r");
  if (!f) return -1;
  long v = -1;
  if (std::fscanf(f, "%ld", &v) != 1) v = -1;
  std::fclose(f);
  return v;
}
}  // namespace

// Datagrams that come while the server is busy with a frame wait in its socket. A burst of
// 1.5 MB arrives whole with the server's large buffers and loses most of itself with ENet's
// own 256 KiB (the kernel drops what does not fit).
TEST(EnetTransport, ABurstThatComesDuringALongFrameWaitsInTheSocket) {
  constexpr long kAsked = 4 << 20;
  if (KernelLimit("/proc/sys/net/core/rmem_max") < kAsked) GTEST_SKIP() << "the kernel caps socket buffers lower";
  engine::World w({.name = "w", .batchMode = true});
  engine::World::Scope scope(w);
  struct Case {
    int bufferBytes;
    bool whole;
  };
  for (const Case c : {Case{static_cast<int>(kAsked), true}, Case{0, false}}) {
    SCOPED_TRACE(c.bufferBytes);
    EnetSettings settings;
    settings.socketBufferBytes = c.bufferBytes;
    LoopbackPair pair(settings);
    ASSERT_TRUE(pair.server.Start("127.0.0.1", 0));
    if (c.bufferBytes) {
      EXPECT_GE(pair.server.receiveBufferBytes(), c.bufferBytes);
    }
    int arrived = 0;
    pair.onData = [&](const TransportEvent& e) {
      if (e.connectionId == pair.id && e.data.size() == 1000) ++arrived;
    };
    ASSERT_TRUE(pair.Connect());
    EnetClientTransport& client = pair.client;
    auto poll = [&] { pair.Poll(); };

    constexpr int kPackets = 1500;
    for (int i = 0; i < kPackets; ++i) ASSERT_TRUE(client.Send(std::vector<uint8_t>(1000, 7), Channel::Unreliable));
    client.Flush();  // all of it lands while the server does not read
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (int k = 0, last = -1; k < 200 && arrived != last; ++k) {
      last = arrived;
      poll();
    }
    if (c.whole) {
      EXPECT_EQ(arrived, kPackets);
    } else {
      EXPECT_LT(arrived, kPackets / 2);
    }
  }
}

// One poll reads all the socket holds. ENet reads a batch of datagrams per service round
// and returns no event when they only held acknowledgements (or noise); a poll that
// stopped there left the rest for later frames, and under a thousand peers' traffic the
// socket filled until the kernel dropped what came.
TEST(EnetTransport, OnePollReadsPastDatagramsThatBringNoEvent) {
  engine::World w({.name = "w", .batchMode = true});
  engine::World::Scope scope(w);
  LoopbackPair pair{EnetSettings{}};
  ASSERT_TRUE(pair.server.Start("127.0.0.1", 0));
  ASSERT_TRUE(pair.Connect());

  const int udp = ::socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(udp, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(pair.server.port());
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const uint8_t noise[4] = {0xff, 0xff, 0, 0};  // no peer of ENet's: read and dropped
  for (int i = 0; i < 1000; ++i)
    ASSERT_EQ(::sendto(udp, noise, sizeof noise, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to), 4);
  ::close(udp);
  ASSERT_TRUE(pair.client.Send(std::vector<uint8_t>(20, 3), Channel::Reliable));
  pair.client.Flush();  // behind the thousand in the server's socket
  std::this_thread::sleep_for(std::chrono::milliseconds(30));

  std::vector<TransportEvent> ev;
  pair.server.Poll(1.0, ev);
  int data = 0;
  for (const auto& e : ev) data += e.type == TransportEvent::Type::Data && e.connectionId == pair.id;
  EXPECT_EQ(data, 1);
}

// The host on its own thread hands the game what a host serviced in its poll would, in the
// same order per connection: each client's burst whole and in order and its disconnect after
// it, a kicked client's burst before its kick (and nothing of it to the game after the
// kick), and a kick made right before the server stops still leaves.
TEST(EnetTransport, TheNetworkThreadKeepsEachConnectionsOrderToItsEnd) {
  engine::World w({.name = "w", .batchMode = true});
  engine::World::Scope scope(w);
  EnetThreadedServerTransport server;
  ASSERT_TRUE(server.Start("127.0.0.1", 0));
  constexpr int kClients = 4;
  constexpr int kBurst = 400;
  std::vector<std::unique_ptr<EnetClientTransport>> clients;
  std::vector<std::vector<TransportEvent>> seen(kClients);  // by client, what it received
  std::map<int, std::vector<TransportEvent>> onServer;      // by connection
  double t = 0;
  auto poll = [&] {
    t += 0.01;
    std::vector<TransportEvent> ev;
    server.Poll(t, ev);
    for (auto& e : ev) onServer[e.connectionId].push_back(std::move(e));
    server.Flush();
    for (int i = 0; i < kClients; ++i) {
      if (!clients[i]) continue;
      ev.clear();
      clients[i]->Poll(t, ev);
      for (auto& e : ev) seen[i].push_back(std::move(e));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  auto message = [](int who, int seq) {
    return std::vector<uint8_t>{static_cast<uint8_t>(who), static_cast<uint8_t>(seq & 0xff), static_cast<uint8_t>(seq >> 8)};
  };
  for (int i = 0; i < kClients; ++i) {
    clients.push_back(std::make_unique<EnetClientTransport>());
    ASSERT_TRUE(clients.back()->Connect("127.0.0.1", server.port()));
  }
  auto allUp = [&] {
    int up = 0;
    for (auto& s : seen) up += !s.empty() && s.front().type == TransportEvent::Type::Connected;
    return up == kClients && onServer.size() == kClients;
  };
  for (int k = 0; k < 3000 && !allUp(); ++k) poll();
  ASSERT_TRUE(allUp());
  // Each client's first message names it, so the server's connections can be told apart.
  for (int i = 0; i < kClients; ++i) ASSERT_TRUE(clients[i]->Send(message(i, 0), Channel::Reliable));
  auto who = [&](int id) {
    for (const auto& e : onServer[id])
      if (e.type == TransportEvent::Type::Data) return static_cast<int>(e.data[0]);
    return -1;
  };
  std::map<int, int> idOf;
  for (int k = 0; k < 3000 && idOf.size() < kClients; ++k) {
    poll();
    for (auto& [id, events] : onServer)
      if (int i = who(id); i >= 0) idOf[i] = id;
  }
  ASSERT_EQ(idOf.size(), static_cast<size_t>(kClients));

  // Clients 0 and 1 send their bursts interleaved and leave once the server has them all;
  // the server kicks client 2 after a burst of its own.
  for (int seq = 1; seq <= kBurst; ++seq)
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(clients[i]->Send(message(i, seq), Channel::Reliable));
  for (int seq = 1; seq <= kBurst; ++seq) ASSERT_TRUE(server.Send(idOf[2], message(9, seq), Channel::Reliable));
  server.Disconnect(idOf[2]);
  EXPECT_FALSE(server.Send(idOf[2], message(9, kBurst + 1), Channel::Reliable)) << "the kicked connection is closed";
  for (int k = 0; k < 3000 && (clients[0]->QueuedBytes() || clients[1]->QueuedBytes()); ++k) poll();
  ASSERT_EQ(clients[0]->QueuedBytes() + clients[1]->QueuedBytes(), 0u);
  for (int i = 0; i < 2; ++i) {
    clients[i]->Disconnect();
    clients[i].reset();
  }
  auto ended = [&](int id) {
    return !onServer[id].empty() && onServer[id].back().type == TransportEvent::Type::Disconnected;
  };
  auto kickSeen = [&] { return !seen[2].empty() && seen[2].back().type == TransportEvent::Type::Disconnected; };
  for (int k = 0; k < 5000 && !(ended(idOf[0]) && ended(idOf[1]) && kickSeen()); ++k) poll();
  for (int k = 0; k < 50; ++k) poll();  // nothing may follow

  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE("client " + std::to_string(i));
    const auto& events = onServer[idOf[i]];
    ASSERT_EQ(events.size(), static_cast<size_t>(kBurst + 3));  // connected, the name, the burst, the end
    EXPECT_EQ(events.front().type, TransportEvent::Type::Connected);
    for (int seq = 0; seq <= kBurst; ++seq) {
      ASSERT_EQ(events[1 + seq].type, TransportEvent::Type::Data) << seq;
      EXPECT_EQ(events[1 + seq].data, message(i, seq)) << "out of order at " << seq;
    }
    EXPECT_EQ(events.back().type, TransportEvent::Type::Disconnected);
  }
  // The kicked client: connected, the burst in order, the kick; the server's game heard only
  // its name, and no disconnect for a connection it closed itself.
  ASSERT_EQ(seen[2].size(), static_cast<size_t>(kBurst + 2));
  for (int seq = 1; seq <= kBurst; ++seq) EXPECT_EQ(seen[2][seq].data, message(9, seq)) << "out of order at " << seq;
  EXPECT_EQ(seen[2].back().type, TransportEvent::Type::Disconnected);
  EXPECT_EQ(onServer[idOf[2]].size(), 2u);

  // Client 3 is kicked with a last word just before the server stops: the stop flushes it.
  seen[3].clear();
  ASSERT_TRUE(server.Send(idOf[3], message(7, 1), Channel::Reliable));
  server.Disconnect(idOf[3]);
  server.Stop();
  auto lastWord = [&] {
    for (const auto& e : seen[3])
      if (e.type == TransportEvent::Type::Data) return e.data == message(7, 1);
    return false;
  };
  for (int k = 0; k < 2000 && !lastWord(); ++k) poll();
  EXPECT_TRUE(lastWord());
}

// The server's datagrams leave in batches: every byte ENet counts as sent went through the
// batch (none past it, so ENet's own sends were taken over), and what the client receives
// is whole and in order. Without batches nothing is gathered. The host serviced in the
// caller's thread and on the network thread alike.
namespace {
// The server ends of the batch cases: the host serviced in the caller's thread with batches and
// without, and on the network thread with them.
struct BatchCase {
  bool thread;
  bool batch;
};
constexpr BatchCase kBatchCases[] = {{false, true}, {false, false}, {true, true}};
std::string BatchCaseName(const BatchCase& c) {
  return std::string(c.thread ? "network thread" : "in the caller") + (c.batch ? ", batches" : ", no batches");
}
std::unique_ptr<ServerTransport> BatchCaseServer(const BatchCase& c, const EnetSettings& settings) {
  if (c.thread) return std::make_unique<EnetThreadedServerTransport>(settings);
  return std::make_unique<EnetServerTransport>(settings);
}
}  // namespace

TEST(EnetTransport, TheServersDatagramsLeaveInBatchesWholeAndInOrder) {
  engine::World w({.name = "w", .batchMode = true});
  engine::World::Scope scope(w);
  for (const BatchCase& c : kBatchCases) {
    SCOPED_TRACE(BatchCaseName(c));
    EnetSettings settings;
    settings.batchSends = c.batch;
    std::unique_ptr<ServerTransport> server = BatchCaseServer(c, settings);
    ASSERT_TRUE(server->Start("127.0.0.1", 0));
    const EnetSendBatch::Totals before = EnetSendBatch::totals();
    const uint64_t sentBefore = server->Stats().bytesSent;
    EnetClientTransport client;
    ASSERT_TRUE(client.Connect("127.0.0.1", server->port()));
    int id = 0;
    std::vector<std::vector<uint8_t>> got;
    double t = 0;
    auto poll = [&] {
      t += 0.01;
      std::vector<TransportEvent> ev;
      server->Poll(t, ev);
      server->Flush();
      for (auto& e : ev)
        if (e.type == TransportEvent::Type::Connected) id = e.connectionId;
      ev.clear();
      client.Poll(t, ev);
      for (auto& e : ev)
        if (e.type == TransportEvent::Type::Data) got.push_back(std::move(e.data));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    for (int k = 0; k < 3000 && !id; ++k) poll();
    ASSERT_NE(id, 0);
    // Packets of one datagram, of several (fragments) and unreliable ones between them.
    constexpr int kPackets = 60;
    auto packet = [](int i) { return std::vector<uint8_t>(i % 3 == 0 ? 3000 : 200 + i, static_cast<uint8_t>(i)); };
    for (int i = 0; i < kPackets; ++i) ASSERT_TRUE(server->Send(id, packet(i), Channel::Reliable));
    for (int k = 0; k < 3000 && (got.size() < kPackets || server->QueuedBytes(id)); ++k) poll();
    ASSERT_EQ(got.size(), static_cast<size_t>(kPackets));
    for (int i = 0; i < kPackets; ++i) EXPECT_EQ(got[i], packet(i)) << "packet " << i;
    // The network thread publishes its figures every few milliseconds.
    auto counted = [&] {
      const EnetSendBatch::Totals now = EnetSendBatch::totals();
      const uint64_t sent = server->Stats().bytesSent - sentBefore;
      return sent > kPackets * 200u && now.bytes - before.bytes == (c.batch ? sent : 0);
    };
    for (int k = 0; k < 3000 && !counted(); ++k) poll();
    EXPECT_TRUE(counted()) << "gathered " << EnetSendBatch::totals().bytes - before.bytes << " of "
                           << server->Stats().bytesSent - sentBefore << " bytes sent";
    const EnetSendBatch::Totals after = EnetSendBatch::totals();
    if (c.batch) {
      EXPECT_LT(after.calls - before.calls, after.datagrams - before.datagrams) << "one call a datagram";
    }
    client.Disconnect();
    server->Stop();
  }
}

// The read-ahead answers each read as ENet's own read of the socket would: every datagram
// once, in the kernel's order, whole, with its sender; 0 once the socket is empty. One
// longer than the buffer it is read into (or than ENet's largest) is dropped, and the read
// goes on with the next. What it read ahead stays for the next use on the same socket and
// is forgotten for another socket.
TEST(EnetReceiveBatch, ReadsEveryDatagramOnceInOrderWithItsSender) {
  auto bound = [](sockaddr_in& a) {
    const int s = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    return s;
  };
  sockaddr_in serverAt{}, aAt{}, bAt{};
  const int server = bound(serverAt), a = bound(aAt), b = bound(bAt);
  int big = 1 << 20;
  setsockopt(server, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
  ASSERT_GE(server, 0);
  struct Sent {
    int from;
    size_t size;
  };
  // More than one call's worth, with an empty one, one longer than the reader's buffer and
  // one longer than ENet's buffer among them.
  std::vector<Sent> sent;
  for (size_t i = 0; i < EnetReceiveBatch::kSlots + 30; ++i) sent.push_back({i % 3 ? a : b, 20 + (i * 37) % 900});
  sent[5].size = 0;
  sent[9].size = 1500;                               // past the 1024 bytes read into below
  sent[70].size = EnetReceiveBatch::kSlotBytes + 10;  // past ENet's largest
  std::vector<uint8_t> bytes(EnetReceiveBatch::kSlotBytes + 10);
  for (size_t i = 0; i < sent.size(); ++i) {
    for (size_t k = 0; k < sent[i].size; ++k) bytes[k] = static_cast<uint8_t>(i + k);
    ASSERT_EQ(sendto(sent[i].from, bytes.data(), sent[i].size, 0, reinterpret_cast<sockaddr*>(&serverAt), sizeof serverAt),
              static_cast<ssize_t>(sent[i].size));
  }
  EnetReceiveBatch batch;
  std::vector<uint8_t> into(1024);
  uint32_t host = 0;
  uint16_t port = 0;
  const EnetReceiveBatch::Totals before = EnetReceiveBatch::totals();
  for (size_t i = 0; i < sent.size(); ++i) {
    SCOPED_TRACE("datagram " + std::to_string(i));
    if (sent[i].size > into.size()) continue;  // dropped
    host = 0, port = 0;
    const int got = batch.Receive(server, into.data(), into.size(), host, port);
    ASSERT_EQ(got, static_cast<int>(sent[i].size));
    for (size_t k = 0; k < sent[i].size; ++k) ASSERT_EQ(into[k], static_cast<uint8_t>(i + k)) << "byte " << k;
    if (got == 0) continue;
    const sockaddr_in& from = sent[i].from == a ? aAt : bAt;
    EXPECT_EQ(host, from.sin_addr.s_addr);
    EXPECT_EQ(port, ntohs(from.sin_port));
  }
  EXPECT_EQ(batch.Receive(server, into.data(), into.size(), host, port), 0);
  EXPECT_FALSE(batch.holding());
  const EnetReceiveBatch::Totals after = EnetReceiveBatch::totals();
  EXPECT_EQ(after.datagrams - before.datagrams, sent.size());
  EXPECT_EQ(after.dropped - before.dropped, 2u);
  EXPECT_LE(after.calls - before.calls, 3u);

  // Held between uses on one socket, forgotten when a use is on another.
  for (int i = 0; i < 3; ++i)
    sendto(a, bytes.data(), 10 + i, 0, reinterpret_cast<sockaddr*>(&serverAt), sizeof serverAt);
  ENetHost fake{};
  fake.socket = static_cast<ENetSocket>(server);
  {
    EnetReceiveBatch::Use use(&batch, &fake);
    EXPECT_EQ(batch.Receive(server, into.data(), into.size(), host, port), 10);
  }
  EXPECT_TRUE(batch.holding());
  {
    EnetReceiveBatch::Use use(&batch, &fake);
    EXPECT_EQ(batch.Receive(server, into.data(), into.size(), host, port), 11);
  }
  ENetHost other{};
  other.socket = static_cast<ENetSocket>(a);
  {
    EnetReceiveBatch::Use use(&batch, &other);
    EXPECT_FALSE(batch.holding());
  }
  close(server);
  close(a);
  close(b);
}

// A datagram longer than any ENet reads, sent to the server's port by anyone, does not cut
// the reads of the poll it comes in: what follows it in the socket is read in the same poll.
TEST(EnetTransport, AnOversizedDatagramDoesNotEndAPollsReads) {
  engine::World w({.name = "w", .batchMode = true});
  engine::World::Scope scope(w);
  LoopbackPair pair{EnetSettings{}};
  ASSERT_TRUE(pair.server.Start("127.0.0.1", 0));
  ASSERT_TRUE(pair.Connect());
  int got = 0;
  pair.onData = [&](const TransportEvent&) { ++got; };
  const int stranger = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  at.sin_port = htons(pair.server.port());
  const std::vector<uint8_t> junk(EnetReceiveBatch::kSlotBytes + 100, 0xee);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // On loopback a datagram is in the receiving socket once its send returns.
    ASSERT_EQ(sendto(stranger, junk.data(), junk.size(), 0, reinterpret_cast<sockaddr*>(&at), sizeof at),
              static_cast<ssize_t>(junk.size()));
    ASSERT_TRUE(pair.client.Send(std::vector<uint8_t>(40, static_cast<uint8_t>(round)), Channel::Reliable));
    pair.client.Flush();
    std::vector<TransportEvent> ev;
    pair.server.Poll(pair.t, ev);
    int data = 0;
    for (auto& e : ev) data += e.type == TransportEvent::Type::Data;
    EXPECT_EQ(data, 1);
  }
  close(stranger);
  pair.client.Disconnect();
  pair.server.Stop();
}

// Both ends' packets arrive whole and in order through the server's reads in batches, with
// and without the network thread, and with the reads one at a time.
TEST(EnetTransport, TheServersReadsComeInBatchesWholeAndInOrder) {
  engine::World w({.name = "w", .batchMode = true});
  engine::World::Scope scope(w);
  for (const BatchCase& c : kBatchCases) {
    SCOPED_TRACE(BatchCaseName(c));
    EnetSettings settings;
    settings.batchReceives = c.batch;
    std::unique_ptr<ServerTransport> server = BatchCaseServer(c, settings);
    ASSERT_TRUE(server->Start("127.0.0.1", 0));
    const EnetReceiveBatch::Totals before = EnetReceiveBatch::totals();
    EnetClientTransport client;
    ASSERT_TRUE(client.Connect("127.0.0.1", server->port()));
    int id = 0;
    bool up = false;
    std::vector<std::vector<uint8_t>> got;
    double t = 0;
    auto poll = [&] {
      t += 0.01;
      std::vector<TransportEvent> ev;
      server->Poll(t, ev);
      server->Flush();
      for (auto& e : ev) {
        if (e.type == TransportEvent::Type::Connected) id = e.connectionId;
        if (e.type == TransportEvent::Type::Data) got.push_back(std::move(e.data));
      }
      ev.clear();
      client.Poll(t, ev);
      for (auto& e : ev)
        if (e.type == TransportEvent::Type::Connected) up = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    for (int k = 0; k < 3000 && (!id || !up); ++k) poll();
    ASSERT_TRUE(id && up);
    // Many datagrams at once (the client sends each packet in its own), fragments among them.
    constexpr int kPackets = 200;
    auto packet = [](int i) { return std::vector<uint8_t>(i % 7 == 0 ? 3000 : 30 + i, static_cast<uint8_t>(i)); };
    for (int i = 0; i < kPackets; ++i) {
      ASSERT_TRUE(client.Send(packet(i), Channel::Reliable));
      if (i % 50 == 49) client.Flush();
    }
    client.Flush();
    for (int k = 0; k < 3000 && got.size() < kPackets; ++k) poll();
    ASSERT_EQ(got.size(), static_cast<size_t>(kPackets));
    for (int i = 0; i < kPackets; ++i) EXPECT_EQ(got[i], packet(i)) << "packet " << i;
    const EnetReceiveBatch::Totals after = EnetReceiveBatch::totals();
    // The reads went through the batch, or past it.
    if (c.batch) EXPECT_GT(after.datagrams - before.datagrams, 0u);
    else EXPECT_EQ(after.datagrams, before.datagrams);
    client.Disconnect();
    server->Stop();
  }
}

// ENet walks only the peer slots in use and a few more: a burst of connections far past the
// spare slots all gets in, the walk shrinks back once most have left, and the next burst
// gets in again.
TEST(EnetTransport, TheSlotsEnetWalksFollowTheConnectionsInUse) {
  engine::World w({.name = "w", .batchMode = true});
  engine::World::Scope scope(w);
  EnetSettings settings;
  settings.maxPeers = 400;
  settings.maxPeersPerAddress = settings.maxPeers;
  settings.connectsPerSecondPerAddress = 0;
  settings.maxHalfOpenPerAddress = 0;
  settings.maxHalfOpenShare = 1;
  EnetServerTransport server(settings);
  ASSERT_TRUE(server.Start("127.0.0.1", 0));
  EXPECT_LT(server.walkedPeerSlots(), 100u);
  std::vector<std::unique_ptr<EnetClientTransport>> clients;
  std::set<int> live;
  double t = 0;
  auto poll = [&] {
    t += 0.01;
    std::vector<TransportEvent> ev;
    server.Poll(t, ev);
    server.Flush();
    for (auto& e : ev) {
      if (e.type == TransportEvent::Type::Connected) live.insert(e.connectionId);
      if (e.type == TransportEvent::Type::Disconnected) live.erase(e.connectionId);
    }
    for (auto& c : clients) {
      ev.clear();
      if (c) c->Poll(t, ev);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  constexpr size_t kBurst = 120, kStay = 10;
  for (int burst = 0; burst < 2; ++burst) {
    SCOPED_TRACE("burst " + std::to_string(burst));
    for (size_t i = 0; i < kBurst; ++i) {
      clients.push_back(std::make_unique<EnetClientTransport>());
      ASSERT_TRUE(clients.back()->Connect("127.0.0.1", server.port()));
    }
    const size_t want = kStay * static_cast<size_t>(burst) + kBurst;
    for (int k = 0; k < 5000 && live.size() < want; ++k) poll();
    ASSERT_EQ(live.size(), want);
    EXPECT_GE(server.walkedPeerSlots(), want);
    // All but a few of this burst leave; the walk comes back to the slots still in use.
    for (size_t i = clients.size() - kBurst + kStay; i < clients.size(); ++i) clients[i].reset();
    std::erase(clients, nullptr);
    for (int k = 0; k < 20000 && (live.size() > clients.size() || server.walkedPeerSlots() > 100); ++k) poll();
    EXPECT_EQ(live.size(), clients.size());
    EXPECT_LE(server.walkedPeerSlots(), 100u);
  }
}
