#pragma once
// The ranking categories and the rows the top lists answer with (RankingType and RankingEntry
// travel, so they live with the game's messages); the guild row stays on the server (the
// website push writes it).
#include <cstdint>
#include <string>

#include "game/common/GameMessages.h"

namespace tdw {

inline constexpr int32_t kRankingTypeCount = 13;
constexpr bool IsRankingType(int32_t value) { return value >= 0 && value < kRankingTypeCount; }

struct GuildRankingEntry {
  int32_t rank = 0;
  int32_t guildId = 0;
  std::string guildName;
  std::string guildTag;
  int64_t totalXp = 0;
};

}  // namespace tdw
