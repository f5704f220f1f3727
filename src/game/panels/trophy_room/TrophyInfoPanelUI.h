#pragma once
// The information panel that follows the pointer over a trophy row or a filled slot: the
// trophy's name and level, its unlock progress, its effects and each requirement with its
// count. It opens beside the pointer on the side where it fits and never leaves the canvas.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/World.h"

namespace tdw::ui {
class CanvasGroup;
class Image;
class Text;
class RectTransform;
}  // namespace tdw::ui

namespace tdw {

struct TrophyDefinition;

class TrophyRequirementRowUI : public engine::Component {
 public:
  engine::Handle<ui::Text> label, countText;
  engine::Handle<ui::Image> barFill;
  void Setup(const std::string& text, int current, int required);
};

class TrophyInfoPanelUI : public engine::Component, public engine::WorldSingleton<TrophyInfoPanelUI> {
 public:
  static constexpr float MinGap = 16;

  engine::Handle<ui::RectTransform> panelRect;
  engine::Handle<ui::CanvasGroup> canvasGroup;
  engine::Handle<ui::Text> titleText, descriptionText, progressText;
  engine::Handle<ui::Image> progressBarFill;
  engine::Handle<ui::RectTransform> requirementListContent;
  engine::Handle<TrophyRequirementRowUI> requirementRowTemplate;
  engine::Vec2 cursorOffset{18, -18};
  engine::Handle<ui::RectTransform> canvasRect;
  bool isVisible = false;

  // Where the panel goes for a pointer in the canvas's local coordinates: the pivot (0 or 1
  // per axis) and the position, kept inside the canvas rectangle (min and max corners).
  struct Placement {
    engine::Vec2 pivot, position;
  };
  static Placement Place(engine::Vec2 pointer, engine::Vec2 offset, engine::Vec2 panelSize, engine::Vec2 canvasMin,
                         engine::Vec2 canvasMax);
  static engine::Vec2 ClampToCanvas(engine::Vec2 position, engine::Vec2 panelSize, engine::Vec2 pivot,
                                    engine::Vec2 canvasMin, engine::Vec2 canvasMax);
  // The effects text of a trophy at a level (0: locked).
  static std::string Description(const TrophyDefinition* def, int level);

  static TrophyInfoPanelUI* Find(engine::World& world);
  void RequestShow(const std::string& trophyId);
  void ShowImmediate(const TrophyDefinition* def, const std::vector<int>& counts, int level);
  void Hide() { HideImmediate(); }
  void HideImmediate();
  void UpdatePosition();
  void ClampToCanvas();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override { world().ClearSingleton<TrophyInfoPanelUI>(this); }
};

}  // namespace tdw
