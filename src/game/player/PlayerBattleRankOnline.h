#pragma once
// The player's battle rank; it comes with the rankings. So far the synchronised rank id as
// plain state (0: none) and the rank the ship's battle points reach.
#include <cstdint>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "game/data/BattleRankDatabase.h"
#include "game/player/PlayerRankingStatsOnline.h"

namespace tdw {

class PlayerBattleRankOnline : public engine::Component {
 public:
  int32_t battleRankId = 0;
  const BattleRankDefinition* GetCurrentRank() const {
    const BattleRankDatabase* db = BattleRankDatabase::Instance();
    auto* stats = gameObject().GetComponent<PlayerRankingStatsOnline>();
    return db ? db->GetRankByPoint(stats ? stats->battlePoint : 0) : nullptr;
  }
};

}  // namespace tdw
