// One sweep of interest by map: 1000 player ships and 2000 other networked objects over
// the 15 open-sea maps, re-evaluated 60 objects a frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/ComponentEpoch.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/maps/MapInterestCore.h"
#include "game/maps/MapInterestManagement.h"
#include "game/maps/MapLocationOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkIdentity.h"

namespace {

using tdw::InterestView;
using tdw::MapInterestCore;

struct BenchWorld : MapInterestCore::Host {
  struct Obj {
    InterestView view;
    bool playerShip = false;
    std::optional<int> owner;
    std::vector<int> observers;
  };
  MapInterestCore core;
  std::vector<Obj> objs;          // net id = index + 1
  std::vector<uint32_t> players;  // connection c owns objs[players[c] - 1]
  std::vector<int> scratch;

  BenchWorld(int playerCount, int otherCount) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> map(1, 15);
    std::uniform_real_distribution<float> pos(0.0f, 132.0f);
    auto add = [&](bool player) {
      Obj o;
      o.view.exists = o.view.hasMapLocation = true;
      o.view.mapNumber = map(rng);
      o.view.mapLayer = 1;
      o.view.pos = {pos(rng), pos(rng)};
      o.playerShip = player;
      if (player) {
        o.owner = static_cast<int>(players.size());
        players.push_back(static_cast<uint32_t>(objs.size() + 1));
      }
      objs.push_back(std::move(o));
    };
    for (int i = 0; i < playerCount; ++i) add(true);
    for (int i = 0; i < otherCount; ++i) add(false);
    core.playerSpawnsPerSecond = 0;  // measure the rule and the index, not waiting tokens
  }
  void ForEachObserverConnection(const std::function<void(int, const InterestView&)>& fn) override {
    for (size_t c = 0; c < players.size(); ++c) fn(static_cast<int>(c), objs[players[c] - 1].view);
  }
  void ForEachSpawned(const std::function<void(uint32_t)>& fn) override {
    for (size_t i = 0; i < objs.size(); ++i) fn(static_cast<uint32_t>(i + 1));
  }
  bool IsSpawned(uint32_t id) override { return id >= 1 && id <= objs.size(); }
  bool RebuildObservers(uint32_t id) override {
    if (!IsSpawned(id)) return false;
    ++rebuildCount;
    Obj& o = objs[id - 1];
    scratch.clear();
    core.RebuildObserversIndexed({id, o.view, o.playerShip, o.owner}, 0.0, [](int) { return false; },
                                 [&](int c) { scratch.push_back(c); });
    o.observers.assign(scratch.begin(), scratch.end());
    return true;
  }
  void RebuildObjectsOnMaps(const std::unordered_set<uint64_t>&) override {}
  bool IsConnected(int c) override { return c >= 0 && static_cast<size_t>(c) < players.size(); }
  size_t ConnectionCount() override { return players.size(); }
  // Every player ship sails on at `speed` units a second on its own heading, turning now and
  // then; the other objects stay where they are (islands' towers, chests, idle ships).
  void Sail(float speed, float dt, std::mt19937& rng) {
    std::uniform_real_distribution<float> turn(-0.3f, 0.3f);
    headings.resize(objs.size(), 0.0f);
    for (uint32_t id : players) {
      float& h = headings[id - 1];
      h += turn(rng);
      auto& p = objs[id - 1].view.pos;
      p.x = std::clamp(p.x + std::cos(h) * speed * dt, 0.0f, 132.0f);
      p.y = std::clamp(p.y + std::sin(h) * speed * dt, 0.0f, 132.0f);
    }
  }
  std::vector<float> headings;
  int64_t rebuildCount = 0;
};

// One server frame: the observer index over 1000 connections and 60 queued rebuilds.
void BM_InterestFrame(benchmark::State& state) {
  BenchWorld w(1000, 2000);
  double now = 0;
  for (auto _ : state) {
    now += 1.0 / 60;
    w.core.Tick(w, now);
  }
  state.counters["rebuilds_per_frame"] = w.core.maxObserverRebuildsPerFrame;
}
BENCHMARK(BM_InterestFrame)->Unit(benchmark::kMicrosecond);

