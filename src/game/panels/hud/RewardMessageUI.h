#pragma once
// The client's notice area: short lines stacked under the top edge of the game view, each
// gone by itself after showSeconds. Every notice passes the server-text translator and is
// copied to the logbook. It also shows every ShortNotice, NpcRewardShown and novice event of
// its world. Not a singleton: callers look it up in the scene.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "game/common/ViewEvent.h"
#include "render/Rect.h"

namespace tdw::ui {
class Text;
class RectTransform;
}  // namespace tdw::ui

namespace tdw {

class RewardMessageUI : public engine::Component {
 public:
  static constexpr float TopOffset = 100;
  static constexpr float LineWidth = 760;
  static constexpr float LineSpacing = 4;
  static constexpr float FrameTopGap = 55;

  engine::Handle<ui::Text> messageLinePrefab;  // template of one line, copied per notice
  engine::Handle<ui::RectTransform> content;   // the lines are created under it
  float showSeconds = 4;
  int maxMessages = 5;                      // raised by ShowPerMap, never lowered
  engine::Handle<ui::Text> messageText;     // the legacy single text (without template or container)
  std::deque<engine::Handle<ui::Text>> activeLines;  // oldest first
  render::Rect lastViewport{-1, -1, -1, -1};
  engine::Vec2 lastCanvasSize{0, 0};

  // The newest texts shown (at most ShownKept), after translation, oldest first (what the
  // logbook got, blanks included). Bounded: a session shows notices for hours.
  static constexpr size_t ShownKept = 100;
  std::vector<std::string> shown;

  void ShowSimple(std::string_view message);
  void ShowNpcReward(std::string_view npcName, int64_t gold, int64_t pearl, int xp, int64_t crystal);
  void ShowKillReward(std::string_view victimName, int64_t awardedBp);
  void ShowPerMap(std::string_view mapList, const std::function<std::string(const std::string&)>& lineFor);
  static std::string ShipSpottedOnMapLine(std::string_view shipName, std::string_view mapLabel);
  // Novice notices: kinds 1..4 (lost, restored, restore soon, ended); other kinds show nothing.
  void ShowNoviceStatus(int kind);
  void ShowNoviceTargetProtected(std::string_view targetName);

  static std::string L(std::string_view key, std::string_view fallback);
  static std::string LN(std::string_view key, std::string_view fallback) { return L(key, fallback); }
  // Thousands grouped, every group mark a point: 1234567 -> "1.234.567".
  static std::string FormatNumber(int64_t value);

  // Placement of the area for a game-view rectangle (fractions of the screen) and a canvas
  // size: the area's position and width.
  struct Placement {
    float x = 0, y = -TopOffset, width = LineWidth;
  };
  static Placement PlaceFor(const render::Rect& view, engine::Vec2 canvasSize);

 protected:
  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void LayOut();
  ui::Text* MakeLine();
  engine::Routine ExpireLine(engine::Handle<ui::Text> line, double seconds);
  engine::Routine ClearLegacy(double seconds);

  ViewSubscription notice_, killReward_, npcReward_, noviceStatus_, noviceTarget_, packReceived_, shipsSpotted_;
  ViewSubscription invadersSpotted_;
};

}  // namespace tdw
