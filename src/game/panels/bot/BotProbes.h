#pragma once
// The rows of the bot's in-loop probes (quest window, rank icon, client speed), as the event
// log takes them.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tdw::BotProbes {

// One row of the quest window: its "QuestName" and "LevelText" texts, "?" where missing.
struct QuestRowText {
  std::string name = "?";
  std::string level = "?";
};
std::string QuestPanelRow(int level, std::span<const std::string> activeIds, std::span<const QuestRowText> rows);

struct RankIconState {
  bool exists = false, rendererEnabled = false, active = false;
  std::string sprite = "none";
};
// `rankId` -1 without a daily rank component.
std::string RankProbeRow(int rankId, const RankIconState& icon);

std::string ClientSpeedRow(double secondsSinceStart, double measured, float formula, float flat, float speedMul,
                           float timed);

}  // namespace tdw::BotProbes
