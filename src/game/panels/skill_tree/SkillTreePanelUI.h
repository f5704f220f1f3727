#pragma once
// The skill tree window. Its layout (four tabs with their pages, a slot per skill, the point
// and crystal read-outs, the buy, save and reset buttons) is made by the client scene
// (SkillTreeScene.cpp); this component wires it and keeps the working distribution: plus and
// minus change a local copy of the levels, merged with the server's state whenever it
// changes, and only the save button sends the whole distribution. A reset needs a second
// click within a few seconds. The crystal read-out follows the wallet (CrystalsShown) and the
// state follows the local skill tree (SkillTreeStateChanged, SkillTreeSkillsReset) while the
// window is closed as well.
//
// Opening is switched off: the top-bar button is drawn dimmed and does nothing, and Toggle
// never opens the window; everything else works once the window is shown.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"
#include "game/skill_tree/SkillTreeDatabase.h"
#include "render/Color.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine
namespace tdw::ui {
class Button;
class Image;
class Text;
}  // namespace tdw::ui

namespace tdw {

class ItemTooltipTrigger;
class PlayerSkillTreeOnline;

// One skill of the tree as the window shows it.
class SkillSlotUI : public engine::Component {
 public:
  static constexpr render::Color LockedTint{0.45f, 0.45f, 0.45f, 1};
  std::string skillId;
  engine::Handle<ui::Image> icon;
  engine::Handle<ui::Text> nameText, levelText;
  engine::Handle<ui::Button> minusButton, plusButton;
  engine::Handle<ItemTooltipTrigger> tooltip;

  void Show(const SkillTreeDatabase::Skill* def, int level, bool unlocked, bool canAdd, bool canRemove);
  // The tooltip's body for the skill at that level.
  static std::string BuildTooltip(const SkillTreeDatabase::Skill* def, int level);
};

class SkillTreePanelUI;

// On the window: tells the panel each time the window is shown or hidden.
class SkillTreeWindowHook : public engine::Component {
 public:
  engine::Handle<SkillTreePanelUI> panel;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class SkillTreePanelUI : public engine::Component {
 public:
  struct Tab {
    engine::Handle<ui::Button> button;
    engine::Handle<ui::Image> label;
    engine::Handle<engine::GameObject> glow;
    engine::Handle<ui::Text> name;
  };

  static constexpr double ResetConfirmSeconds = 4;
  static constexpr bool OpeningDisabled = true;
  static constexpr float DimmedAlpha = 0.45f;
  static constexpr std::array<std::string_view, 4> TitleNames{"Title_Basic", "Title_Ogoun", "Title_Agwe", "Title_Legba"};
  static constexpr std::array<std::string_view, 3> PathNames{"Path_Ogoun", "Path_Agwe", "Path_Legba"};
  static constexpr render::Color ResetConfirmColor{1, 0.82f, 0.3f, 1};
  static constexpr render::Color ResetRestColor{0.62f, 0.62f, 0.62f, 1};

  // ---- the layout (set by the scene) ----
  std::vector<Tab> tabs;
  render::Color selectedLabelColor{1, 1, 1, 1};
  render::Color dimLabelColor{0.62f, 0.62f, 0.62f, 1};
  int32_t defaultTab = 0;
  engine::Handle<ui::Text> investedText;
  int32_t totalSkills = 75;
  engine::Handle<ui::Text> skillPointsValueText, crystalsValueText;
  engine::Handle<ui::Button> getSkillPointsButton;
  engine::Handle<ui::Text> getSkillPointsCostText;
  engine::Handle<ui::Button> getCrystalsButton;
  engine::Handle<ui::Button> closeButton, saveButton, resetButton;
  std::vector<engine::Handle<engine::GameObject>> pages;
  engine::Handle<ui::Image> titleImage;
  engine::Handle<ui::Text> getSkillPointsTitle, getCrystalsTitle, skillPointsLabel, crystalsLabel, resetText, saveText;
  engine::Handle<ui::Image> bannerImage, investedHeaderImage;
  std::vector<engine::Handle<ui::Image>> pathImages;
  std::vector<engine::Handle<SkillSlotUI>> slots;
  // The window itself: shown while open.
  engine::Handle<engine::GameObject> window;

  // ---- the working state ----
  SkillTreeDatabase::Levels levels;
  SkillTreeDatabase::Levels savedLevels;
  int32_t purchasedPoints = 0;
  int32_t selectedTab = -1;
  int32_t invested = 0;
  int32_t skillPoints = 0;
  double resetConfirmUntil = -1;
  // A reset went through and its emptied levels have not arrived yet.
  bool resetPending = false;
  int64_t shownCrystals = 0;
  engine::Handle<engine::GameObject> openButton;

  // Makes the window, hidden, on the top panel's canvas, and the top-bar button when the
  // local wallet starts (nothing twice).
  static void InstallClientScene(engine::World& world);
  static SkillTreePanelUI* Find(engine::World& world);
  // The top-bar button, a copy of the trophy button: drawn dimmed while opening is off.
  static void EnsureOpenButton();

  bool IsOpen() const;
  void Toggle();
  void Close();
  void SelectTab(int index);
  bool TryAddPoint(const std::string& skillId);
  bool TryRemovePoint(const std::string& skillId);
  bool CanRemove(const std::string& skillId) const;
  void OnGetSkillPointsClicked();
  // True when a distribution went out.
  bool OnSaveClicked();
  void OnResetClicked();
  void LoadFromServer();
  void SetCrystals(int64_t amount);
  void SetInvested(int v);
  void SetSkillPoints(int v);
  void RefreshCostText();
  void RefreshSlots();
  void ApplyLanguage();
  // The picture "SkillTreeLoc/<language>/<name>", else the English one, at its native size;
  // the image keeps its picture when neither exists.
  static void SetLocSprite(ui::Image* image, std::string_view name);
  // The current language's folder name ("Turkish" without a localisation manager).
  static std::string LanguageName();

  // The window became active or inactive (its own hook calls these).
  void OnWindowShown();
  void OnWindowHidden();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  PlayerSkillTreeOnline* LocalTree() const;
  void SetResetResting();
  void SetButtonTip();

  ViewSubscription crystals_, state_, reset_;
  uint64_t windowLanguage_ = 0, buttonLanguage_ = 0;
};

}  // namespace tdw
