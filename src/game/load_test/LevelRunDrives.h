#pragma once
// The quest runner of the load-test runs: plays one quest on a test bot from acceptance to
// completion and checks that it completes and pays what its definition says. Goals are driven
// by the game's own mechanics where the runner can: a named computer ship or sea monster is
// really sunk (once per name in a run), a glitter is really picked up (once in a run) and the
// bot is put on every quest coordinate, whose arrival it then reports. What a real action left
// undone is topped up through the quest component's own notifications. Every observation is
// a PASS, FAIL or WARN row of the caller's report.
//
// A run creates one context, fills it once its bot has joined (Bind, BuildSpawnMaps) and
// keeps it for all its quests; the drives take the context in and leave their rows in it.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "game/level/QuestDefinition.h"
#include "game/load_test/ReportWriter.h"
#include "game/load_test/ServerLogger.h"

namespace tdw {

class PlayerCombatOnline;
class PlayerLevelOnline;
class PlayerQuestOnline;
class PlayerStatsOnline;
class PlayerWalletOnline;
class ShipMovement;

// Names as the game compares target names: letter case ignored.
struct IgnoreCaseLess {
  bool operator()(std::string_view a, std::string_view b) const;
  using is_transparent = void;
};
using NameSet = std::set<std::string, IgnoreCaseLess>;
using MapId = std::pair<int, int>;  // map number, layer
// Name of a computer ship or sea monster -> the distinct maps where a regular spawner puts it.
using SpawnMaps = std::map<std::string, std::vector<MapId>, IgnoreCaseLess>;

// The maps of every spawner row with a count above 0: computer-ship rows first (a row whose
// template is a sea monster counts under the monster's name), then the monster rows, each
// name's maps in the order first met.
SpawnMaps BuildSpawnMaps(engine::World& world);

struct QuestRunContext {
  ReportWriter* tw = nullptr;
  int fails = 0;
  int warns = 0;
  int skips = 0;
  int acc = 0;
  engine::Handle<engine::GameObject> p;
  engine::Handle<PlayerQuestOnline> q;
  engine::Handle<PlayerLevelOnline> lv;
  engine::Handle<PlayerWalletOnline> w;
  engine::Handle<PlayerStatsOnline> st;
  engine::Handle<ShipMovement> mov;
  engine::Handle<PlayerCombatOnline> combat;
  // The server bodies of the quest commands, run as the bot's own client would.
  std::optional<UserCommand> accept, abandon, coordCmd;
  // The quest component's coordinate parser.
  std::function<std::optional<engine::Vec2>(std::string_view)> tryParse;
  float markerRadius = 2;
  SpawnMaps spawnMaps;
  NameSet realKillTried, realKillOk;
  // Quests left unfinished because a goal is of a kind the runner does not play.
  NameSet skippedQuests;
  bool glitterTried = false;
  // The caller named in the journal of the harpoons a real kill hands out.
  std::string caller = "LevelRunServerTest";

  // Takes the bot's components and the quest commands; false when the bot has no quest
  // component.
  bool Bind(engine::GameObject& bot, int accountId);

  void Check(std::string_view key, bool ok, std::string_view info);
  void Warn(std::string_view key, std::string_view info);
  // A check the runner cannot make (a goal kind it does not play): "SKIP <key>", no failure.
  void Skip(std::string_view key, std::string_view info);
  // The goal's count on the bot; -1 for an unknown quest or one that is not active.
  int Prog(std::string_view questId, int goal) const;
  // A sunk bot is respawned through its own command; then its hit points are full.
  void EnsureAlive();
  // Moves the bot with the console's teleport (actor "loadtest"); the result is not read.
  void Move(engine::Vec2 at, int mapNumber, int mapLayer) const;
  // The bot's active quest ids (at most 99), joined by a blank.
  std::string ActiveText() const;
  int Level() const;
  int Xp() const;
};

// Plays and checks one quest at level `level`; ends with the quest completed or abandoned.
engine::Routine RunQuest(QuestRunContext& c, QuestDefinition d, int level);
// Tries to sink one live target of that name on its spawn maps and checks that the goal moved.
engine::Routine RealKill(QuestRunContext& c, std::string questId, int goal, std::string name);
// Tries to pick up one live glitter on map `level` (layer 1, then 2) and checks the goal.
engine::Routine RealGlitter(QuestRunContext& c, std::string questId, int goal, int level);
// Puts the bot on the goal's coordinate (or the walkable node next to it on land) and
// reports the arrival.
engine::Routine CoordDrive(QuestRunContext& c, std::string questId, int goal, QuestGoal g);

// The rules of the coordinate check, apart from the world: whether the goal counts as
// reachable for the marker.
bool CoordReachable(bool inside, bool onLand, float nearestWalkable, float markerRadius);

}  // namespace tdw
