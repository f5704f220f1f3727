/*
 * Drives one bot through the daily mission pool, tier by tier, and writes a pass, fail or warning
 * row for each step. DailyAllServerTest makes a mission the only one of the day, lets a drive earn
 * progress by play, tops up the remainder through the trophy sink, then claims it twice. The
 * drives share one DailyAllContext and judge success alike: progress is read before the action and
 * must be higher after it. Since they wait between steps, targets and components are held by
 * handle and tested again. The order of reset, play, top-up, balance read and claim must stay, as
 * each step measures against the one before.
 */
#include "game/load_test/DailyAllScenario.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/World.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/daily_missions/DailyMissionDefinition.h"
#include "game/daily_missions/PlayerDailyMissionsOnline.h"
#include "game/data/HarpoonDatabase.h"
#include "game/items/ChestOnline.h"
#include "game/items/ChestSpawnerOnline.h"
#include "game/items/GlitterPickupOnline.h"
#include "game/items/LootTables.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/level/PlayerQuestOnline.h"
#include "game/level/QuestDatabase.h"
#include "game/load_test/LoadTestMode.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/npc/MonsterIdentityOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "net/NetworkIdentity.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {

namespace {

using engine::Vec2;
using engine::Vec3;

// Pause after the bot is moved to a search point and before the world is searched around it; the
// sink, glitter and chest drives all use it.
constexpr double kProbeWait = 2.5;
constexpr double kApproachWait = 1.5;
// Longest wait for progress once an attack has begun. It is also part of the patrol pause, which
// is 1.5 + 20 = 21.5 seconds.
constexpr double kSinkWait = 20;
constexpr double kGlitterWait = 8;
constexpr double kPoll = 0.25;
constexpr int kHarpoons = 20;
constexpr const char* kCaller = "DailyAllServerTest";

double Now() {
  auto* w = engine::World::Current();
  return w ? w->time().unscaledTime : 0;
}

// An object without a map location counts as being on the map asked for, so it stays a candidate
// in the sink and chest drives. RealGlitter tests the location itself and skips such objects.
bool OnMap(const engine::GameObject& g, int mapNumber, int mapLayer) {
  auto* loc = g.GetComponent<MapLocationOnline>();
  return !loc || (loc->mapNumber.Value() == mapNumber && loc->mapLayer.Value() == mapLayer);
}

float Dist(Vec3 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The centre of the map and the two points half-way to its opposite corners.
std::vector<Vec2> Probes(int mapNumber, int mapLayer) {
  auto* layout = MapGridLayout::Instance();
  // Without a layout the default box is used, so a search still gets its three points.
  const MapBox box = layout ? layout->GetMapBounds(mapNumber, mapLayer) : MapBox{};
  const float cx = box.center.x, cy = box.center.y, ex = box.extents.x, ey = box.extents.y;
  // With centre (0, 0) and extents (100, 60) the points are (0, 0), (-50, 30) and (50, -30).
  return {{cx, cy}, {cx - ex / 2, cy + ey / 2}, {cx + ex / 2, cy - ey / 2}};
}

std::string PairText(MapId m) { return fmt::format("({}, {})", m.first, m.second); }

}  // namespace

// A component that has gone reads as 0, so a drive that loses it sees no increase and its check
// fails instead of reading a dead object.
int DailyAllContext::Progress(std::string_view missionId) const {
  auto* d = daily.Get();
  return d ? d->GetProgress(missionId) : 0;
}

RequirementParts SplitRequirement(std::string_view key) {
  const std::string trimmed = util::Trim(key);
  // Only the first colon splits the key: " Sink: Red Ship " gives "sink" and "Red Ship", and
  // "a:b:c" gives "a" and "b:c". A key that starts with a colon is kept whole, with an empty
  // subject.
  const size_t colon = trimmed.find(':');
  if (colon != std::string::npos && colon > 0)
    return {util::ToLowerInvariant(trimmed.substr(0, colon)), util::Trim(std::string_view(trimmed).substr(colon + 1))};
  return {util::ToLowerInvariant(trimmed), ""};
}

// --- the drives ---

engine::Routine RealSink(DailyAllContext& c, std::string name, bool monster, int lo, int hi, std::string missionId) {
  const std::string key = "real " + missionId;
  std::vector<MapId> candidates;
  // Without a name, each map number from lo to hi is tried on layer 1. With a name, the maps come
  // from the spawn table and keep their own layer, limited to the same range of numbers.
  if (name.empty()) {
    for (int m = lo; m <= hi; ++m) candidates.push_back({m, 1});
  } else if (auto it = c.run.spawnMaps.find(name); it != c.run.spawnMaps.end()) {
    for (const MapId& m : it->second)
      if (m.first >= lo && m.first <= hi) candidates.push_back(m);
  }
  // A name without a spawn in the range is a failed check, not a skip. The caller carries on and
  // feeds the mission's whole count through the trophy sink.
  if (candidates.empty()) {
    c.run.Check(key, false, fmt::format("'{}' has no spawn on tier maps {}-{}", name, lo, hi));
    co_return;
  }
  auto* world = engine::World::Current();
  if (!world) co_return;
  for (const MapId& map : candidates) {
    for (const Vec2 probe : Probes(map.first, map.second)) {
      c.run.Move(probe, map.first, map.second);
      co_await engine::WaitSecondsRealtime(kProbeWait);
      // The nearest live target of the name on this map; the first met stays on a tie.
      engine::Handle<engine::GameObject> target;
      // Kept as a copy because the row is written after the fight, when the target may no longer
      // exist.
      std::string targetName;
      float best = std::numeric_limits<float>::max();
      auto consider = [&](engine::GameObject& g, int hp, const std::string& n) {
        // Sunk targets, other names and objects on other maps are dropped before distances are
        // compared; an empty name accepts any target.
        if (hp <= 0 || (!name.empty() && !util::EqualsOrdinalIgnoreCase(n, name)) || !OnMap(g, map.first, map.second))
          return;
        if (const float d = Dist(g.transform().position(), probe); d < best) {
          best = d;
          target = &g;
          targetName = n;
        }
      };
      if (monster) {
        for (auto* mon : world->FindObjectsOfType<MonsterIdentityOnline>())
          consider(mon->gameObject(), mon->currentHp.Value(), mon->monsterName.Value());
      } else {
        for (auto* npc : world->FindObjectsOfType<NpcIdentityOnline>())
          if (!npc->isEventNpc) consider(npc->gameObject(), npc->currentHp.Value(), npc->npcName.Value());
      }
      // Nothing here, so the next point is tried, and after the third point the next map.
      if (!target) continue;

      const int before = c.Progress(missionId);
      // A computer ship on patrol can sail out of the cannons' reach before the run's ship is
      // beside it: it lies still for the approach and the sinking.
      if (auto* npc = target->GetComponent<NpcIdentityOnline>())
        npc->ServerPausePatrol(static_cast<float>(kApproachWait + kSinkWait));
      // The bot is put beside the target, not on it: for a target at (50, 20) it goes to (47,
      // 18.5) for a ship and (48.8, 19.6) for a monster.
      const Vec2 offset = monster ? Vec2{1.2f, 0.4f} : Vec2{3, 1.5f};
      const Vec3 at = target->transform().position();
      c.run.Move({at.x - offset.x, at.y - offset.y}, map.first, map.second);
      co_await engine::WaitSecondsRealtime(kApproachWait);
      // The target may have gone during the approach wait. The search then goes on from the next
      // point, and no row is written for this one.
      if (!target) continue;
      // With one hit point left, the first damaging hit sinks the target. The hit itself still
      // comes from the bot's own weapon, so progress is earned along the normal attack path.
      if (auto* npc = target->GetComponent<NpcIdentityOnline>()) npc->currentHp = 1;
      if (auto* mon = target->GetComponent<MonsterIdentityOnline>()) mon->currentHp = 1;
      c.run.EnsureAlive();
      auto* harpoon = c.harpoon.Get();
      if (monster && harpoon) {
        // A harpoon already selected is kept; only an empty selection takes the table's first
        // entry. The stock is added after that choice because it is added for the selected id, and
        // before the shot that needs it.
        const auto* table = HarpoonDatabase::Instance();
        if (harpoon->selectedHarpoonId.Value().empty() && table && !table->harpoons.empty())
          harpoon->selectedHarpoonId = table->harpoons.front().harpoonId;
        harpoon->ServerAddHarpoon(harpoon->selectedHarpoonId.Value(), kHarpoons, kCaller, __FILE__);
        harpoon->StopHarpoonServer();
        harpoon->ServerFireHarpoon(target.Get());
      } else if (!monster) {
        if (auto* guns = c.run.combat.Get()) guns->ServerStartAutoAttack(target.Get(), false);
      }
      // Progress is read every quarter second, and any change ends the wait early. Without a
      // change the loop gives up after 20 seconds and the check below records the failure.
      const double start = Now();
      while (c.Progress(missionId) == before && Now() - start < kSinkWait) co_await engine::WaitSecondsRealtime(kPoll);
      // The attack stops before the row, whatever its outcome.
      if (monster) {
        if (auto* h = c.harpoon.Get()) h->StopHarpoonServer();
      } else if (auto* guns = c.run.combat.Get()) {
        guns->ServerForceStopAttack();
      }
      const int after = c.Progress(missionId);
      c.run.Check(key, after > before,
                  fmt::format("{} {} map {}/{} progress {}->{}", monster ? "harpoon" : "cannon", targetName, map.first,
                              map.second, before, after));
      // The first target that survives the approach decides the result, even when the check
      // failed; no second target is tried.
      co_return;
    }
  }
  // Reached when no search point on any candidate map gave a usable target. The row lists the maps
  // tried, for example "(1, 1) (2, 1)".
  std::vector<std::string> pairs;
  for (const MapId& m : candidates) pairs.push_back(PairText(m));
  std::string joined;
  for (const auto& p : pairs) joined += (joined.empty() ? "" : " ") + p;
  c.run.Check(key, false,
              fmt::format("no live '{}' found on maps {}", name.empty() ? (monster ? "monster" : "npc") : name, joined));
}

engine::Routine RealGlitter(DailyAllContext& c, int mapNumber, std::string missionId) {
  const std::string key = "real " + missionId;
  auto* world = engine::World::Current();
  auto* layout = MapGridLayout::Instance();
  if (!world) co_return;
  for (int layer = 1; layer <= 2; ++layer) {
    const Vec3 centre3 = layout ? layout->GetMapBounds(mapNumber, layer).center : Vec3{};
    const Vec2 centre{centre3.x, centre3.y};
    c.run.Move(centre, mapNumber, layer);
    co_await engine::WaitSecondsRealtime(kProbeWait);
    engine::Handle<GlitterPickupOnline> glitter;
    float best = std::numeric_limits<float>::max();
    for (auto* g : GlitterPickupOnline::ServerLive(*world)) {
      auto* loc = g->GetComponent<MapLocationOnline>();
      // A glitter must carry a location that matches both map and layer, because the bot is about
      // to be moved onto that exact spot.
      if (!loc || loc->mapNumber.Value() != mapNumber || loc->mapLayer.Value() != layer) continue;
      if (const float d = Dist(g->transform().position(), centre); d < best) {
        best = d;
        glitter = g;
      }
    }
    if (!glitter) continue;
    const int before = c.Progress(missionId);
    const Vec3 at = glitter->transform().position();
    // No pickup is called here: the bot is placed on the glitter's position and the game has 8
    // seconds to register it as mission progress.
    c.run.Move({at.x, at.y}, mapNumber, layer);
    const double start = Now();
    while (c.Progress(missionId) == before && Now() - start < kGlitterWait) co_await engine::WaitSecondsRealtime(kPoll);
    const int after = c.Progress(missionId);
    c.run.Check(key, after > before, fmt::format("glitter map {}/{} progress {}->{}", mapNumber, layer, before, after));
    // Layer 2 is searched only if layer 1 had no live glitter; a glitter that was found but gave
    // no progress ends the drive with a failed row.
    co_return;
  }
  c.run.Check(key, false, fmt::format("no live glitter on map {}", mapNumber));
}

namespace {

// The quest drive: a kill-only quest of the bot's level, accepted afresh and finished through
// its kill notifications.
engine::Routine QuestDrive(DailyAllContext& c, int level, std::string missionId) {
  const std::string key = "real " + missionId;
  auto* db = QuestDatabase::Instance();
  const QuestDefinition* quest = nullptr;
  if (db)
    for (const QuestDefinition* d : db->GetQuestsForLevel(level)) {
      // Level tests, event quests and raid quests are left out, and the first remaining quest
      // whose goals are all kills is taken.
      if (!d || d->isLevelTest || d->IsEventQuest() || d->IsRaidQuest()) continue;
      bool killOnly = true;
      for (const auto& g : d->goals)
        killOnly = killOnly && (g.goalType == QuestGoalType::KillMonster || g.goalType == QuestGoalType::KillNPC);
      if (killOnly) {
        quest = d;
        break;
      }
    }
  auto* quests = c.run.q.Get();
  // Having no suitable quest is a warning, not a failure: it depends on the quest data for this
  // level and says nothing about the mission.
  if (!quest || !quests) {
    c.run.Warn(key, fmt::format("no kill-only quest at level {}", level));
    co_return;
  }
  // The active list is emptied and an earlier completion of this quest removed, so that it can be
  // accepted and completed again. Progress is read after this reset and before the acceptance.
  quests->activeQuests.Clear();
  quests->completedQuests.Remove(quest->questId);
  const int before = c.Progress(missionId);
  if (c.run.accept) (*c.run.accept)(quest->questId);
  // Each goal gets two kills more than it asks for, so a required count of 5 sends 7 notifications
  // under the goal's target name.
  for (const auto& g : quest->goals)
    for (int i = 0; i < g.requiredCount + 2; ++i) quests->ServerNotifyKill(g.targetName, false);
  co_await engine::NextFrame();
  const int after = c.Progress(missionId);
  c.run.Check(key, after > before,
              fmt::format("completed quest {} (done={}) progress {}->{}", quest->questId,
                          util::ToText(quests->IsQuestCompleted(quest->questId)), before, after));
}

// The chest kind the regular chest spawner places on that map and layer.
std::string RegularChestKind(engine::World& world, int mapNumber, int mapLayer) {
  for (auto* s : world.FindObjectsOfType<ChestSpawnerOnline>(true)) {
    // Spawners with an event key are passed over. Among the others, the first entry for this map
    // and layer that has a chest definition wins.
    if (!s->eventKey.empty()) continue;
    for (const auto& e : s->mapEntries)
      if (e.mapNumber == mapNumber && e.mapLayer == mapLayer && e.chestDefinition) return e.chestDefinition->chestId;
  }
  // A map without a regular entry still gets a kind to search for, the template chest.
  return LootTables::kTemplateChestId;
}

// The chest drive: a live chest of the kind the map's regular spawner places, opened by the bot.
engine::Routine ChestDrive(DailyAllContext& c, int mapNumber, std::string missionId) {
  const std::string key = "real " + missionId;
  auto* world = engine::World::Current();
  if (!world) co_return;
  engine::Handle<ChestOnline> chest;
  int foundLayer = 0;
  // Layer 2 is entered only while no chest has been found. The kind is looked up again for each
  // layer, since the spawner may place different ones.
  for (int layer = 1; layer <= 2 && !chest; ++layer) {
    const std::string kind = RegularChestKind(*world, mapNumber, layer);
    for (const Vec2 probe : Probes(mapNumber, layer)) {
      c.run.Move(probe, mapNumber, layer);
      co_await engine::WaitSecondsRealtime(kProbeWait);
      // Unlike the sink and glitter drives, this takes the first match in search order and not the
      // nearest, because the chest is opened by a direct call.
      for (auto* ch : world->FindObjectsOfType<ChestOnline>())
        if (ch->definition && ch->definition->chestId == kind && OnMap(ch->gameObject(), mapNumber, layer)) {
          chest = ch;
          foundLayer = layer;
          break;
        }
      if (chest) break;
    }
  }
  if (!chest) {
    c.run.Check(key, false, fmt::format("no live {} on map {}", RegularChestKind(*world, mapNumber, 1), mapNumber));
    co_return;
  }
  const int before = c.Progress(missionId);
  auto* loc = chest->gameObject().GetComponent<MapLocationOnline>();
  // OnMap also accepts a chest without a location, and the row shows such a chest's place as "?".
  const std::string where = loc ? fmt::format("{}/{}", mapNumber, foundLayer) : std::string("?");
  // Kind and place are read before the chest is opened, so the row does not depend on the chest
  // still existing afterwards.
  const std::string kind = chest->definition->chestId;
  auto* bot = c.run.p.Get();
  chest->OpenChest(bot ? bot->GetComponent<net::NetworkIdentity>() : nullptr);
  co_await engine::NextFrame();
  const int after = c.Progress(missionId);
  c.run.Check(key, after > before, fmt::format("chest {} on map {} progress {}->{}", kind, where, before, after));
}

std::string RewardsText(const std::vector<QuestReward>& rewards) {
  std::string out;
  for (const auto& r : rewards)
    out += (out.empty() ? "" : ",") + fmt::format("{}:{}={}", QuestRewardTypeName(r.rewardType), r.rewardId, r.amount);
  return out;
}

}  // namespace

// --- the run ---

engine::Routine DailyAllServerTest(ServerLogger& logger, RunArgs args) {
  engine::World& world = logger.world();
  ReportWriter w = ServerLogger::OpenReport(args.report);
  // The log hook lives as long as the world: later grant failures still reach the report.
  auto grantWarn = std::make_shared<int>(0);
  // The listener owns its own writer and a shared counter because it outlives this routine, whose
  // local `w` ends with the run.
  auto hookReport = std::make_shared<ReportWriter>(ServerLogger::OpenReport(args.report));
  world.AddLogListener([grantWarn, hookReport](engine::LogLevel, std::string_view text) {
    // Any log text with this tag counts, whatever its level. The claims below compare the counter
    // before and after, so one such line during a claim fails its check.
    if (text.find("[DailyMission]") == std::string_view::npos) return;
    ++*grantWarn;
    ServerLogger::T(*hookReport, "log", text);
  });
  const int account = LoadTestMode::BotAccountBase + args.bot;
  DailyAllContext c;
  // The context only points at the local writer, so every drive has to be awaited before this
  // routine ends.
  c.run.tw = &w;
  c.run.caller = kCaller;

  std::vector<engine::GameObject*> found;
  std::vector<int> accounts{account};
  co_await logger.WaitForBots(w, accounts, found);
  if (found.empty()) co_return;
  engine::GameObject& bot = *found[0];
  c.run.Bind(bot, account);
  c.daily = bot.GetComponent<PlayerDailyMissionsOnline>();
  c.harpoon = bot.GetComponent<PlayerHarpoonOnline>();
  engine::Handle<PlayerSessionSaveOnline> session(bot.GetComponent<PlayerSessionSaveOnline>());
  const double loadDeadline = world.time().unscaledTime + 120;
  // The bot may still be loading its save, which would overwrite what the run sets below. A
  // missing session component is not waited for; a missing daily component uses up the 120 seconds
  // and then ends the run with an error row.
  while ((!c.daily || !c.daily->loaded || (session && !session->sessionLoaded)) &&
         world.time().unscaledTime < loadDeadline)
    co_await engine::WaitSecondsRealtime(0.5);
  co_await engine::WaitSecondsRealtime(4);

  const DailyMissionDefinition* definition = DailyMissionDefinition::Load();
  if (!c.daily || !definition) {
    ServerLogger::T(w, "error", "no daily component/definition");
    co_return;
  }
  if (auto* stats = c.run.st.Get()) stats->adminGodMode = true;
  if (auto* cannons = bot.GetComponent<PlayerCannonInventoryOnline>()) cannons->ServerAutoEquipStrongestCannons();
  ServerLogger::T(w, "setup",
                  fmt::format("pool={} perDay={} day={}", definition->data.pool.size(), definition->data.missionsPerDay,
                              c.daily->dayKey.Value()));
  c.run.spawnMaps = BuildSpawnMaps(world);
  // Remembers which requirements have been tried in each tier, including those that have no drive
  // and only give a warning.
  NameSet realDone;

  // Replaces the day's list and wipes progress, claims and the bonus mark together. A leftover
  // from the previous mission would otherwise change the next one's progress or make its claim
  // answer "already_claimed".
  auto setToday = [&](const std::vector<const DailyMissionDefinition::Mission*>& missions) {
    auto* d = c.daily.Get();
    if (!d) return;
    std::string ids;
    for (const auto* m : missions) ids += (ids.empty() ? "" : ";") + m->id;
    d->missionIds = ids;
    d->progress.Clear();
    d->claimedIds = std::string();
    d->bonusClaimed = false;
  };
  auto pearls = [&]() -> int64_t { return c.run.w ? c.run.w->pearl.Value() : 0; };
  const auto& maxLevels = definition->data.tierMaxLevels;
  auto tierMax = [&](int tier) { return tier >= 1 && tier <= static_cast<int>(maxLevels.size()) ? maxLevels[tier - 1] : 0; };
  const std::vector<int> tiers{1, 2, 3};
  // One level inside each tier. It is set as the player's level, and it also serves as the quest
  // level and as the map number for the glitter and chest drives.
  const std::vector<int> botLevels{3, 8, 13};

  for (int tier : tiers) {
    // A tier starts one above the previous tier's maximum: with maximums of 5, 10 and 15, tier 2
    // covers 6 to 10. The sink drive uses this range as map numbers.
    const int lo = tier == 1 ? 1 : tierMax(tier - 1) + 1;
    const int hi = tierMax(tier);
    const int level = botLevels[tier - 1];
    if (auto* lv = c.run.lv.Get()) lv->currentLevel = level;
    if (auto* d = c.daily.Get()) d->tier = tier;
    ServerLogger::T(w, fmt::format("=== TIER {}", tier), fmt::format("levels {}-{} playerLevel={}", lo, hi, level));
    bool first = true;
    for (const auto& mission : definition->data.pool) {
      if (mission.id.empty() || mission.tier != tier) continue;
      const DailyMissionDefinition::Mission* m = &mission;
      const std::string id = m->id;
      setToday({m});
      const std::string requirement = util::Trim(m->requirementKey);
      const RequirementParts parts = SplitRequirement(requirement);
      const std::string title = DailyMissionText::Title(m);
      // A title fails when it is blank, still holds an unfilled "{" placeholder, or is the raw
      // text key because no translation was found.
      c.run.Check("title " + id,
                  !util::Trim(title).empty() && title.find('{') == std::string::npos && title.rfind("DAILY_REQ_", 0) != 0,
                  title);
      // Done once a tier, right after the reset and before any drive, while the mission has no
      // progress and the claim must be refused.
      if (first) {
        c.run.Check("claim_before_complete " + id, c.daily->ServerClaim(id) == "not_complete", "expected not_complete");
        first = false;
      }
      // Several missions may share a requirement and differ in count. The key, such as
      // "chest_open::t1", lets the first one run the drive, while later ones in the tier get their
      // progress from the top-up alone.
      const std::string driveKey = fmt::format("{}:{}:t{}", parts.kind, parts.subject, tier);
      if (realDone.insert(driveKey).second) {
        if (parts.kind == "sink" || parts.kind == "sink_npc") {
          co_await RealSink(c, parts.subject, false, lo, hi, id);
        } else if (parts.kind == "kill" || parts.kind == "kill_monster") {
          co_await RealSink(c, parts.subject, true, lo, hi, id);
        } else if (parts.kind == "glitter_pickup") {
          co_await RealGlitter(c, level, id);
        } else if (parts.kind == "quest_complete") {
          co_await QuestDrive(c, level, id);
        } else if (parts.kind == "chest_open") {
          co_await ChestDrive(c, level, id);
        } else {
          c.run.Warn("real " + id, requirement +
                                       " needs PvP / boarding / tower war — progress fed through "
                                       "PlayerTrophyOnline.ServerAdd (same funnel as the game)");
        }
      }
      if (!c.daily) break;
      // Only the missing part is added: a count of 10 with 1 earned by play adds 9, and a mission
      // already complete adds nothing.
      if (const int rest = m->count - c.daily->GetProgress(id); rest >= 1)
        PlayerTrophyOnline::ServerAdd(c.daily.Get(), requirement, rest);
      co_await engine::NextFrame();
      c.run.Check("complete " + id, c.daily->IsComplete(m),
                  fmt::format("progress {}/{} claimable={}", c.daily->GetProgress(id), m->count, c.daily->ClaimableCount()));
      // Read after the drive and the top-up, so pearls won while playing are not mistaken for the
      // mission's reward.
      const int64_t pearlsBefore = pearls();
      const int warnBefore = *grantWarn;
      const int64_t expected = RewardTotal(m->rewards, QuestRewardType::Pearl);
      const std::string answer = c.daily->ServerClaim(id);
      co_await engine::NextFrame();
      const int64_t gain = pearls() - pearlsBefore;
      const int failures = *grantWarn - warnBefore;
      // The pearl gain must match exactly. Other reward types are not measured here; they are
      // covered by the demand that no tagged log line appeared during the claim.
      c.run.Check("claim " + id, answer == "ok" && gain == expected && failures == 0,
                  fmt::format("result={} pearl +{}/{} grantFailures={} rewards={}", answer, gain, expected, failures,
                              RewardsText(m->rewards)));
      c.run.Check("claim_twice " + id, c.daily->ServerClaim(id) == "already_claimed", "expected already_claimed");
    }
    if (!c.daily) break;
    const auto day = definition->PickForDay(c.daily->dayKey.Value(), tier);
    setToday(day);
    // The day's missions have just been reset, so the bonus must be refused at this point.
    c.run.Check(fmt::format("bonus_before T{}", tier), c.daily->ServerClaimBonus() == "not_complete",
                "expected not_complete");
    for (const auto* d : day) PlayerTrophyOnline::ServerAdd(c.daily.Get(), d->requirementKey, d->count);
    co_await engine::NextFrame();
    std::string dayIds;
    for (const auto* d : day) {
      c.daily->ServerClaim(d->id);
      dayIds += (dayIds.empty() ? "" : ",") + d->id;
    }
    // The day's missions are claimed before this balance is read, which keeps their pearls out of
    // the bonus gain.
    const int64_t pearlsBefore = pearls();
    const int warnBefore = *grantWarn;
    const int64_t expected = RewardTotal(definition->AllCompleteBonus(tier), QuestRewardType::Pearl);
    const std::string answer = c.daily->ServerClaimBonus();
    co_await engine::NextFrame();
    const int64_t gain = pearls() - pearlsBefore;
    const int failures = *grantWarn - warnBefore;
    c.run.Check(fmt::format("bonus T{}", tier), answer == "ok" && gain == expected && failures == 0,
                fmt::format("day={} result={} pearl +{}/{} grantFailures={}", dayIds, answer, gain, expected, failures));
    c.run.Check(fmt::format("bonus_twice T{}", tier), c.daily->ServerClaimBonus() == "already_claimed",
                "expected already_claimed");
  }

  // Still written when the loops ended early because the daily component was gone.
  ServerLogger::T(w, "SUMMARY",
                  fmt::format("fails={} warns={} grantFailures={} realChecks={}", c.run.fails, c.run.warns, *grantWarn,
                              realDone.size()));
  if (auto* stats = c.run.st.Get()) stats->adminGodMode = false;
  ServerLogger::T(w, "done", true);
}

}  // namespace tdw
