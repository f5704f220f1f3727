// What the rankings and the daily restart answer and hear from cannon combat: the restart
// time starts the anti-farming counters' game day, and a clash event switched off closes
// its boards.
#include "engine/World.h"
#include "game/combat/CombatEvents.h"
#include "game/common/GameEvent.h"
#include "game/ranking/RankingManagerOnline.h"
#include "game/ranking/RankingModule.h"
#include "game/ranking/ServerRestartManager.h"

namespace tdw::RankingModule {

void ListenToCombat(engine::World& world) {
  GameEvent<GameDayStartAsked>::Subscribe(world, [](const GameDayStartAsked& e) {
    if (auto* restart = ServerRestartManager::Instance()) {
      *e.hourUtc = restart->restartHourUtc;
      *e.minuteUtc = restart->restartMinuteUtc;
    }
  });
  GameEvent<ClashEventEnded>::Subscribe(world, [](const ClashEventEnded&) {
    if (auto* ranking = RankingManagerOnline::Instance()) ranking->ServerOnClashEnded();
  });
}

}  // namespace tdw::RankingModule
