// The admin console's costs: its per-frame pump on the main thread (idle, with 32 cheap jobs
// and with 32 gold grants), requests per second from 16 concurrent loopback clients, the
// live-world view with 1000 online players, the account search over 10000 saved accounts that
// matches none (every save file is read in one main-thread job), and an event-stream poll over
// a full audit ring.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <span>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/World.h"
#include "game/admin_console/AdminConsoleOps.h"
#include "game/admin_console/AdminConsoleServer.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerAuditLog.h"
#include "game/player/PlayerIdentityOnline.h"
#include "net/MemoryTransport.h"
#include "net/NetworkMessages.h"
#include "net/NetworkServer.h"
#include "net/NetworkWriter.h"
#include "support/CountingAllocator.h"
#include "support/GameServerStart.h"
#include "support/ServerBenchWorld.h"

namespace {

using tdw::AdminConsoleServer;
namespace net = tdw::net;

struct ConsoleWorld : tdw::bench::ServerBenchWorld {
  explicit ConsoleWorld(AdminConsoleServer::Listen listen) : ServerBenchWorld("admin_console", "nodata") {
    auto& settings = AdminConsoleServer::SettingsFor(*world);
    settings.listen = listen;
    settings.handler = [](AdminConsoleServer::Job& job) { job.responseJson = R"({"ok":true})"; };
    AdminConsoleServer::EnsureStarted();
  }
  ~ConsoleWorld() { AdminConsoleServer::StopAndDispose(); }
};

void BM_PumpIdle(benchmark::State& state) {
  ConsoleWorld w(AdminConsoleServer::Listen::None);
  AdminConsoleServer::PumpNow();
  const int64_t before = tdw::bench::ThreadAllocationCount();
  for (auto _ : state) AdminConsoleServer::PumpNow();
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(tdw::bench::ThreadAllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PumpIdle);

void BM_Pump32CheapJobs(benchmark::State& state) {
  ConsoleWorld w(AdminConsoleServer::Listen::None);
  AdminConsoleServer* console = AdminConsoleServer::Instance();
  std::vector<std::shared_ptr<AdminConsoleServer::PendingJob>> jobs;
  for (auto _ : state) {
    state.PauseTiming();
    jobs.clear();
    for (int i = 0; i < 32; ++i) jobs.push_back(console->Enqueue({.method = "GET", .path = "/api/status"}));
    state.ResumeTiming();
    AdminConsoleServer::PumpNow();
  }
  state.SetItemsProcessed(state.iterations() * 32);
}
BENCHMARK(BM_Pump32CheapJobs);

std::string Get(int port, const std::string& request) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  timeval tv{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string out;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char buf[2048];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

// Each client sends its requests one after another; the main thread pumps meanwhile.
void BM_RequestsFrom16Clients(benchmark::State& state) {
  ConsoleWorld w(AdminConsoleServer::Listen::EphemeralPort);
  const int port = AdminConsoleServer::ActivePort();
  std::string token;
  {
    std::ifstream in(w.dir / AdminConsoleServer::TokenFileName);
    std::getline(in, token);
  }
  const std::string request = "GET /api/status HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Console-Token: " + token + "\r\n\r\n";
  constexpr int kClients = 16, kEach = 8;
  int64_t failed = 0;
  for (auto _ : state) {
    std::atomic<int> left{kClients};
    std::atomic<int> bad{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
      clients.emplace_back([&] {
        for (int i = 0; i < kEach; ++i)
          if (Get(port, request).rfind("HTTP/1.1 200 OK", 0) != 0) ++bad;
        --left;
      });
    while (left.load() > 0) AdminConsoleServer::PumpNow();
    for (auto& t : clients) t.join();
    failed += bad.load();
  }
  state.SetItemsProcessed(state.iterations() * kClients * kEach);
  state.counters["failed"] = static_cast<double>(failed);
}
BENCHMARK(BM_RequestsFrom16Clients)->UseRealTime()->Unit(benchmark::kMillisecond);

// How long the operator's request takes while 64 local clients hold connections open, each
// having sent only the start of a request (they send nothing more while it runs); the
// counter "max_ms" is the slowest answer, for the 1 s goal.
void BM_OperatorRequestWith64SlowClients(benchmark::State& state) {
  ConsoleWorld w(AdminConsoleServer::Listen::EphemeralPort);
  const int port = AdminConsoleServer::ActivePort();
  std::string token;
  {
    std::ifstream in(w.dir / AdminConsoleServer::TokenFileName);
    std::getline(in, token);
  }
  std::vector<int> slow;
  for (int i = 0; i < 64; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) ::send(fd, "GET /api/st", 11, MSG_NOSIGNAL);
    slow.push_back(fd);
  }
  const std::string request = "GET /api/status HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Console-Token: " + token + "\r\n\r\n";
  double maxMs = 0;
  int64_t failed = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::atomic<bool> done{false};
    std::string answer;
    std::thread operatorThread([&] {
      answer = Get(port, request);
      done = true;
    });
    while (!done.load()) AdminConsoleServer::PumpNow();
    operatorThread.join();
    failed += answer.rfind("HTTP/1.1 200 OK", 0) != 0;
    maxMs = std::max(maxMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  for (int fd : slow) ::close(fd);
  state.counters["max_ms"] = maxMs;
  state.counters["failed"] = static_cast<double>(failed);
}
BENCHMARK(BM_OperatorRequestWith64SlowClients)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(50);

std::vector<uint8_t> Framed(std::span<const uint8_t> message) {
  net::NetworkWriter w;
  w.WriteVarUInt(message.size());
  w.WriteBytes(message);
  return w.buffer();
}

// `count` connections on the in-memory transport whose player objects are logged in as demo
// ships (accounts 5001 and up); their links must outlive the world's use of them.
std::vector<std::unique_ptr<net::ClientTransport>> LogInShips(tdw::engine::World& world,
                                                              const std::shared_ptr<net::MemoryTransport>& transport,
                                                              int count) {
  std::vector<std::unique_ptr<net::ClientTransport>> links;
  std::vector<uint8_t> hello = Framed(net::EncodeMessage(net::msg::Ready{}));
  const std::vector<uint8_t> add = Framed(net::EncodeMessage(net::msg::AddPlayer{}));
  hello.insert(hello.end(), add.begin(), add.end());
  for (int i = 0; i < count; ++i) {
    links.push_back(transport->CreateClient());
    links.back()->Connect("server", 7777);
  }
  world.Step(1.0 / 60);
  for (auto& l : links) l->Send(hello, net::Channel::Reliable);
  auto& server = net::NetworkServer::For(world);
  auto added = [&] {
    size_t n = 0;
    for (const auto& [id, conn] : server.connections()) n += conn->identity() != nullptr;
    return n;
  };
  for (int frames = 0; added() < links.size() && frames < 3000; ++frames) world.Step(1.0 / 60);
  int account = 5000;
  for (const auto& [id, conn] : server.connections())
    if (auto* login = conn->identity() ? conn->identity()->Owner()->GetComponent<tdw::PlayerIdentityOnline>() : nullptr) {
      ++account;
      login->ServerLoginDemoShip("Captain " + std::to_string(account), account);
    }
  world.Step(1.0 / 60);
  return links;
}

size_t OnlineShips(tdw::engine::World& world) {
  size_t n = 0;
  for (const auto& [id, conn] : net::NetworkServer::For(world).connections()) n += conn->identity() != nullptr;
  return n;
}

void BM_LiveWorldJson1000Players(benchmark::State& state) {
  tdw::bench::ServerBenchWorld w("admin_console_live", {}, tdw::engine::LogLevel::Error);
  auto transport = std::make_shared<net::MemoryTransport>(std::make_shared<net::MemoryNetwork>());
  tdw::test::StartGameServer(*w.world, transport);
  tdw::test::QuietSea(*w.world);
  const auto links = LogInShips(*w.world, transport, 1000);
  size_t bytes = 0;
  for (auto _ : state) {
    std::string json = tdw::AdminConsoleOps::LiveWorldJson();
    bytes = json.size();
    benchmark::DoNotOptimize(json);
  }
  state.counters["players"] = static_cast<double>(OnlineShips(*w.world));
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LiveWorldJson1000Players)->Unit(benchmark::kMillisecond);

// The frame's worst case of actions: 32 "give_currency" jobs through the real routes in one
// pump, one for each of 32 online ships (each a wallet change, its save, journal and audit).
void BM_Pump32GiveCurrencyActions(benchmark::State& state) {
  tdw::bench::ServerBenchWorld w("admin_console_actions", {}, tdw::engine::LogLevel::Error);
  auto transport = std::make_shared<net::MemoryTransport>(std::make_shared<net::MemoryNetwork>());
  tdw::test::StartGameServer(*w.world, transport);
  tdw::test::QuietSea(*w.world);
  const auto links = LogInShips(*w.world, transport, 32);
  AdminConsoleServer* console = AdminConsoleServer::Instance();
  std::vector<std::shared_ptr<AdminConsoleServer::PendingJob>> jobs;
  int64_t failed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    jobs.clear();
    for (int i = 0; i < 32; ++i) {
      AdminConsoleServer::Job job{.method = "POST", .path = "/api/action"};
      job.form = {{"op", "give_currency"}, {"acc", std::to_string(5001 + i)}, {"currency", "gold"}, {"amount", "10"}};
      jobs.push_back(console->Enqueue(std::move(job)));
    }
    state.ResumeTiming();
    AdminConsoleServer::PumpNow();
    state.PauseTiming();
    for (const auto& j : jobs) failed += j->job.responseJson.value_or("").rfind(R"({"ok":true)", 0) != 0;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 32);
  state.counters["players"] = static_cast<double>(OnlineShips(*w.world));
  state.counters["failed"] = static_cast<double>(failed);
}
BENCHMARK(BM_Pump32GiveCurrencyActions)->Unit(benchmark::kMicrosecond);

// A page's poll of "/api/events" over a full ring of 20000 entries: the 50 newest after its
// last id (arg 0), or a filter that matches none of them (arg 1, every entry tested).
void BM_EventsPollOverFullRing(benchmark::State& state) {
  tdw::bench::ServerBenchWorld w("admin_console_events", "nodata", tdw::engine::LogLevel::Error);
  tdw::ServerAuditLog::EnsurePathsCached();
  for (size_t i = 0; i < tdw::ServerAuditLog::RingCapacity; ++i)
    tdw::ServerAuditLog::Log(i % 3 ? "money.gold" : "player.login", tdw::AuditSeverity::Info, static_cast<int>(i % 500),
                             "Captain", "+10 Altın · code · bakiye 10", "system");
  const int64_t newest = tdw::ServerAuditLog::Latest(1).at(0).id;
  AdminConsoleServer::Job poll{.method = "GET", .path = "/api/events"};
  poll.query = {{"since", std::to_string(newest - 50)}, {"limit", "200"}};
  if (state.range(0) == 1) poll.query = {{"since", std::to_string(newest - 20000)}, {"kind", "guild."}, {"limit", "200"}};
  size_t bytes = 0;
  for (auto _ : state) {
    AdminConsoleServer::Job job = poll;
    AdminConsoleServer::Handle(job);
    bytes = job.responseJson->size();
    benchmark::DoNotOptimize(job);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EventsPollOverFullRing)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SearchAccounts10000NoMatch(benchmark::State& state) {
  tdw::bench::ServerBenchWorld w("admin_console_search", "nodata", tdw::engine::LogLevel::Error);
  for (int acc = 1; acc <= 10000; ++acc) {
    tdw::PlayerSaveUtility::SaveString(acc, "PlayerName", "Captain " + std::to_string(acc));
    tdw::PlayerSaveUtility::SaveLong(acc, "Wallet_Gold", acc);
    tdw::PlayerSaveUtility::FlushNow(acc);
    tdw::PlayerSaveUtility::ReleaseFromMemory(acc);
  }
  tdw::AtomicFileUtility::FlushPendingWrites(120000);
  size_t length = 0;
  for (auto _ : state) {
    std::string json = tdw::AdminConsoleOps::SearchAccountsJson("nobody-by-this-name", 50);
    length = json.size();
    benchmark::DoNotOptimize(json);
  }
  state.counters["result_bytes"] = static_cast<double>(length);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_SearchAccounts10000NoMatch)->Unit(benchmark::kMillisecond);

}  // namespace