// A whole sweep of the 3000 objects, frame by frame until the queue has drained.
void BM_InterestFullSweep(benchmark::State& state) {
  BenchWorld w(1000, 2000);
  double now = 0;
  int frames = 0;
  for (auto _ : state) {
    now += 1.0;  // past the interval: a new sweep starts
    w.core.Tick(w, now);
    frames = 1;
    while (!w.core.rebuildQueue.empty()) {
      w.core.Tick(w, now);
      ++frames;
    }
  }
  state.counters["frames_per_sweep"] = frames;
}
BENCHMARK(BM_InterestFullSweep)->Unit(benchmark::kMillisecond);

// Frames of a sailing fleet: the 1000 player ships under way at 3 units a second, with the
// rebuilds a frame really makes (the static benchmarks above never change an observer set).
void BM_InterestSailingFleetFrame(benchmark::State& state) {
  BenchWorld w(1000, 2000);
  std::mt19937 rng(11);
  double now = 0;
  int64_t frames = 0;
  for (int i = 0; i < 120; ++i) {  // two seconds to settle: every object has been rebuilt once
    now += 1.0 / 60;
    w.Sail(3, 1.0f / 60, rng);
    w.core.Tick(w, now);
  }
  w.rebuildCount = 0;
  for (auto _ : state) {
    now += 1.0 / 60;
    state.PauseTiming();
    w.Sail(3, 1.0f / 60, rng);
    state.ResumeTiming();
    w.core.Tick(w, now);
    ++frames;
  }
  state.counters["rebuilds_per_frame"] = frames ? static_cast<double>(w.rebuildCount) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_InterestSailingFleetFrame)->Unit(benchmark::kMicrosecond);

// The same frame with the views read from real objects the way the policy reads them
// (map location, hit-point component, computer-ship identity, transform).
struct ObjectWorld : MapInterestCore::Host {
  tdw::engine::World world;
  tdw::engine::World::Scope scope{world};
  MapInterestCore core;
  std::vector<tdw::net::NetworkIdentity*> objs;
  std::vector<uint32_t> players;
  std::vector<int> scratch;

  ObjectWorld(int playerCount, int otherCount) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> map(1, 15);
    std::uniform_real_distribution<float> pos(0.0f, 132.0f);
    for (int i = 0; i < playerCount + otherCount; ++i) {
      auto* g = world.CreateObject("Obj");
      g->transform().SetPosition({pos(rng), pos(rng), 0});
      auto* id = g->AddComponent<tdw::net::NetworkIdentity>();
      auto* loc = g->AddComponent<tdw::MapLocationOnline>();
      loc->mapNumber = map(rng);
      loc->mapLayer = 1;
      if (i < playerCount) {
        g->AddComponent<tdw::PlayerStatsOnline>();
        players.push_back(static_cast<uint32_t>(objs.size() + 1));
      }
      objs.push_back(id);
    }
    core.playerSpawnsPerSecond = 0;
  }
  void ForEachObserverConnection(const std::function<void(int, const InterestView&)>& fn) override {
    for (size_t c = 0; c < players.size(); ++c)
      fn(static_cast<int>(c), tdw::MapInterestManagement::ViewOf(objs[players[c] - 1]));
  }
  void ForEachSpawned(const std::function<void(uint32_t)>& fn) override {
    for (size_t i = 0; i < objs.size(); ++i) fn(static_cast<uint32_t>(i + 1));
  }
  bool IsSpawned(uint32_t id) override { return id >= 1 && id <= objs.size(); }
  bool RebuildObservers(uint32_t id) override {
    if (!IsSpawned(id)) return false;
    auto* identity = objs[id - 1];
    scratch.clear();
    auto* loc = identity->GetComponent<tdw::MapLocationOnline>();
    MapInterestCore::Subject s{id, tdw::MapInterestManagement::ViewOf(identity), loc->Stats() != nullptr,
                               std::nullopt};
    core.RebuildObserversIndexed(s, 0.0, [](int) { return false; }, [&](int c) { scratch.push_back(c); });
    return true;
  }
  void RebuildObjectsOnMaps(const std::unordered_set<uint64_t>&) override {}
  bool IsConnected(int c) override { return c >= 0 && static_cast<size_t>(c) < players.size(); }
  size_t ConnectionCount() override { return players.size(); }
  // With keys, as the server's policy keeps them: the index's later builds only read the
  // players' positions again.
  bool keyed = false;
  void ForEachObserverSlot(const std::function<void(MapInterestCore::ObserverSlot&)>& fn) override {
    if (!keyed) return MapInterestCore::Host::ForEachObserverSlot(fn);
    for (size_t c = 0; c < players.size(); ++c) {
      MapInterestCore::ObserverSlot slot;
      slot.conn = static_cast<int>(c);
      tdw::MapInterestManagement::FillObserverSlot(objs[players[c] - 1], slot);
      fn(slot);
    }
  }
  uint64_t ObserverKeysEpoch() override { return keyed ? tdw::engine::ComponentEpoch() : 0; }
  bool RefreshObserverPositions(std::vector<MapInterestCore::ObserverSlot>& slots) override {
    if (slots.size() != players.size()) return false;
    for (size_t c = 0; c < players.size(); ++c)
      if (!tdw::MapInterestManagement::RefreshObserverSlot(objs[players[c] - 1], slots[c])) return false;
    return true;
  }
  // Every player ship a little further on (the index then has positions to read again).
  void Nudge(float dx) {
    for (uint32_t id : players) {
      auto& t = objs[id - 1]->transform();
      const auto p = t.position();
      t.SetPosition({p.x + dx, p.y, p.z});
    }
  }
};

