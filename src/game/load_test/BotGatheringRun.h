#pragma once
// "-gatherbots": every test bot that logs in is pulled to one spot of one map, 3 s after it was
// first seen; with "-gatherfight" the crowd meets on map 3, is armed, loses its novice
// protection and fights itself without sinking. The run writes no report and never ends.
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/Routine.h"
#include "game/load_test/ServerLogger.h"

namespace tdw {

class BotGathering {
 public:
  static constexpr double SettleSeconds = 3;
  static constexpr float EastStep = 2.5f;
  static constexpr float FightRange = 7;
  static constexpr double FightEverySeconds = 4;
  static constexpr int32_t FighterHp = 50000000;
  // Bot numbers below 100 fight; the others only gather.
  static constexpr int LastFighterBot = 99;

  explicit BotGathering(bool fight) : fight_(fight), mapNumber_(fight ? 3 : 1) {}

  // One tick of the run at real time `now`.
  void Tick(engine::World& world, double now);

  bool fight() const { return fight_; }
  int mapNumber() const { return mapNumber_; }
  const std::unordered_set<int>& gathered() const { return gathered_; }
  std::vector<engine::GameObject*> fighters() const;

  // The spot of the bot gathered after `n` others: the map's centre, every second bot 2.5
  // units east of it; (0, 0) without a map layout.
  static engine::Vec2 Spot(int mapNumber, int n);
  // The fighter that `index` attacks: one of the others within 7 units, chosen uniformly in
  // one pass (the c-th candidate replaces the choice with chance 1/c); none without one.
  static std::optional<size_t> ChooseTarget(const std::vector<engine::Vec2>& positions, size_t index,
                                            engine::Random& random);

 private:
  void Gather(engine::GameObject& bot, int accountId, double now);
  void Fight(engine::World& world, double now);

  bool fight_;
  int mapNumber_;
  std::unordered_map<int, double> firstSeen_;
  std::unordered_set<int> gathered_;
  std::vector<engine::Handle<engine::GameObject>> fighters_;
  int n_ = 0;
  double nextFight_ = 0;
};

engine::Routine GatherBots(ServerLogger& logger);

}  // namespace tdw
