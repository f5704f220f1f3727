/*
 * Measures the cost of a bare ENet server under a given packet load, with server and clients in
 * one process over loopback. One server thread runs fixed-rate frames that read the host, send
 * each live peer its due packets and flush, while worker threads step the client transports. The
 * calling thread only moves the phases on: it waits for the connects, sets `measuring`, sleeps
 * through the window and sets `stop`. The threads share atomics for the phases and peer counts.
 * The timing sums are plain variables owned by the server thread, so they may be read only after
 * it is joined.
 */
#include "load_swarm/EnetFloor.h"

#include <enet/enet.h>

#include <algorithm>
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
constexpr double kConnectLimitSeconds = 30;

// The host the game server would open for a load test: its peer slots, packet limits and
// socket buffers, and every peer allowed from the one loopback address.
ENetHost* OpenServerHost(uint16_t port, int peers) {
  const net::EnetSettings s;
  ENetAddress addr{};
  enet_address_set_host_ip(&addr, "127.0.0.1");
  addr.port = port;
  // Two channels and no bandwidth limit either way (the zeros). The 16 slots beyond `peers` leave
  // room for a connect that arrives while an old slot is still held.
  ENetHost* host = enet_host_create(&addr, std::max(s.maxPeers, static_cast<size_t>(peers) + 16), 2, 0, 0);
  if (!host) return nullptr;
  host->maximumPacketSize = s.maxPacketSize;
  host->maximumWaitingData = s.maxWaitingData;
  host->duplicatePeers = std::max(s.maxPeers, static_cast<size_t>(peers) + 16);
  if (s.socketBufferBytes > 0) {
    enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, s.socketBufferBytes);
    enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, s.socketBufferBytes);
  }
  return host;
}
}  // namespace

FloorResult RunEnetFloor(int peers, size_t packetBytes, double seconds, int fps, int clientThreads) {
  // A single plan serves every peer, as any connect number modulo 1 is 0. With `packetBytes` 1200,
  // each peer gets one 1200-byte packet a frame.
  return RunEnetFloor(peers, {FloorPlan{{static_cast<uint32_t>(packetBytes)}, 1.0}}, seconds, fps, clientThreads);
}