// Second argument 1: the index kept by keys (only positions read again while no view changes).
void BM_InterestFrameWithObjects(benchmark::State& state) {
  ObjectWorld w(1000, 2000);
  w.keyed = state.range(0) != 0;
  double now = 0;
  float dx = 0.01f;
  for (auto _ : state) {
    now += 1.0 / 60;
    state.PauseTiming();
    w.Nudge(dx = -dx);
    state.ResumeTiming();
    w.core.Tick(w, now);
  }
  state.counters["full_builds"] = static_cast<double>(w.core.fullIndexBuilds);
  state.counters["position_refreshes"] = static_cast<double>(w.core.positionIndexRefreshes);
}
BENCHMARK(BM_InterestFrameWithObjects)->Arg(0)->Arg(1)->ArgName("keyed")->Unit(benchmark::kMicrosecond);

// The observer index alone over 1000 players' real objects, by full build or by keys. Cold:
// a walk over 64 MB between frames (untimed) stands in for the rest of a server's frame, so
// the build finds little of the players' objects in the caches, as it does on a server.
void BM_InterestObserverIndex(benchmark::State& state) {
  ObjectWorld w(1000, 2000);
  w.keyed = state.range(0) != 0;
  const bool cold = state.range(1) != 0;
  w.core.LimitTuning();
  w.core.BuildObserverIndex(w);
  std::vector<uint64_t> rest(cold ? (64u << 20) / sizeof(uint64_t) : 0);
  float dx = 0.01f;
  for (auto _ : state) {
    state.PauseTiming();
    w.Nudge(dx = -dx);
    for (uint64_t& v : rest) v += 1;
    benchmark::DoNotOptimize(rest.data());
    state.ResumeTiming();
    w.core.BuildObserverIndex(w);
    benchmark::DoNotOptimize(w.core.allObservers.data());
  }
  state.counters["full_builds"] = static_cast<double>(w.core.fullIndexBuilds);
}
BENCHMARK(BM_InterestObserverIndex)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"keyed", "cold"})
    ->Unit(benchmark::kMicrosecond);

// The crowd's full-rate radii, worked out once a sweep: N players gathered on one map within
// 40 units, every one of them an observer with more than 24 others near it; by the grid, or
// (second argument 1) by comparing every pair.
void BM_InterestCrowdPace(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BenchWorld w(n, 0);
  if (state.range(1)) w.core.crowdGridFrom = n;
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> pos(40.0f, 80.0f);
  for (auto& o : w.objs) {
    o.view.mapNumber = 1;
    o.view.pos = {pos(rng), pos(rng)};
  }
  w.core.LimitTuning();
  w.core.BuildObserverIndex(w);
  for (auto _ : state) {
    w.core.UpdateCrowdPace();
    benchmark::DoNotOptimize(w.core.crowdNearSqr.data());
  }
  state.counters["narrowed"] = static_cast<double>(w.core.crowdNearSqr.size());
}
BENCHMARK(BM_InterestCrowdPace)
    ->ArgsProduct({{250, 1000}, {0, 1}})
    ->ArgNames({"players", "pairs"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
