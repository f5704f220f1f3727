// The settings window's sound page (the readers live with the class in common/).
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/SettingsSoundUI.h"
#include "game/panels/settings/SettingsPanelUI.h"
#include "game/shell/AudioManager.h"
#include "ui/Button.h"
#include "ui/Slider.h"
#include "ui/Toggle.h"

namespace tdw {

void SettingsSoundUI::Start() {
  // Runs before the listeners are attached, and Load uses the WithoutNotify setters as well, so
  // filling the controls never writes them back to the prefs.
  Load();
  engine::Handle<SettingsSoundUI> self(this);
  // One callback serves both toggles and both sliders. It saves first, so ApplySettings runs when
  // the new values are already in the prefs.
  auto changed = [self] {
    if (auto* p = self.Get()) {
      p->Save();
      p->NotifyAudioManager();
    }
  };
  for (auto* t : {effectsToggle.Get(), ambienceToggle.Get()})
    if (t) t->onValueChanged.AddListener([changed](bool) { changed(); });
  for (auto* s : {effectsVolumeSlider.Get(), ambienceVolumeSlider.Get()})
    if (s) s->onValueChanged.AddListener([changed](float) { changed(); });
  if (auto* b = okButton.Get())
    b->onClick.AddListener([self] {
      if (auto* p = self.Get()) p->Close();
    });
}

void SettingsSoundUI::Load() {
  if (auto* t = effectsToggle.Get()) t->SetIsOnWithoutNotify(EffectsEnabled());
  if (auto* t = ambienceToggle.Get()) t->SetIsOnWithoutNotify(AmbienceEnabled());
  if (auto* s = effectsVolumeSlider.Get()) s->SetValueWithoutNotify(EffectsVolume());
  if (auto* s = ambienceVolumeSlider.Get()) s->SetValueWithoutNotify(AmbienceVolume());
}

// A control that is absent leaves its stored key untouched. Toggles are stored as 1 or 0, sliders
// as their plain float value.
void SettingsSoundUI::Save() {
  auto& prefs = world().prefs();
  if (auto* t = effectsToggle.Get()) prefs.SetInt(EffectsOnKey, t->isOn() ? 1 : 0);
  if (auto* t = ambienceToggle.Get()) prefs.SetInt(AmbienceOnKey, t->isOn() ? 1 : 0);
  if (auto* s = effectsVolumeSlider.Get()) prefs.SetFloat(EffectsVolumeKey, s->value());
  if (auto* s = ambienceVolumeSlider.Get()) prefs.SetFloat(AmbienceVolumeKey, s->value());
  (void)prefs.Save();
}

void SettingsSoundUI::NotifyAudioManager() {
  if (auto* m = AudioManager::Instance()) m->ApplySettings();
}

// Saves and applies once more before hiding, so OK stores what the controls show even if no change
// event came before it.
void SettingsSoundUI::Close() {
  Save();
  NotifyAudioManager();
  if (auto* p = settingsPanel.Get()) p->Hide();
}

}  // namespace tdw
