/*
 * Turns quest data and plain numbers into rows, localised strings and sizes, keeping no state of
 * its own between calls. List gathers candidates by mode, then filters them, and returns raw
 * pointers into the caller's catalogue, which must outlive the result. GoalLine is put together
 * from GoalAction and Grouped, and ShortAmount uses Grouped for small amounts. The tracker heights
 * go from the inside out: goal rows feed Block, blocks feed Content, and that sum feeds Panel,
 * whose result Resizes can compare with the present height.
 */
#include "game/panels/quests/QuestPanelModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/data/LocalizationManager.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {
namespace {

std::string L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

const QuestDefinition* Lookup(std::span<const std::shared_ptr<const QuestDefinition>> catalogue, std::string_view id) {
  for (const auto& q : catalogue)
    if (q && q->questId == id) return q.get();
  return nullptr;
}

// One decimal at most, cut down (never rounded up), "." between: 12.5, 10, 999.9.
std::string OneDecimal(double v) {
  // The tiny addend keeps a product that floating point leaves a hair under a whole number from
  // losing a tenth. 12.59 becomes 125.9, is floored to 125 and gives 12.5.
  const double r = std::floor(v * 10 + 1e-9) / 10;
  if (r == std::floor(r)) return util::ToText(static_cast<int64_t>(r));
  return util::ToText(r, "0.0");
}

}  // namespace

QuestListResult QuestPanelModel::List(const QuestListInputs& in) {
  QuestListResult out;
  std::vector<const QuestDefinition*> candidates;
  auto add = [&](const QuestDefinition* q) {
    // Duplicates are told by pointer, not by id, and the first insertion fixes the position: a
    // running quest that is also today's event stays among the event quests. The null that Lookup
    // returns for an unknown id is dropped here.
    if (q && std::find(candidates.begin(), candidates.end(), q) == candidates.end()) candidates.push_back(q);
  };
  // Calling an empty std::function throws, so its presence is tested first.
  auto done = [&](const QuestDefinition& q) { return in.doneForList && in.doneForList(q); };
  if (in.raidMode) {
    for (const auto& q : in.catalogue)
      if (q && util::EqualsOrdinalIgnoreCase(q->raidEvent, *in.raidMode) && in.raidOpen && in.raidOpen(*q) && !done(*q))
        add(q.get());
    // Set before the level-test filter below, so the rows can still end up empty while this is
    // false. Done quests are already out, so a raid with everything done counts as empty.
    out.raidListEmpty = candidates.empty();
  } else {
    for (const auto& q : in.catalogue)
      if (q && q->requiredLevel == in.level && q->IsNormalQuest()) add(q.get());
    for (const std::string& id : in.todaysEventIds) add(Lookup(in.catalogue, id));
    for (const std::string& id : in.activeIds) add(Lookup(in.catalogue, id));
  }
  for (const QuestDefinition* q : candidates) {
    if (done(*q)) continue;
    // The threshold itself is enough: with 1000 required, 999 hides the test and 1000 shows it.
    if (q->isLevelTest && in.questXp < in.requiredXp) continue;
    out.rows.push_back(q);
  }
  return out;
}

std::string QuestPanelModel::GoalAction(const QuestGoal& goal) {
  const std::string& t = goal.targetName;
  switch (goal.goalType) {
    case QuestGoalType::KillMonster:
      return util::Format(L("QUEST_ACTION_KILL_MONSTER", "{0} öldür"), t);
    case QuestGoalType::KillNPC:
      return util::Format(L("QUEST_ACTION_KILL_NPC", "{0} batır"), t);
    case QuestGoalType::KillPlayer:
      return L("QUEST_ACTION_KILL_PLAYER", "Oyuncu batır");
    case QuestGoalType::CollectGlitter:
      return L("QUEST_ACTION_COLLECT_GLITTER", "Pırıltı topla");
    case QuestGoalType::ReachCoord: {
      // The target reads as map, colon, cell, with anything after a second colon ignored: "3:B7:x"
      // gives map "3" and cell "B7".
      const size_t colon = t.find(':');
      if (colon == std::string::npos)
        return util::Format(L("QUEST_ACTION_REACH_COORD_FALLBACK", "Koordinata git: {0}"), t);
      const std::string map = t.substr(0, colon);
      const std::string rest = t.substr(colon + 1);
      // Without a second colon find returns npos, and substr then takes the whole rest as the
      // cell.
      const std::string cell = rest.substr(0, rest.find(':'));
      return util::Format(L("QUEST_ACTION_REACH_COORD", "Harita {0} - {1} noktasına git"), map, cell);
    }
    case QuestGoalType::DamageNPC:
      return util::Format(L("QUEST_ACTION_DAMAGE_NPC", "{0} gemisine hasar ver"), t);
    case QuestGoalType::OpenChest:
      return L("QUEST_ACTION_OPEN_CHEST", "Sandık aç");
  }
  // Reached when the goal type matches no case; GoalLine then shows the mark and the counts around
  // an empty action.
  return {};
}

std::string QuestPanelModel::Grouped(int64_t value) { return LocalizationManager::Amount(value); }

