// The server's send of a frame's changes, through the game's map interest policy: a crowd of
// ships on one map, each client owning one, every ship sailing and its movement paced by the
// observer's distance; the network thread's lookup of a connection's peer, and the server's
// of a spawned object. The frame benchmark also counts the heap allocations a steady frame
// makes (the server's frame only; the clients read outside the measured time).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <random>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/maps/MapInterestManagement.h"
#include "game/maps/MapLocationOnline.h"
#include "net/FlatIdIndex.h"
#include "net/MemoryTransport.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkConnection.h"
#include "net/NetworkDiagnostics.h"
#include "net/NetworkManager.h"
#include "net/NetworkServer.h"
#include "net/StateBatch.h"
#include "support/BenchClients.h"

namespace {
std::atomic<uint64_t> gAllocations{0};
}  // namespace

// Out of line, so that the compiler does not pair the malloc and free it would see inlined.
[[gnu::noinline]] void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace tdw;
using namespace tdw::net;

namespace {

constexpr float kInterval = 0.1f;  // the movement's interval to observers
constexpr float kSpeed = 3.5f;     // a ship's speed without bonuses, units a second

class CrowdMover : public NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(CrowdMover);

 public:
  CrowdMover() {
    syncInterval = kInterval;
    ownerSyncInterval = 0;
    paceByDistance = true;
  }
  // The game's mover sends its position as its ninth field, after eight speed factors.
  SyncVar<float> f0{this, 1.0f}, f1{this, 1.0f}, f2{this, 1.0f}, f3{this, 1.0f}, f4{this, 1.0f}, f5{this, 1.0f},
      f6{this, 0.0f}, f7{this, 7.0f};
  SyncVar<engine::Vec2> basePos{this};
};

class CrowdVisual : public NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(CrowdVisual);

 public:
  CrowdVisual() {
    syncInterval = kInterval;
    ownerSyncInterval = 0;
    paceByDistance = true;
  }
  SyncVar<engine::Vec2> dir{this, engine::Vec2{0, -1}};
  SyncVar<bool> isMoving{this, false};
};

void RegisterShip(engine::World& w) {
  w.RegisterPrefab("CrowdShip", [](engine::World& world) {
    auto* g = world.CreateObject("Ship");
    g->AddComponent<NetworkIdentity>();
    g->AddComponent<MapLocationOnline>();
    g->AddComponent<CrowdMover>();
    g->AddComponent<CrowdVisual>();
    return g;
  });
}

// Writes over a buffer twice the size of the last-level cache, so that the next frame finds
// none of the world's memory cached, as on a server whose frame runs every other system
// between two send passes.
void EvictCaches() {
  static std::vector<uint64_t> sweep(64u << 20 >> 3);
  for (size_t i = 0; i < sweep.size(); i += 8) sweep[i] += i;
  benchmark::DoNotOptimize(sweep.data());
  benchmark::ClobberMemory();
}

