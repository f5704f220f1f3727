#pragma once
// What the quest window, the tracker and the daily-missions tab compute without touching the
// scene: the quest list of a mode, the goal lines, the level label of a row, the empty raid
// list's text, the tracker's measures, the daily rows' height, short amounts and the time to
// the next game day. Pure functions, shared by the views and their tests.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/level/QuestDefinition.h"

namespace tdw {

// A text of the localisation table with its Turkish fallback.
struct LocalText {
  std::string_view key;
  std::string_view fallback;
  bool operator==(const LocalText&) const = default;
};

struct QuestListInputs {
  // The catalogue in its order (null slots are skipped).
  std::span<const std::shared_ptr<const QuestDefinition>> catalogue;
  // The raid event key of raid mode; none in normal mode.
  std::optional<std::string> raidMode;
  int level = 1;
  int64_t questXp = 0;
  int64_t requiredXp = 0;  // the experience to leave the current level
  std::vector<std::string> todaysEventIds;
  std::vector<std::string> activeIds;
  std::function<bool(const QuestDefinition&)> doneForList;  // none: nothing is done
  std::function<bool(const QuestDefinition&)> raidOpen;     // none: no raid quest is open
};

struct QuestListResult {
  std::vector<const QuestDefinition*> rows;
  bool raidListEmpty = false;  // raid mode found no candidate
};

struct QuestPanelModel {
  // The rows of the window: raid mode lists the open, not-done quests of its event in catalogue
  // order; normal mode the normal quests of exactly the player's level, then today's event
  // quests, then the running quests, each once, unknown ids skipped. A quest done for listing
  // is left out, and so is a level test while the experience is below the level's threshold.
  static QuestListResult List(const QuestListInputs& in);

  // The action of a goal ("{0} batır" with its target, ...), localised.
  static std::string GoalAction(const QuestGoal& goal);
  // "<mark> <action> (<current>/<required>)": `doneMark` when the count is reached, "-" else.
  static std::string GoalLine(const QuestGoal& goal, int64_t current, std::string_view doneMark);
  // Grouped in threes with "." whatever the language (12500 -> "12.500").
  static std::string Grouped(int64_t value);

  // The row's level label: "Kış" for winter quests, the stage ship (when known) or
  // "İstilacılar" for other raid quests, "Etkinlik" for event quests, else "Seviye {0}".
  static std::string LevelLabel(const QuestDefinition& quest, const std::optional<std::string>& stageShipName);
  // Why an empty raid list is empty.
  static LocalText RaidEmptyText(std::string_view raidKey, bool winterRuns, bool invadersActive);
};

// The tracker's measures.
struct QuestTrackerLayout {
  static constexpr int MaxQuests = 2;
  static constexpr float HeaderHeight = 70;
  static constexpr float SidePadding = 22;
  static constexpr float BottomPadding = 20;
  static constexpr float TitleHeight = 24;
  static constexpr float TitleBlock = 26;
  static constexpr float RowHeight = 20;
  static constexpr float BlockSpacing = 14;
  static constexpr float MinContentHeight = 30;

  // The width a goal line wraps at in a panel of width `panelWidth`.
  static float TextWidth(float panelWidth) { return panelWidth - 2 * SidePadding; }
  // A goal row: the text's preferred height + 2, at least 20; 20 for a row without a text.
  static float GoalRow(std::optional<float> preferredTextHeight);
  // A block: its title part (26, or 0 without a title) and the sum of its measured rows.
  static float Block(bool hasTitle, std::span<const float> rowHeights);
  // The blocks stacked with their gaps.
  static float Content(std::span<const float> blockHeights);
  static float Panel(float contentHeight);
  // A change smaller than half a unit leaves the panel as it is.
  static bool Resizes(float currentHeight, float wantedHeight);
};

struct DailyMissionsModel {
  static constexpr float RowsAreaHeight = 378;
  static constexpr float RowGap = 6;
  static constexpr float MaxRowHeight = 64;
  static constexpr int MaxRewardSlots = 3;

  // The height of each of `count` rows in the rows area.
  static float RowHeight(int count);
  // Below 10,000 grouped ("9.999"), then thousands ("12.5K") and millions ("1.5M") with at most
  // one decimal.
  static std::string ShortAmount(int64_t amount);
  // The whole hours and the minutes left until the next game day begins (never below zero).
  struct HoursMinutes {
    int64_t hours = 0;
    int64_t minutes = 0;
    bool operator==(const HoursMinutes&) const = default;
  };
  static HoursMinutes TimeToNextDay(std::chrono::system_clock::time_point now, int restartHour, int restartMinute);
};

}  // namespace tdw
