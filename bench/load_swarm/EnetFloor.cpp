#include "load_swarm/EnetFloor.h"

#include <enet/enet.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "botclient/ServerProcess.h"
#include "net/EnetTransport.h"

namespace tdw::swarm {

namespace {
using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }
}  // namespace

FloorResult RunEnetFloor(int peers, size_t packetBytes, double seconds, int fps) {
  FloorResult result;
  result.peers = peers;
  // The client transports hold ENet initialised for the server thread too.
  std::vector<std::unique_ptr<net::EnetClientTransport>> clients;
  clients.reserve(static_cast<size_t>(peers));
  const uint16_t port = bot::ServerProcess::FreeLoopbackPort();
  ENetAddress addr{};
  enet_address_set_host_ip(&addr, "127.0.0.1");
  addr.port = port;
  auto first = std::make_unique<net::EnetClientTransport>();
  ENetHost* host = enet_host_create(&addr, static_cast<size_t>(peers) + 16, 2, 0, 0);
  if (!host) return result;

  std::atomic<bool> measuring{false}, stop{false};
  std::atomic<int> connected{0};
  std::vector<double> frameMs;
  uint64_t sentAtStart = 0, sent = 0;
  double measuredSeconds = 0;
  std::thread server([&] {
    std::vector<uint8_t> payload(packetBytes, 0x5a);
    std::vector<ENetPeer*> live;
    const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    auto next = Clock::now();
    Clock::time_point measureStart{};
    bool wasMeasuring = false;
    while (!stop.load()) {
      std::this_thread::sleep_until(next);
      next += frame;
      const auto t0 = Clock::now();
      // Read the way the server reads: until the socket is drained.
      net::ServiceUntilDrained(host, [&](ENetEvent& ev) {
        if (ev.type == ENET_EVENT_TYPE_CONNECT) live.push_back(ev.peer), connected.fetch_add(1);
        else if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
        else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) std::erase(live, ev.peer);
        return true;
      });
      for (ENetPeer* p : live)
        enet_peer_send(p, 0, enet_packet_create(payload.data(), payload.size(), ENET_PACKET_FLAG_RELIABLE));
      enet_host_flush(host);
      sent += host->totalSentData;
      host->totalSentData = 0;
      const bool m = measuring.load();
      if (m && !wasMeasuring) measureStart = t0, sentAtStart = sent;
      if (m) frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      if (m) measuredSeconds = Seconds(measureStart, Clock::now());
      wasMeasuring = m;
      if (Clock::now() - next > frame * 5) next = Clock::now() + frame;
    }
  });

  clients.push_back(std::move(first));
  for (int i = 1; i < peers; ++i) clients.push_back(std::make_unique<net::EnetClientTransport>());
  const auto start = Clock::now();
  for (auto& c : clients) c->Connect("127.0.0.1", port);
  std::vector<net::TransportEvent> events;
  std::vector<double> nextSend(clients.size(), 0.0);
  const std::vector<uint8_t> click(28, 0x11);
  auto measureFrom = Clock::time_point{};
  for (;;) {
    const auto now = Clock::now();
    const double t = Seconds(start, now);
    for (size_t i = 0; i < clients.size(); ++i) {
      events.clear();
      clients[i]->Poll(t, events);
      if (t >= nextSend[i] && clients[i]->Send(click, net::Channel::Reliable)) nextSend[i] = t + 2.0 + (i % 4);
      clients[i]->Flush();
    }
    if (!measuring.load() && (connected.load() >= peers || t > 30)) {
      measuring = true;
      measureFrom = now;
    }
    if (measuring.load() && Seconds(measureFrom, now) >= seconds) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  stop = true;
  server.join();
  clients.clear();
  enet_host_destroy(host);
  result.frame = FrameTimeSummary::Of(frameMs);
  if (measuredSeconds > 0 && connected.load() > 0)
    result.sentBytesPerClientSecond = static_cast<double>(sent - sentAtStart) / measuredSeconds / connected.load();
  result.ok = connected.load() >= peers;
  return result;
}

}  // namespace tdw::swarm