// range(0) ships gathered within range(1) units on one map; cold: every frame starts with
// the caches evicted (outside the measured time).
void CrowdSendFrame(benchmark::State& state, bool cold) {
  const int clients = static_cast<int>(state.range(0));
  const float radius = static_cast<float>(state.range(1));
  auto transport = std::make_shared<MemoryTransport>();
  engine::World server({.name = "server", .batchMode = true});
  RegisterShip(server);
  auto* interest = server.CreateObject("Interest")->AddComponent<MapInterestManagement>();
  auto* manager = server.CreateObject("NetworkManager")->AddComponent<NetworkManager>();
  manager->transport = transport;
  manager->playerPrefab = "CrowdShip";
  manager->StartServer();
  auto worlds = bench::StartClientWorlds(clients, transport, [](engine::World& w) { RegisterShip(w); });
  const double dt = 1.0 / 60;
  auto stepClients = [&] {
    for (auto& w : worlds) w->Step(dt);
  };
  for (int f = 0; f < 900 && static_cast<int>(NetworkServer::For(server).spawned().size()) < clients; ++f) {
    server.Step(dt);
    stepClients();
  }
  struct Sailing {
    CrowdMover* mover;
    CrowdVisual* visual;
    engine::Vec2 heading;
  };
  std::vector<Sailing> ships;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(0, 1);
  for (auto& [id, identity] : NetworkServer::For(server).spawned()) {
    const float r = radius * std::sqrt(unit(rng)), a = 6.2831853f * unit(rng);
    const engine::Vec2 p{200 + r * std::cos(a), 200 + r * std::sin(a)};
    identity->transform().SetPosition({p.x, p.y, 0});
    identity->Owner()->GetComponent<MapLocationOnline>()->mapNumber = 1;
    Sailing s{identity->Owner()->GetComponent<CrowdMover>(), identity->Owner()->GetComponent<CrowdVisual>(), {}};
    s.mover->basePos = p;
    ships.push_back(s);
  }
  if (static_cast<int>(ships.size()) != clients) state.SkipWithError("not every client got its ship");
  interest->RebuildAll();
  for (int f = 0; f < 120; ++f) {
    server.Step(dt);
    stepClients();
  }
  int frame = 0;
  uint64_t allocations = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < ships.size(); ++i) {
      Sailing& s = ships[i];
      if ((frame + static_cast<int>(i)) % 60 == 0) {
        const float a = 6.2831853f * unit(rng);
        s.heading = {std::cos(a), std::sin(a)};
        s.visual->dir = s.heading;
        s.visual->isMoving = true;
      }
      const engine::Vec2 p = s.mover->basePos.Value() + s.heading * (kSpeed * static_cast<float>(dt));
      s.mover->basePos = p;
      s.mover->transform().SetPosition({p.x, p.y, 0});
    }
    ++frame;
    if (cold) {
      state.PauseTiming();
      EvictCaches();
      state.ResumeTiming();
    }
    const uint64_t before = gAllocations.load(std::memory_order_relaxed);
    server.Step(dt);
    allocations += gAllocations.load(std::memory_order_relaxed) - before;
    state.PauseTiming();
    stepClients();
    state.ResumeTiming();
  }
  // What the clients receive a frame, read after the timed frames: the tap parses every
  // packet, which would weigh on the frames it watched.
  auto& tap = OutgoingDiagnostics::For(server);
  uint64_t sentBytes = 0, sentMessages = 0;
  const int token = tap.Subscribe([&](const OutgoingMessage& m) {
    sentBytes += m.bytes * static_cast<uint64_t>(m.recipients);
    sentMessages += static_cast<uint64_t>(m.recipients);
  });
  constexpr int kCountedFrames = 60;
  for (int f = 0; f < kCountedFrames; ++f) {
    server.Step(dt);
    stepClients();
  }
  tap.Unsubscribe(token);
  state.counters["bytes_per_client_frame"] = static_cast<double>(sentBytes) / (kCountedFrames * clients);
  state.counters["messages_per_client_frame"] = static_cast<double>(sentMessages) / (kCountedFrames * clients);
  size_t observed = 0;
  for (auto& [id, identity] : NetworkServer::For(server).spawned()) observed += identity->observers().size();
  state.counters["observers_per_ship"] = static_cast<double>(observed) / std::max<size_t>(1, ships.size());
  state.counters["allocations_per_frame"] = frame > 0 ? static_cast<double>(allocations) / frame : 0;
}
void BM_CrowdSendFrame(benchmark::State& state) { CrowdSendFrame(state, false); }
BENCHMARK(BM_CrowdSendFrame)
    ->Args({250, 40})
    ->Args({1000, 400})
    ->ArgNames({"clients", "radius"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);
void BM_CrowdSendFrameCold(benchmark::State& state) { CrowdSendFrame(state, true); }
BENCHMARK(BM_CrowdSendFrameCold)
    ->Args({1000, 400})
    ->ArgNames({"clients", "radius"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

// A frame's packets as the server's threads handle them: the game's thread makes every peer's
// packet (a header block and its data, as the transport's packet is two blocks) and a few
// working lists of a kilobyte or more, hands the packets to a second thread, which frees
// them while the next frame is made. range(0) peers; range(1) 1 with the allocator's fast
// lists at their default size, 0 with them turned off (the server's setting). The time is the
// making thread's CPU.
void BM_PacketsAcrossThreads(benchmark::State& state) {
  const size_t peers = static_cast<size_t>(state.range(0));
  const bool fastLists = state.range(1) != 0;
  constexpr int kDefaultFastMax = 64 * static_cast<int>(sizeof(size_t)) / 4;
  mallopt(M_MXFAST, fastLists ? kDefaultFastMax : 0);
  std::mt19937 rng(11);
  std::vector<size_t> sizes(peers);
  for (size_t& n : sizes) n = rng() % 16 == 0 ? 1200 + rng() % 600 : 40 + rng() % 360;
  std::mutex mu;
  std::condition_variable cv;
  std::vector<void*> handed;
  bool stop = false;
  std::thread freer([&] {
    std::vector<void*> taken;
    for (;;) {
      {
        std::unique_lock lock(mu);
        cv.wait(lock, [&] { return stop || !handed.empty(); });
        if (handed.empty() && stop) return;
        taken.swap(handed);
      }
      cv.notify_all();
      for (void* p : taken) std::free(p);
      taken.clear();
    }
  });
  std::vector<void*> frame;
  frame.reserve(2 * peers);
  for (auto _ : state) {
    for (size_t i = 0; i < peers; ++i) {
      void* header = std::malloc(48);
      void* data = std::malloc(sizes[i]);
      benchmark::DoNotOptimize(header);
      std::memset(data, static_cast<int>(i), sizes[i]);
      frame.push_back(header);
      frame.push_back(data);
      if (i % 128 == 0) {  // a working list that grows past a kilobyte, and goes again
        void* list = std::malloc(1024 + i % 1024);
        benchmark::DoNotOptimize(list);
        std::free(list);
      }
    }
    {
      // The freeing thread is a frame behind at most, as the network thread is.
      std::unique_lock lock(mu);
      cv.wait(lock, [&] { return handed.empty(); });
      handed.swap(frame);
    }
    cv.notify_all();
  }
  {
    std::unique_lock lock(mu);
    cv.wait(lock, [&] { return handed.empty(); });
    stop = true;
  }
  cv.notify_all();
  freer.join();
  for (void* p : frame) std::free(p);
  mallopt(M_MXFAST, kDefaultFastMax);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * peers));
}
BENCHMARK(BM_PacketsAcrossThreads)
    ->ArgsProduct({{1000}, {1, 0}})
    ->ArgNames({"peers", "fast_lists"})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The flush's merge of a frame's updates to each peer (NetworkConnection's batches): range(0)
// peers, each batch holding range(1) updates of 30 bytes (a sailing ship's position and
// facing) after a hide; each batch in its own heap block, as the connections' are, and read
// once a round, as a flush reads them. range(2) is the updates' order: 0 in rising net id
// order (the send pass walks its dirty list in the order objects changed, mostly the order
// they were made in); 1 the same with one update out of its place (an object queued again by
// the pass before); 2 in random order.
void BM_MergeStateRuns(benchmark::State& state) {
  const int peers = static_cast<int>(state.range(0));
  const int updates = static_cast<int>(state.range(1));
  const int shuffle = static_cast<int>(state.range(2));
  std::mt19937 rng(11);
  std::vector<std::vector<uint8_t>> batches(static_cast<size_t>(peers));
  size_t inBytes = 0;
  // Two entries, as a sailing ship's: its position (a mask and two floats) and its facing.
  NetworkWriter entries;
  entries.WriteVarUInt(2);
  entries.WriteByte(3);
  entries.WriteBlob(std::vector<uint8_t>(9, 1));
  entries.WriteByte(4);
  entries.WriteBlob(std::vector<uint8_t>(9, 2));
  const std::vector<uint8_t> payload = entries.buffer();
  std::vector<uint32_t> ids(static_cast<size_t>(updates));
  for (auto& b : batches) {
    NetworkWriter w;
    auto add = [&](const std::vector<uint8_t>& m) {
      w.WriteVarUInt(m.size());
      w.WriteBytes(m);
    };
    add(EncodeMessage(msg::ObjectHide{static_cast<uint32_t>(rng() % 5000)}));
    for (auto& id : ids) id = static_cast<uint32_t>(300 + rng() % 5000);
    if (shuffle < 2) std::sort(ids.begin(), ids.end());
    if (shuffle == 1 && ids.size() > 1) std::rotate(ids.begin(), ids.end() - 1, ids.end());
    for (const uint32_t id : ids) add(EncodeMessage(msg::EntityState{id, payload}));
    b = w.buffer();
    inBytes += b.size();
  }
  std::vector<uint8_t> out;
  size_t outBytes = 0;
  for (auto _ : state) {
    outBytes = 0;
    for (const auto& b : batches) outBytes += MergeStateRuns(b, 256 * 1024, out) ? out.size() : b.size();
    benchmark::DoNotOptimize(outBytes);
  }
  state.counters["bytes_kept"] = static_cast<double>(outBytes) / static_cast<double>(std::max<size_t>(1, inBytes));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * peers);
}
BENCHMARK(BM_MergeStateRuns)
    ->ArgsProduct({{1000}, {1, 4, 16}, {0, 1, 2}})
    ->ArgNames({"peers", "updates", "order"});

// Times every id of `asked` looked up in the node hash (flat false) or the table (true); each
// must be found, or the run says `missing`.
void TimeLookups(benchmark::State& state, bool flat, const std::unordered_map<uint32_t, int*>& byHash,
                 const FlatIdIndex<int>& byTable, const std::vector<uint32_t>& asked, const char* missing) {
  int64_t found = 0;
  for (auto _ : state) {
    for (uint32_t id : asked) {
      int* p = nullptr;
      if (flat) {
        p = byTable.find(id);
      } else {
        auto it = byHash.find(id);
        p = it == byHash.end() ? nullptr : it->second;
      }
      found += p != nullptr;
      benchmark::DoNotOptimize(p);
    }
  }
  if (found != static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(asked.size())) state.SkipWithError(missing);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * asked.size()));
}