std::string QuestPanelModel::GoalLine(const QuestGoal& goal, int64_t current, std::string_view doneMark) {
  // The count is not capped, so 12 of 10 is done and prints as 12/10. The "- " start is one of the
  // prefixes QuestPanelSkin::StyleGoalRow replaces with a bullet.
  std::string line(current >= goal.requiredCount ? doneMark : std::string_view("-"));
  line += ' ';
  line += GoalAction(goal);
  line += " (" + Grouped(current) + "/" + Grouped(goal.requiredCount) + ")";
  return line;
}

std::string QuestPanelModel::LevelLabel(const QuestDefinition& quest, const std::optional<std::string>& stageShipName) {
  // Raid is tested before event, so a quest that is both gets the raid label; winter in turn goes
  // before a known stage ship.
  if (quest.IsRaidQuest()) {
    if (util::EqualsOrdinalIgnoreCase(quest.raidEvent, "winter")) return L("WINTER_QUEST_LABEL", "Kış");
    if (stageShipName) return *stageShipName;
    return L("RAID_QUEST_LABEL", "İstilacılar");
  }
  if (quest.IsEventQuest()) return L("QUEST_EVENT_LABEL", "Etkinlik");
  return util::Format(L("TROPHY_LEVEL_OPTION", "Seviye {0}"), quest.requiredLevel);
}

LocalText QuestPanelModel::RaidEmptyText(std::string_view raidKey, bool winterRuns, bool invadersActive) {
  if (util::EqualsOrdinalIgnoreCase(raidKey, "winter")) {
    if (winterRuns)
      return {"WINTER_QUESTS_ALL_DONE", "Bugünün kış görevlerini tamamladın. Yarın yeni görevler gelir."};
    return {"WINTER_NOT_ACTIVE", "Kış Etkinliği şu an aktif değil."};
  }
  if (invadersActive)
    return {"RAID_QUESTS_ALL_DONE", "Bu geminin tüm görevlerini tamamladın. Yeni gemi geldiğinde yeni görevler açılır."};
  return {"RAID_QUESTS_INACTIVE", "İstilacılar Baskını şu an aktif değil."};
}

// ---- tracker ----

float QuestTrackerLayout::GoalRow(std::optional<float> preferredTextHeight) {
  if (!preferredTextHeight) return RowHeight;
  return std::max(*preferredTextHeight + 2, RowHeight);
}

float QuestTrackerLayout::Block(bool hasTitle, std::span<const float> rowHeights) {
  float h = hasTitle ? TitleBlock : 0;
  for (float r : rowHeights) h += r;
  return h;
}

float QuestTrackerLayout::Content(std::span<const float> blockHeights) {
  float y = 0;
  // The gap goes before each block but the first: heights 46 and 66 give 46 + 14 + 66 = 126, and
  // no blocks give 0.
  for (size_t i = 0; i < blockHeights.size(); ++i) y += (i ? BlockSpacing : 0) + blockHeights[i];
  return y;
}

float QuestTrackerLayout::Panel(float contentHeight) {
  // Empty content still gets the minimum, so the panel is never lower than 30 + 70 + 20 = 120.
  return std::max(contentHeight, MinContentHeight) + HeaderHeight + BottomPadding;
}

bool QuestTrackerLayout::Resizes(float currentHeight, float wantedHeight) {
  return std::fabs(wantedHeight - currentHeight) >= 0.5f;
}

// ---- daily missions ----

float DailyMissionsModel::RowHeight(int count) {
  if (count < 1) return MaxRowHeight;
  const float n = static_cast<float>(count);
  // The gaps are taken off before dividing: 6 rows get (378 - 30) / 6 = 58, while 5 would get 70.8
  // and are held at 64. The test for counts below 1 keeps zero out of the division.
  return std::min(MaxRowHeight, (RowsAreaHeight - RowGap * (n - 1)) / n);
}

std::string DailyMissionsModel::ShortAmount(int64_t amount) {
  if (amount < 10000) return QuestPanelModel::Grouped(amount);
  // Cutting down matters at the border: 999999 shows as 999.9K and never as 1000K.
  if (amount < 1000000) return OneDecimal(static_cast<double>(amount) / 1000) + "K";
  return OneDecimal(static_cast<double>(amount) / 1000000) + "M";
}

DailyMissionsModel::HoursMinutes DailyMissionsModel::TimeToNextDay(std::chrono::system_clock::time_point now,
                                                                   int restartHour, int restartMinute) {
  using namespace std::chrono;
  // One day and the restart time added to the current game date give the moment of the next
  // restart.
  const auto next = PlayerLoginBonusOnline::GameDate(now, restartHour, restartMinute) + days(1) + hours(restartHour) +
                    minutes(restartMinute);
  // The cast drops started minutes, so 125 minutes and 40 seconds give 2 hours 5 minutes, and the
  // last 59 seconds show as zero.
  const int64_t left = std::max<int64_t>(0, duration_cast<minutes>(next - now).count());
  return {left / 60, left % 60};
}

}  // namespace tdw
