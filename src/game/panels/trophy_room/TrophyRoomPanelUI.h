#pragma once
// The trophy room: a picture on the left, the shelves with their slots in the middle and the
// list of every trophy on the right. A trophy goes onto a shelf by dragging its list row onto
// a slot; a click on a slotted trophy opens its level-up dialog, a right click takes it out,
// and a slot's activate button opens the purchase dialog of its next level. Everything shown
// comes from the local player's synchronised trophy state; every change is a command the
// server checks. The window's objects are made with the game scene (hidden) and styled by
// TrophyRoomSkin when the window first wakes.
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/World.h"
#include "game/common/ViewEvent.h"
#include "ui/EventSystem.h"
#include "game/panels/hud/TopBarPanel.h"

namespace tdw::engine {
class GameObject;
}
namespace tdw::render {
class Sprite;
}
namespace tdw::ui {
class Button;
class Image;
class Text;
class RectTransform;
}  // namespace tdw::ui

namespace tdw {

class PlayerTrophyOnline;
struct TrophyDefinition;
class TrophyShelfUI;

// The local player's trophy component of a world, or none.
PlayerTrophyOnline* LocalTrophyOf(engine::World& world);

class TrophyShelfSlotUI : public engine::Component,
                          public ui::IDropHandler,
                          public ui::IPointerClickHandler,
                          public ui::IPointerEnterHandler,
                          public ui::IPointerExitHandler {
 public:
  engine::Handle<ui::Image> icon, emptyVisual;
  engine::Handle<ui::Text> levelText;
  // Optional: the slotted trophy's name, for trophies without a picture.
  engine::Handle<ui::Text> nameText;
  engine::Handle<engine::GameObject> lockedOverlay;
  engine::Handle<ui::Button> activateButton;
  std::string shelfId;
  int slotIndex = 0;
  std::string assignedTrophyId;
  int slotLevel = 0;

  void Setup(const std::string& shelf, int index);
  void SetLocked(bool locked);
  void SetEmpty();
  void SetSlotLevel(int level, int maximum);
  void SetContent(const TrophyDefinition* def, int level);

  void OnDrop(ui::PointerEventData& e) override;
  void OnPointerClick(ui::PointerEventData& e) override;
  void OnPointerEnter(ui::PointerEventData& e) override;
  void OnPointerExit(ui::PointerEventData& e) override;
  // The activate button: the purchase dialog of this slot's next level.
  void OnActivate();

 protected:
  void Awake() override;
};

class TrophyShelfUI : public engine::Component {
 public:
  std::string shelfId;
  engine::Handle<ui::Text> titleText;
  std::vector<engine::Handle<TrophyShelfSlotUI>> slots;

  void Refresh(PlayerTrophyOnline* trophy);

 protected:
  void Awake() override;
};

// Shared by all rows of a world: the id being dragged and the drag ghost.
struct TrophyDragState {
  std::string currentDraggedTrophyId;
  engine::Handle<engine::GameObject> ghost;
  engine::Handle<ui::Image> ghostImage;
};

class TrophyDragSource : public engine::Component,
                         public ui::IBeginDragHandler,
                         public ui::IDragHandler,
                         public ui::IEndDragHandler {
 public:
  static constexpr float GhostSize = 64;
  static constexpr float GhostAlpha = 0.85f;
  std::string trophyId;
  std::shared_ptr<render::Sprite> iconSprite;
  bool unlocked = false;
  bool configured = false;

  // The id being dragged in the current world, or empty.
  static const std::string& CurrentDraggedTrophyId();
  void Configure(const std::string& id, std::shared_ptr<render::Sprite> icon, bool isUnlocked);
  void OnBeginDrag(ui::PointerEventData& e) override;
  void OnDrag(ui::PointerEventData& e) override;
  void OnEndDrag(ui::PointerEventData& e) override;

 private:
  void MoveGhost(ui::PointerEventData& e);
};

class TrophyHoverInfoUI : public engine::Component, public ui::IPointerEnterHandler, public ui::IPointerExitHandler {
 public:
  std::string trophyId;
  void SetTrophyId(const std::string& id) { trophyId = id; }
  void OnPointerEnter(ui::PointerEventData& e) override;
  void OnPointerExit(ui::PointerEventData& e) override;
};

class TrophyListRowUI : public engine::Component {
 public:
  static constexpr float DefaultLockedAlpha = 0.35f;
  engine::Handle<ui::Image> icon, checkmark;
  engine::Handle<ui::Text> nameText;
  engine::Handle<ui::Button> infoButton;
  engine::Handle<TrophyDragSource> dragSource;
  engine::Handle<TrophyHoverInfoUI> hoverTrigger;
  float lockedAlpha = DefaultLockedAlpha;
  std::string trophyId;

  // Finds the row's parts among the object's children ("Icon", "Name", "Check", "Info") and
  // adds the row, its drag source and its hover trigger.
  static TrophyListRowUI* Bind(engine::GameObject* go);
  // A shown copy of the template under the parent.
  static TrophyListRowUI* Clone(TrophyListRowUI* templ, engine::GameObject* parent);
  void Setup(const TrophyDefinition* def, int level, float progressFraction);
  // The row's rich-text line: name, level / levels and the effect or the locked progress.
  static std::string Line(const TrophyDefinition* def, int level, float progressFraction);
};

struct TrophyRoomRefreshAsked;

class TrophyRoomPanelUI : public engine::Component, public TopBarPanel, public engine::WorldSingleton<TrophyRoomPanelUI> {
 public:
  static constexpr double MinRefreshInterval = 0.25;

  engine::Handle<engine::GameObject> root;
  engine::Handle<ui::RectTransform> trophyListContent;
  engine::Handle<TrophyListRowUI> trophyListRowTemplate;
  engine::Handle<ui::Button> closeButton;
  engine::Handle<PlayerTrophyOnline> localTrophy;
  std::vector<engine::Handle<TrophyShelfUI>> shelfUis;
  bool refreshQueued = false;
  double lastRefreshTime = -10;
  int refreshCount = 0;

  // Makes the room, its dialogs and the information panel (all hidden) under the HUD canvas
  // and hands the room to the top bar's trophy button; once per scene.
  static void InstallClientScene(engine::World& world);
  // The world's room (found once in the scene, inactive ones included, when none woke).
  static TrophyRoomPanelUI* Find(engine::World& world);

  void Toggle() override;
  std::string_view PanelTypeName() const override { return "TrophyRoomPanelUI"; }
  void Show();
  void Hide();
  bool IsShown() const;
  void RefreshIfOpen();
  void Refresh();
  void RefreshTrophyList();
  static float ProgressFraction(const TrophyDefinition* def, const std::vector<int>& counts);
  float ProgressFraction(const TrophyDefinition* def) const;
  void RequestAssign(const std::string& shelfId, int slotIndex, const std::string& trophyId);
  void RequestRemove(const std::string& shelfId, int slotIndex);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  PlayerTrophyOnline* FindLocal();
  ViewSubscription refreshAsked_;
};

}  // namespace tdw
