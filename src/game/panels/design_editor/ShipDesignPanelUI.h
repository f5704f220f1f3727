#pragma once
// The design-feature editor: a window built in code in which the local player moves design
// features between the designs they may use and their stash by drag and drop. A stash row
// dropped on the ship installs its feature, a slot dropped on the stash removes it; each move
// is confirmed and sent as one command of the local skin component, whose answer shows in the
// status line. It is entered through a round head button over the safe haven's design spot
// and closes itself when the ship leaves the haven. The server judges every move; the window
// only spares commands that would plainly be refused. Client main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/World.h"
#include "game/common/ViewEvent.h"
#include "game/data/ShipSkinDefinition.h"
#include "game/loadout/ShipDesignFeatures.h"
#include "render/Color.h"
#include "ui/EventSystem.h"

namespace tdw::render {
class Sprite;
}
namespace tdw::ui {
class Image;
class RectTransform;
class Text;
}  // namespace tdw::ui

namespace tdw {

class PlayerShipSkinOnline;
class ShipDesignPanelUI;

// A plate that can be dragged: a slot of the target design or a stash row.
class DesignDragSource : public engine::Component,
                         public ui::IBeginDragHandler,
                         public ui::IDragHandler,
                         public ui::IEndDragHandler {
 public:
  enum class Kind { Slot = 0, Stash = 1 };
  Kind kind = Kind::Slot;
  // A slot: its feature's type number, -1 while empty. A stash row: its place in the stash.
  int32_t index = -1;
  ShipDesignFeatures::Feature feature;
  engine::Handle<ShipDesignPanelUI> panel;

  void OnBeginDrag(ui::PointerEventData& e) override;
  void OnDrag(ui::PointerEventData& e) override;
  void OnEndDrag(ui::PointerEventData& e) override;
};

// A panel that accepts drops of one kind of source.
class DesignDropZone : public engine::Component, public ui::IDropHandler {
 public:
  DesignDragSource::Kind accepts = DesignDragSource::Kind::Stash;
  engine::Handle<ShipDesignPanelUI> panel;

  void OnDrop(ui::PointerEventData& e) override;
};

// What a drop asks for, judged on the target's features, the stash and the pearls alone.
struct DesignDropVerdict {
  enum class Action { Nothing, Refuse, ConfirmInstall, ConfirmRemove };
  Action action = Action::Nothing;
  std::string key;  // the refusal's status key
};
DesignDropVerdict JudgeDesignDrop(DesignDragSource::Kind source, int32_t sourceIndex, DesignDragSource::Kind zoneAccepts,
                                  const ShipDesignFeatures::Feature& feature,
                                  const ShipDesignFeatures::FeatureList& targetFeatures, size_t stashCount,
                                  int64_t pearls);

class ShipDesignPanelUI : public engine::Component, public engine::WorldSingleton<ShipDesignPanelUI> {
 public:
  static constexpr float W = 840, H = 510;
  static constexpr float RowH = 58, StashRowH = 44;
  static constexpr double StatusSeconds = 6;
  static constexpr float HeadMin = 40, HeadMax = 140;
  static constexpr render::Color MidColor{1, 1, 1, 1};
  static constexpr render::Color PanelColor{1, 1, 1, 1};
  static constexpr render::Color DropHighlight{0.55f, 1, 0.55f, 1};
  static constexpr render::Color Muted = render::Color::FromBytes(176, 170, 156, 255);
  static constexpr render::Color GoldC = render::Color::FromBytes(222, 190, 112, 255);
  static constexpr render::Color OkColor{0.55f, 0.95f, 0.45f, 1};
  static constexpr render::Color ErrorColor{1, 0.55f, 0.45f, 1};
  static constexpr std::array<engine::Vec2, 5> SlotPos{{{0, 112}, {104, 36}, {66, -84}, {-66, -84}, {-104, 36}}};

  // One render's snapshot of the local skin component.
  struct ViewData {
    std::vector<int32_t> owned;
    std::map<int32_t, const ShipSkinDefinition*> defs;
    std::map<int32_t, ShipDesignFeatures::FeatureList> features;
    ShipDesignFeatures::FeatureList stash;
    int32_t selectedSkin = 0;
    const ShipSkinDefinition* GetSkin(int32_t id) const;
    ShipDesignFeatures::FeatureList GetFeatures(int32_t id) const;
  };

  engine::Handle<ui::Text> style;
  engine::Handle<engine::GameObject> window, headButton, headLayer;
  engine::Handle<ui::Text> titleText, listTitle, targetName, slotCount, stashTitle, stashEmpty, statusText, hintText;
  engine::Handle<ui::Image> targetPreview, midBg, stashBg;
  engine::Handle<ui::RectTransform> listContent, stashContent;
  std::vector<engine::Handle<engine::GameObject>> listRows, stashRows;
  std::vector<engine::Handle<ui::Text>> slotTexts;
  std::vector<engine::Handle<ui::Image>> slotBgs;
  std::vector<engine::Handle<DesignDragSource>> slotSources;
  double statusUntil = 0;
  engine::Handle<ui::RectTransform> ghost;
  engine::Handle<ui::Text> ghostText;
  engine::Handle<DesignDragSource> dragging;
  engine::Handle<engine::GameObject> confirmRoot;
  engine::Handle<ui::Text> confirmText;
  std::function<void()> confirmAction;
  int32_t targetSkin = 0;
  int renders = 0;

  // Makes the host "ShipDesignPanelUI" over the top panel's canvas with this component unless
  // one exists; nothing while the top panel or its canvas is missing.
  static void EnsureCreated();
  // The generated 64 x 64 tick and cross marks (alpha by the distance to two strokes), made
  // once and kept; MarkAlpha is their pixel rule (y up from the bottom row).
  enum class Mark { Tick, Cross };
  static uint8_t MarkAlpha(Mark mark, int x, int y);
  static std::shared_ptr<render::Sprite> CheckSprite();
  static std::shared_ptr<render::Sprite> CrossSprite();

  bool IsOpen() const;
  bool ConfirmOpen() const;
  void Toggle();
  void Close();
  void CycleTarget(int direction);
  void SelectTarget(int32_t skinId);
  void Refresh();
  void Render(const ViewData& data);
  std::vector<int32_t> OwnedDesigns() const;
  void ShowStatus(const std::string& key, bool ok);
  void AskConfirm(const std::string& message, std::function<void()> action);
  void HideConfirm();
  void ConfirmYes();

  // The pointer's drag of a plate and its drop on a panel.
  bool BeginDrag(DesignDragSource* source, ui::PointerEventData& e);
  void Drag(ui::PointerEventData& e);
  void EndDrag();
  void Dropped(DesignDragSource* source, DesignDropZone* zone);

  // Places and sizes the head button over the haven's design spot (late in every frame).
  void UpdateHeadButton();

 protected:
  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Build();
  void BuildConfirm(ui::RectTransform* win);
  PlayerShipSkinOnline* LocalSkins() const;
  ui::Text* Label(engine::GameObject* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size, float fontSize,
                  render::Color color);

  ViewSubscription features_, result_;
};

}  // namespace tdw
