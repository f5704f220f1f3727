#pragma once
// The invaders raid: a run of stages, one a day from the switch-on, each with its own invader
// ship. While it runs, every full UTC hour (and every new stage) puts the stage's ship on a
// few random maps of its block, replacing the last round's, and every map of the block keeps
// a number of wrecks; after its last stage the raid ends by itself. No round starts close to
// the daily restart. The raid quests of a stage are open only while the raid is at that
// stage, and their completion belongs to one run. The switch and the start survive restarts
// in "invaders/invaders_state.txt".
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Handle.h"
#include "engine/World.h"
#include "game/events/MapPopulation.h"
#include "net/NetworkBehaviour.h"
#include "util/DateFormat.h"

namespace tdw {

struct QuestDefinition;
class MonsterIdentityOnline;
class NpcIdentityOnline;

// The client's round notice: the ship's name and the map labels ("2/1, 7/2"), one line a map.
struct InvadersSpotted {
  std::string shipName;
  std::string mapList;
};

class InvadersRaidEventManager : public net::NetworkBehaviour, public engine::WorldSingleton<InvadersRaidEventManager> {
  TDW_NETWORK_BEHAVIOUR(InvadersRaidEventManager);

 public:
  static constexpr const char* kObjectName = "InvadersRaidEventManager";
  static constexpr const char* kTuningFile = "events/invaders.json";
  static constexpr const char* RaidQuestKey = "invaders";
  static constexpr const char* GlitterEventKey = "invaders";
  static constexpr const char* SaveDir = "invaders";
  static constexpr const char* StateFile = "invaders_state.txt";
  static constexpr int SpawnBudgetPerTick = 20;
  static constexpr float ShipPad = 8, WreckPad = 6;

  // ---- synchronised, in this order ----
  SyncVar<bool> eventActive{this, false};
  SyncVar<int32_t> currentStage{this, 0};
  SyncVar<int64_t> runId{this, 0};  // the run's start in ticks

  // ---- tuning (scene data) ----
  std::vector<std::string> stageShipPrefabs;  // one a stage, in stage order
  int stageHours = 24;
  int shipCount = 3;
  int intervalHours = 1;
  int mapNumberFrom = 1, mapNumberTo = 8;
  int mapLayerFrom = 1, mapLayerTo = 2;
  int skipMinutesBeforeDailyRestart = 10;
  int restartRoundDelaySeconds = 10;
  bool announce = true;
  std::string wreckPrefab;
  int wrecksPerMap = 10;
  float wreckRespawnSeconds = 60;

  // ---- server state ----
  MapPopulation<engine::Handle<MonsterIdentityOnline>> wrecks;
  std::vector<engine::Handle<NpcIdentityOnline>> live;
  int64_t startTicksUtc = 0;
  int64_t lastSlot = std::numeric_limits<int64_t>::min();
  int lastStage = -1;
  double nextCheck = 0;

  // The world's manager, made once and tuned from the event data; the server spawns it.
  static InvadersRaidEventManager* EnsureSceneObject(engine::World& world);
  // Reads the tuning file into the manager; false (each fault logged) when it is broken.
  bool ApplyTuning(std::string_view text);
  MapBlock Block() const { return {mapNumberFrom, mapNumberTo, mapLayerFrom, mapLayerTo}; }

  // ---- queries (both sides) ----
  static bool IsRaidQuestOpen(const QuestDefinition& quest);
  // While the raid runs, its run id as invariant digits; else "".
  static std::string RaidRunKey();
  std::string StageShipName(int stage) const;
  const std::vector<engine::Handle<NpcIdentityOnline>>& LiveShips();
  // The stage at a UTC time: -1 without a run, 0 before its start.
  int StageAt(util::SysTime utc) const;
  // Whether no round may start at `utc` for the daily restart (never without a restart time).
  bool CloseToDailyRestart(util::SysTime utc) const;
  // The state file's text, and reading it: false (nothing taken) for a text without two parts
  // or with a start that is no number.
  std::string StateText() const;
  bool ApplyStateText(std::string_view text);

  // ---- server operations ----
  void ServerSetActive(bool on);
  std::vector<MapId> ServerStartRound(int stage, std::string_view reason);
  // One tick of the rules (the frame's tick runs it once a second).
  void ServerTick();

  // ---- client calls ----
  TDW_CLIENT_RPC(RpcAnnounce)(std::string shipName, std::string mapList);
  TDW_CLIENT_RPC(RpcAnnounceEnded)();

  static std::string L(std::string_view key, std::string_view fallback);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnStartServer() override;
  void Update() override;

 private:
  std::string StatePath() const;
  void WriteState();
  void SwitchSpawners(bool on);
  void RemoveLiveShips();
  void RemoveWrecks();
  void EndRaid();
  NpcIdentityOnline* SpawnStageShip(const std::string& prefab, MapId map);
  MonsterIdentityOnline* SpawnWreck(MapId map);
};

}  // namespace tdw
