// Half-open flood: forged ENet connection requests from many loopback addresses (127.0.x.y)
// against a server on the real networking layer, while real clients log in (connect, ask
// for their player and get it). Reports the share of logins that succeed during the flood
// and how long logins take once it stops. Players behind one router are `--shared` clients
// from one address connecting together, once in the middle of the flood and once the moment
// it stops. With `--one-source 1` the whole flood comes from one port of 127.0.0.7, and the
// logins after it come from that address too.
//
//   bench_half_open_flood [--addresses 300] [--rate 4000] [--seconds 10] [--logins 10]
//                         [--after 5] [--login-timeout 5] [--shared 16] [--one-source 0]
//                         [--half-open-share 0.25] [--half-open-per-address 2] [--half-open-timeout-ms 2000]
//
// The last three set the server's half-open rules (share 1, per address 0 and time-out 0
// give the server without them, for comparison).
//
// The flood runs on its own thread from plain UDP sockets that never answer the server's
// verification, as forged sources cannot; the server and the clients step on the main
// thread in real time.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/World.h"
#include "net/EnetTransport.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkManager.h"
#include "net/NetworkServer.h"

using namespace tdw;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
  int addresses = 300;
  double rate = 4000;  // forged requests a second, over all addresses
  double seconds = 10;
  int logins = 10;          // started evenly through the flood
  int after = 5;            // started together the moment the flood stops
  int shared = 16;          // clients of one address, together mid-flood and again after it
  bool oneSource = false;   // the flood from one port of 127.0.0.7, the logins after it from there
  double loginTimeout = 5;  // seconds a login may take
  net::EnetSettings server;
};

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string k = argv[i];
    double v = std::atof(argv[i + 1]);
    if (k == "--addresses") o.addresses = static_cast<int>(v);
    else if (k == "--rate") o.rate = v;
    else if (k == "--seconds") o.seconds = v;
    else if (k == "--logins") o.logins = static_cast<int>(v);
    else if (k == "--after") o.after = static_cast<int>(v);
    else if (k == "--login-timeout") o.loginTimeout = v;
    else if (k == "--shared") o.shared = static_cast<int>(v);
    else if (k == "--one-source") o.oneSource = v != 0;
    else if (k == "--half-open-share") o.server.maxHalfOpenShare = v;
    else if (k == "--half-open-per-address") o.server.maxHalfOpenPerAddress = static_cast<size_t>(v);
    else if (k == "--half-open-timeout-ms") o.server.halfOpenTimeoutMs = static_cast<uint32_t>(v);
    else {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      std::exit(2);
    }
  }
  return o;
}

// An ENet connection request as a client sends it, with its own connection id.
std::vector<uint8_t> ConnectDatagram(uint32_t connectId) {
  std::vector<uint8_t> d;
  auto put16 = [&](uint16_t v) { v = htons(v); d.insert(d.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 2); };
  auto put32 = [&](uint32_t v) { v = htonl(v); d.insert(d.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); };
  put16(static_cast<uint16_t>(int{ENET_PROTOCOL_MAXIMUM_PEER_ID} | int{ENET_PROTOCOL_HEADER_FLAG_SENT_TIME}));
  put16(1);
  d.push_back(static_cast<uint8_t>(int{ENET_PROTOCOL_COMMAND_CONNECT} | int{ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE}));
  d.push_back(0xFF);
  put16(1);
  put16(0);
  d.push_back(0xFF);
  d.push_back(0xFF);
  for (uint32_t v : {1392u, 32768u, 2u, 0u, 0u, 5000u, 2u, 2u}) put32(v);
  d.insert(d.end(), reinterpret_cast<uint8_t*>(&connectId), reinterpret_cast<uint8_t*>(&connectId) + 4);
  put32(0);
  return d;
}

