#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "game/maps/MapInterestCore.h"

using namespace tdw;

namespace {

// A networked world in plain objects: objects with their views and observer sets, and
// connections owning one player object each.
struct FakeWorld : MapInterestCore::Host {
  struct Obj {
    InterestView view;
    bool playerShip = false;
    std::optional<int> owner;
    std::set<int> observers;
  };
  MapInterestCore core;
  std::map<uint32_t, Obj> objs;
  std::map<int, uint32_t> conns;  // connection -> its player object
  double now = 0;
  int rebuilds = 0;

  uint32_t Add(InterestView v, bool player = false, std::optional<int> owner = {}) {
    uint32_t id = static_cast<uint32_t>(objs.size() + 1);
    v.exists = true;
    objs[id] = {v, player, owner, {}};
    if (owner) conns[*owner] = id;
    return id;
  }
  static InterestView At(int n, int l, float x, float y) {
    InterestView v;
    v.hasMapLocation = true;
    v.mapNumber = n;
    v.mapLayer = l;
    v.pos = {x, y};
    return v;
  }
  void Step(double dt = 1.0 / 60) {
    now += dt;
    core.Tick(*this, now);
  }
  bool Sees(int conn, uint32_t id) const { return objs.at(id).observers.count(conn) > 0; }
  size_t SeenBy(int conn) const {
    size_t n = 0;
    for (auto& [id, o] : objs) n += o.observers.count(conn);
    return n;
  }

  void ForEachObserverConnection(const std::function<void(int, const InterestView&)>& fn) override {
    for (auto& [c, id] : conns) fn(c, objs[id].view);
  }
  void ForEachSpawned(const std::function<void(uint32_t)>& fn) override {
    for (auto& [id, o] : objs) fn(id);
  }
  bool IsSpawned(uint32_t id) override { return objs.count(id) > 0; }
  bool RebuildObservers(uint32_t id) override {
    auto it = objs.find(id);
    if (it == objs.end()) return false;
    ++rebuilds;
    Obj& o = it->second;
    std::set<int> next;
    EXPECT_TRUE(core.useObserverIndex);
    core.RebuildObserversIndexed({id, o.view, o.playerShip, o.owner}, now,
                                 [&](int c) { return o.observers.count(c) > 0; },
                                 [&](int c) { next.insert(c); });
    o.observers = std::move(next);
    return true;
  }
  void RebuildObjectsOnMaps(const std::unordered_set<uint64_t>& keys) override {
    for (auto& [id, o] : objs)
      if (o.view.hasMapLocation && keys.count(interest::MapKey(o.view.mapNumber, o.view.mapLayer)))
        RebuildObservers(id);
  }
  bool IsConnected(int c) override { return conns.count(c) > 0; }
  size_t ConnectionCount() override { return conns.size(); }

