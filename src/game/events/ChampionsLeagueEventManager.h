#pragma once
// The Champions event: while it is on, every map of its block keeps a number of team ships
// and balls; every team ship sunk in play counts on its map, and the fiftieth raises the
// event's admiral there, whose sinker wins a team design. Clients see the switch and the
// per-map counters and hear three announcements. Only the switch survives a restart, in
// "champions/champions_state.txt".
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/Handle.h"
#include "engine/World.h"
#include "game/events/MapPopulation.h"
#include "net/NetworkBehaviour.h"
#include "net/SyncList.h"

namespace tdw {

class MonsterIdentityOnline;
class NpcIdentityOnline;

class ChampionsLeagueEventManager : public net::NetworkBehaviour,
                                    public engine::WorldSingleton<ChampionsLeagueEventManager> {
  TDW_NETWORK_BEHAVIOUR(ChampionsLeagueEventManager);

 public:
  static constexpr const char* kObjectName = "ChampionsLeagueEventManager";
  static constexpr const char* kTuningFile = "events/champions.json";
  static constexpr const char* EventKey = "champions";
  static constexpr const char* GlitterId = "champion_glitter";
  static constexpr int AdmiralAliveMark = -1;
  static constexpr const char* SaveDir = "champions";
  static constexpr const char* StateFile = "champions_state.txt";
  static constexpr int SpawnBudgetPerTick = 20;
  static constexpr float ShipPad = 8, BallPad = 6;

  // ---- synchronised ----
  SyncVar<bool> eventActive{this, false};
  SyncList<int32_t> mapCounters{this};

  // ---- tuning (scene data) ----
  std::vector<std::string> teamShipPrefabs;
  int shipsPerMap = 15;
  float shipRespawnSeconds = 30;
  std::string admiralPrefab;
  int killsForAdmiral = 50;
  std::string ballPrefab;
  int ballsPerMap = 10;
  float ballRespawnSeconds = 60;
  int mapNumberFrom = 1, mapNumberTo = 15;
  int mapLayerFrom = 1, mapLayerTo = 2;
  bool announce = true;

  // ---- server state ----
  MapPopulation<engine::Handle<NpcIdentityOnline>> ships;
  MapPopulation<engine::Handle<MonsterIdentityOnline>> balls;
  std::map<MapId, engine::Handle<NpcIdentityOnline>> admirals;
  std::unordered_set<engine::Handle<NpcIdentityOnline>> teamSet;
  double nextCheck = 0;

  // The world's manager, made once and tuned from the event data; the server spawns it.
  static ChampionsLeagueEventManager* EnsureSceneObject(engine::World& world);
  // Reads the tuning file into the manager; false (each fault logged) when it is broken.
  bool ApplyTuning(std::string_view text);

  MapBlock Block() const { return {mapNumberFrom, mapNumberTo, mapLayerFrom, mapLayerTo}; }
  int LayerCount() const { return Block().LayerCount(); }
  int MapCount() const { return Block().MapCount(); }
  int MapIndex(MapId map) const { return Block().IndexOf(map); }
  std::vector<MapId> Maps() const { return Block().Maps(); }

  // ---- server operations ----
  void ServerSetActive(bool on);
  void SetCounter(MapId map, int value);
  void ServerAnnounceCollection(const std::string& player, const std::string& skinName);
  void OnNpcDied(NpcIdentityOnline& npc, engine::GameObject* killer, bool forRestart);
  // One tick of the rules (the frame's tick runs it once a second).
  void ServerTick();

  // ---- queries (both sides) ----
  int GetCounter(MapId map) const;
  std::string AdmiralName() const;
  static std::string L(std::string_view key, std::string_view fallback);
  // Whether the state file's text switches the event on: "1", white space aside.
  static bool ParseState(std::string_view text);

  // ---- client calls ----
  TDW_CLIENT_RPC(RpcAnnounce)(std::string admiralName, std::string mapLabel);
  TDW_CLIENT_RPC(RpcAnnounceSkin)(std::string playerName, std::string skinName);
  TDW_CLIENT_RPC(RpcAnnounceCollection)(std::string playerName, std::string skinName);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnStartServer() override;
  void OnStopServer() override;
  void Update() override;

 private:
  std::string StatePath() const;
  void WriteState();
  void ZeroCounters();
  void SwitchSpawners(bool on);
  void RemoveEverything();
  void AdmiralTick();
  void AdmiralTickOn(MapId map);
  NpcIdentityOnline* MakeShip(const std::string& prefab, engine::Vec3 at, MapId map);
  NpcIdentityOnline* SpawnTeamShip(MapId map);
  MonsterIdentityOnline* SpawnBall(MapId map);
  void SpawnAdmiral(MapId map, engine::Vec3 at);
  bool AdmiralAlive(MapId map) const;
  void GiveAdmiralSkin(engine::GameObject* killer);

  int diedSub_ = 0;
};

}  // namespace tdw
