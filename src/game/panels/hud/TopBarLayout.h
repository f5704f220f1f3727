#pragma once
// The top bar's icon layout: lines up the buttons other panels add to the bar, in a fixed
// order, to the right of the logbook (or mojo) button. It stands still while the menu strip
// is active, so it only matters where the strip is not built. Panels that add a button copy
// the trophy button into the bar under their own name, set its icon with SetButtonIcon and
// call Ensure.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace tdw::engine {
class GameObject;
}
namespace tdw::render {
class Sprite;
}

namespace tdw {

class TopPanelUI;

class TopBarLayout : public engine::Component {
 public:
  static constexpr float Gap = 10;
  static constexpr std::array<std::string_view, 7> Order{"CastleButton",      "InviteButton",   "LoginBonusButton",
                                                         "EventPuzzleButton", "WarBoardButton", "GroupButton",
                                                         "SkillTreeButton"};

  engine::Handle<TopPanelUI> top;
  int32_t lastMask = -1;
  engine::Vec2 lastAnchor;

  // The developer tools switch the layout off in the current world.
  static bool DisabledForTest();
  static void SetDisabledForTest(bool disabled);
  static void Ensure(TopPanelUI* top);
  // "TopBarIcons/" + the button's name, else the given picture, on the button's "Icon" (or
  // its own image), aspect kept, white; nothing with neither.
  static void SetButtonIcon(engine::GameObject* button, std::shared_ptr<render::Sprite> picture);
  void Apply(bool forced);

 protected:
  void LateUpdate() override { Apply(false); }
};

}  // namespace tdw
