/*
 * Plays quests with a bot on the running server and reports whether each can be accepted, finished
 * and paid out. RunQuest takes the goals in order: for kills and glitter it first tries the real
 * action through RealKill or RealGlitter, then fills the missing count by notifying the quest
 * component directly, while CoordDrive teleports to a coordinate and sends the reach command. They
 * share one QuestRunContext, which Bind has to fill first and which also remembers what was
 * already tried. Its Check, Warn and Skip keep the tallies and write the rows.
 */
#include "game/load_test/LevelRunDrives.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "engine/World.h"
#include "game/admin_console/AdminConsoleActions.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/data/HarpoonDatabase.h"
#include "game/items/GlitterPickupOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/level/PlayerQuestOnline.h"
#include "game/level/QuestDatabase.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/ShipMovement.h"
#include "game/npc/MonsterIdentityOnline.h"
#include "game/npc/MonsterKinds.h"
#include "game/npc/MonsterSpawner.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcShipKinds.h"
#include "game/npc/NpcSpawner.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {

namespace {

using engine::Vec2;
using engine::Vec3;
using util::ToText;

// Upper bound on simulated notifications per goal, so a goal that does not react cannot hold the
// loop forever. A goal that needs more than this many stays short as well.
constexpr int kTopUpLimit = 1000;
constexpr double kProbeWait = 2.5;
constexpr double kApproachWait = 1.5;
constexpr double kKillWaitSeconds = 20;
constexpr double kGlitterWaitSeconds = 8;
constexpr double kPoll = 0.25;
constexpr double kCoordWait = 0.3;
constexpr int kRealHarpoons = 50;
constexpr float kWaterSearchMax = 8;
constexpr float kCellClearance = 1.2f;
constexpr int kCellReach = 4;

double Now() {
  auto* w = engine::World::Current();
  return w ? w->time().unscaledTime : 0;
}

std::string Pair(float x, float y) { return "(" + ToText(x, "F1") + ", " + ToText(y, "F1") + ")"; }

std::string Join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

// The name a spawner row's template gives its ships: a computer ship's name, else a sea
// monster's.
std::string TemplateName(engine::World& world, std::string_view prefab) {
  if (const auto* ships = NpcShipKinds::Of(world))
    if (const auto* kind = ships->Find(prefab)) return kind->name;
  if (const auto* monsters = MonsterKinds::Current())
    if (const auto* kind = monsters->Find(prefab)) return kind->name;
  return {};
}

// Templates without a name are dropped and a map is listed once per name. The order of first sight
// is kept, and RealKill visits the maps in that order.
void AddMap(SpawnMaps& maps, const std::string& name, MapId id) {
  if (name.empty()) return;
  auto& list = maps[name];
  if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

// An object without a location component counts as being on the map asked for. RealGlitter does
// its own test, which skips such objects.
bool OnMap(const engine::GameObject& g, int mapNumber, int mapLayer) {
  auto* loc = g.GetComponent<MapLocationOnline>();
  return !loc || (loc->mapNumber.Value() == mapNumber && loc->mapLayer.Value() == mapLayer);
}

float Dist(Vec3 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

// Names that differ only in case compare as equal, so in a map ordered by this they share one
// entry.
bool IgnoreCaseLess::operator()(std::string_view a, std::string_view b) const {
  return util::CompareOrdinalIgnoreCase(a, b) < 0;
}

SpawnMaps BuildSpawnMaps(engine::World& world) {
  SpawnMaps maps;
  for (auto* spawner : world.FindObjectsOfType<NpcSpawner>())
    for (const auto& e : spawner->npcList)
      if (e.count > 0) AddMap(maps, TemplateName(world, e.npcPrefab), {e.mapNumber, e.mapLayer});
  for (auto* spawner : world.FindObjectsOfType<MonsterSpawner>())
    for (const auto& e : spawner->mapEntries)
      if (e.count > 0) AddMap(maps, TemplateName(world, e.monsterPrefab), {e.mapNumber, e.mapLayer});
  return maps;
}

bool CoordReachable(bool inside, bool onLand, float nearestWalkable, float markerRadius) {
  // A negative nearestWalkable means that no free node was found. On water that is accepted, on
  // land it is not. With a radius of 2, a land point inside the map passes with a node 1.5 away
  // and fails with one 2.5 away. A point outside the map fails in either case.
  if (inside && !onLand) return nearestWalkable < 0 || nearestWalkable <= markerRadius;
  if (onLand && nearestWalkable >= 0) return nearestWalkable <= markerRadius && inside;
  return false;
}

// --- the context ---

bool QuestRunContext::Bind(engine::GameObject& bot, int accountId) {
  acc = accountId;
  p = &bot;
  q = bot.GetComponent<PlayerQuestOnline>();
  lv = bot.GetComponent<PlayerLevelOnline>();
  w = bot.GetComponent<PlayerWalletOnline>();
  st = bot.GetComponent<PlayerStatsOnline>();
  mov = bot.GetComponent<ShipMovement>();
  combat = bot.GetComponent<PlayerCombatOnline>();
  if (!q) return false;
  accept = ServerLogger::UserCode(*q, "CmdAcceptQuest");
  abandon = ServerLogger::UserCode(*q, "CmdAbandonQuest");
  coordCmd = ServerLogger::UserCode(*q, "CmdNotifyCoordReached");
  tryParse = [](std::string_view text) { return PlayerQuestOnline::TryParseCoordToWorld(text); };
  markerRadius = PlayerQuestOnline::CoordMarkerTriggerRadius;
  return true;
}

void QuestRunContext::Check(std::string_view key, bool ok, std::string_view info) {
  if (!ok) ++fails;
  if (tw) ServerLogger::T(*tw, std::string(ok ? "PASS " : "FAIL ") + std::string(key), info);
}

void QuestRunContext::Warn(std::string_view key, std::string_view info) {
  ++warns;
  if (tw) ServerLogger::T(*tw, "WARN " + std::string(key), info);
}

void QuestRunContext::Skip(std::string_view key, std::string_view info) {
  ++skips;
  if (tw) ServerLogger::T(*tw, "SKIP " + std::string(key), info);
}

// Gives -1 when the quest is unknown or not active, or the goal index is out of range. As -1 is
// below any real goal count, the top-up loops also ask whether the quest is active, and the drives
// read a drop to -1 as the quest having ended.
int QuestRunContext::Prog(std::string_view questId, int goal) const {
  auto* db = QuestDatabase::Instance();
  const QuestDefinition* d = db ? db->GetQuest(questId) : nullptr;
  auto* quests = q.Get();
  if (!d || !quests || !quests->IsQuestActive(questId)) return -1;
  const auto counts = quests->GetProgress(questId, d->goals.size());
  return goal >= 0 && goal < static_cast<int>(counts.size()) ? counts[goal] : -1;
}

// Hit points are filled on each call, also for a ship that is not dead, so the bot enters the next
// step at full strength.
void QuestRunContext::EnsureAlive() {
  auto* stats = st.Get();
  if (!stats) return;
  if (stats->isDead.Value())
    if (auto respawn = ServerLogger::UserCode(*stats, "CmdRequestRespawn")) (*respawn)();
  stats->currentHp = stats->maxHp.Value();
}

void QuestRunContext::Move(Vec2 at, int mapNumber, int mapLayer) const {
  AdminConsoleOps::Teleport(acc, at.x, at.y, mapNumber, mapLayer, "loadtest");
}

std::string QuestRunContext::ActiveText() const {
  auto* quests = q.Get();
  return quests ? Join(quests->GetActiveQuestIds(99), " ") : std::string();
}

int QuestRunContext::Level() const { return lv ? lv->currentLevel.Value() : 0; }
int QuestRunContext::Xp() const { return lv ? lv->questXp.Value() : 0; }

// --- the runner ---

engine::Routine RunQuest(QuestRunContext& c, QuestDefinition d, int level) {
  // d is a copy held by the routine, so this reference stays valid across the waits. The context
  // is only referenced and has to outlive the routine.
  const std::string& id = d.questId;
  const std::string L = "L" + std::to_string(level);
  if (!c.q || !c.accept || !c.abandon) co_return;
  // Starts from an empty quest list. The gold, pearl and xp baselines are read after this and
  // before the accept, so their difference covers this quest alone.
  for (const auto& active : c.q->GetActiveQuestIds(99)) (*c.abandon)(active);
  const int64_t g0 = c.w ? c.w->gold.Value() : 0;
  const int64_t p0 = c.w ? c.w->pearl.Value() : 0;
  const int x0 = c.Xp();
  bool realAction = false;
  // The goal kinds of the quest that the runner does not play.
  std::string unplayed;

  (*c.accept)(id);
  co_await engine::NextFrame();
  auto active = [&] { return c.q && c.q->IsQuestActive(id); };
  c.Check(L + "_accept_" + id, active(),
          "active=" + c.ActiveText() + " lvl=" + std::to_string(c.Level()) + " xp=" + std::to_string(c.Xp()));
  if (!active()) co_return;

  for (int gi = 0; gi < static_cast<int>(d.goals.size()) && active(); ++gi) {
    const QuestGoal goal = d.goals[gi];
    switch (goal.goalType) {
      case QuestGoalType::KillMonster:
      case QuestGoalType::KillNPC: {
        const std::string name = util::Trim(goal.targetName);
        // A target name gets one real attempt per context, whether it worked or not. Later goals
        // with the same name go straight to the simulated kills.
        if (!name.empty() && !c.realKillTried.count(name)) {
          realAction = true;
          co_await RealKill(c, id, gi, name);
        }
        // Fills whatever the real kill left open: a goal of 5 with one real kill takes four
        // notifications if each counts one. The loop also ends when the quest completes and stops
        // being active.
        for (int n = 0; n < kTopUpLimit && active() && c.Prog(id, gi) < goal.requiredCount; ++n)
          c.q->ServerNotifyKill(goal.targetName, false);
        if (active() && c.Prog(id, gi) < goal.requiredCount)
          c.Check("kill_goal_progress " + id + " " + goal.targetName, false, "ServerNotifyKill did not advance goal");
        break;
      }
      case QuestGoalType::CollectGlitter: {
        if (!c.glitterTried) {
          realAction = true;
          co_await RealGlitter(c, id, gi, level);
        }
        // The eight characters of the prefix are cut off, so "glitter:red" is notified as "red"; a
        // target without the prefix becomes plain "glitter".
        const std::string glitter = util::StartsWithOrdinalIgnoreCase(goal.targetName, "glitter:")
                                        ? goal.targetName.substr(8)
                                        : std::string("glitter");
        for (int n = 0; n < kTopUpLimit && active() && c.Prog(id, gi) < goal.requiredCount; ++n)
          c.q->ServerNotifyGlitter(glitter);
        break;
      }
      case QuestGoalType::ReachCoord:
        co_await CoordDrive(c, id, gi, goal);
        break;
      case QuestGoalType::KillPlayer:
      case QuestGoalType::DamageNPC:
      case QuestGoalType::OpenChest:
        c.Warn("goal_type " + id, std::string(QuestGoalTypeName(goal.goalType)) + " not exercised by this test");
        // The kinds are remembered because they decide below whether an unfinished quest counts as
        // skipped or as failed.
        unplayed += (unplayed.empty() ? "" : ",") + std::string(QuestGoalTypeName(goal.goalType));
        break;
    }
  }
  co_await engine::NextFrame();

  const bool stillActive = active();
  const bool ok = c.q && c.q->IsQuestCompleted(id) && !stillActive;
  std::string progress = "-";
  if (stillActive) {
    std::vector<std::string> counts;
    for (int32_t n : c.q->GetProgress(id, d.goals.size())) counts.push_back(std::to_string(n));
    progress = Join(counts, "/");
  }
  // A goal of a kind the runner plays that still lacks its count keeps the failure.
  bool playedShort = false;
  // Looks for a played goal that is still short. Kills at 5 of 5 beside an unplayed chest goal at
  // 0 of 1 lead to a skip, while kills at 3 of 5 beside the same chest goal remain a failure.
  for (int gi = 0; stillActive && gi < static_cast<int>(d.goals.size()); ++gi) {
    const QuestGoalType t = d.goals[gi].goalType;
    const bool played = t != QuestGoalType::KillPlayer && t != QuestGoalType::DamageNPC && t != QuestGoalType::OpenChest;
    playedShort = playedShort || (played && c.Prog(id, gi) < d.goals[gi].requiredCount);
  }
  if (!ok && stillActive && !unplayed.empty() && !playedShort) {
    // Unfinished only for want of the goals the runner does not play: no verdict on the quest.
    c.skippedQuests.insert(id);
    c.Skip(L + "_complete_" + id, "goals not played (" + unplayed + ") active=" + util::ToText(stillActive) +
                                      " progress=" + progress);
    (*c.abandon)(id);
    co_return;
  }
  c.Check(L + "_complete_" + id, ok, "active=" + util::ToText(stillActive) + " progress=" + progress);
  if (!ok) {
    (*c.abandon)(id);
    co_return;
  }

  int64_t eg = 0, ep = 0, ex = 0;
  for (const auto& r : d.rewards) {
    switch (r.rewardType) {
      case QuestRewardType::Gold: eg += r.amount; break;
      case QuestRewardType::Pearl: ep += r.amount; break;
      case QuestRewardType::QuestXp: ex += r.amount; break;
      default:
        c.Warn("reward_type " + id, std::string(QuestRewardTypeName(r.rewardType)) + ":" + r.rewardId + " not checked");
    }
  }
  const int64_t dg = (c.w ? c.w->gold.Value() : 0) - g0;
  const int64_t dp = (c.w ? c.w->pearl.Value() : 0) - p0;
  const int64_t dx = int64_t{c.Xp()} - x0;
  // Gold and pearls must match exactly when progress was only simulated. After a real kill or
  // pick-up, which may pay something itself, more is accepted: for a reward of 500 gold a gain of
  // 520 passes then and fails otherwise. Xp has to reach at least its sum in both cases.
  const bool paid = dx >= ex && (realAction ? dg >= eg && dp >= ep : dg == eg && dp == ep);
  c.Check(L + "_reward_" + id, paid,
          "gold +" + std::to_string(dg) + "/" + std::to_string(eg) + " pearl +" + std::to_string(dp) + "/" +
              std::to_string(ep) + " xp +" + std::to_string(dx) + "/" + std::to_string(ex));
}

engine::Routine CoordDrive(QuestRunContext& c, std::string id, int gi, QuestGoal goal) {
  const std::string& target = goal.targetName;
  const auto parsed = c.tryParse ? c.tryParse(target) : std::nullopt;
  if (!parsed) {
    c.Check("coord_parse " + id + " " + target, false, "TryParseCoordToWorld failed");
    co_return;
  }
  const Vec2 pos = *parsed;
  int cm = 0, cl = 0;
  if (auto coord = QuestCoord::Parse(target)) {
    cm = coord->mapNumber;
    cl = coord->mapLayer;
  }
  auto* world = engine::World::Current();
  auto* layout = MapGridLayout::Instance();
  const bool inside = layout && layout->GetMapBounds(cm, cl).Contains2D(pos);
  ShipMovement* mover = c.mov.Get();
  const bool onLand = mover && mover->IsClickBlockedByLand(Vec3{pos.x, pos.y, 0});
  // -1 stands for no free node, and it also remains when the grid search cannot run. node then
  // keeps the target point itself.
  float nearestWalkable = -1;
  Vec2 node = pos;
  if (world && mover && layout && IsoSeaGrid::Enabled(*world)) {
    auto& field = IsoSeaGrid::GetField(*world, layout->GetMapBounds(cm, cl), mover->PathGridRadius(),
                                       mover->GetResolvedPhysicsPathMask());
    IsoNode n;
    if (IsoSeaGrid::NearestFreeNode(field, pos, IsoSeaGrid::GoalRings, n)) {
      node = IsoSeaGrid::NodeToWorld(n);
      nearestWalkable = (node - pos).Magnitude();
    }
  }
  const bool ok = CoordReachable(inside, onLand, nearestWalkable, c.markerRadius);

  std::string extra;
  if (onLand && mover) {
    auto blocked = [&](Vec2 p) { return mover->IsClickBlockedByLand(Vec3{p.x, p.y, 0}); };
    float water = -1;
    // Walks outward in rings 0.1 apart, testing 32 directions on each, and stops at the first open
    // point. The distance is therefore exact only to about one ring, and stays -1 when nothing is
    // open within kWaterSearchMax.
    for (float r = 0.1f; r <= kWaterSearchMax && water < 0; r += 0.1f) {
      for (int i = 0; i < 32; ++i) {
        const double a = i * 2 * std::numbers::pi / 32;
        if (!blocked({pos.x + r * static_cast<float>(std::cos(a)), pos.y + r * static_cast<float>(std::sin(a))})) {
          water = r;
          break;
        }
      }
    }
    std::string cell;
    if (auto* sea = layout ? layout->GetMap(cm, cl) : nullptr) {
      // For a target ending in ": C 07" this leaves row "C" and column 7. Without a colon npos + 1
      // wraps to 0 and the whole text is used; without a readable column the cell search does not
      // run and the suggestion stays empty.
      const auto colon = target.find(':');
      const std::string rest = util::Trim(std::string_view(target).substr(colon + 1));
      const auto blank = rest.find(' ');
      const std::string row = rest.substr(0, blank);
      const auto column = util::ParseInt(blank == std::string::npos ? std::string_view() : util::Trim(rest.substr(blank)));
      const auto& grid = sea->grid;
      const int row0 = OnlineSeaMap::RowToIndex(row);
      const int rowMin = OnlineSeaMap::RowToIndex(grid.minRow), rowMax = OnlineSeaMap::RowToIndex(grid.maxRow);
      float best = std::numeric_limits<float>::max();
      // Examines up to 9 by 9 cells around the target, leaving out those beyond the grid. A cell
      // qualifies if its centre and eight points kCellClearance away from it are all open, and the
      // nearest such cell wins; on a tie the first one found stays.
      for (int dc = -kCellReach; column && dc <= kCellReach; ++dc) {
        for (int dr = -kCellReach; dr <= kCellReach; ++dr) {
          const int col = *column + dc, ri = row0 + dr;
          if (col < grid.minColumn || col > grid.maxColumn || ri < rowMin || ri > rowMax) continue;
          // The row's world Y is the upper edge of the cell, hence the minus: with cells 4 high
          // and an edge at 30, the centre lies at 28.
          const Vec2 centre{sea->GetWorldXForColumn(col) + grid.cellWidth / 2,
                            sea->GetWorldYForRowIndex(ri) - grid.cellHeight / 2};
          bool usable = !blocked(centre);
          for (int k = 0; usable && k < 8; ++k) {
            const double a = k * std::numbers::pi / 4;
            usable = !blocked({centre.x + kCellClearance * static_cast<float>(std::cos(a)),
                               centre.y + kCellClearance * static_cast<float>(std::sin(a))});
          }
          const float d = (centre - pos).Magnitude();
          if (usable && d < best) {
            best = d;
            cell = OnlineSeaMap::IndexToRow(ri) + " " + util::ToText(col, "D2");
          }
        }
      }
    }
    extra = " nearestWaterDist=" + ToText(water, "F1") + " suggestCell=" + cell;
  }
  c.Check("coord_reachable " + id + " " + target, ok,
          "inside=" + util::ToText(inside) + " onLand=" + util::ToText(onLand) +
              " nearestWalkable=" + ToText(nearestWalkable, "F2") + " markerRadius=" + ToText(c.markerRadius) +
              " pos=" + Pair(pos.x, pos.y) + extra);

  // For a target on land the bot goes to the nearest free node, if one was found, and otherwise to
  // the exact point.
  c.Move(onLand && nearestWalkable >= 0 ? node : pos, cm, cl);
  co_await engine::WaitSecondsRealtime(kCoordWait);
  const int before = c.Prog(id, gi);
  if (c.coordCmd) (*c.coordCmd)(id, int32_t{gi});
  const int after = c.Prog(id, gi);
  // A rise in the count is not the only success. The command may complete the quest, which turns
  // the count into -1, or the arrival may already have filled the goal before the command was
  // sent, as in 1->1 for a goal of 1.
  const bool counted = before < after || after < 0 || after >= goal.requiredCount || !c.q || !c.q->IsQuestActive(id);
  const std::string note = before >= goal.requiredCount ? " (client marker counted on arrival)" : "";
  std::string ship = "?";
  if (auto* m = c.mov.Get()) ship = Pair(m->basePos.Value().x, m->basePos.Value().y);
  c.Check("coord_cmd " + id + " " + target, counted,
          std::to_string(before) + "->" + std::to_string(after) + note + " shipAt=" + ship);

  // Second attempt at the exact point, which matters when the first was made from the free node.
  // It writes no row of its own; the result shows in RunQuest's completion check.
  if (c.q && c.q->IsQuestActive(id) && c.Prog(id, gi) < goal.requiredCount) {
    c.Move(pos, cm, cl);
    co_await engine::WaitSecondsRealtime(kCoordWait);
    if (c.coordCmd) (*c.coordCmd)(id, int32_t{gi});
  }
}

engine::Routine RealKill(QuestRunContext& c, std::string id, int gi, std::string name) {
  // Marked before anything can fail, so a name without a spawner or without a live target is not
  // tried again.
  c.realKillTried.insert(name);
  auto maps = c.spawnMaps.find(name);
  if (maps == c.spawnMaps.end()) {
    c.Warn("realkill_" + name, "no regular spawner (event/admiral/boss) — not killable on demand, progress simulated");
    co_return;
  }
  auto* world = engine::World::Current();
  auto* layout = MapGridLayout::Instance();
  const std::vector<MapId> where = maps->second;
  for (const auto& [map, layer] : where) {
    const MapBox box = layout ? layout->GetMapBounds(map, layer) : MapBox{};
    const float cx = box.center.x, cy = box.center.y, ex = box.extents.x, ey = box.extents.y;
    // The centre first, then the middle of each quarter: a box centred on (0, 0) with extents 100
    // and 50 is probed at (0, 0) and at the four points (±50, ±25).
    const Vec2 probes[] = {{cx, cy},
                           {cx - ex / 2, cy + ey / 2},
                           {cx + ex / 2, cy + ey / 2},
                           {cx - ex / 2, cy - ey / 2},
                           {cx + ex / 2, cy - ey / 2}};
    for (const Vec2 probe : probes) {
      c.EnsureAlive();
      c.Move(probe, map, layer);
      // Each probe costs this wait, so a target that is nowhere to be found takes 5 * 2.5 = 12.5
      // seconds per map.
      co_await engine::WaitSecondsRealtime(kProbeWait);
      if (!world) co_return;
      // One running minimum over the ships, then the monsters; only a strictly nearer one replaces.
      engine::Handle<engine::GameObject> target;
      bool monster = false;
      float best = std::numeric_limits<float>::max();
      for (auto* npc : world->FindObjectsOfType<NpcIdentityOnline>()) {
        const auto& g = npc->gameObject();
        if (npc->currentHp.Value() <= 0 || !util::EqualsOrdinalIgnoreCase(npc->npcName.Value(), name) ||
            !OnMap(g, map, layer))
          continue;
        if (const float d = Dist(g.transform().position(), probe); d < best) {
          best = d;
          target = &npc->gameObject();
          monster = false;
        }
      }
      for (auto* mon : world->FindObjectsOfType<MonsterIdentityOnline>()) {
        const auto& g = mon->gameObject();
        if (mon->currentHp.Value() <= 0 || !util::EqualsOrdinalIgnoreCase(mon->monsterName.Value(), name) ||
            !OnMap(g, map, layer))
          continue;
        if (const float d = Dist(g.transform().position(), probe); d < best) {
          best = d;
          target = &mon->gameObject();
          monster = true;
        }
      }
      if (!target) continue;

      const int before = c.Prog(id, gi);
      const Vec3 at = target->transform().position();
      // The bot stops closer to a monster than to a ship.
      const Vec2 offset = monster ? Vec2{1.2f, 0.4f} : Vec2{3, 1.5f};
      c.Move({at.x - offset.x, at.y - offset.y}, map, layer);
      co_await engine::WaitSecondsRealtime(kApproachWait);
      // The target may have been removed during the wait; the search then goes on at the next
      // probe.
      if (!target) continue;

      // One hit point is left, so the next damaging hit is enough and the kill still comes from
      // the bot's own attack.
      if (auto* npc = target->GetComponent<NpcIdentityOnline>()) npc->currentHp = 1;
      if (auto* mon = target->GetComponent<MonsterIdentityOnline>()) mon->currentHp = 1;
      c.EnsureAlive();
      // A ship sails on during the wait: the attack starts from beside where it is now.
      const Vec3 now = target->transform().position();
      c.Move({now.x - offset.x, now.y - offset.y}, map, layer);
      auto* harpoon = c.p ? c.p->GetComponent<PlayerHarpoonOnline>() : nullptr;
      // Harpoons are used for monsters only, and only if the bot has the component. Otherwise the
      // cannons do the work, on ships and monsters alike.
      const bool byHarpoon = monster && harpoon;
      if (byHarpoon) {
        const auto* table = HarpoonDatabase::Instance();
        if (harpoon->selectedHarpoonId.Value().empty() && table && !table->harpoons.empty())
          harpoon->selectedHarpoonId = table->harpoons.front().harpoonId;
        harpoon->ServerAddHarpoon(harpoon->selectedHarpoonId.Value(), kRealHarpoons, c.caller, __FILE__);
        harpoon->StopHarpoonServer();
        harpoon->ServerFireHarpoon(target.Get());
      } else if (auto* guns = c.combat.Get()) {
        guns->ServerStartAutoAttack(target.Get(), false);
      }
      const double start = Now();
      // Polls until the count moves, the quest ends or 20 seconds are over. A kill that completes
      // the quest turns the count from, say, 0 to -1, which ends the wait too and is accepted by
      // the check below.
      while (c.Prog(id, gi) == before && c.q && c.q->IsQuestActive(id) && Now() - start < kKillWaitSeconds)
        co_await engine::WaitSecondsRealtime(kPoll);
      if (byHarpoon) {
        // Stops the attack whether or not it succeeded, so it does not run on into the next goal.
        // The component is fetched again because the bot may have gone during the wait.
        if (auto* h = c.p ? c.p->GetComponent<PlayerHarpoonOnline>() : nullptr) h->StopHarpoonServer();
      } else if (auto* guns = c.combat.Get()) {
        guns->ServerForceStopAttack();
      }
      const int after = c.Prog(id, gi);
      const bool ok = before < after || !c.q || !c.q->IsQuestActive(id);
      c.Check("realkill_" + name, ok,
              std::string(byHarpoon ? "harpoon" : "cannon") + " map " + std::to_string(map) + "/" +
                  std::to_string(layer) + " progress " + std::to_string(before) + "->" + std::to_string(after));
      if (ok) c.realKillOk.insert(name);
      // One attacked target settles the matter, good or bad; the remaining probes and maps serve
      // only while no target has been found.
      co_return;
    }
  }
  std::vector<std::string> pairs;
  for (const auto& [map, layer] : where) pairs.push_back("(" + std::to_string(map) + ", " + std::to_string(layer) + ")");
  c.Check("realkill_" + name, false, "no live '" + name + "' found on its spawn maps " + Join(pairs, " "));
}

engine::Routine RealGlitter(QuestRunContext& c, std::string id, int gi, int level) {
  c.glitterTried = true;
  auto* world = engine::World::Current();
  auto* layout = MapGridLayout::Instance();
  if (!world) co_return;
  // The quest's level doubles as the map number, and layers 1 and 2 are searched in turn. An empty
  // first layer leads to the second; an empty second one ends in a failed check.
  for (int layer = 1;; ++layer) {
    if (layer > 2) {
      c.Check("realglitter_L" + std::to_string(level), false,
              "no live glitter on map " + std::to_string(level) + "/1 or /2");
      co_return;
    }
    const Vec3 centre3 = layout ? layout->GetMapBounds(level, layer).center : Vec3{};
    const Vec2 centre{centre3.x, centre3.y};
    c.Move(centre, level, layer);
    co_await engine::WaitSecondsRealtime(kProbeWait);
    engine::Handle<GlitterPickupOnline> glitter;
    float best = std::numeric_limits<float>::max();
    for (auto* g : GlitterPickupOnline::ServerLive(*world)) {
      auto* loc = g->GetComponent<MapLocationOnline>();
      if (!loc || loc->mapNumber.Value() != level || loc->mapLayer.Value() != layer) continue;
      if (const float d = Dist(g->transform().position(), centre); d < best) {
        best = d;
        glitter = g;
      }
    }
    if (!glitter) continue;
    const int before = c.Prog(id, gi);
    const Vec3 at = glitter->transform().position();
    // Teleports right onto the nearest piece and sends no pick-up command; the wait below watches
    // for the count to move by itself for up to 8 seconds. Whatever is still missing afterwards is
    // filled in by RunQuest.
    c.Move({at.x, at.y}, level, layer);
    const double start = Now();
    while (c.Prog(id, gi) == before && c.q && c.q->IsQuestActive(id) && Now() - start < kGlitterWaitSeconds)
      co_await engine::WaitSecondsRealtime(kPoll);
    const int after = c.Prog(id, gi);
    c.Check("realglitter_L" + std::to_string(level), before < after || !c.q || !c.q->IsQuestActive(id),
            "map " + std::to_string(level) + "/" + std::to_string(layer) + " progress " + std::to_string(before) +
                "->" + std::to_string(after));
    co_return;
  }
}

}  // namespace tdw
