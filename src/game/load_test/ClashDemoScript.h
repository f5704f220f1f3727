#pragma once
// The clash film's script that both halves follow: the arena, the roles of the fourteen test
// bots, their formation and designs, and the timeline in seconds of the demo clock. The
// filming client's director and the server half each run it on their own clock; both clocks
// start when the hero is put into the arena.
#include <array>
#include <string_view>

#include "engine/Math.h"

namespace tdw {

struct ClashDemoScript {
  static constexpr std::string_view BloodyAmmoId = "bloodyammo";
  static constexpr int ArenaMap = 5, ArenaLayer = 1;
  static constexpr int BotCount = 14;
  static constexpr int Hero = 1, Victim1 = 7, Victim2 = 8, Rival = 13, Dummy = 14;

  static constexpr double StackFireAt = 1.0;
  static constexpr double HeroAttack1At = 3.0;
  static constexpr double Victim1SinkAt = 11.0;
  static constexpr double HeroAttack2At = 12.0;
  static constexpr double Victim2SinkAt = 17.0;
  static constexpr double DuelAt = 20.0;
  static constexpr double HeroDuelAttackAt = 22.5;
  static constexpr double RivalSinkAt = 32.0;
  static constexpr double SwordAt = 36.0;
  static constexpr double SwordAppearDelay = 1.2;
  static constexpr double HeroToSwordAt = 39.0;
  static constexpr double DummyArriveAt = 44.5;
  static constexpr double HeroDummyAttackAt = 47.5;
  static constexpr double DummySinkAt = 52.0;
  static constexpr double EndCardAt = 53.0;
  static constexpr double EndAt = 59.2;
  // The server half ends 2 s after the film.
  static constexpr double ServerEndAt = EndAt + 2;

  static constexpr engine::Vec2 SwordOffset{5.5f, 1.2f};

  // Offsets from the arena's centre water point by bot number; index 0 holds no bot.
  static constexpr std::array<engine::Vec2, 15> FormationTable{{{0, 0},
                                                                {-1.8f, 0},
                                                                {-4.2f, -3.4f},
                                                                {-4.4f, -1.1f},
                                                                {-4.2f, 1.3f},
                                                                {-4.4f, 3.5f},
                                                                {-6.8f, 0.2f},
                                                                {2.3f, -1.2f},
                                                                {2.3f, 1.3f},
                                                                {4.9f, -3.4f},
                                                                {5.1f, -0.4f},
                                                                {4.9f, 2.3f},
                                                                {7.3f, 0.9f},
                                                                {0, 0},
                                                                {0, 0}}};
  static constexpr std::array<int, 15> Skins{0, 105, 101, 104, 108, 110, 114, 116, 121, 123, 125, 130, 131, 115, 132};

  static constexpr engine::Vec2 Formation(int bot) {
    return bot >= 0 && bot < static_cast<int>(FormationTable.size()) ? FormationTable[static_cast<size_t>(bot)]
                                                                      : engine::Vec2{0, 0};
  }
  static constexpr int SkinFor(int bot) { return bot <= 0 || bot >= 15 ? 101 : Skins[static_cast<size_t>(bot)]; }

  // The hero's side (facing right).
  static constexpr bool IsRed(int bot) { return bot >= 1 && bot <= 6; }
  static constexpr bool IsVictim(int bot) { return bot == Victim1 || bot == Victim2; }
  // Kept outside the formation until their scene.
  static constexpr bool IsStandby(int bot) { return bot == Rival || bot == Dummy; }
};

}  // namespace tdw
