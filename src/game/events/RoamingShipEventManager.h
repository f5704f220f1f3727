#pragma once
// A roaming-ship event: a few special computer ships put on random sea maps at fixed times of
// the day (one round per slot of the timetable), and every client told where they were seen.
// Rounds skip the window around the daily restart; the last slot served survives restarts in
// "roamingships/<key>_slot.dat"; a new round removes the previous round's survivors first.
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Handle.h"
#include "net/NetworkBehaviour.h"
#include "util/DateFormat.h"

namespace tdw {

class NpcIdentityOnline;

// The client's notice of a round: the ship's name and the map labels ("7/1, 3/2").
struct RoamingShipsSpotted {
  std::string shipName;
  std::string mapList;
};

// The candidate maps of `specificMaps`: blank entries skipped; an entry must split at "/" into
// two whole numbers (trimmed) and not repeat an earlier one, else `bad` hears it.
std::vector<std::pair<int, int>> ParseSpecificMaps(const std::vector<std::string>& entries,
                                                   const std::function<void(const std::string&)>& bad);

class RoamingShipEventManager : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(RoamingShipEventManager);

 public:
  static constexpr const char* SlotFolder = "roamingships";
  static constexpr const char* SlotSuffix = "_slot.dat";
  static constexpr float SpawnPadding = 8;
  static constexpr int SpawnTries = 100;

  // ---- synchronised ----
  SyncVar<bool> eventActive{this, true};

  // ---- tuning (scene data) ----
  std::string saveKey = "freedom";
  std::string shipPrefab;  // the ship's template; without one the manager does nothing
  int shipCount = 3;
  int intervalHours = 2;
  int firstHourUtc = 0;
  bool spawnOnServerStart = true;
  int skipMinutesBeforeDailyRestart = 10;
  int restartRoundDelaySeconds = 0;
  int mapNumberFrom = 1, mapNumberTo = 8;
  int mapLayerFrom = 1, mapLayerTo = 2;
  std::vector<std::string> specificMaps;
  bool relocateSurvivors = true;
  bool announce = true;
  bool showInCalendar = true;

  // ---- server state ----
  std::vector<engine::Handle<NpcIdentityOnline>> live;
  int64_t lastSlot = std::numeric_limits<int64_t>::min();
  double nextCheck = 0;

  // ---- server operations ----
  void ServerSetActive(bool on);
  std::vector<std::pair<int, int>> ServerStartRound(std::string_view reason);
  const std::vector<engine::Handle<NpcIdentityOnline>>& LiveShips();
  util::SysTime NextRoundUtc(util::SysTime utc) const;

  // The client announcement of a round.
  TDW_CLIENT_RPC(RpcAnnounce)(std::string shipName, std::string mapList);

  // The template's shown name: its kind's name, else the template's.
  std::string ShipName() const;
  std::string SlotPath() const;
  int64_t CurrentSlot() const;
  // Whether `utc` lies in the window around the world's daily restart (none without one).
  bool InRestartWindow(util::SysTime utc) const;

  // Every manager of the world carrying the key (letter case aside).
  static std::vector<RoamingShipEventManager*> WithKey(engine::World& world, std::string_view key);

 protected:
  void OnStartServer() override;
  void Update() override;

 private:
  NpcIdentityOnline* SpawnOn(int mapNumber, int mapLayer);
  void RemoveLiveShips();
  void WriteSlot(int64_t slot);
};

}  // namespace tdw
