#pragma once
// The server half of the showcase film, added to "[LoadTest]" by "-loadtest -showcaseserver".
// It dresses test bot 1 (the hero, who is filmed) and test bot 2 (the rival) for the film,
// keeps both afloat, and carries out the stage commands the filming client appends to the
// showcase command file ("showcase_cmd.txt" in the load-test output folder): "enter:<index>",
// "leave", "resetruns", "chase", "fight" and "end".
//
// Its report "showcase_server.csv" (appended to) has rows "HH:mm:ss.fff,key,value", the value
// written as it is. Every id it grants goes through the run fixtures. The hero and the rival
// are looked up again at every step, so a ship that has gone is skipped, never touched.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "game/load_test/ReportWriter.h"
#include "game/load_test/ShowcaseCommandFile.h"

namespace tdw::engine {
class GameObject;
}

namespace tdw {

struct MapBox;

class ShowcaseServer : public engine::Component {
 public:
  static constexpr int HeroBot = 1;
  static constexpr int RivalBot = 2;
  static constexpr const char* HeroName = "Saltvane";
  static constexpr const char* RivalName = "BlackwaterJack";
  static constexpr int HeroShownId = 10427;
  static constexpr int RivalShownId = 33871;
  static constexpr const char* GuildName = "Saltvane Armada";
  static constexpr const char* GuildTag = "SVN";
  static constexpr int HeroSkin = 182;
  static constexpr int RivalSkin = 144;
  static constexpr std::array<int, 11> ShowSkins{182, 144, 181, 145, 152, 163, 164, 170, 171, 172, 159};
  static constexpr std::array<const char*, 16> MemberNames{
      "Gullwing",  "Brinefang",  "Kelpmoor",   "Foamrider", "Coralhelm", "Squalljaw",  "Driftmane",  "Wavecutter",
      "Anchorfist", "Reefrunner", "Gloomsail", "Fogbellow", "Spindrift", "Barnaclaw", "Skerryhawk", "Dunmarrow"};
  static constexpr int MemberAccountBase = 980090000;
  static constexpr int ArmLevel = 14;
  static constexpr const char* ReportFile = "showcase_server.csv";
  static constexpr const char* CommandFile = "showcase_cmd.txt";

  static constexpr double HeroWaitSeconds = 600;
  static constexpr double RivalWaitSeconds = 300;
  static constexpr double FindEverySeconds = 0.5;
  static constexpr double PollSeconds = 0.1;
  static constexpr double KeepAliveSeconds = 0.25;
  static constexpr float KeepAliveBelow = 0.45f;
  static constexpr double ChaseStepSeconds = 0.6;
  static constexpr int ChaseMap = 5, ChaseLayer = 1;
  static constexpr int ParkMap = 6, ParkLayer = 1;
  static constexpr float EdgeMargin = 3;

  // The trophy progress of the hero, in order (an NPC's name goes through the fixtures).
  struct Progress {
    const char* key;
    const char* npc;  // "hit:" + the NPC's shipped name, or none for a plain key
    int amount;
  };
  static const std::array<Progress, 14>& HeroProgress();
  // What the hero's items are topped up to.
  struct Stock {
    const char* id;
    int amount;
  };
  static const std::array<Stock, 8>& HeroItems();

  // --- state ---
  ReportWriter log;
  std::optional<ShowcaseCommandFile> cmd;
  bool chasing = false;
  bool fighting = false;
  bool keepAlive = true;
  bool keepingAfloat = false;  // from the hero's dressing on, as the keep-alive loop
  engine::Vec2 chaseDir = engine::Vec2{1.0f, 0.35f}.Normalized();
  bool cmdRefused = false;  // the refusal row is written once while the file stays refused

  // One report row.
  void L(std::string_view key, std::string_view value = {});
  // Stage command lines, as a poll of the command file hands them over.
  void Handle(std::string_view line);
  // One poll of the command file: its lines carried out in order.
  void PollCommands();

  // --- pure rules ---
  // The bonus map of an "enter" argument: a whole number within the bonus maps, else none.
  static std::optional<int> EnterIndex(std::string_view arg);
  // The point the fleeing rival sails for, inside the map by `margin` on each axis (the lower
  // bound wins where the map is too small for both).
  static engine::Vec2 FleeTarget(engine::Vec2 rival, engine::Vec2 hero, engine::Vec2 chaseDir, float t,
                                 const MapBox& box, float margin);
  static float ClampLowWins(float v, float lo, float hi);
  // The point the fighting rival sails for: 3.5 behind the hero on its own side, 1.5 aside.
  static engine::Vec2 FightTarget(engine::Vec2 rival, engine::Vec2 hero);
  // The fighting rival closes in only while the hero is farther than this.
  static constexpr float FightCloseInDistance = 5;
  static bool FightClosesIn(engine::Vec2 rival, engine::Vec2 hero);

  static engine::GameObject* Hero();
  static engine::GameObject* Rival();

 protected:
  void Start() override;

 private:
  engine::Routine Run();
  engine::Routine Commands();
  engine::Routine KeepAlive();
  engine::Routine Chase();
  void PrepHero(engine::GameObject& hero);
  void PrepGuild(engine::GameObject& hero);
  void PrepRival(engine::GameObject& rival);
  void Arm(engine::GameObject& player, int design, int level, const char* caller);
  static void Rename(engine::GameObject& player, std::string_view name, int shownNumber);
  static void ResetBonusRuns(engine::GameObject& player);
  static void Park(engine::GameObject& player);
  void Enter(std::string_view arg);
  static void FillHp(engine::GameObject& player);
  // Below KeepAliveBelow of its maximum, a ship that has not sunk is back to full hit points.
  static void KeepAfloat(engine::GameObject& ship);
};

}  // namespace tdw