FloorResult RunEnetFloor(int peers, const std::vector<FloorPlan>& plans, double seconds, int fps, int clientThreads) {
  FloorResult result;
  result.peers = peers;
  const net::EnetSettings settings;
  // The client transports hold ENet initialised for the server thread too.
  std::vector<std::unique_ptr<net::EnetClientTransport>> clients;
  clients.reserve(static_cast<size_t>(peers));
  for (int i = 0; i < peers; ++i) clients.push_back(std::make_unique<net::EnetClientTransport>());
  const uint16_t port = bot::ServerProcess::FreeLoopbackPort();
  ENetHost* host = OpenServerHost(port, peers);
  if (!host) {
    result.why = "the floor's server host could not be opened";
    return result;
  }

  std::atomic<bool> measuring{false}, stop{false};
  std::atomic<int> connected{0}, lostWhileMeasuring{0};
  std::vector<double> frameMs;
  double readMs = 0, sendMs = 0;
  uint64_t sentAtStart = 0, sent = 0;
  double measuredSeconds = 0;
  std::thread server([&] {
    uint32_t largest = 1;
    for (const FloorPlan& p : plans)
      for (uint32_t n : p.sizes) largest = std::max(largest, n);
    // Every packet is cut from the front of this one buffer, so it must be as long as the largest
    // size in any plan. ENet copies the bytes when the packet is created.
    const std::vector<uint8_t> payload(largest, 0x5a);
    // Per connected peer: its plan, where it stands in it, and its share of a packet due.
    struct PeerTraffic {
      const FloorPlan* plan = nullptr;
      size_t next = 0;
      double due = 0;
    };
    std::vector<PeerTraffic> traffic;
    traffic.reserve(static_cast<size_t>(peers) + 16);
    size_t connects = 0;
    std::vector<ENetPeer*> live;
    live.reserve(static_cast<size_t>(peers));
    const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    auto next = Clock::now();
    Clock::time_point measureStart{};
    bool wasMeasuring = false;
    while (!stop.load()) {
      std::this_thread::sleep_until(next);
      next += frame;
      const auto t0 = Clock::now();
      // Read once, so that a frame counts wholly inside the window or wholly outside it.
      const bool m = measuring.load();
      // The server's datagrams leave in batches, as the game server's do.
      net::EnetSendBatch batch(host);
      // The frame begins as the server's does: the host read until its socket is drained.
      net::ServiceUntilDrained(host, [&](ENetEvent& ev) {
        if (ev.type == ENET_EVENT_TYPE_CONNECT) {
          // Limit 0 selects ENet's default. With minimum and maximum equal, a peer is dropped once
          // a reliable packet has gone unacknowledged for `timeoutMs`.
          enet_peer_timeout(ev.peer, 0, settings.timeoutMs, settings.timeoutMs);
          const FloorPlan* plan = plans.empty() ? nullptr : &plans[connects % plans.size()];
          // A start at or past the end falls back to 0, which keeps the index valid for the send
          // loop.
          traffic.push_back({plan, plan && plan->start < plan->sizes.size() ? plan->start : 0, 0});
          ++connects;
          // The entry's position plus one, hence the `- 1` in the send loop. Entries are never
          // removed from `traffic`, so positions stay valid when other peers leave.
          ev.peer->data = reinterpret_cast<void*>(traffic.size());
          live.push_back(ev.peer);
          connected.fetch_add(1);
        } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
          enet_packet_destroy(ev.packet);
        } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
          std::erase(live, ev.peer);
          connected.fetch_sub(1);
          if (m) lostWhileMeasuring.fetch_add(1);
        }
        return true;
      }, 64, &batch);
      const auto t1 = Clock::now();
      // ... and ends with one send to every peer and one flush.
      for (ENetPeer* p : live) {
        PeerTraffic& t = traffic[reinterpret_cast<size_t>(p->data) - 1];
        if (!t.plan || t.plan->sizes.empty()) continue;
        // Fractions carry over between frames. At 0.4 packets a frame, `due` goes 0.4, 0.8, 1.2:
        // the third frame sends one and keeps 0.2. At 2.5, frames send 2 and 3 in turn.
        for (t.due += t.plan->packetsPerFrame; t.due >= 1; t.due -= 1) {
          const uint32_t size = t.plan->sizes[t.next];
          t.next = (t.next + 1) % t.plan->sizes.size();
          enet_peer_send(p, 0, enet_packet_create(payload.data(), size, ENET_PACKET_FLAG_RELIABLE));
        }
      }
      enet_host_flush(host);
      batch.Flush();
      // ENet's counter has only 32 bits, so it is moved into the 64-bit sum and cleared each
      // frame, before it can wrap.
      sent += host->totalSentData;
      host->totalSentData = 0;
      if (m && !wasMeasuring) measureStart = t0, sentAtStart = sent;
      if (m) {
        const auto t2 = Clock::now();
        frameMs.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
        readMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        sendMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
      }
      if (m) measuredSeconds = Seconds(measureStart, Clock::now());
      wasMeasuring = m;
      // Small delays are made up by running frames back to back. More than five frames behind
      // (about 83 ms at 60 fps), the schedule restarts from now instead of sending a long burst.
      if (Clock::now() - next > frame * 5) next = Clock::now() + frame;
    }
  });

  // The client peers, every T-th on one thread, each connecting its share a few at a
  // time, reading every peer until drained, clicking at the bots' rate and flushing.
  const int threads = std::clamp(clientThreads, 1, std::max(1, peers));
  // About eight connects a turn over all threads: 3 threads start 2 each, and more than 8 threads
  // still start 1 each.
  const size_t connectsPerTurn = std::max<size_t>(1, 8 / static_cast<size_t>(threads));
  const auto start = Clock::now();
  std::vector<std::thread> workers;
  for (int w = 0; w < threads; ++w) {
    workers.emplace_back([&, w] {
      std::vector<size_t> mine;
      // With 3 threads and 10 clients, thread 1 takes 1, 4 and 7. No client belongs to two
      // threads, so the transports need no lock.
      for (size_t i = static_cast<size_t>(w); i < clients.size(); i += static_cast<size_t>(threads)) mine.push_back(i);
      std::vector<net::TransportEvent> events;
      std::vector<double> nextSend(mine.size(), 0.0);
      const std::vector<uint8_t> click(28, 0x11);
      size_t started = 0;
      while (!stop.load(std::memory_order_relaxed)) {
        const double t = Seconds(start, Clock::now());
        for (size_t k = 0; k < connectsPerTurn && started < mine.size(); ++k) clients[mine[started++]]->Connect("127.0.0.1", port);
        for (size_t j = 0; j < started; ++j) {
          auto& c = *clients[mine[j]];
          events.clear();
          c.Poll(t, events);
          // The due time moves only when Send succeeds, so a refused click is tried again next
          // turn. The interval is 2 to 5 s by client number: client 7 waits 2 + 7 % 4 = 5 s.
          if (t >= nextSend[j] && c.Send(click, net::Channel::Reliable)) nextSend[j] = t + 2.0 + static_cast<double>(mine[j] % 4);
          c.Flush();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }

  // Measure only with every peer in; give up after the limit and say how many came.
  for (;;) {
    const double t = Seconds(start, Clock::now());
    if (connected.load() >= peers) {
      result.connectSeconds = t;
      result.connected = connected.load();
      measuring = true;
      break;
    }
    // `measuring` stays false here, so the window's sleep is skipped and `frameMs` stays empty.
    if (t > kConnectLimitSeconds) {
      result.connectSeconds = t;
      result.connected = connected.load();
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (measuring.load()) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (auto& w : workers) w.join();
  server.join();
  // Closed only after the server thread has ended, so that nothing their closing causes is counted
  // as a lost peer.
  clients.clear();
  enet_host_destroy(host);
  result.lost = lostWhileMeasuring.load();
  result.frame = FrameTimeSummary::Of(frameMs);
  if (!frameMs.empty()) {
    result.readMeanMs = readMs / static_cast<double>(frameMs.size());
    result.sendMeanMs = sendMs / static_cast<double>(frameMs.size());
  }
  if (measuredSeconds > 0 && result.connected > 0)
    result.sentBytesPerClientSecond = static_cast<double>(sent - sentAtStart) / measuredSeconds / result.connected;
  // The first matching reason wins, and any reason makes `ok` false. A shortfall of peers comes
  // first because it also explains the absence of frames.
  if (result.connected < peers)
    result.why = std::to_string(result.connected) + " of " + std::to_string(peers) + " peers connected within " +
                 std::to_string(static_cast<int>(kConnectLimitSeconds)) + " s, nothing measured";
  else if (result.lost > 0)
    result.why = std::to_string(result.lost) + " peers were lost while measuring";
  else if (frameMs.empty())
    result.why = "no frame was measured";
  result.ok = result.why.empty();
  return result;
}

}  // namespace tdw::swarm
