#pragma once
// The hunt admirals: on the maps a hunt covers, every so many sinkings of counted computer
// ships bring out an admiral near the last wreck. The manager keeps one kill counter per map
// (in memory: a restart starts every map again), spawns the admirals, tells the players of a
// map that shows the counter how many ships are left or that the admiral is out, and tells
// every client where an admiral was spotted.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/World.h"
#include "game/maps/MapBox.h"
#include "game/maps/MapLocationHooks.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

namespace engine {
class Random;
}

// The client's hunt display: ships left to sink on the own map, or the admiral is out.
struct HuntCounterShown {
  int remaining = 0;
};
struct HuntAdmiralShown {};

class EventNpcManager : public net::NetworkBehaviour,
                        public engine::WorldSingleton<EventNpcManager>,
                        public HuntMapArrivals {
  TDW_NETWORK_BEHAVIOUR(EventNpcManager);

 public:
  static constexpr const char* kObjectName = "EventNpcManager";
  static constexpr const char* kTuningFile = "events/hunt.json";
  static constexpr int SpawnTries = 30;

  // The hunt of one map.
  struct HuntEventDefinition {
    int mapNumber = 0, mapLayer = 0;
    int requiredKills = 200;
    std::string admiralPrefab;  // without one no admiral comes
    float spawnNearRadius = 5;
    bool showCounterUI = true;
    int maxConcurrentAdmirals = 1;
  };
  // The same settings for a block of maps (inclusive ranges).
  struct GridBand {
    std::string label;
    int mapNumberFrom = 1, mapNumberTo = 4;
    int mapLayerFrom = 1, mapLayerTo = 2;
    int requiredKills = 50;
    std::string admiralPrefab;
    float spawnNearRadius = 5;
    bool showCounterUI = false;
    int maxConcurrentAdmirals = 2;
  };
  struct MapState {
    int remainingKills = 0;
    int aliveAdmiralCount = 0;
  };

  // ---- tuning (scene data) ----
  std::vector<HuntEventDefinition> events;
  std::vector<GridBand> gridBands;
  bool useGridAutoFill = false;
  int gridMapNumberFrom = 1, gridMapNumberTo = 8;
  int gridMapLayerFrom = 1, gridMapLayerTo = 2;
  int gridRequiredKills = 50;
  std::string gridAdmiralPrefab;
  float gridSpawnNearRadius = 5;
  bool gridShowCounterUI = false;
  int gridMaxConcurrentAdmirals = 2;

  // ---- server state ----
  std::map<std::pair<int, int>, MapState> stateByMap;

  // The world's manager, made once and tuned from the event data; the server spawns it.
  static EventNpcManager* EnsureSceneObject(engine::World& world);
  // Reads the tuning file into the manager; false (each fault logged) when it is broken.
  bool ApplyTuning(std::string_view text);

  // The definition that covers a map: its own, else the first band with an admiral, else the
  // grid defaults when they fill in; none when no hunt covers it.
  std::optional<HuntEventDefinition> FindDefinition(int mapNumber, int mapLayer) const;
  // Where an admiral comes near `position`: the first of 30 points at the spawn distance in a
  // random direction (clamped into `bounds`) that land does not block, else `position` itself.
  static engine::Vec3 AdmiralSpawnPoint(engine::Vec3 position, float spawnNearRadius, const MapBox& bounds,
                                        engine::Random& random);

  // ---- server operations ----
  void ServerNotifyNormalNpcKilled(int mapNumber, int mapLayer, engine::Vec3 position);
  void ServerNotifyEventAdmiralDied(int mapNumber, int mapLayer, engine::Vec3 position);
  void ServerSendCurrentStateTo(net::NetworkConnection* conn, int mapNumber, int mapLayer) override;
  // The map's remaining kills, or -1 when no hunt covers it.
  int ServerGetRemainingKills(int mapNumber, int mapLayer);
  void ServerResetCounters();

  // ---- client calls ----
  TDW_CLIENT_RPC(RpcAdmiralSpawned)(std::string text);
  TDW_TARGET_RPC(TargetShowHuntCounter)(net::NetworkConnection* target, int32_t remaining);
  TDW_TARGET_RPC(TargetShowHuntAdmiralActive)(net::NetworkConnection* target);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnStartServer() override;

 private:
  MapState& StateOf(int mapNumber, int mapLayer, const HuntEventDefinition& def);
  void SendCounterToMap(int mapNumber, int mapLayer, int remaining);
  void SendAdmiralToMap(int mapNumber, int mapLayer);
  // Makes the admiral and counts it alive in `state` as soon as it exists; false when the
  // template could not be made.
  bool SpawnAdmiral(const HuntEventDefinition& def, engine::Vec3 near, int mapNumber, int mapLayer, MapState& state);
};

}  // namespace tdw
