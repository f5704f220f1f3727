#pragma once
// The clash film's server half: fourteen test bots dressed, lined up in the arena and driven
// frame by frame through server operations for 61.2 s of the half's own clock, while the
// filming bot records from bot 1. The routine is the server logger's ClashDemoServer; the
// staging it runs each frame is ClashDemoStage, and the hit-point rules that keep the story
// on cue are free functions.
//
// Each role's ship is looked up every frame: a bot that disconnects mid-film is skipped by
// every step, and the run still ends with its "done" row.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Random.h"
#include "game/load_test/ClashDemoScript.h"
#include "game/load_test/ReportWriter.h"

namespace tdw {

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace ClashDemoHp {

struct Marked {
  int maxHp = 0;
  int currentHp = 0;
  int recorded = 0;  // the hit points as last seen
  bool tuned = false;
  // The first hit when this frame fitted the maximum to it.
  std::optional<int> tunedHit;
};
// A ship with a sink time, at `a` on the demo clock: its maximum fitted once to eight times its
// first hit, held at a fifth of the maximum until 0.4 s before the sink time, then at 1.
Marked Control(Marked ship, double a, double sinkAt);
// Any other ship below 35 % of its maximum is refilled; none when it keeps its hit points.
std::optional<int> Refill(int maxHp, int currentHp);

}  // namespace ClashDemoHp

class ClashDemoStage : public ClashDemoScript {
 public:
  static constexpr double BotWaitSeconds = 600;
  static constexpr double PollSeconds = 1;
  static constexpr double SetupDelay = 8, ZeroDelay = 3;
  static constexpr uint64_t Seed = 7;
  static constexpr int HeroLevel = 9, HeroShownId = 25919;
  static constexpr int AmmoAmount = 200000;
  static constexpr float ClearRadius = 26;

  explicit ClashDemoStage(ReportWriter& report) : report_(report) {}

  // The player object of bot i (1..14) now, or null.
  static engine::GameObject* Bot(int i);
  static int CountBots();

  // The arena's centre: the water nearest the middle of the arena map. A formation point on
  // land puts its ship at the water nearest that point.
  static engine::Vec2 ArenaCentre();

  // After all bots joined: stops the daily restart's routines and sends a hero already in the
  // arena to map 1, so the director sees it leave and come back.
  void Joined();
  // The settings, the arena, the first sword out of the film, the bots dressed and placed.
  void SetUp();
  // The clock's zero at `now` (real seconds).
  void ClockZero(double now);

  enum class Step { Go, Done, SwordWait };
  // One frame at `a` on the demo clock, up to the sword scene's wait (SwordWait) or the end.
  Step Frame(double a);
  // After the sword scene's wait: the sword placed, then the rest of the frame.
  void PlaceSword(double a);

  // The dressing of bot i, fixed by its number.
  static std::string NameFor(int i);
  static int ShownIdFor(int i) { return (7919 * i) % 61000 + 18000; }
  static int LevelFor(int i) { return (5 * i) % 7 + 6; }
  // Where the sword goes beside the sword scene's spot: the nearest water, on the lattice when
  // the lattice is on.
  static engine::Vec3 SwordPosition(engine::Vec2 spot, bool lattice);

  double t0 = 0;
  engine::Vec2 c{0, 0}, e{0, 0};
  std::array<engine::Vec2, 15> home{};
  std::array<std::optional<double>, 15> deadline{};
  std::array<ClashDemoHp::Marked, 15> hp{};
  bool stack = false, duel = false, sword = false, dummyArrived = false;
  double nextClear = 0, nextOrder = 0, nextJiggle = 0;
  engine::Random random{Seed};
  engine::Vec2 spot{0, 0};
  // Targets and jiggles as drawn, in order (bot, target or -1 for a jiggle): the film's choices.
  std::vector<std::pair<int, int>> draws;

 private:
  void MarkVictim(int i, double sinkAt);
  void ControlHp(double a);
  void StackOrders();
  void Jiggle();
  void Rest(double a);
  static bool Sunk(engine::GameObject* g);
  static void Attack(engine::GameObject* from, engine::GameObject* to);
  static void StopAttack(engine::GameObject* g);
  static void SailTo(engine::GameObject* g, engine::Vec2 to);

  ReportWriter& report_;
};

}  // namespace tdw