class Flood {
 public:
  Flood(const Options& o, uint16_t port) : options_(o), port_(port) {
    const int sources = o.oneSource ? 1 : o.addresses;
    for (int i = 0; i < sources; ++i) {
      // 127.0.1.1 onwards: clear of 127.0.0.x, where the real clients log in from.
      char ip[32];
      if (o.oneSource) std::snprintf(ip, sizeof ip, "127.0.0.7");
      else std::snprintf(ip, sizeof ip, "127.0.%d.%d", 1 + i / 250, 1 + i % 250);
      int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      ::inet_pton(AF_INET, ip, &a.sin_addr);
      if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        std::fprintf(stderr, "cannot bind %s\n", ip);
        std::exit(1);
      }
      fds_.push_back(fd);
    }
  }
  ~Flood() {
    Stop();
    for (int fd : fds_) ::close(fd);
  }
  void Start() {
    thread_ = std::thread([this] { Run(); });
  }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  uint64_t sent() const { return sent_; }

 private:
  void Run() {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port_);
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    auto start = Clock::now();
    uint32_t id = 1;
    size_t next = 0;
    while (!stop_) {
      double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
      auto due = static_cast<uint64_t>(elapsed * options_.rate);
      while (sent_ < due && !stop_) {
        auto d = ConnectDatagram(id++);
        ::sendto(fds_[next], d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        next = (next + 1) % fds_.size();
        ++sent_;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  }

  Options options_;
  uint16_t port_;
  std::vector<int> fds_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> sent_{0};
};

void RegisterShip(engine::World& w) {
  w.RegisterPrefab("FloodShip", [](engine::World& world) {
    auto* g = world.CreateObject("Ship");
    g->AddComponent<net::NetworkIdentity>();
    return g;
  });
}

// One real player: its own client world over ENet from its own address (127.0.0.10 onwards).
struct Login {
  std::unique_ptr<engine::World> world;
  double startedAt = 0;
  double doneAt = -1;  // seconds since the start of the run; -1: not (yet)
  bool duringFlood = false;
  bool shared = false;  // one of the clients behind one address
};

}  // namespace

