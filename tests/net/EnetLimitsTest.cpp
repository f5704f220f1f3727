// What the UDP transport does against hostile peers: floods of forged connection requests,
// packets over the limit in either direction. Everything runs on loopback, bounded in time.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <set>
#include <thread>

#include "net/EnetTransport.h"
#include "net/MemoryTransport.h"
#include "net/NetworkServer.h"
#include "NetRig.h"
#include "support/StepUntil.h"

using namespace tdw;
using namespace tdw::net;
using namespace tdw::net::test;

namespace {

constexpr const char* kRefusalLine = "[EnetTransport] Bağlantı istekleri reddedildi";

// A bare UDP socket on a loopback address, as an attacker would use: it sends ENet
// connection requests and never answers the server's verification.
class RawUdp {
 public:
  explicit RawUdp(const char* ip) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::inet_pton(AF_INET, ip, &a.sin_addr);
    ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    timeval tv{0, 20000};
    if (ok_) ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  }
  ~RawUdp() {
    if (fd_ >= 0) ::close(fd_);
  }
  RawUdp(const RawUdp&) = delete;
  RawUdp& operator=(const RawUdp&) = delete;
  bool ok() const { return ok_; }

  // A connection request with its own connection id, as a captured one resent with a new id.
  void SendConnect(uint16_t port, uint32_t connectId, uint32_t data = 0) {
    std::vector<uint8_t> d;
    auto put16 = [&](uint16_t v) { v = htons(v); d.insert(d.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 2); };
    auto put32 = [&](uint32_t v) { v = htonl(v); d.insert(d.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); };
    put16(static_cast<uint16_t>(int{ENET_PROTOCOL_MAXIMUM_PEER_ID} | int{ENET_PROTOCOL_HEADER_FLAG_SENT_TIME}));
    put16(1);  // sent time
    d.push_back(static_cast<uint8_t>(int{ENET_PROTOCOL_COMMAND_CONNECT} | int{ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE}));
    d.push_back(0xFF);  // channel
    put16(1);           // reliable sequence number
    put16(0);           // outgoing peer id
    d.push_back(0xFF);
    d.push_back(0xFF);  // session ids
    put32(1392);        // mtu
    put32(32768);       // window
    put32(2);           // channels
    put32(0);
    put32(0);  // bandwidths
    put32(5000);
    put32(2);
    put32(2);  // throttle
    d.insert(d.end(), reinterpret_cast<uint8_t*>(&connectId), reinterpret_cast<uint8_t*>(&connectId) + 4);
    put32(data);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    ::sendto(fd_, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }

  // Connection ids the server answered with a verification (it allocated a peer for them).
  std::set<uint32_t> Verified() {
    uint8_t buf[2048];
    for (;;) {
      ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) break;
      uint16_t word;
      std::memcpy(&word, buf, 2);
      size_t off = (ntohs(word) & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2;
      while (off + sizeof(ENetProtocolCommandHeader) <= static_cast<size_t>(n)) {
        uint8_t cmd = buf[off] & ENET_PROTOCOL_COMMAND_MASK;
        size_t size = cmd < ENET_PROTOCOL_COMMAND_COUNT ? enet_protocol_command_size(cmd) : 0;
        if (size == 0 || off + size > static_cast<size_t>(n)) break;
        if (cmd == ENET_PROTOCOL_COMMAND_VERIFY_CONNECT) {
          ENetProtocolVerifyConnect v;
          std::memcpy(&v, buf + off, sizeof v);
          verified_.insert(v.connectID);
        } else if (cmd == ENET_PROTOCOL_COMMAND_DISCONNECT) {
          ENetProtocolDisconnect d;
          std::memcpy(&d, buf + off, sizeof d);
          disconnects_.push_back(ntohl(d.data));
        }
        off += size;
      }
    }
    return verified_;
  }
  // The data of the disconnects the server sent to this socket, in order.
  std::vector<uint32_t> Disconnects() {
    Verified();
    return disconnects_;
  }

 private:
  int fd_ = -1;
  bool ok_ = false;
  std::set<uint32_t> verified_;
  std::vector<uint32_t> disconnects_;
};

size_t CountLines(const engine::World& w, std::string_view text) {
  size_t n = 0;
  for (const auto& e : w.CapturedLogs())
    if (e.message.find(text) != std::string::npos) ++n;
  return n;
}

std::string LastLine(const engine::World& w, std::string_view text) {
  std::string last;
  for (const auto& e : w.CapturedLogs())
    if (e.message.find(text) != std::string::npos) last = e.message;
  return last;
}

}  // namespace

