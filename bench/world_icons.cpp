// One client frame with 200 ships in view, each carrying the icons that float over it: the
// nameplate's row and lock (name, guild tag, daily-rank and battle-rank icons), the rank
// icons and the cannon reload icon. The ships sail, so their transforms move every frame,
// while nothing on the nameplates changes. The normal path and "-legacyperf" side by side;
// the counters report the allocations, nameplate arrangements and nameplate writes per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/World.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/common/PerfCompat.h"
#include "game/ranking/BattleRankDatabase.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/panels/world_icons/CannonReloadIconUI.h"
#include "game/panels/world_icons/NameplateLayout.h"
#include "game/panels/world_icons/RankIconWorldUI.h"
#include "game/panels/world_icons/WorldNameplateLock.h"
#include "game/ranking/PlayerBattleRankOnline.h"
#include "game/ranking/PlayerRankOnline.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "render/PixelSprite.h"
#include "render/SpriteRenderer.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

#include "support/CountingAllocator.h"

namespace {

using tdw::engine::GameObject;
using tdw::engine::Vec3;
using tdw::engine::World;

constexpr double kDt = 1.0 / 60;

// Builds the client world and drives it. The world is held by unique_ptr, while the vectors keep
// plain pointers to objects and components made in it, so they are good only as long as the world
// lives and nothing here may destroy a ship midway.
struct Crowd {
  std::unique_ptr<World> world;
  std::vector<GameObject*> ships;
  std::vector<GameObject*> plates;
  std::vector<tdw::NameplateLayout*> layouts;
  std::vector<tdw::WorldNameplateLock*> locks;
  // Counts the Sail calls and is not reset between the warm-up and the measured loop, so the
  // movement carries on without a jump.
  int frame = 0;