int main(int argc, char** argv) {
  Options o = Parse(argc, argv);
  engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
  engine::World server({.name = "server", .batchMode = true, .noGraphics = true});
  RegisterShip(server);
  net::NetworkManager* sm = nullptr;
  {
    engine::World::Scope s(server);
    sm = server.CreateObject("NetworkManager")->AddComponent<net::NetworkManager>();
    sm->transport = std::make_shared<net::EnetTransport>(o.server);
    sm->playerPrefab = "FloodShip";
    sm->port = 0;
    if (!sm->StartServer()) {
      std::fprintf(stderr, "server did not start\n");
      return 1;
    }
  }
  uint16_t port = net::NetworkServer::For(server).port();
  Flood flood(o, port);

  std::vector<Login> logins;
  auto startLogin = [&](double now, bool during, bool shared = false, bool fromFlood = false) {
    Login l;
    l.world = std::make_unique<engine::World>(engine::WorldOptions{.name = "player" + std::to_string(logins.size()), .noGraphics = true});
    RegisterShip(*l.world);
    engine::World::Scope s(*l.world);
    auto* m = l.world->CreateObject("NetworkManager")->AddComponent<net::NetworkManager>();
    net::EnetSettings cs;
    // The clients behind one router: 127.0.0.5 in the middle of the flood, 127.0.0.6 after it
    // (the first ones stay connected and fill their address's peers).
    cs.localAddress = fromFlood ? "127.0.0.7"
                      : shared  ? (during ? "127.0.0.5" : "127.0.0.6")
                                : "127.0.0." + std::to_string(10 + logins.size() % 200);
    m->transport = std::make_shared<net::EnetTransport>(cs);
    m->playerPrefab = "FloodShip";
    m->networkAddress = "127.0.0.1";
    m->port = port;
    m->StartClient();
    l.startedAt = now;
    l.duringFlood = during;
    l.shared = shared;
    logins.push_back(std::move(l));
  };

  const double kWarmup = 1.0;  // the flood runs this long before the first login
  const double floodEnd = o.seconds;
  const double runEnd = floodEnd + o.loginTimeout + 0.5;
  auto start = Clock::now();
  auto last = start;
  flood.Start();
  int startedDuring = 0;
  bool startedAfter = false, startedShared = false;
  for (;;) {
    auto t = Clock::now();
    double now = std::chrono::duration<double>(t - start).count();
    double dt = std::chrono::duration<double>(t - last).count();
    last = t;
    if (now >= runEnd) break;
    if (now >= floodEnd && flood.sent() && !startedAfter) {
      flood.Stop();
      startedAfter = true;
      for (int i = 0; i < o.after; ++i) startLogin(now, false, false, o.oneSource);
      for (int i = 0; i < o.shared; ++i) startLogin(now, false, true);
    }
    if (!startedShared && now >= floodEnd / 2) {
      startedShared = true;
      for (int i = 0; i < o.shared; ++i) startLogin(now, true, true);
    }
    double span = floodEnd - kWarmup - o.loginTimeout;
    if (startedDuring < o.logins && now >= kWarmup + span * startedDuring / std::max(1, o.logins)) {
      startLogin(now, true);
      ++startedDuring;
    }
    server.Step(static_cast<float>(dt));
    for (auto& l : logins) {
      if (l.doneAt >= 0 || now - l.startedAt > o.loginTimeout) continue;
      l.world->Step(static_cast<float>(dt));
      if (net::NetworkClient::For(*l.world).localPlayer()) l.doneAt = now;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  flood.Stop();

  int during = 0, duringOk = 0, after = 0, afterOk = 0;
  double worstAfter = 0, worstDuring = 0;
  int sharedDuringOk = 0, sharedAfterOk = 0;
  double worstSharedDuring = 0, worstSharedAfter = 0;
  for (auto& l : logins) {
    bool ok = l.doneAt >= 0;
    if (l.shared) {
      int& n = l.duringFlood ? sharedDuringOk : sharedAfterOk;
      double& worst = l.duringFlood ? worstSharedDuring : worstSharedAfter;
      n += ok;
      if (ok) worst = std::max(worst, l.doneAt - l.startedAt);
      continue;
    }
    if (l.duringFlood) {
      ++during;
      duringOk += ok;
      if (ok) worstDuring = std::max(worstDuring, l.doneAt - l.startedAt);
    } else {
      ++after;
      afterOk += ok;
      if (ok) worstAfter = std::max(worstAfter, l.doneAt - floodEnd);
    }
  }
  // The server's host is serviced on its network thread, or in its frame.
  const net::ServerTransport* serverTransport = net::NetworkServer::For(server).transport();
  std::optional<net::EnetRefusals> refused;
  if (auto* threaded = dynamic_cast<const net::EnetThreadedServerTransport*>(serverTransport)) refused = threaded->refusals();
  else if (auto* inFrame = dynamic_cast<const net::EnetServerTransport*>(serverTransport)) refused = inFrame->refusals();
  if (o.oneSource) std::printf("the flood came from one port of 127.0.0.7; the logins after it from that address\n");
  std::printf("flood: %d addresses, %.0f requests/s for %.1f s, %llu sent\n", o.addresses, o.rate, o.seconds,
              static_cast<unsigned long long>(flood.sent()));
  if (refused) {
    const net::EnetRefusals& r = *refused;
    std::printf("refused: %llu per address, %llu rate, %llu half-open limits, %llu full\n",
                static_cast<unsigned long long>(r.perAddress), static_cast<unsigned long long>(r.rate),
                static_cast<unsigned long long>(r.halfOpen), static_cast<unsigned long long>(r.full));
  }
  std::printf("logins during the flood: %d of %d within %.1f s, the slowest took %.2f s\n", duringOk, during,
              o.loginTimeout, worstDuring);
  std::printf("logins after the flood:  %d of %d, the slowest %.2f s after it stopped\n", afterOk, after, worstAfter);
  std::printf("one address, during the flood: %d of %d together within %.1f s, the slowest took %.2f s\n",
              sharedDuringOk, o.shared, o.loginTimeout, worstSharedDuring);
  std::printf("one address, after the flood:  %d of %d together within %.1f s, the slowest took %.2f s\n",
              sharedAfterOk, o.shared, o.loginTimeout, worstSharedAfter);
  return 0;
}
