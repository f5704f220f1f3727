#pragma once
// The trophy room's two dialogs: the slot purchase dialog (the price of a shelf slot's
// activation or next level, and the purchase) and the level-up dialog (a target level, its
// pearl price and every level's effect, and the upgrade). Both read the local player's
// synchronised trophy state and send only the room's commands.
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/World.h"

namespace tdw::engine {
class GameObject;
}
namespace tdw::ui {
class Button;
class Dropdown;
class Image;
class Text;
class RectTransform;
}  // namespace tdw::ui

namespace tdw {

struct TrophyDefinition;

// "N0" in the current language's number culture, or "-" below 1.
std::string TrophyPrice(int64_t amount);

class TrophyActivateShelfDialogUI : public engine::Component,
                                    public engine::WorldSingleton<TrophyActivateShelfDialogUI> {
 public:
  engine::Handle<engine::GameObject> root;
  engine::Handle<ui::Text> shelfNameText, goldPriceText, pearlPriceText, coinPriceText;
  engine::Handle<ui::Button> buyButton, cancelButton, closeButton;
  std::string pendingShelfId;
  int pendingSlotIndex = -1;
  int pendingCurrentLevel = 0;

  static TrophyActivateShelfDialogUI* Find(engine::World& world);
  void Show(const std::string& shelfId, int slotIndex);
  void Hide();
  bool IsShown() const;
  void OnBuyClicked();
  // The dialog's title: the shelf's name, then the slot number and what the purchase does.
  static std::string Title(const std::string& shelfName, int slotIndex, int currentLevel);

 protected:
  void Awake() override;
  void OnDestroy() override { world().ClearSingleton<TrophyActivateShelfDialogUI>(this); }
};

class TrophyLevelBreakdownRowUI : public engine::Component {
 public:
  engine::Handle<ui::Text> label;
  void Setup(int level, const std::string& effect, bool owned);
  static std::string Line(int level, const std::string& effect, bool owned);
};

class TrophyLevelUpDialogUI : public engine::Component, public engine::WorldSingleton<TrophyLevelUpDialogUI> {
 public:
  engine::Handle<engine::GameObject> root;
  engine::Handle<ui::Image> trophyIcon;
  engine::Handle<ui::Text> trophyNameText, pearlPriceText;
  engine::Handle<ui::Dropdown> levelDropdown;
  engine::Handle<ui::RectTransform> levelBreakdownContent;
  engine::Handle<TrophyLevelBreakdownRowUI> breakdownRowTemplate;
  engine::Handle<ui::Button> upgradeButton, closeButton;
  std::string pendingTrophyId;
  const TrophyDefinition* pendingDef = nullptr;

  static TrophyLevelUpDialogUI* Find(engine::World& world);
  void Show(const std::string& trophyId);
  void Hide();
  bool IsShown() const;
  void RefreshBreakdown(int currentLevel);
  void RefreshPrice();
  int GetSelectedTargetLevel() const;
  void OnUpgradeClicked();
  // The pearls of the levels above `currentLevel` up to `target`.
  static int64_t PearlsBetween(const TrophyDefinition* def, int currentLevel, int target);

 protected:
  void Awake() override;
  void OnDestroy() override { world().ClearSingleton<TrophyLevelUpDialogUI>(this); }

 private:
  int CurrentLevel() const;
};

}  // namespace tdw
