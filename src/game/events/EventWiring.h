#pragma once
// Which pieces of the world belong to which event, as data/events/events.json gives them: the
// roaming-ship managers with their ship templates and timetables, the gain boosts, the event
// spawners of glitter and chests, and the event-quest pool. Checked at load: a broken file
// keeps the server from starting.
#include <optional>
#include <string>
#include <vector>

#include "game/data/TableReader.h"
#include "game/items/LootTables.h"

namespace tdw::engine {
class World;
}

namespace tdw {

class EventQuestManager;

struct RoamingShipData {
  std::string saveKey;
  std::string shipPrefab;
  bool eventActive = true;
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
};

struct GainBoostData {
  std::string eventKey;
  bool boostActive = false;
  float xpMultiplier = 1.5f;
  float eliteMultiplier = 1.5f;
  std::string xpIcon, eliteIcon;  // pictures of the data folder
};

struct EventQuestPoolData {
  std::vector<std::string> pool;
  int questsPerDay = 2;
  bool eventQuestsUseOwnSlots = false;
  int maxActiveEventQuests = 2;
};

struct EventWiring {
  static constexpr const char* kFile = "events/events.json";
  std::vector<RoamingShipData> roamingShips;
  std::vector<GainBoostData> gainBoosts;
  std::vector<ChestSpawnerData> chestSpawners;
  std::vector<GlitterSpawnerData> glitterSpawners;
  EventQuestPoolData eventQuests;

  // Reads and checks the file against the world's tables (ship templates, quests, loot).
  static std::optional<EventWiring> Load(engine::World& world, TableErrors& errors);
};

namespace EventWiringBuild {
// The networked pieces both sides hold (the same scene ids on each): managers and boosts.
void SceneObjects(engine::World& world, const EventWiring& wiring);
// The server's spawners of the events.
void Spawners(engine::World& world, const EventWiring& wiring);
void QuestPool(EventQuestManager& manager, const EventWiring& wiring);
}  // namespace EventWiringBuild

}  // namespace tdw