// The transport's lookups of its peers by connection id on both threads: every send (the
// game's hand-over and the network thread's), every connection's queued bytes the game asks
// for, and every peer's queued bytes and round trip each time the network thread publishes
// them for the game. Among
// range(0) connections (ids handed out in sequence, a tenth of them gone again), by the
// node-based hash map the transport kept (range(1) 0) or its open-addressed table (1).
void BM_PeerLookup(benchmark::State& state) {
  const uint32_t connections = static_cast<uint32_t>(state.range(0));
  const bool flat = state.range(1) != 0;
  std::vector<int> peers(connections);
  std::unordered_map<uint32_t, int*> byHash;
  FlatIdIndex<int> byTable;
  std::vector<uint32_t> ids;
  std::mt19937 rng(3);
  for (uint32_t id = 1; id <= connections; ++id) {
    if (rng() % 10 == 0) continue;
    byHash[id] = &peers[id - 1];
    byTable.insert(id, &peers[id - 1]);
    ids.push_back(id);
  }
  // A round's lookups: every live peer, in the order the game's sends and the publish ask.
  std::vector<uint32_t> asked = ids;
  std::shuffle(asked.begin(), asked.end(), rng);
  TimeLookups(state, flat, byHash, byTable, asked, "a connected peer was not found");
}
BENCHMARK(BM_PeerLookup)->ArgsProduct({{1000, 4000}, {0, 1}})->ArgNames({"connections", "flat"});

