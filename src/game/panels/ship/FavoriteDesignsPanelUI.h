#pragma once
// A small floating panel listing the local player's favourite ship designs (starred on the
// design cards); one click on a row sails that design. It can be dragged, minimised to its
// header, locked in place and closed, and remembers its place and these states in the
// device's preferences store ("FavPanel_*"). The panel's parts are plain scene objects;
// this component fills the list. Client main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"

namespace tdw {

namespace render {
class Sprite;
}
namespace ui {
class Button;
class Image;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace ui

class DraggablePanel;
struct ShipSkinDefinition;

class FavoriteDesignsPanelUI : public engine::Component {
 public:
  engine::Handle<ui::RectTransform> root;  // this object's own rectangle when not set
  engine::Handle<DraggablePanel> dragHandle;
  engine::Handle<ui::Text> titleText;
  engine::Handle<engine::GameObject> body;
  engine::Handle<ui::ScrollRect> scroll;
  engine::Handle<ui::RectTransform> listContent;
  engine::Handle<engine::GameObject> rowTemplate;
  engine::Handle<ui::Text> emptyText;
  engine::Handle<ui::Button> minimizeButton;
  engine::Handle<ui::RectTransform> minimizeIcon;
  engine::Handle<ui::Button> lockButton;
  engine::Handle<ui::Image> lockIcon;
  std::shared_ptr<render::Sprite> lockOpenSprite, lockClosedSprite;
  engine::Handle<ui::Button> closeButton;

  float headerHeight = 30;
  float rowHeight = 62;
  float maxBodyHeight = 320;
  float emptyBodyHeight = 64;

  static constexpr const char* PrefX = "FavPanel_X";
  static constexpr const char* PrefY = "FavPanel_Y";
  static constexpr const char* PrefMin = "FavPanel_Min";
  static constexpr const char* PrefLock = "FavPanel_Lock";
  static constexpr const char* PrefOpen = "FavPanel_Open";

  bool minimized = false, locked = false;
  bool builtForPlayer = false;
  std::vector<engine::Handle<engine::GameObject>> rows;
  int rebuildCount = 0;

  void Toggle();
  void Show();
  void Hide();
  void ToggleMinimized();
  void ToggleLocked();
  void SaveState();
  void Rebuild();
  void SelectDesign(const ShipSkinDefinition* def);
  bool IsOpen() const;
  ui::RectTransform* Root() const;
  // The current body height (0 while minimised is not counted: see the root's height).
  float bodyHeight() const { return bodyHeight_; }

  static std::string L(std::string_view key, std::string_view fallback);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void ApplyHeaderState();
  // A header button's state flipped with its click and kept; the rows are rebuilt when the
  // body follows it.
  void FlipHeaderState(bool& state, bool rebuild);
  void AddRow(const ShipSkinDefinition& def, int32_t selectedId, float& total);
  ViewSubscription favorites_, features_, selected_;
  float bodyHeight_ = 0;
};

// Builds the favourites panel under its own canvas of the client's game scene (closed at
// first) and hands it to the ship window's "FavoritesButton". Returns the existing one.
class ShipPanelUI;
FavoriteDesignsPanelUI* BuildFavoriteDesignsPanel(engine::World& world, ShipPanelUI* shipPanel);

}  // namespace tdw