// The transport alone, on a clock the test sets: which forged requests get a peer, which
// are refused and why, and how the refusals reach the log.
TEST(EnetLimits, RefusesRequestsPastTheCapOrTheRateAndLogsOneSummaryPerInterval) {
  struct Wave {
    double at;
    int requests;
  };
  struct Case {
    const char* what;
    size_t cap;
    double perSecond, burst;
    std::vector<Wave> waves;
    size_t verified;
    EnetRefusals refused;
    size_t lines;  // summary lines once a last poll at t=20 has run
  };
  const Case cases[] = {
      {"past the per-address cap", 3, 0, 0, {{0, 8}}, 3, {.perAddress = 5}, 1},
      // Two at once, then the bucket refills to its burst of two; the refusals at 3 s wait
      // for the next interval.
      {"faster than the rate", 100, 1, 2, {{0, 5}, {3, 4}}, 4, {.rate = 5}, 2},
      {"two intervals", 2, 0, 0, {{0, 4}, {3, 3}, {12, 1}}, 2, {.perAddress = 6}, 2},
  };
  for (const auto& c : cases) {
    engine::World w({.name = "server", .batchMode = true});
    engine::World::Scope scope(w);
    w.EnableLogCapture(true);
    EnetSettings s;
    s.maxPeers = 64;
    s.maxPeersPerAddress = c.cap;
    s.connectsPerSecondPerAddress = c.perSecond;
    s.connectBurstPerAddress = c.burst;
    s.refusalLogIntervalSeconds = 10;
    s.maxHalfOpenPerAddress = 0;  // the per-address cap and rate alone (the half-open rules have their own test)
    EnetServerTransport server(s);
    ASSERT_TRUE(server.Start("127.0.0.1", 0)) << c.what;
    RawUdp attacker("127.0.0.1");
    ASSERT_TRUE(attacker.ok());
    std::vector<TransportEvent> events;
    uint32_t nextId = 1000;
    for (const auto& wave : c.waves) {
      for (int i = 0; i < wave.requests; ++i) attacker.SendConnect(server.port(), nextId++);
      for (int i = 0; i < 3; ++i) {
        server.Poll(wave.at, events);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      if (&wave == &c.waves.front()) {
        EXPECT_EQ(CountLines(w, kRefusalLine), 1u) << c.what << ": the first refusal shows at once";
      }
    }
    server.Poll(20, events);
    EXPECT_TRUE(events.empty()) << c.what << ": half-open peers raise no event";
    EXPECT_EQ(attacker.Verified().size(), c.verified) << c.what;
    EXPECT_EQ(server.refusals().perAddress, c.refused.perAddress) << c.what;
    EXPECT_EQ(server.refusals().rate, c.refused.rate) << c.what;
    EXPECT_EQ(server.refusals().full, 0u) << c.what;
    EXPECT_EQ(CountLines(w, kRefusalLine), c.lines) << c.what;
    EXPECT_NE(LastLine(w, kRefusalLine).find("127.0.0.1"), std::string::npos) << c.what;
  }
}

// Through the whole networking layer: one address floods the server with forged requests;
// a player from another address still connects, gets its ship and is heard.
TEST(EnetLimits, AFloodFromOneAddressLeavesEveryOtherAddressFreeToLogIn) {
  EnetSettings serverSettings;
  serverSettings.maxPeersPerAddress = 4;
  serverSettings.maxHalfOpenPerAddress = 0;  // the address's whole share half-open
  serverSettings.refusalLogIntervalSeconds = 1e6;  // one line for the whole test
  engine::World server({.name = "server", .batchMode = true});
  server.EnableLogCapture(true);
  RegisterTestPrefabs(server);
  auto* sm = tdw::test::AddTestNetworkManager<TestManager>(server, std::make_shared<EnetTransport>(serverSettings),
                                                          "TestShip");
  sm->networkAddress = "127.0.0.1";
  sm->port = 0;
  ASSERT_TRUE(sm->StartServer());
  uint16_t port = NetworkServer::For(server).port();

  RawUdp attacker("127.0.0.1");
  ASSERT_TRUE(attacker.ok());
  for (uint32_t id = 1; id <= 40; ++id) attacker.SendConnect(port, id);
  for (int i = 0; i < 5; ++i) {
    server.Step(0.01);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(attacker.Verified().size(), 4u);

  auto client = [&](engine::World& w, const char* from) {
    EnetSettings cs;
    cs.localAddress = from;
    RegisterTestPrefabs(w);
    auto* m = tdw::test::AddTestNetworkManager<TestManager>(w, std::make_shared<EnetTransport>(cs), "TestShip");
    m->networkAddress = "127.0.0.1";
    m->port = port;
    return m;
  };
  engine::World other({.name = "other"});
  engine::World sameAddress({.name = "same"});
  ASSERT_TRUE(client(other, "127.0.0.2")->StartClient());
  ASSERT_TRUE(client(sameAddress, "127.0.0.1")->StartClient());
  auto& c = NetworkClient::For(other);
  ASSERT_TRUE(tdw::test::StepUntil({&server, &other, &sameAddress}, [&] { return c.localPlayer() != nullptr; },
                                   std::chrono::seconds(20), 0.01));
  auto* ship = c.localPlayer()->Owner()->GetComponent<TestShip>();
  ship->CmdSetName("Barbaros");
  ASSERT_TRUE(tdw::test::StepUntil({&server, &other, &sameAddress}, [&] { return ship->playerName.Value() == "Barbaros"; },
                                   std::chrono::seconds(20), 0.01));
  // The flooding address stays shut out while its half-open peers last.
  EXPECT_FALSE(NetworkClient::For(sameAddress).isConnected());
  EXPECT_EQ(NetworkServer::For(server).connections().size(), 1u);
  EXPECT_EQ(CountLines(server, kRefusalLine), 1u);
  EXPECT_NE(LastLine(server, kRefusalLine).find("en çok 127.0.0.1"), std::string::npos) << LastLine(server, kRefusalLine);
}

// Half-open peers: at most a few from one address, at most a share of the slots in all,
// gone after their short time-out; a connected player is never given up for them.
TEST(EnetLimits, HalfOpenPeersHaveTheirOwnCapAndAShortLifeAndNeverDisplaceAPlayer) {
  engine::World w({.name = "server", .batchMode = true});
  engine::World::Scope scope(w);
  EnetSettings s;
  s.maxPeers = 16;
  s.maxHalfOpenShare = 0.5;  // 8 of the 16 slots
  s.maxHalfOpenPerAddress = 2;
  s.halfOpenTimeoutMs = 300;
  s.connectsPerSecondPerAddress = 0;
  EnetServerTransport server(s);
  ASSERT_TRUE(server.Start("127.0.0.1", 0));
  std::vector<TransportEvent> events;
  auto poll = [&](int rounds) {
    for (int i = 0; i < rounds; ++i) {
      server.Poll(0, events);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  // A player connects first and completes its handshake.
  EnetClientTransport player;
  ASSERT_TRUE(player.Connect("127.0.0.1", server.port()));
  std::vector<TransportEvent> playerEvents;
  int playerId = 0;
  for (int i = 0; i < 400 && !playerId; ++i) {
    player.Poll(0, playerEvents);
    poll(1);
    for (auto& e : events)
      if (e.type == TransportEvent::Type::Connected) playerId = e.connectionId;
  }
  ASSERT_NE(playerId, 0);

  // One address: two half-open peers, the rest refused.
  RawUdp one("127.0.2.1");
  ASSERT_TRUE(one.ok());
  for (uint32_t id = 1; id <= 5; ++id) one.SendConnect(server.port(), id);
  poll(3);
  EXPECT_EQ(one.Verified().size(), 2u);
  EXPECT_EQ(server.refusals().halfOpen, 3u);
  // Many addresses: the share fills (two are taken already), and no more.
  std::vector<std::unique_ptr<RawUdp>> many;
  for (int a = 0; a < 10; ++a) {
    many.push_back(std::make_unique<RawUdp>(("127.0.3." + std::to_string(a + 1)).c_str()));
    ASSERT_TRUE(many.back()->ok());
    many.back()->SendConnect(server.port(), 100 + a);
  }
  poll(3);
  size_t verified = 0;
  for (auto& m : many) verified += m->Verified().size();
  EXPECT_EQ(verified, 6u);
  EXPECT_EQ(server.refusals().halfOpen, 3u + 4u);
  EXPECT_EQ(server.refusals().full, 0u) << "free slots were left: the half-open share was what refused";

  // The player was not touched: it still sends and is heard.
  std::vector<uint8_t> hello{1, 2, 3};
  ASSERT_TRUE(player.Send(hello, Channel::Reliable));
  bool heard = false;
  for (int i = 0; i < 400 && !heard; ++i) {
    player.Poll(0, playerEvents);
    player.Flush();
    poll(1);
    for (auto& e : events) heard |= e.type == TransportEvent::Type::Data && e.connectionId == playerId && e.data == hello;
    for (auto& e : events) EXPECT_NE(e.type, TransportEvent::Type::Disconnected);
  }
  EXPECT_TRUE(heard);

  // After their short time-out the half-open peers are gone: the same address gets two again.
  bool freed = false;
  for (int i = 0; i < 300 && !freed; ++i) {
    player.Poll(0, playerEvents);
    poll(1);
    if (i % 20 == 19) {
      one.SendConnect(server.port(), 1000 + i);
      poll(2);
      freed = one.Verified().size() > 2;
    }
  }
  EXPECT_TRUE(freed) << "half-open peers outlived their time-out";
  EXPECT_NE(server.Address(playerId), "") << "the player is still connected";
}

// After a flood of forged requests from one address, its places are free again within the
// half-open time-out (counted on ENet's clock, here moved by the test, not ENet's doubling
// resend gaps, which alone would keep them 3.5 s), and a real client of that address refused
// meanwhile is told to ask again soon instead of waiting for ENet's resends.
TEST(EnetLimits, AFloodsPlacesFreeWithinTheShortTimeOutAndRefusedClientsRetrySoon) {
  engine::World w({.name = "server", .batchMode = true});
  engine::World::Scope scope(w);
  EnetSettings s;
  s.maxPeers = 64;
  s.maxPeersPerAddress = 3;
  s.maxHalfOpenPerAddress = 0;  // the address's whole share half-open
  s.halfOpenTimeoutMs = 2000;
  s.connectsPerSecondPerAddress = 0;
  EnetServerTransport server(s);
  ASSERT_TRUE(server.Start("127.0.0.1", 0));
  std::vector<TransportEvent> events;
  auto poll = [&] {
    for (int i = 0; i < 3; ++i) server.Poll(0, events);
  };
  RawUdp flood("127.0.5.1");
  ASSERT_TRUE(flood.ok());
  const enet_uint32 start = enet_time_get();
  for (uint32_t id = 1; id <= 200; ++id) flood.SendConnect(server.port(), id);
  poll();
  ASSERT_EQ(flood.Verified().size(), 3u);

  RawUdp client("127.0.5.1");  // a real client's port on the flooding address
  ASSERT_TRUE(client.ok());
  client.SendConnect(server.port(), 900, kEnetBusyRetryAware);
  poll();
  EXPECT_EQ(client.Disconnects(), std::vector<uint32_t>{kEnetBusyRetrySoon});
  EXPECT_GT(server.refusals().perAddress, 0u);

  // ENet's clock past the resends at 0.5 and 1.5 s and then the time-out.
  for (enet_uint32 at : {600u, 1600u, 2100u}) {
    enet_time_set(start + at);
    poll();
  }
  client.SendConnect(server.port(), 901, kEnetBusyRetryAware);
  poll();
  EXPECT_TRUE(client.Verified().contains(901)) << "the flood's half-open peers outlived the time-out";
}

// Players behind one router: each handshake an address completed earns it a half-open slot,
// a forged source earns none; a refused request of a current client is answered "busy", and
// sixteen clients of one address connecting at once all get in.
TEST(EnetLimits, PlayersBehindOneAddressEarnHalfOpenRoomAndABusyAnswerLetsThemInTogether) {
  engine::World w({.name = "server", .batchMode = true});
  engine::World::Scope scope(w);
  EnetSettings s;
  s.maxPeers = 64;
  s.maxHalfOpenPerAddress = 2;
  s.connectsPerSecondPerAddress = 0;
  EnetServerTransport server(s);
  ASSERT_TRUE(server.Start("127.0.0.1", 0));
  std::vector<TransportEvent> events;
  double t = 0;  // the transports' clock, a hundredth of a second per round
  auto connectAll = [&](std::vector<std::unique_ptr<EnetClientTransport>>& clients) {
    std::vector<bool> in(clients.size(), false);
    size_t connected = 0;
    for (int round = 0; round < 3000 && connected < clients.size(); ++round) {
      t += 0.01;
      for (size_t i = 0; i < clients.size(); ++i) {
        std::vector<TransportEvent> ev;
        clients[i]->Poll(t, ev);
        for (auto& e : ev) {
          EXPECT_NE(e.type, TransportEvent::Type::Disconnected) << "client " << i << " gave up";
          if (e.type == TransportEvent::Type::Connected && !in[i]) in[i] = true, ++connected;
        }
      }
      server.Poll(t, events);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return connected;
  };
  auto clientsFrom = [&](const char* ip, int n) {
    std::vector<std::unique_ptr<EnetClientTransport>> clients;
    EnetSettings cs;
    cs.localAddress = ip;
    for (int i = 0; i < n; ++i) {
      clients.push_back(std::make_unique<EnetClientTransport>(cs));
      EXPECT_TRUE(clients.back()->Connect("127.0.0.1", server.port()));
    }
    return clients;
  };

  // Four players of 127.0.4.1 connect one after the other: their address earns four slots.
  std::vector<std::unique_ptr<EnetClientTransport>> earned;
  for (int i = 0; i < 4; ++i) {
    auto one = clientsFrom("127.0.4.1", 1);
    ASSERT_EQ(connectAll(one), 1u);
    earned.push_back(std::move(one.front()));
  }
  RawUdp sameAddress("127.0.4.1"), forged("127.0.4.2");
  ASSERT_TRUE(sameAddress.ok() && forged.ok());
  for (uint32_t id = 1; id <= 10; ++id) {
    sameAddress.SendConnect(server.port(), id);
    forged.SendConnect(server.port(), 100 + id);
  }
  for (int i = 0; i < 3; ++i) server.Poll(t, events);
  EXPECT_EQ(sameAddress.Verified().size(), 2u + 4u);
  EXPECT_EQ(forged.Verified().size(), 2u) << "a source that never completes a handshake earns nothing";

  // Refused requests: a marked one is answered busy, an unmarked one (an older client) is not.
  RawUdp marked("127.0.4.2");
  ASSERT_TRUE(marked.ok());
  marked.SendConnect(server.port(), 500, kEnetBusyRetryAware);
  forged.SendConnect(server.port(), 501);
  for (int i = 0; i < 3; ++i) server.Poll(t, events);
  EXPECT_EQ(marked.Disconnects(), std::vector<uint32_t>{kEnetBusyRetrySoon});
  EXPECT_TRUE(marked.Verified().empty());
  EXPECT_TRUE(forged.Disconnects().empty());

  // Sixteen players behind one router, all at once: the half-open limit refuses some of them
  // at first, and all get in.
  const uint64_t refusedBefore = server.refusals().halfOpen;
  auto together = clientsFrom("127.0.4.3", 16);
  EXPECT_EQ(connectAll(together), 16u);
  EXPECT_GT(server.refusals().halfOpen, refusedBefore) << "the limit did refuse some at first";
}

// A peer that sends a packet over the limit is dropped at its first fragment, with the size
// in the log; the player beside it goes on as before.
TEST(EnetLimits, AnOversizedPacketDropsItsSenderAndNoOneElse) {
  engine::World server({.name = "server", .batchMode = true});
  server.EnableLogCapture(true);
  engine::World player({.name = "player"});
  TestManager* managers[2];
  int i = 0;
  auto enet = std::make_shared<EnetTransport>();
  for (engine::World* w : {&server, &player}) {
    RegisterTestPrefabs(*w);
    auto* m = tdw::test::AddTestNetworkManager<TestManager>(*w, enet, "TestShip");
    m->networkAddress = "127.0.0.1";
    m->port = 0;
    managers[i++] = m;
  }
  ASSERT_TRUE(managers[0]->StartServer());
  uint16_t port = NetworkServer::For(server).port();
  managers[1]->port = port;
  ASSERT_TRUE(managers[1]->StartClient());
  auto& c = NetworkClient::For(player);
  ASSERT_TRUE(tdw::test::StepUntil({&server, &player}, [&] { return c.localPlayer() != nullptr; }, std::chrono::seconds(20),
                                   0.01));

  // Senders built with a larger limit than the server's, as a hostile client would be.
  EnetSettings big;
  big.maxPacketSize = 8 << 20;
  big.maxWaitingData = 16 << 20;
  const size_t sizes[] = {(1u << 20) + 1, 3u << 20};
  std::vector<std::unique_ptr<EnetClientTransport>> senders;
  std::vector<bool> connected(std::size(sizes)), dropped(std::size(sizes));
  double t = 0;
  auto pollSenders = [&] {
    t += 0.01;
    for (size_t k = 0; k < senders.size(); ++k) {
      std::vector<TransportEvent> ev;
      senders[k]->Poll(t, ev);
      for (auto& e : ev) {
        if (e.type == TransportEvent::Type::Connected) connected[k] = true;
        if (e.type == TransportEvent::Type::Disconnected) dropped[k] = true;
      }
    }
    return true;
  };
  for (size_t k = 0; k < std::size(sizes); ++k) {
    senders.push_back(std::make_unique<EnetClientTransport>(big));
    ASSERT_TRUE(senders.back()->Connect("127.0.0.1", port));
  }
  ASSERT_TRUE(tdw::test::StepUntil({&server, &player},
                                   [&] { return pollSenders() && connected[0] && connected[1] &&
                                                NetworkServer::For(server).connections().size() == 3; },
                                   std::chrono::seconds(20), 0.01));
  for (size_t k = 0; k < std::size(sizes); ++k)
    ASSERT_TRUE(senders[k]->Send(std::vector<uint8_t>(sizes[k], 0x5A), Channel::Reliable));
  auto named = [&](size_t size) {
    for (const auto& e : server.CapturedLogs())
      if (e.message.find("[EnetTransport] Paket sınırı aşıldı (" + std::to_string(size) + " bayt") == 0) return true;
    return false;
  };
  // The network thread drops a sender as it reads the fragment; its log line reaches the
  // server's log at the game's next poll.
  tdw::test::StepUntil({&server, &player},
                       [&] { return pollSenders() && dropped[0] && dropped[1] && named(sizes[0]) && named(sizes[1]); },
                       std::chrono::seconds(20), 0.01);
  EXPECT_TRUE(dropped[0] && dropped[1]);
  for (size_t size : sizes) EXPECT_TRUE(named(size)) << size;

  auto* ship = c.localPlayer()->Owner()->GetComponent<TestShip>();
  ship->CmdSetName("Hızır");
  ASSERT_TRUE(tdw::test::StepUntil({&server, &player}, [&] { return ship->playerName.Value() == "Hızır"; },
                                   std::chrono::seconds(20), 0.01));
  EXPECT_EQ(NetworkServer::For(server).connections().size(), 1u);
  EXPECT_TRUE(c.isConnected());
}

// Either transport refuses, at the sender, a packet over its limit: an error in the log,
// false to the caller, nothing queued; a packet at the limit still goes through.
TEST(EnetLimits, APacketOverTheLimitIsRefusedAtTheSender) {
  struct Case {
    const char* what;
    std::function<std::shared_ptr<Transport>()> make;
    const char* tag;
  };
  EnetSettings small;
  small.maxPacketSize = 64 * 1024;
  const Case cases[] = {
      {"enet", [&] { return std::make_shared<EnetTransport>(small); }, "[EnetTransport] Paket sınırı aşıyor"},
      {"memory", [] { return std::make_shared<MemoryTransport>(); }, "[MemoryTransport] Paket sınırı aşıyor"},
  };
  for (const auto& c : cases) {
    engine::World w({.name = "w", .batchMode = true});
    engine::World::Scope scope(w);
    w.EnableLogCapture(true);
    auto transport = c.make();
    auto server = transport->CreateServer();
    auto client = transport->CreateClient();
    ASSERT_TRUE(server->Start("127.0.0.1", 0)) << c.what;
    ASSERT_TRUE(client->Connect("127.0.0.1", server->port())) << c.what;
    int id = 0;
    bool clientUp = false;
    std::vector<std::vector<uint8_t>> got;
    double t = 0;
    auto poll = [&] {
      std::vector<TransportEvent> ev;
      t += 0.01;
      server->Poll(t, ev);
      client->Poll(t, ev);
      for (auto& e : ev) {
        if (e.type == TransportEvent::Type::Connected) {
          if (e.connectionId) id = e.connectionId;
          else clientUp = true;
        }
        if (e.type == TransportEvent::Type::Data) got.push_back(e.data);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    for (int k = 0; k < 2000 && (!id || !clientUp); ++k) poll();
    ASSERT_TRUE(id && clientUp) << c.what;
    size_t limit = server->MaxPacketSize(Channel::Reliable);
    std::vector<uint8_t> over(limit + 1, 7), atLimit(limit, 9);
    EXPECT_FALSE(server->Send(id, over, Channel::Reliable)) << c.what;
    EXPECT_EQ(server->QueuedBytes(id), 0u) << c.what;
    EXPECT_FALSE(client->Send(over, Channel::Reliable)) << c.what;
    EXPECT_EQ(client->QueuedBytes(), 0u) << c.what;
    EXPECT_EQ(CountLines(w, c.tag), 2u) << c.what;
    EXPECT_NE(LastLine(w, c.tag).find(std::to_string(limit + 1) + " bayt"), std::string::npos) << c.what;
    ASSERT_TRUE(server->Send(id, atLimit, Channel::Reliable)) << c.what;
    for (int k = 0; k < 2000 && got.empty(); ++k) poll();
    ASSERT_EQ(got.size(), 1u) << c.what;
    EXPECT_EQ(got[0].size(), limit) << c.what;
  }
}

// "-loadtest" bots all come from loopback: there one address may fill the server.
TEST(EnetLimits, TheLoadTestSwitchLiftsThePerAddressLimits) {
  EnetSettings plain = EnetSettings::ForCommandLine(engine::CommandLine({"-batchmode"}));
  EnetSettings load = EnetSettings::ForCommandLine(engine::CommandLine({"-batchmode", "-loadtest"}));
  EXPECT_EQ(plain.maxPeersPerAddress, EnetSettings().maxPeersPerAddress);
  EXPECT_LT(plain.maxPeersPerAddress, 64u);
  EXPECT_GT(plain.connectsPerSecondPerAddress, 0);
  EXPECT_EQ(load.maxPeersPerAddress, load.maxPeers);
  EXPECT_EQ(load.connectsPerSecondPerAddress, 0);
  EXPECT_GT(plain.maxHalfOpenPerAddress, 0u);
  EXPECT_EQ(load.maxHalfOpenPerAddress, 0u);
  EXPECT_EQ(load.maxHalfOpenShare, 1);
  EXPECT_LT(plain.halfOpenTimeoutMs, plain.timeoutMs);
  EXPECT_EQ(load.halfOpenTimeoutMs, load.timeoutMs);
}