  // Keys as a server keeps them: the player object (stable in the map) under a count that
  // the test moves where a real server's components would come or go.
  bool keyed = false;
  uint64_t keysEpoch = 1;
  void ForEachObserverSlot(const std::function<void(MapInterestCore::ObserverSlot&)>& fn) override {
    if (!keyed) return MapInterestCore::Host::ForEachObserverSlot(fn);
    for (auto& [c, id] : conns) {
      MapInterestCore::ObserverSlot slot;
      slot.conn = c;
      slot.player = &objs[id];
      slot.view = objs[id].view;
      fn(slot);
    }
  }
  uint64_t ObserverKeysEpoch() override { return keyed ? keysEpoch : 0; }
  bool RefreshObserverPositions(std::vector<MapInterestCore::ObserverSlot>& slots) override {
    size_t at = 0;
    for (auto& [c, id] : conns) {
      if (at == slots.size()) return false;
      MapInterestCore::ObserverSlot& slot = slots[at++];
      const InterestView& v = objs[id].view;
      if (slot.conn != c || slot.player != &objs[id] || v.hasMapLocation != slot.view.hasMapLocation ||
          v.mapNumber != slot.view.mapNumber || v.mapLayer != slot.view.mapLayer || v.deadPlayer != slot.view.deadPlayer)
        return false;
      slot.view.pos = v.pos;
    }
    return at == slots.size();
  }
};

TEST(MapInterestCore, SpawnBudgetSpreadsPlayerShipsButNotComputerShips) {
  FakeWorld w;
  uint32_t me = w.Add(FakeWorld::At(3, 1, 0, 0), true, 1);
  std::vector<uint32_t> ships, npcs;
  for (int i = 0; i < 10; ++i) ships.push_back(w.Add(FakeWorld::At(3, 1, 5.0f + i, 0), true, 100 + i));
  for (int i = 0; i < 5; ++i) npcs.push_back(w.Add(FakeWorld::At(3, 1, 0, 5.0f + i)));
  w.conns = {{1, me}};  // the other ships' owners are not observers here
  w.Step();
  EXPECT_TRUE(w.Sees(1, me));
  for (auto id : npcs) EXPECT_TRUE(w.Sees(1, id));
  size_t shown = 0;
  for (auto id : ships) shown += w.Sees(1, id);
  EXPECT_EQ(shown, 2u);
  EXPECT_EQ(w.core.rebuildQueue.size(), 8u);  // the deferred ones are queued again
  // Tokens refill at 40 a second: the rest follow within a quarter of a second.
  double t0 = w.now;
  while (w.SeenBy(1) < 1 + 10 + 5 && w.now - t0 < 1.0) w.Step();
  EXPECT_NEAR(w.now - t0, 8 / 40.0, 0.03);
  // At the next sweep every ship is rebuilt again; none of them asks for a token now.
  auto budget = w.core.spawnBudgets[1];
  int before = w.rebuilds;
  while (w.now < 0.55) w.Step();
  EXPECT_GE(w.rebuilds - before, 16);
  EXPECT_EQ(w.SeenBy(1), 16u);
  EXPECT_EQ(w.core.spawnBudgets[1].last, budget.last);
  EXPECT_EQ(w.core.spawnBudgets[1].tokens, budget.tokens);
}

TEST(MapInterestCore, WithoutABudgetEveryShipShowsAtOnce) {
  FakeWorld w;
  w.core.playerSpawnsPerSecond = 0;
  uint32_t me = w.Add(FakeWorld::At(3, 1, 0, 0), true, 1);
  for (int i = 0; i < 10; ++i) w.Add(FakeWorld::At(3, 1, 5.0f + i, 0), true);
  w.conns = {{1, me}};
  w.Step();
  EXPECT_EQ(w.SeenBy(1), 11u);
  EXPECT_TRUE(w.core.deferredSpawns.empty());
}

TEST(MapInterestCore, DeathRebuildsItsMapInTheSamePass) {
  FakeWorld w;
  w.core.playerSpawnsPerSecond = 0;
  uint32_t a = w.Add(FakeWorld::At(3, 1, 0, 0), true, 1);
  uint32_t b = w.Add(FakeWorld::At(3, 1, 10, 0), true, 2);
  uint32_t far = w.Add(FakeWorld::At(5, 1, 10, 0), true, 3);
  uint32_t npc = w.Add(FakeWorld::At(3, 1, 5, 5));
  w.Step();
  EXPECT_TRUE(w.Sees(1, b) && w.Sees(2, a) && w.Sees(2, npc));
  // Let the sweep drain, then sink b: the next pass rebuilds all of 3/1 at once although
  // nothing is queued for it but one unrelated object.
  w.objs[b].view.deadPlayer = true;
  w.core.Enqueue(far);
  int before = w.rebuilds;
  w.Step();
  EXPECT_FALSE(w.Sees(1, b));
  EXPECT_TRUE(w.Sees(2, b));  // its own ship
  EXPECT_FALSE(w.Sees(2, a));
  EXPECT_FALSE(w.Sees(2, npc));
  EXPECT_EQ(w.rebuilds - before, 3 + 1);  // a, b, npc on 3/1, then the queued one
  // Back to life: shown again in the same way.
  w.objs[b].view.deadPlayer = false;
  w.core.Enqueue(far);
  w.Step();
  EXPECT_TRUE(w.Sees(1, b) && w.Sees(2, a) && w.Sees(2, npc));
}

TEST(MapInterestCore, SweepsWaitForTheQueueToDrain) {
  FakeWorld w;
  w.core.maxObserverRebuildsPerFrame = 3;
  for (int i = 0; i < 10; ++i) w.Add(FakeWorld::At(3, 1, 0, 0));
  w.Step(0.0);  // first frame at time 0: the first sweep
  EXPECT_EQ(w.core.rebuildQueue.size(), 7u);
  EXPECT_FALSE(w.core.Enqueue(5)) << "an id is never queued twice";
  w.Step(0.6);  // the interval has passed, but the queue still holds work
  EXPECT_EQ(w.core.rebuildQueue.size(), 4u);
  w.Step(0.0);
  w.Step(0.0);
  EXPECT_TRUE(w.core.rebuildQueue.empty());
  EXPECT_EQ(w.rebuilds, 10);
  w.Step(0.6);  // now a new sweep starts
  EXPECT_EQ(w.rebuilds, 13);
  // Ids of objects that are gone do not count against the limit.
  w.Step(0.6);
  w.objs.erase(w.objs.begin(), std::next(w.objs.begin(), 4));
  for (int i = 0; i < 3; ++i) w.Step(0.0);
  EXPECT_TRUE(w.core.rebuildQueue.empty());
}

// A frame's rebuilds also stop once they have taken the frame's time budget, the first one
// always running: with a budget no rebuild fits in, the queue drains one a frame, in order.
TEST(MapInterestCore, RebuildsStopAtTheFramesTimeBudgetInQueueOrder) {
  FakeWorld w;
  w.core.maxRebuildMsPerFrame = 1e-9;
  for (int i = 0; i < 5; ++i) w.Add(FakeWorld::At(3, 1, 0, 0));
  w.Step(0.0);  // the first sweep queues all five
  EXPECT_EQ(w.rebuilds, 1);
  std::vector<uint32_t> left(w.core.rebuildQueue.begin(), w.core.rebuildQueue.end());
  EXPECT_EQ(left, (std::vector<uint32_t>{2, 3, 4, 5}));
  for (int frame = 2; frame <= 5; ++frame) {
    w.Step(0.0);
    EXPECT_EQ(w.rebuilds, frame);
  }
  EXPECT_TRUE(w.core.rebuildQueue.empty());
  // Without a budget the count alone limits them.
  w.core.maxRebuildMsPerFrame = 0;
  w.Step(0.6);
  EXPECT_EQ(w.rebuilds, 10);
}

// In a crowd an observer's full-rate radius shrinks to its k-th nearest other player, so
// about k ships sail at full rate for it; on a sparse map, on a map of k or fewer players
// and with the rule off, everyone keeps a third of the observer distance.
TEST(MapInterestCore, ACrowdNarrowsTheFullRateToTheNearestShips) {
  FakeWorld w;
  w.core.crowdFullRateShips = 4;
  int conn = 1;
  for (int i = 0; i < 12; ++i) w.Add(FakeWorld::At(3, 1, 100 + 1.5f * i, 50), true, conn++);  // a row, 1.5 apart
  for (int i = 0; i < 4; ++i) w.Add(FakeWorld::At(5, 1, 0, 2.0f * i), true, conn++);          // k players in all
  for (int i = 0; i < 8; ++i) w.Add(FakeWorld::At(7, 1, 25.0f * i, 0), true, conn++);         // spread out
  w.Step(0.0);
  const float third = 3600.0f / 9;
  // The row's end: its 4th nearest is 6 away; the middle one's (the 6th ship) is 3 away.
  EXPECT_FLOAT_EQ(w.core.PaceNearSqr(1), 36.0f);
  EXPECT_FLOAT_EQ(w.core.PaceNearSqr(6), 9.0f);
  for (int c = 1; c <= 12; ++c) {
    const InterestView& me = w.objs.at(w.conns.at(c)).view;
    int fullRate = 0;
    for (int o = 1; o <= 12; ++o) {
      if (o == c) continue;
      const InterestView& other = w.objs.at(w.conns.at(o)).view;
      const float dx = other.pos.x - me.pos.x, dy = other.pos.y - me.pos.y;
      fullRate += interest::PaceTierAround(dx * dx + dy * dy, w.core.PaceNearSqr(c)) == 0;
    }
    EXPECT_EQ(fullRate, 4) << "observer " << c;
  }
  for (int c = 13; c <= 24; ++c) EXPECT_FLOAT_EQ(w.core.PaceNearSqr(c), third) << "observer " << c;
  EXPECT_EQ(w.core.crowdNearSqr.size(), 12u);
  // The radii follow the ships at the next sweep, and the rule can be switched off.
  for (int i = 0; i < 12; ++i) w.objs.at(w.conns.at(i + 1)).view.pos = {100 + 30.0f * i, 50};
  w.Step(0.6);
  EXPECT_TRUE(w.core.crowdNearSqr.empty());
  for (int i = 0; i < 12; ++i) w.objs.at(w.conns.at(i + 1)).view.pos = {100, 50 + 0.5f * i};
  w.core.crowdFullRateShips = 0;
  w.Step(0.6);
  EXPECT_TRUE(w.core.crowdNearSqr.empty());
  w.core.crowdFullRateShips = 4;
  w.core.paceByDistance = false;
  w.Step(0.6);
  EXPECT_TRUE(w.core.crowdNearSqr.empty());
  w.core.paceByDistance = true;
  w.Step(0.6);
  EXPECT_FLOAT_EQ(w.core.PaceNearSqr(1), 4.0f);
}

// A large map's grid finds the same radii as comparing every pair: a dense crowd, clumps of
// ships on one spot, a sparse ring and one ship far off that stretches the grid.
TEST(MapInterestCore, ALargeCrowdsGridFindsWhatEveryPairFinds) {
  FakeWorld w;
  std::mt19937 rng(5);
  int conn = 1;
  auto add = [&](int layer, float x, float y) { w.Add(FakeWorld::At(3, layer, x, y), true, conn++); };
  std::uniform_real_distribution<float> dense(40.0f, 70.0f), wide(0.0f, 400.0f);
  for (int i = 0; i < 300; ++i) add(1, dense(rng), dense(rng));
  for (int i = 0; i < 40; ++i) add(1, 100.0f + static_cast<float>(i % 4), 100.0f);  // ten on each spot
  for (int i = 0; i < 60; ++i) add(1, wide(rng), wide(rng));
  for (int i = 0; i < 150; ++i) add(2, dense(rng), dense(rng));
  add(2, 5000.0f, -3000.0f);
  w.core.crowdGridFrom = 100000;
  w.Step(0.0);
  const auto byPairs = w.core.crowdNearSqr;
  ASSERT_GT(byPairs.size(), 450u);
  for (int from : {0, 50}) {
    w.core.crowdGridFrom = from;
    w.Step(0.6);
    EXPECT_EQ(w.core.crowdNearSqr, byPairs) << "grid from " << from;
  }
}

TEST(MapInterestCore, TuningIsLimitedAndTablesArePruned) {
  FakeWorld w;
  w.core.hardObserverDistance = 0;
  w.core.rebuildInterval = 0;
  w.core.maxObserverRebuildsPerFrame = 5000;
  w.core.playerSpawnsPerSecond = -3;
  w.core.playerSpawnBurst = 0;
  w.core.crowdFullRateShips = -2;
  w.Step();
  EXPECT_EQ(w.core.hardObserverDistanceSqr, 1.0f);
  EXPECT_FLOAT_EQ(w.core.rebuildInterval, 0.1f);
  EXPECT_EQ(w.core.maxObserverRebuildsPerFrame, 1000);
  EXPECT_EQ(w.core.playerSpawnsPerSecond, 0.0f);
  EXPECT_EQ(w.core.playerSpawnBurst, 1);
  EXPECT_EQ(w.core.crowdFullRateShips, 0);
  for (int c = 1000; c < 1070; ++c) w.core.lastDeadByConn[c] = false;
  w.Step(0.05);
  EXPECT_EQ(w.core.lastDeadByConn.size(), 70u);  // the interval has not passed yet
  w.Step(0.1);
  EXPECT_TRUE(w.core.lastDeadByConn.empty());
}

}  // namespace

