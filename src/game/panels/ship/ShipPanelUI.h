#pragma once
// The ship management window of the local player: a general page (captain and ship), a
// design page, the depot page and the support page behind a row of tabs. The top bar's
// "ShipPanelButton" shows and hides it. It owns no game state: everything shown is read from
// the local ship's components, and every change is a server command of those components.
// The window is authored as plain scene objects (BuildShipPanel) and styled in code by
// ShipPanelSkin when it first starts.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine

namespace tdw {

namespace ui {
class Button;
class Dropdown;
class Image;
class InputField;
class Text;
}  // namespace ui

class PlayerStatsOnline;

class ShipPanelUI : public engine::Component {
 public:
  // --- scene references (a reference that is not set is skipped) ---
  engine::Handle<engine::GameObject> root;  // the window
  engine::Handle<ui::Button> generalTabButton, depotTabButton, supportTabButton;
  engine::Handle<engine::GameObject> generalPage, depotPage, supportPage, designPage;
  engine::Handle<ui::Image> profileImage;
  engine::Handle<ui::Button> selectImageButton;
  engine::Handle<ui::InputField> usernameInput;
  engine::Handle<ui::Button> saveButton;
  engine::Handle<ui::Image> shipPreviewImage;
  engine::Handle<ui::Text> shipDesignNameText;
  engine::Handle<ui::Button> changeDesignButton, closeDesignPageButton;
  engine::Handle<ui::Dropdown> skinCategoryDropdown;
  engine::Handle<ui::Image> eliteBarFill;
  engine::Handle<ui::Text> eliteBarText;
  engine::Handle<ui::Text> userIdText, registerDateText, premiumDateText, levelText, xpText, epText, battlePointText,
      fleetText;
  engine::Handle<ui::Button> closeButton, redeemCodeButton;
  // Made at start: the ships tab, a copy of the general tab that opens the design page.
  engine::Handle<ui::Button> shipsTabButton;
  engine::Handle<ui::Text> shipsTabText;

  // --- showing ---
  void Toggle();
  void Show();
  void Hide();
  bool IsShown() const;
  void ShowGeneralPage();
  void ShowDepotPage();
  void ShowSupportPage();
  void ShowDesignPage();
  void HideDesignPage() { ShowGeneralPage(); }
  // The page shown (null while none is).
  engine::GameObject* ShownPage() const;

  // Redraws the general page's texts and the elite bar (also while hidden).
  void Refresh();
  void RefreshEliteBar(const PlayerStatsOnline& stats);
  int refreshCount = 0;

  // Whole number grouped in threes with "." (1234567 -> "1.234.567").
  static std::string FormatNumber(int64_t value);
  static std::string L(std::string_view key, std::string_view fallback);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override { details_.Reset(); }

 private:
  void SetupShipsTab();
  void HideAllPages();
  ViewSubscription details_;
  bool opening_ = false;
  bool started_ = false;
};

// Builds the ship window under its own canvas of the client's game scene (hidden until
// opened): the frame "Panel", the tabs, the four pages with the depot and support pages'
// components and the amount popup. Returns the existing one when the scene has it.
ShipPanelUI* BuildShipPanel(engine::World& world);
// Hands the window to the top bar's "ShipPanelButton" (the top bar is built first).
void LinkShipPanel(engine::World& world, ShipPanelUI* panel);

}  // namespace tdw