  // The legacy switch is set before the ladder is loaded or a component added, so the whole crowd
  // is built and later stepped under the same mode.
  Crowd(int count, bool legacy) {
    tdw::engine::WorldOptions o;
    o.name = "client";
    o.noGraphics = true;
    world = std::make_unique<World>(o);
    World::Scope s(*world);
    tdw::PerfCompat::SetLegacy(*world, legacy);
    // The shipped ladder: 150 points reach its first rank.
    tdw::BattleRankDatabase::EnsureLoaded(*world);
    // Drawn once, outside the loop, and given to both the rank and the battle-rank renderer of
    // each ship.
    auto box = tdw::render::PixelSprite::Draw(40, 20, [](int, int, int, int) { return tdw::render::Color::White(); });
    for (int i = 0; i < count; ++i) {
      GameObject* ship = world->CreateObject("Ship");
      // Rows of 20, two units apart: ship 45 stands at x = 5 * 2 = 10, y = 2 * 2 = 4, and 200
      // ships fill ten rows.
      ship->transform().localPosition = {static_cast<float>(i % 20) * 2.0f, static_cast<float>(i / 20) * 2.0f, 0};
      ship->AddComponent<tdw::PlayerStatsOnline>();
      ship->AddComponent<tdw::PlayerItemInventoryOnline>();
      ship->AddComponent<tdw::PlayerCombatOnline>();
      ship->AddComponent<tdw::PlayerRankingStatsOnline>()->battlePoint = 150;
      ship->AddComponent<tdw::PlayerRankOnline>();
      ship->AddComponent<tdw::PlayerBattleRankOnline>();
      // Parented to the ship, so Sail moves the plate by writing the ship's transform alone.
      GameObject* plate = world->CreateObject("Nameplate", ship);
      auto* rtName = tdw::ui::RectTransform::Of(tdw::ui::CreateUiObject(*world, "Name", plate));
      rtName->sizeDelta = {2, 0.3f};
      auto* rtTag = tdw::ui::RectTransform::Of(tdw::ui::CreateUiObject(*world, "GuildTag", plate));
      rtTag->sizeDelta = {0.6f, 0.3f};
      auto* rank = world->CreateObject("RankIcon", plate)->AddComponent<tdw::render::SpriteRenderer>();
      rank->sprite = box;
      rank->gameObject().AddComponent<tdw::RankIconWorldUI>();
      auto* bp = world->CreateObject("BattleRankIcon", plate)->AddComponent<tdw::render::SpriteRenderer>();
      bp->sprite = box;
      bp->gameObject().AddComponent<tdw::BattleRankWorldIconUI>();
      auto* layout = plate->AddComponent<tdw::NameplateLayout>();
      // The layout's four parts are wired by hand, as the plate is put together here in code.
      layout->nameText = &rtName->gameObject();
      layout->guildTagObj = &rtTag->gameObject();
      layout->rankIcon = &rank->gameObject();
      layout->bpIcon = &bp->gameObject();
      locks.push_back(plate->AddComponent<tdw::WorldNameplateLock>());
      GameObject* reload = world->CreateObject("CannonReloadIcon", ship);
      auto* icon = reload->AddComponent<tdw::CannonReloadIconUI>();
      icon->cannonIconRenderer = world->CreateObject("CannonIcon", reload)->AddComponent<tdw::render::SpriteRenderer>();
      icon->reloadArrowRenderer = world->CreateObject("Arrow", reload)->AddComponent<tdw::render::SpriteRenderer>();
      ships.push_back(ship);
      plates.push_back(plate);
      layouts.push_back(layout);
    }
  }
  // The ships sail a small circle; the hulls turn with them.
  void Sail() {
    ++frame;
    // 60 steps forward and 60 back: x climbs to +0.59 at frame 59, falls to -0.01 at frame 119 and
    // is back at its start at frame 120, so a run of any length keeps the ships near their grid
    // places. The angle only grows, 60 degrees in those 120 frames.
    const float d = (frame % 120 < 60) ? 0.01f : -0.01f;
    for (GameObject* s : ships) {
      s->transform().localPosition.x += d;
      s->transform().localEulerAngles.z += 0.5f;
    }
  }
  // A running total since the crowd was made; Run subtracts an earlier reading to get the share of
  // the measured frames.
  int Arrangements() const {
    int n = 0;
    for (auto* l : layouts) n += l->arrangements;
    return n;
  }
  int64_t LockWrites() const {
    int64_t n = 0;
    for (auto* l : locks) n += l->writes;
    return n;
  }
};

// Warms the crowd up, takes the counters' starting values, then times each world step by hand and
// divides the differences by the number of frames.
void Run(benchmark::State& state, bool legacy) {
  Crowd crowd(200, legacy);
  World::Scope s(*crowd.world);
  // Two seconds of frames, one whole swing of Sail, so that first-time work is done before the
  // starting values are read and the ships begin the measurement at their first x.
  for (int i = 0; i < 120; ++i) {
    crowd.Sail();
    crowd.world->Step(kDt);
  }
  int64_t allocs = 0, frames = 0;
  const int arrangedBefore = crowd.Arrangements();
  const int64_t writesBefore = crowd.LockWrites();
  for (auto _ : state) {
    // Moved before the allocation count and the clock are read, so the cost of writing 200
    // transforms stays out of both.
    crowd.Sail();
    // Read outside the two clock readings, so that the counting itself is not timed.
    const int64_t before = tdw::bench::ThreadAllocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    crowd.world->Step(kDt);
    const auto t1 = std::chrono::steady_clock::now();
    allocs += tdw::bench::ThreadAllocationCount() - before;
    ++frames;
    // In seconds, whatever unit the report uses; with UseManualTime each iteration must set it.
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  // Keeps the divisions below from dividing by zero if no frame ran.
  const double f = frames ? static_cast<double>(frames) : 1.0;
  state.counters["ships"] = static_cast<double>(crowd.ships.size());
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / f;
  state.counters["nameplate_writes_per_frame"] = static_cast<double>(crowd.LockWrites() - writesBefore) / f;
  state.counters["arrangements_per_frame"] = static_cast<double>(crowd.Arrangements() - arrangedBefore) / f;
}

void BM_WorldIconsNormal(benchmark::State& state) { Run(state, false); }
void BM_WorldIconsLegacy(benchmark::State& state) { Run(state, true); }
// Manual time makes the report use the step's own duration in place of the whole loop body's.
BENCHMARK(BM_WorldIconsNormal)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldIconsLegacy)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
