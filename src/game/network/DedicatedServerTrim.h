#pragma once
// The hidden boot object "[DedicatedServerTrim]" that the server start adds to the world; on a
// dedicated server only, its components build the navigation grids ahead of the first players
// and strip the per-frame cost of the user interface.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "game/common/DedicatedServer.h"

namespace tdw {

// Creates the boot object in the world (its components check DedicatedServer::Active).
void BootDedicatedServerTrim(engine::World& world);

// The grid parameters of one kind of ship.
struct NavGridSetting {
  float radius = 0;
  int mask = 0;
  bool anyAngle = false;
};

// What the prewarm reads of one ship mover.
struct ShipGridInfo {
  float pathGridRadius = 0;
  int pathGridMask = 0;
  bool isNpc = false;
};

// radius x 1000 rounded half to even in the high 32 bits, the mask in the low 32 bits.
int64_t NavGridKey(float radius, int mask);

// Settings by key in first-seen order. Navigation-grid variant: the first ship of a key
// fixes radius and mask, and the grid is any-angle when any ship of the key is a player
// ship. Obstacle-field variant (iso): radius and mask of the last ship of the key.
std::vector<std::pair<int64_t, NavGridSetting>> CollectNavGridSettings(std::span<const ShipGridInfo> ships, bool iso);

// Builds the navigation grids of every map once, on the first frame in which the world is
// a dedicated server and the map layout exists.
class NavGridPrewarmer : public engine::Component {
 public:
  bool started = false;
  // Obstacle-field probes per frame.
  static constexpr int kMaxQueriesPerFrame = 20000;
  // Obstacle fields read from their disk files per frame: a read with its digest takes one
  // to two milliseconds, and the reads meet a restart's first burst of logins.
  static constexpr int kFieldsReadPerFrame = 2;
  // Real seconds between the start and collecting the ship and map settings.
  static constexpr double SettleSeconds = 1.0;

 protected:
  void Update() override;

 private:
  // Fills the obstacle field of every map and ship setting, one step a frame.
  engine::Routine RunIsoFields();
  // With the lattice off: probes the fine grid of every map and ship setting, one grid a
  // frame, leaves the derived maps to background tasks and waits for them.
  engine::Routine RunSeaNavGrids();
};

// On a dedicated server: the interface's layout rebuild at most every 5 s instead of every
// frame, and every canvas kept switched off.
class CanvasTrimmer : public engine::Component {
 public:
  using Handler = std::function<void()>;
  // The interface toolkit's rebuild hook: takes every handler off it, or nothing when the
  // toolkit has no such hook. Canvases are switched off through `disableCanvases`.
  std::function<std::optional<std::vector<Handler>>()> detachRebuildHandlers;
  std::function<int()> disableCanvases;

  float next = 0;
  float nextUiFlush = 0;
  float nextDetach = 0;
  std::vector<Handler> uiUpdate;
  bool uiFieldMissing = false;

  // One pass at unscaled time `now` (the per-frame update while Active).
  void Tick(float now);

 protected:
  void Update() override;
};

}  // namespace tdw
