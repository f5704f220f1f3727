/*
 * Opens and closes the settings window and keeps one of its pages showing at a time. Tab clicks,
 * Show and ShowLogbook all end in SelectTab, which records currentTab, hides the pages and then
 * shows the wanted one, either at once or through the skin's loading animation. The skin supplies
 * the logbook page and is attached on demand by EnsureSkin, so the code that uses it copes with a
 * missing one. The opening flag links Open with Start, which would otherwise close a window that
 * is just being opened.
 */
#include "game/panels/settings/SettingsPanelUI.h"

#include <functional>

#include "engine/GameObject.h"
#include "game/panels/settings/SettingsLogbookPage.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/shell/AudioManager.h"
#include "ui/Button.h"

namespace tdw {

void SettingsPanelUI::Start() {
  auto bind = [this](ui::Button* b, void (SettingsPanelUI::*fn)()) {
    if (!b) return;
    // The listener holds a handle instead of the raw pointer, so a click that arrives after this
    // component is gone does nothing.
    engine::Handle<SettingsPanelUI> self(this);
    b->onClick.AddListener([self, fn] {
      if (auto* p = self.Get()) (p->*fn)();
    });
  };
  bind(closeButton.Get(), &SettingsPanelUI::Hide);
  bind(generalTabButton.Get(), &SettingsPanelUI::ShowGeneral);
  bind(controlsTabButton.Get(), &SettingsPanelUI::ShowControls);
  bind(soundTabButton.Get(), &SettingsPanelUI::ShowSound);
  bind(graphicsTabButton.Get(), &SettingsPanelUI::ShowGraphics);
  EnsureSkin();
  // A window active when its scene loads starts closed; one first opened by Show stays open.
  if (!opening) Hide();
}

void SettingsPanelUI::Open() {
  // Start reads this flag, so it has to be raised before SetActive and it covers that call only.
  opening = true;
  if (auto* r = root.Get()) r->SetActive(true);
  opening = false;
}

void SettingsPanelUI::Show() {
  Open();
  UIAudioManager::PlayOpen();
  SelectTab(TabGeneral, false);
}

void SettingsPanelUI::Hide() {
  if (auto* s = skin.Get()) s->CancelLoading();
  if (auto* r = root.Get()) r->SetActive(false);
  UIAudioManager::PlayClose();
}

void SettingsPanelUI::Toggle() {
  auto* r = root.Get();
  if (!r) return;
  if (r->activeSelf()) Hide();
  else Show();
}

void SettingsPanelUI::ShowLogbook() {
  bool animate = true;
  if (auto* r = root.Get(); r && !r->activeSelf()) {
    Open();
    UIAudioManager::PlayOpen();
    // SelectTab plays the open sound itself when it animates, so turning animation off here keeps
    // an opening to one sound.
    animate = false;
  }
  SelectTab(TabLogbook, animate);
}

bool SettingsPanelUI::IsLogbookOpen() const {
  auto* r = root.Get();
  return r && r->activeSelf() && currentTab == TabLogbook;
}

engine::GameObject* SettingsPanelUI::PageOf(int tab) const {
  switch (tab) {
    case TabControls: return controlsPage.Get();
    case TabSound: return soundPage.Get();
    case TabGraphics: return graphicsPage.Get();
    case TabLogbook: {
      auto* s = skin.Get();
      return s ? s->LogbookPage() : nullptr;
    }
    // Unknown values, including the initial -1 of currentTab, fall back to the general page.
    default: return generalPage.Get();
  }
}

void SettingsPanelUI::HideAllPages() {
  for (auto* page : {generalPage.Get(), controlsPage.Get(), soundPage.Get(), graphicsPage.Get()})
    if (page) page->SetActive(false);
  if (auto* s = skin.Get())
    if (auto* log = s->LogbookPage()) log->SetActive(false);
}

void SettingsPanelUI::EnsureSkin() {
  if (!skin) skin = SettingsPanelSkin::Apply(this);
}

void SettingsPanelUI::SelectTab(int tab, bool animate) {
  EnsureSkin();
  // Only an animated request can be dropped. Show passes false, so opening the window runs the
  // whole selection again even when the general tab was the last one used.
  if (animate && tab == currentTab) {
    auto* shown = PageOf(tab);
    if (shown && shown->activeSelf()) return;  // the tab already shown
  }
  currentTab = tab;
  HideAllPages();
  if (auto* s = skin.Get()) s->SetActiveTab(tab);
  engine::GameObject* content = PageOf(tab);
  std::function<void()> followUp;
  if (tab == TabLogbook && content) {
    engine::Handle<SettingsLogbookPage> page(content->GetComponent<SettingsLogbookPage>());
    if (page) followUp = [page] {
      if (auto* p = page.Get()) p->Open();
    };
  }
  if (animate && skin) {
    UIAudioManager::PlayOpen();
    // This path returns without activating the content: the page and the follow-up are handed to
    // the skin.
    skin->PlayLoading(content, std::move(followUp));
    return;
  }
  // The page is activated before the follow-up, so the logbook page is already switched on when
  // its Open runs.
  if (content) content->SetActive(true);
  if (followUp) followUp();
}

void SettingsGeneralUI::Start() {
  if (auto* b = okButton.Get()) {
    engine::Handle<SettingsGeneralUI> self(this);
    b->onClick.AddListener([self] {
      if (auto* g = self.Get()) g->ClosePanel();
    });
  }
}

void SettingsGeneralUI::ClosePanel() {
  if (auto* p = settingsPanel.Get()) p->Hide();
}

}  // namespace tdw
