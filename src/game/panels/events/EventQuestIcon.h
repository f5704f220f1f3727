#pragma once
// What the two event-quest icons share: a button standing over the safe haven's event-quest
// spot while its event runs, sized with the camera's zoom, with a mark on its top edge while
// the player can take a quest of that event; a click opens the quest window on that event's
// quests (or closes it when it shows them). Leaving the haven or the event ending hides the
// icon and closes a quest window left on that event. Each twin gives its look and its event.
#include <memory>
#include <string>
#include <utility>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "render/Color.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine
namespace tdw::render {
class Sprite;
}

namespace tdw {

class ItemTooltipTrigger;
class QuestPanelUI;
struct QuestDefinition;

class EventQuestIcon : public engine::Component {
 public:
  static constexpr float SizeMultiplier = 1.4f;
  static constexpr float SizeMin = 56, SizeMax = 200;
  static constexpr float MarkShare = 0.55f;
  static constexpr double MarkCheckSeconds = 0.5, PanelSearchSeconds = 1;
  static constexpr const char* MarkResource = "Invaders/invaders_quest_mark";

  struct Look {
    const char* hostName;
    const char* layerName;
    const char* buttonName;
    const char* iconResource;
    const char* raidKey;
    const char* titleKey;
    const char* titleFallback;
    const char* tipKey;
    const char* tipFallback;
    engine::Vec3 worldOffset;  // from the spot to the icon's point, world units
  };

  // The button's side: the on-screen height of the spot's world size over the canvas scale
  // (at least 0.01), times 1.4, kept within 56..200.
  static float IconSize(float screenHeight, float canvasScale);
  // The mark's side for a button of that side.
  static float MarkSize(float iconSize) { return iconSize * MarkShare; }
  // Opens the quest window on the event's quests, or closes it when it already shows them;
  // nothing without a quest window.
  static void ToggleQuests(engine::World& world, const std::string& raidKey);

  engine::Handle<engine::GameObject> iconLayer, iconButton, questMark;
  engine::Handle<ItemTooltipTrigger> tip;
  engine::Handle<QuestPanelUI> questPanel;
  double nextMarkCheck = 0, nextPanelSearch = 0;

  bool MarkVisible() const;
  engine::GameObject* IconButton() const { return iconButton.Get(); }
  // Some quest of the table, in table order, is open for the event, not done and not taken.
  bool QuestToTake() const;

 protected:
  virtual bool EventActive() const = 0;
  virtual bool QuestOpen(const QuestDefinition& quest) const = 0;
  // The icon's picture and its tint.
  virtual std::pair<std::shared_ptr<render::Sprite>, render::Color> IconPicture() const;
  void Build(const Look& look);
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void HideAndCloseAway(bool active, bool inHaven);
  double Now() const;
  const Look* look_ = nullptr;
};

}  // namespace tdw
