#pragma once
// The settings window's controller: opens and closes the window, switches between its five
// tabs (general, keyboard, sound, graphics, logbook) and shows one page at a time. Its look,
// the logbook tab and page and the short page loading animation come from SettingsPanelSkin,
// attached once at the window's first start. Client main thread only.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/panels/hud/TopBarPanel.h"

namespace tdw::ui {
class Button;
}

namespace tdw {

class SettingsPanelSkin;

class SettingsPanelUI : public engine::Component, public TopBarPanel {
 public:
  static constexpr int TabGeneral = 0;
  static constexpr int TabControls = 1;
  static constexpr int TabSound = 2;
  static constexpr int TabGraphics = 3;
  static constexpr int TabLogbook = 4;

  engine::Handle<engine::GameObject> root;
  engine::Handle<ui::Button> closeButton;
  engine::Handle<ui::Button> generalTabButton, controlsTabButton, soundTabButton, graphicsTabButton;
  engine::Handle<engine::GameObject> generalPage, controlsPage, soundPage, graphicsPage;
  engine::Handle<SettingsPanelSkin> skin;
  int currentTab = -1;
  bool opening = false;  // set only while Show or ShowLogbook activates root

  void Show();
  void Hide();
  void Toggle() override;
  std::string_view PanelTypeName() const override { return "SettingsPanelUI"; }
  void ShowGeneral() { SelectTab(TabGeneral, true); }
  void ShowControls() { SelectTab(TabControls, true); }
  void ShowSound() { SelectTab(TabSound, true); }
  void ShowGraphics() { SelectTab(TabGraphics, true); }
  void ShowLogbook();
  void SelectTab(int tab, bool animate);
  bool IsLogbookOpen() const;
  engine::GameObject* PageOf(int tab) const;
  void HideAllPages();
  void EnsureSkin();

 protected:
  void Start() override;

 private:
  // Activates root while marking the activation as an opening (so Start keeps it open).
  void Open();
};

// The general page's small controller: its OK button closes the window.
class SettingsGeneralUI : public engine::Component {
 public:
  engine::Handle<ui::Button> okButton;
  engine::Handle<SettingsPanelUI> settingsPanel;

  void ClosePanel();

 protected:
  void Start() override;
};

}  // namespace tdw
