#pragma once
// The tower window of one slot of an island the player's guild owns: the slot's tower (name,
// hit points, damage, reload, repair state, picture), a choice of tier with its preview and
// cost, and the build and repair buttons. What it shows is the server's record of the slot;
// what it does is one of the guild component's tower commands, answered with a fresh record
// and a result text. The buttons are disabled where the record shows the server would refuse;
// the server still decides.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/GameMessages.h"
#include "game/common/ViewEvent.h"
#include "game/guild/IslandManager.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine
namespace tdw::render {
class Sprite;
}
namespace tdw::ui {
class Button;
class Dropdown;
class Image;
class Text;
}  // namespace tdw::ui

namespace tdw {

class TowerPanelSkin;

class GuildTowerManagePanelUI : public engine::Component {
 public:
  static constexpr const char* LayoutFile = "IslandsUI/TowerPanel.json";
  // The picture of an empty or building slot when the island registry names none.
  static constexpr const char* EmptySlotPicture = "Tower/empty_slot";

  // ---- scene data ----
  engine::Handle<engine::GameObject> panelRoot;
  engine::Handle<ui::Text> towerNameText, hpText, damageText, reloadText;
  engine::Handle<ui::Image> currentTowerIcon;
  engine::Handle<ui::Text> selectedTowerNameText, selectedHpText, selectedDamageText, selectedReloadText, buildTimeText;
  engine::Handle<ui::Image> selectedTowerIcon;
  engine::Handle<ui::Text> goldCostText, pearlCostText, repairCostText, messageText;
  engine::Handle<ui::Dropdown> towerDropdown;
  engine::Handle<ui::Button> buildButton, repairButton, closeButton;

  // ---- state ----
  int32_t currentIslandId = 0, currentSlotIndex = 0;
  GuildTowerSlotSnapshot currentSnapshot;
  std::vector<int32_t> dropdownTiers;
  TowerPanelSkin* skin = nullptr;
  bool opened = false;
  // Redraws of the current tower made by the frame loop (the countdown).
  int frameRefreshes = 0;

  // Makes the window (hidden) under the HUD canvas from its layout file; once per scene.
  static void InstallClientScene(engine::World& world);
  // The window built from its layout file under `parent` (the scene's root without one).
  static GuildTowerManagePanelUI* Build(engine::World& world, engine::GameObject* parent);
  // The scene's panel, hidden ones included.
  static GuildTowerManagePanelUI* Find(engine::World& world);
  // The sorting order of its canvas: over the HUD and its windows, under the loading screen.
  static constexpr int CanvasOrder = 59;

  void Open(int32_t islandId, int32_t slotIndex);
  void Close();
  bool IsShown() const;
  void ReceiveSlotInfo(const GuildTowerSlotSnapshot& snapshot);
  void ShowMessage(std::string_view message, bool success);
  void SelectTier(int32_t tier);
  void OnDropdownChanged(int index);
  void OnBuildClicked();
  void OnRepairClicked();

  int32_t GetSelectedTier() const;
  int DefaultDropdownIndex() const;
  const IslandTowerDefinition* GetDef(int32_t tier);
  const std::vector<IslandTowerDefinition>& AllDefs();

  // The tower tiers the resource folder holds (for a client without the island registry).
  static std::vector<IslandTowerDefinition> LoadTowerFolder(const engine::World& world);
  static std::string L(std::string_view key, std::string_view fallback);
  // The format filled in the client's number culture; the format itself when it cannot be.
  template <class... A>
  static std::string SafeFormat(std::string_view format, const A&... args);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::GameObject* Root() const;
  void ClearTexts();
  void RefreshCurrentTower();
  void RefreshDropdown();
  void RefreshSelectedTower();
  void RefreshButtons();
  void RefreshSkin(bool frameOnly = false);
  void RefreshAll();
  std::shared_ptr<render::Sprite> Picture(const std::string& path);
  std::shared_ptr<render::Sprite> EmptySlotSprite();
  void ShowPicture(engine::Handle<ui::Image>& image, std::shared_ptr<render::Sprite> sprite);

  std::optional<std::vector<IslandTowerDefinition>> fallbackDefs_;
  std::map<std::string, std::shared_ptr<render::Sprite>> pictures_;
  ViewSubscription slot_, action_;
};

}  // namespace tdw

#include "util/CompositeFormat.h"
#include "game/data/LocalizationManager.h"

namespace tdw {
template <class... A>
std::string GuildTowerManagePanelUI::SafeFormat(std::string_view format, const A&... args) {
  const util::FormatArg list[] = {util::FormatArg(args)..., util::FormatArg(0)};
  auto r = util::TryFormat(format, std::span<const util::FormatArg>(list, sizeof...(A)),
                           LocalizationManager::CurrentNumberCulture());
  return r ? std::move(*r) : std::string(format);
}
}  // namespace tdw
