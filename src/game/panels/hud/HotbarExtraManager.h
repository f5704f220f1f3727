#pragma once
// The second hotbar and the small controls beside each bar: a lock that keeps slots from
// being dragged off, and on the main bar a round button that adds the extra bar (outside the
// HUD layout editor) or removes it (inside). One manager per client world, made by the main
// bar when it starts; the number of extra bars is kept in "HotbarExtraCount".
#include <map>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/World.h"
#include "game/common/ViewEvent.h"

namespace tdw::render {
class Sprite;
}
namespace tdw::ui {
class Button;
class Image;
}  // namespace tdw::ui

namespace tdw {

class HotbarPanelUI;

class HotbarExtraManager : public engine::Component, public engine::WorldSingleton<HotbarExtraManager> {
 public:
  static constexpr int MaxTotalHotbars = 2;
  static constexpr const char* CountPrefKey = "HotbarExtraCount";
  static constexpr const char* ControlsName = "HotbarControls";
  static constexpr const char* SpritePath = "Hotbar/";
  static constexpr engine::Vec2 ControlsOffset{4, 0};
  static constexpr float ButtonSize = 24;
  static constexpr float ButtonGap = 4;
  static constexpr float StackGap = 12;

  struct Controls {
    engine::Handle<ui::Image> lockImage;
    engine::Handle<ui::Button> roundButton;
    engine::Handle<ui::Image> roundImage;
  };

  engine::Handle<HotbarPanelUI> original;
  std::vector<engine::Handle<HotbarPanelUI>> extras;
  std::map<uint64_t, Controls> controls;  // by the bar's object id
  std::shared_ptr<render::Sprite> lockOpen, lockClosed, addSprite, removeSprite;
  bool configuring = false;

  // Makes the world's manager for the main bar when there is none.
  static HotbarExtraManager* EnsureFor(HotbarPanelUI* mainBar);
  // The visuals are refreshed on the next frame.
  static void MarkDirty(engine::World& world);
  int TotalHotbars() const { return 1 + static_cast<int>(extras.size()); }
  void AddExtra();
  void RemoveLastExtra();
  void OnRoundClicked();
  void RefreshVisuals();
  const Controls* ControlsOf(const HotbarPanelUI* bar) const;

 protected:
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Init(HotbarPanelUI* mainBar);
  void BuildControls(HotbarPanelUI* bar, bool withRoundButton);
  HotbarPanelUI* CreateExtra(int index);
  void SaveCount();
  ViewSubscription modeChanged_;
};

}  // namespace tdw
