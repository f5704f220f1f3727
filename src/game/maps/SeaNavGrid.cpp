// The fine grid's probing, its derived maps and the per-world cache with its prewarming.
#include "game/maps/SeaNavGrid.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/World.h"
#include "physics/PhysicsScene.h"
#include "util/Rounding.h"

namespace tdw {

using engine::Vec2;

namespace {

// The largest value a uint16_t label can hold; 0 is kept for nodes without a region.
constexpr uint16_t kMaxRegionId = 65535;

double NowMs() {
  // A steady clock, so changes to the system time cannot distort the measured build times.
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Labels regions with a flood over nodes that `member` accepts; `step(from, dx, dy)` says
// whether a step to a neighbour is allowed (the neighbour itself is a member). Ids start at 1;
// once 65535 ids are given, nodes still unlabelled keep 0.
template <typename Member, typename StepOk>
void Flood(int width, int height, std::vector<uint16_t>& ids, const int (*dirs)[2], int dirCount, Member member,
           StepOk stepOk) {
  const int n = width * height;
  ids.assign(static_cast<size_t>(n), 0);
  // A node gets its id when it is pushed, not when it is popped, so it enters the stack once at
  // most and n slots are enough.
  std::vector<int> stack(static_cast<size_t>(n));
  int next = 0;
  for (int i = 0; i < n; ++i) {
    if (ids[static_cast<size_t>(i)] != 0 || !member(i)) continue;
    // Stops before the id would wrap round to 0 and look unlabelled.
    if (next == kMaxRegionId) return;
    const auto id = static_cast<uint16_t>(++next);
    int top = 0;
    stack[static_cast<size_t>(top++)] = i;
    ids[static_cast<size_t>(i)] = id;
    while (top > 0) {
      const int c = stack[static_cast<size_t>(--top)];
      const int x = c % width, y = c / width;
      for (int d = 0; d < dirCount; ++d) {
        const int dx = dirs[d][0], dy = dirs[d][1];
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
        const int ni = nx + ny * width;
        // Membership is checked before stepOk, so step rules can take the target as a member
        // inside the grid.
        if (ids[static_cast<size_t>(ni)] != 0 || !member(ni)) continue;
        if (!stepOk(x, y, dx, dy)) continue;
        ids[static_cast<size_t>(ni)] = id;
        stack[static_cast<size_t>(top++)] = ni;
      }
    }
  }
}

constexpr int kDiag[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
constexpr int kEight[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

}  // namespace

uint32_t GridKey::Hash() const {
  uint32_t h = static_cast<uint32_t>(x0);
  // Unsigned arithmetic wraps without undefined behaviour, and multiplying before each field makes
  // their order count.
  for (int32_t f : {y0, x1, y1, radius, mask}) h = (h * 397u) ^ static_cast<uint32_t>(f);
  return h;
}

SeaNavGrid::SeaNavGrid(Vec2 origin, int width, int height, float radius, int mask, physics::PhysicsScene* scene,
                       std::shared_ptr<SeaNavScratch> scratch)
    : Origin(origin), Width(width), Height(height), Radius(radius), scratch_(std::move(scratch)) {
  // Grids can share one scratch; a grid made without it gets its own.
  if (!scratch_) scratch_ = std::make_shared<SeaNavScratch>();
  const double t0 = NowMs();
  // Without a mask or a scene there is nothing to hit, and every node stays free.
  state.assign(static_cast<size_t>(NodeCount()), Free);
  if (mask != 0 && scene) {
    // The block's box must cover the circles round its outermost nodes. With radius 0.5 the pad is
    // 1.05, so the box reaches 0.525 past them on each side. A smaller pad could skip a block
    // whose edge nodes are blocked.
    const float pad = 2.0f * radius + 0.05f;
    for (int by = 0; by < Height; by += BlockSize) {
      for (int bx = 0; bx < Width; bx += BlockSize) {
        const int x1 = std::min(bx + BlockSize, Width) - 1;
        const int y1 = std::min(by + BlockSize, Height) - 1;
        const Vec2 w0 = NodeToWorld(bx + by * Width), w1 = NodeToWorld(x1 + y1 * Width);
        const Vec2 centre{(w0.x + w1.x) * 0.5f, (w0.y + w1.y) * 0.5f};
        const Vec2 size{w1.x - w0.x + pad, w1.y - w0.y + pad};
        // One box query clears a whole block of open water; only blocks that touch something pay
        // for a circle query per node.
        if (!scene->CheckBox(centre, size, 0.0f, mask)) continue;
        for (int y = by; y <= y1; ++y)
          for (int x = bx; x <= x1; ++x) {
            const int i = x + y * Width;
            if (scene->CheckCircle(NodeToWorld(i), radius, mask)) state[static_cast<size_t>(i)] = Blocked;
          }
      }
    }
  }
  buildMs_ = static_cast<float>(NowMs() - t0);
}

Vec2 SeaNavGrid::NodeToWorld(int node) const {
  // Nodes are numbered row by row, index = x + y * Width, with node 0 at Origin.
  const int x = node % Width, y = node / Width;
  return {Origin.x + static_cast<float>(x) * Spacing, Origin.y + static_cast<float>(y) * Spacing};
}

size_t SeaNavGrid::MemoryBytes() const {
  // The region maps hold two bytes per node, the others one.
  return state.size() + safe.size() + clearance.size() +
         2 * (component.size() + componentSafe8.size() + componentRoomy8.size());
}

void SeaNavGrid::BuildBasic() {
  const int n = NodeCount();
  // 1 means safe and 2 unsafe. Everything starts unsafe and the loops skip the outer ring, so
  // border nodes stay unsafe and the look at all eight neighbours never leaves the grid.
  safe.assign(static_cast<size_t>(n), 2);
  for (int y = 1; y + 1 < Height; ++y)
    for (int x = 1; x + 1 < Width; ++x) {
      bool ok = true;
      for (int dy = -1; dy <= 1 && ok; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (state[static_cast<size_t>(x + dx + (y + dy) * Width)] == Blocked) {
            ok = false;
            break;
          }
      if (ok) safe[static_cast<size_t>(x + y * Width)] = 1;
    }
  auto blockedAt = [this](int x, int y) { return state[static_cast<size_t>(x + y * Width)] == Blocked; };
  // These regions join by diagonal steps only. A step is refused when both nodes beside it are
  // blocked, as it would squeeze between two touching corners; one blocked side is allowed.
  Flood(
      Width, Height, component, kDiag, 4, [this](int i) { return state[static_cast<size_t>(i)] == Free; },
      [&](int x, int y, int dx, int dy) { return !(blockedAt(x + dx, y) && blockedAt(x, y + dy)); });
}

void SeaNavGrid::BuildAnyAngle() {
  const int n = NodeCount();
  // The any-angle maps are built on the safe map, so it is made here if it is missing.
  if (safe.size() != static_cast<size_t>(n)) BuildBasic();
  auto safeAt = [this](int x, int y) { return safe[static_cast<size_t>(x + y * Width)] == 1; };
  // Regions of safe nodes with eight directions. A diagonal needs both side nodes safe, which is
  // stricter than the rule for component.
  Flood(
      Width, Height, componentSafe8, kEight, 8, [this](int i) { return safe[static_cast<size_t>(i)] == 1; },
      [&](int x, int y, int dx, int dy) { return dx == 0 || dy == 0 || (safeAt(x + dx, y) && safeAt(x, y + dy)); });

  // Chebyshev distance to the nearest blocked node (outside the grid counts as blocked), in
  // a forward and a backward pass.
  clearance.assign(static_cast<size_t>(n), 0);
  auto at = [this](int x, int y) -> uint8_t& { return clearance[static_cast<size_t>(x + y * Width)]; };
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      if (state[static_cast<size_t>(x + y * Width)] == Blocked) continue;
      // Starts from the distance to the outside: in a 10 by 10 grid, node (2,5) gets min(2, 5, 7,
      // 4) + 1 = 3. Neighbours already visited can only lower it.
      int c = std::min(std::min(x, y), std::min(Width - 1 - x, Height - 1 - y)) + 1;
      if (x > 0) c = std::min(c, at(x - 1, y) + 1);
      if (x > 0 && y > 0) c = std::min(c, at(x - 1, y - 1) + 1);
      if (y > 0) c = std::min(c, at(x, y - 1) + 1);
      if (x + 1 < Width && y > 0) c = std::min(c, at(x + 1, y - 1) + 1);
      // Capped at 255 to fit a byte, so very open water reads as 255.
      at(x, y) = static_cast<uint8_t>(std::min(c, 255));
    }
  // The second pass runs the other way and brings in blocked nodes to the right and in higher
  // rows, which the first pass had not reached. It only lowers values, so they still fit a byte.
  for (int y = Height - 1; y >= 0; --y)
    for (int x = Width - 1; x >= 0; --x) {
      int c = at(x, y);
      if (c == 0) continue;
      if (x + 1 < Width) c = std::min(c, at(x + 1, y) + 1);
      if (x > 0 && y + 1 < Height) c = std::min(c, at(x - 1, y + 1) + 1);
      if (y + 1 < Height) c = std::min(c, at(x, y + 1) + 1);
      if (x + 1 < Width && y + 1 < Height) c = std::min(c, at(x + 1, y + 1) + 1);
      at(x, y) = static_cast<uint8_t>(c);
    }

  // More than 3 means that every node within three steps, diagonals included, is free and inside
  // the grid.
  auto roomy = [this](int x, int y) { return clearance[static_cast<size_t>(x + y * Width)] > 3; };
  Flood(
      Width, Height, componentRoomy8, kEight, 8, [this](int i) { return clearance[static_cast<size_t>(i)] > 3; },
      [&](int x, int y, int dx, int dy) { return dx == 0 || dy == 0 || (roomy(x + dx, y) && roomy(x, y + dy)); });
  // Set last, once all the maps it stands for are filled.
  anyAngleReady = true;
}

// --- cache ---

GridKey SeaNavGrid::MakeKey(const MapBox& bounds, float radius, int mask) {
  const Vec2 c = bounds.center.xy(), e = bounds.extents.xy();
  const Vec2 lo = c - e, hi = c + e;
  // Rounding lets nearly equal requests share a grid: 1.231 and 1.234 both become 123. Bounds keep
  // hundredths, the radius thousandths.
  return {util::RoundToInt(lo.x * 100.0f), util::RoundToInt(lo.y * 100.0f), util::RoundToInt(hi.x * 100.0f),
          util::RoundToInt(hi.y * 100.0f), util::RoundToInt(radius * 1000.0f), mask};
}

bool SeaNavGrid::SizeFor(const MapBox& bounds, int& width, int& height) {
  // One node more than the number of gaps, so that both edges are covered. A width of 20 at a
  // spacing of 0.25 would give 80 + 1 = 81.
  const float wx = std::ceil(2.0f * bounds.extents.x / Spacing) + 1.0f;
  const float wy = std::ceil(2.0f * bounds.extents.y / Spacing) + 1.0f;
  // The negated comparisons also reject NaN, and the upper limits make the casts to int below fit.
  if (!(wx > 1.0f) || !(wy > 1.0f) || wx > static_cast<float>(MaxNodes) || wy > static_cast<float>(MaxNodes))
    return false;
  width = static_cast<int>(wx);
  height = static_cast<int>(wy);
  // Each side may pass alone while the product is too large; 64 bits keep it from overflowing.
  // width and height are already written even when this returns false.
  return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= static_cast<uint64_t>(MaxNodes);
}

namespace {

std::shared_ptr<SeaNavGrid> Probe(engine::World& world, SeaNavGridCache& c, const MapBox& bounds, int w, int h,
                                  float radius, int mask) {
  // The grid's origin is the corner of the bounds with the lowest x and y.
  const Vec2 origin = bounds.center.xy() - bounds.extents.xy();
  return std::make_shared<SeaNavGrid>(origin, w, h, radius, mask, &physics::PhysicsScene::Of(world), c.scratch);
}

}  // namespace

std::shared_ptr<SeaNavGrid> SeaNavGrid::Get(engine::World& world, const MapBox& bounds, float radius, int mask) {
  SeaNavGridCache& c = world.Service<SeaNavGridCache>();
  const GridKey key = MakeKey(bounds, radius, mask);
  if (auto it = c.cache.find(key); it != c.cache.end()) {
    bool rebuild = false;
    if (!c.pending.empty()) {
      if (auto p = c.pending.find(key); p != c.pending.end()) {
        // The task is taken out of pending before the wait, so its result is dealt with once and
        // later calls go straight to the cached grid.
        engine::BackgroundTask task = std::move(p->second);
        c.pending.erase(p);
        if (std::exception_ptr failure = task.Wait()) {
          std::string text;
          engine::Log::Error("[SeaNavGrid] Izgara ön hazırlığı başarısız oldu, yeniden kuruluyor: {}",
                             engine::FailureText(failure, text));
          // The failed grid may have half-built maps. Erasing it also invalidates it, which is why
          // the code goes on to a rebuild and does not touch the iterator again.
          c.cache.erase(key);
          c.pinned.erase(key);
          rebuild = true;
        }
      }
    }
    if (!rebuild) {
      std::shared_ptr<SeaNavGrid> grid = it->second;
      // Pinned grids stay out of the recently used list and so cannot be evicted. Others move to
      // the back, leaving the least recently used at the front.
      if (!c.pinned.contains(key)) {
        c.recentlyUsed.remove(key);
        c.recentlyUsed.push_back(key);
      }
      return grid;
    }
  }
  int w = 0, h = 0;
  if (!SizeFor(bounds, w, h)) return nullptr;
  const double t0 = NowMs();
  // A miss is built in full on the calling thread, so the caller waits for it; the counters below
  // record that cost.
  std::shared_ptr<SeaNavGrid> grid = Probe(world, c, bounds, w, h, radius, mask);
  grid->BuildBasic();
  grid->BuildAnyAngle();
  ++c.runtimeBuilds;
  c.lastRuntimeBuildMs = static_cast<float>(NowMs() - t0);
  c.cache[key] = grid;
  c.recentlyUsed.remove(key);
  c.recentlyUsed.push_back(key);
  // Only listed grids count towards the limit. An evicted grid lives on while a caller still holds
  // its shared pointer.
  while (static_cast<int>(c.recentlyUsed.size()) > MaxCachedGrids) {
    c.cache.erase(c.recentlyUsed.front());
    c.recentlyUsed.pop_front();
  }
  return grid;
}

bool SeaNavGrid::PrewarmAsync(engine::World& world, const MapBox& bounds, float radius, int mask, bool anyAngle) {
  SeaNavGridCache& c = world.Service<SeaNavGridCache>();
  const GridKey key = MakeKey(bounds, radius, mask);
  // Nothing to build, but a grid made at run time is now pinned and leaves the eviction list.
  // False means only that no task was started.
  if (c.cache.contains(key)) {
    c.pinned.insert(key);
    c.recentlyUsed.remove(key);
    return false;
  }
  int w = 0, h = 0;
  if (!SizeFor(bounds, w, h)) return false;
  // The physics queries run here, before the task starts. The background work needs just the
  // finished state array.
  std::shared_ptr<SeaNavGrid> grid = Probe(world, c, bounds, w, h, radius, mask);
  // The grid is cached before its derived maps exist. The pending entry is what makes Get wait for
  // them, so the two must be added together.
  c.cache[key] = grid;
  c.pinned.insert(key);
  // The task owns a share of its grid and a copy of the hook: it touches nothing else.
  c.pending[key] = engine::BackgroundTask::Start([grid, anyAngle, hook = c.prewarmTaskHook] {
    if (hook) hook(*grid);
    grid->BuildBasic();
    if (anyAngle) grid->BuildAnyAngle();
  });
  return true;
}

int SeaNavGrid::PendingCount(engine::World& world) {
  int n = 0;
  for (const auto& [key, task] : world.Service<SeaNavGridCache>().pending) {
    (void)key;
    // Finished tasks remain in pending until Get collects them, so the map's size alone would
    // count too many.
    if (!task.IsCompleted()) ++n;
  }
  return n;
}

void SeaNavGrid::ClearCache(engine::World& world) {
  SeaNavGridCache& c = world.Service<SeaNavGridCache>();
  // Grids already handed out stay valid through their shared pointers. The run-time build counters
  // are not reset.
  c.cache.clear();
  c.recentlyUsed.clear();
  c.pinned.clear();
  c.pending.clear();
}

int SeaNavGrid::RuntimeBuilds(engine::World& world) { return world.Service<SeaNavGridCache>().runtimeBuilds; }
float SeaNavGrid::LastRuntimeBuildMs(engine::World& world) {
  return world.Service<SeaNavGridCache>().lastRuntimeBuildMs;
}
int SeaNavGrid::PinnedCount(engine::World& world) {
  return static_cast<int>(world.Service<SeaNavGridCache>().pinned.size());
}

}  // namespace tdw
