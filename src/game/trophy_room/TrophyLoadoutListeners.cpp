/*
 * Connects boarding to the trophies: it answers the question for the steal bonus and reports
 * repelled and won boardings as progress.
 */
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/loadout/LoadoutEvents.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "game/trophy_room/TrophyBonusManager.h"
#include "game/trophy_room/TrophyRoomModule.h"

namespace tdw::TrophyRoomModule {

void ListenToLoadout(engine::World& world) {
  // The bonus is added to the percent already there, so what other listeners contributed survives.
  // The publisher must supply both percent and attacker.
  GameEvent<BoardingStealBonusAsked>::Subscribe(world, [](const BoardingStealBonusAsked& e) {
    *e.percent += TrophyBonusManager::GetBonusPercent(*e.attacker, TrophyStat::BoardingSteal);
  });
  GameEvent<BoardingDefended>::Subscribe(world, [](const BoardingDefended& e) {
    PlayerTrophyOnline::ServerRecordBoardingDefended(e.defender, e.attacker);
  });
  GameEvent<BoardingWon>::Subscribe(world, [](const BoardingWon& e) {
    PlayerTrophyOnline::ServerRecordBoardingWin(e.attacker, e.target, e.stolenGold);
  });
}

}  // namespace tdw::TrophyRoomModule