// The index kept by keys (only positions read again while nothing else of a view changes)
// against the full build every frame, in two worlds that play the same script: ships sail,
// one sinks and comes back, one changes map, a connection comes and another goes, and a
// component change moves the count. Every frame the indexes, the dead states and every
// object's observers must be the same.
TEST(MapInterestCore, TheKeptIndexMatchesAFullBuildEveryFrame) {
  FakeWorld full, kept;
  kept.keyed = true;
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> pos(0.0f, 120.0f);
  for (int i = 0; i < 40; ++i) {
    const InterestView v = FakeWorld::At(1 + i % 3, 1, pos(rng), pos(rng));
    for (FakeWorld* w : {&full, &kept}) w->Add(v, true, i);
  }
  for (int i = 0; i < 20; ++i) {
    const InterestView v = FakeWorld::At(1 + i % 3, 1, pos(rng), pos(rng));
    for (FakeWorld* w : {&full, &kept}) w->Add(v);
  }
  const uint32_t late = full.Add(FakeWorld::At(2, 1, 30, 30), true);
  kept.Add(FakeWorld::At(2, 1, 30, 30), true);
  auto indexOf = [](const MapInterestCore& core) {
    std::map<uint64_t, std::vector<std::tuple<int, float, float>>> out;
    for (const auto& [key, list] : core.observersByMap)
      for (const auto& e : *list) out[key].emplace_back(e.conn, e.pos.x, e.pos.y);
    return out;
  };
  // What changes at a frame besides the sailing, in both worlds alike.
  struct Change {
    int frame;
    std::function<void(FakeWorld&)> apply;
  };
  const std::vector<Change> script = {
      {20, [](FakeWorld& w) { w.objs[3].view.deadPlayer = true; }},
      {45, [](FakeWorld& w) { w.objs[3].view.deadPlayer = false; }},
      {60, [](FakeWorld& w) { w.objs[7].view.mapNumber = 2; }},
      {75, [&](FakeWorld& w) { w.conns[99] = late; }},
      {90, [](FakeWorld& w) { w.conns.erase(5); }},
      {105, [](FakeWorld& w) { ++w.keysEpoch; }},
      {120, [](FakeWorld& w) { w.objs[9].view.hasMapLocation = false; }},
  };
  std::uniform_real_distribution<float> step(-0.4f, 0.4f);
  for (int frame = 0; frame < 150; ++frame) {
    for (const Change& c : script)
      if (c.frame == frame)
        for (FakeWorld* w : {&full, &kept}) c.apply(*w);
    for (auto& [c, id] : full.conns) {
      const engine::Vec2 d{step(rng), step(rng)};
      for (FakeWorld* w : {&full, &kept}) w->objs[id].view.pos += d;
    }
    for (FakeWorld* w : {&full, &kept}) {
      w->core.Enqueue(static_cast<uint32_t>(1 + frame % 60));  // the queue holds work every frame
      w->Step();
    }
    ASSERT_EQ(indexOf(kept.core), indexOf(full.core)) << "frame " << frame;
    ASSERT_EQ(kept.core.allObservers, full.core.allObservers) << "frame " << frame;
    ASSERT_EQ(kept.core.lastDeadByConn, full.core.lastDeadByConn) << "frame " << frame;
    for (auto& [id, o] : full.objs) ASSERT_EQ(kept.objs[id].observers, o.observers) << "frame " << frame << " object " << id;
  }
  EXPECT_EQ(full.core.positionIndexRefreshes, 0u);
  EXPECT_EQ(full.core.fullIndexBuilds, 150u);
  // The first build, and one after each change but the sailing: the rest only moved.
  EXPECT_EQ(kept.core.fullIndexBuilds, 1u + script.size());
  EXPECT_EQ(kept.core.positionIndexRefreshes, 150u - 1u - script.size());
}