// The server's lookups of its spawned objects by network id in a send pass and a frame's
// queued rebuilds: range(0) objects spawned in sequence, a third of them gone again (loot,
// sunk ships, computer ships come and go), and a frame's lookups of every changed ship and
// 60 rebuilds, by the node-based hash map the server kept (range(1) 0) or the open-addressed
// table it keeps now (1).
void BM_SpawnedLookup(benchmark::State& state) {
  const uint32_t objects = static_cast<uint32_t>(state.range(0));
  const bool flat = state.range(1) != 0;
  std::vector<int> identities(objects);
  std::unordered_map<uint32_t, int*> byHash;
  FlatIdIndex<int> byTable;
  std::vector<uint32_t> ids;
  std::mt19937 rng(5);
  for (uint32_t id = 1; id <= objects; ++id) {
    byHash[id] = &identities[id - 1];
    byTable.insert(id, &identities[id - 1]);
    ids.push_back(id);
  }
  std::shuffle(ids.begin(), ids.end(), rng);
  for (size_t i = 0; i < ids.size() / 3; ++i) {
    byHash.erase(ids[i]);
    byTable.erase(ids[i]);
  }
  ids.erase(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(ids.size() / 3));
  // The changed ships of a pass in the order they changed, then the queue's next 60.
  std::vector<uint32_t> asked(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(ids.size() / 2));
  std::sort(ids.begin(), ids.end());
  asked.insert(asked.end(), ids.begin(), ids.begin() + std::min<std::ptrdiff_t>(60, static_cast<std::ptrdiff_t>(ids.size())));
  TimeLookups(state, flat, byHash, byTable, asked, "a spawned object was not found");
}
BENCHMARK(BM_SpawnedLookup)->ArgsProduct({{3000, 12000}, {0, 1}})->ArgNames({"objects", "flat"});

}  // namespace
