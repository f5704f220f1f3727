/*
 * Runs a loot spawner on the server. Starting either builds the roster and runs two routines, a
 * timed sweep that queues records and a per-frame pump that handles one of them, or runs the
 * direct loop alone. Both roster routines work on the shared population and call back into this
 * object as its host. Stopping ends the routines before it clears the objects, so a later start
 * begins from an empty state.
 */
#include "game/items/LootSpawner.h"

#include "game/common/ServerGuard.h"
#include "game/items/LootTables.h"
#include "game/maps/MapLocationOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"

namespace tdw {

namespace {
// Returned by reference, so asking for a map's players copies no set.
const PlayerMapRegistry::PlayerSet& PlayersOf(int n, int l) { return PlayerMapRegistry::GetPlayersOnMap(n, l); }
}  // namespace

template <class Def>
LootSpawner<Def>::LootSpawner(const char* className, size_t queueCapacity, int32_t maxPerSweep)
    : maxSpawnsPerSweep(maxPerSweep),
      maxDespawnsPerSweep(maxPerSweep),
      population(queueCapacity),
      className_(className) {}

template <class Def>
bool LootSpawner<Def>::ServerGuard(const char* op) const {
  return RequireServer(net::NetworkServer::For(world()).active(), className_, op);
}

template <class Def>
void LootSpawner<Def>::Update() {
  // The spawner starts itself with the server.
  if (autoStartChecked_ || !net::NetworkServer::For(world()).active()) return;
  // The automatic start is decided once; after that only an explicit call starts the spawner.
  autoStartChecked_ = true;
  if (spawningEnabled) ServerStartSpawning();
}

template <class Def>
void LootSpawner<Def>::ServerStartSpawning() {
  if (!ServerGuard("ServerStartSpawning")) return;
  autoStartChecked_ = true;
  if (spawningStarted) return;
  spawningStarted = true;
  if (virtualizePopulation) {
    // The records must exist before the loops that walk them.
    BuildRoster();
    routines_.push_back(StartRoutine(SweepLoop()));
    routines_.push_back(StartRoutine(PumpLoop()));
  } else {
    routines_.push_back(StartRoutine(DirectLoop()));
  }
}

template <class Def>
void LootSpawner<Def>::ServerSetSpawning(bool on) {
  if (!ServerGuard("ServerSetSpawning")) return;
  spawningEnabled = on;
  if (on) {
    ServerStartSpawning();
    return;
  }
  // Switching off before the start only records the flag, which Update then reads.
  if (!spawningStarted) return;
  StopSpawning();
}

template <class Def>
void LootSpawner<Def>::StopSpawning() {
  spawningStarted = false;
  for (uint64_t id : routines_) StopRoutine(id);
  routines_.clear();
  population.Clear(*this);
  ClearDirectMode(net::NetworkServer::For(world()));
}

template <class Def>
engine::Routine LootSpawner<Def>::SweepLoop() {
  // Read once per start, and waited before the first sweep.
  const float interval = sweepInterval;
  while (spawningStarted) {
    co_await engine::WaitSeconds(interval);
    Sweep();
  }
}

template <class Def>
void LootSpawner<Def>::Sweep() {
  if (!ServerGuard("Sweep")) return;
  LootSweepSettings s{spawnRadius, despawnRadius, maxSpawnsPerSweep, maxDespawnsPerSweep};
  population.Sweep(*this, NetworkTimeNow(), s, PlayersOf);
}

template <class Def>
engine::Routine LootSpawner<Def>::PumpLoop() {
  while (spawningStarted) {
    PumpOnce();
    co_await engine::NextFrame();
  }
}

template <class Def>
void LootSpawner<Def>::PumpOnce() {
  if (!pumpPrepared_) {
    pumpPrepared_ = true;
    // Squared at the first pump and kept, so despawnRadius must be set before that.
    despawnSq_ = despawnRadius * despawnRadius;
  }
  population.PumpOne(*this, despawnSq_, PlayersOf);
}

template <class Def>
void LootSpawner<Def>::DestroyLive(engine::GameObject* live) {
  net::NetworkServer::For(world()).Destroy(live);
}

template <class Def>
void LootSpawner<Def>::CleanupList(std::vector<uint32_t>& ids) {
  auto& server = net::NetworkServer::For(world());
  // Walks backwards so that an erase never shifts an id still to be checked.
  for (size_t i = ids.size(); i-- > 0;)
    if (!server.FindSpawned(ids[i])) ids.erase(ids.begin() + static_cast<long>(i));
}

// The template bodies live here, so another loot kind needs its own instantiation.
template class LootSpawner<ChestDefinition>;
template class LootSpawner<GlitterDefinition>;

}  // namespace tdw
