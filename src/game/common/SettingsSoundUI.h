#pragma once
// The four sound preferences, read from the store at each call so a change on the sound page
// takes effect at the next sound (switches count as on only when they equal 1), and the sound
// page of the settings window, whose every change stores all four values and hands them to
// the audio manager. The page's behaviour is client presentation: SettingsSoundPage.cpp in
// the panels folder.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/World.h"

namespace tdw::ui {
class Button;
class Slider;
class Toggle;
}  // namespace tdw::ui

namespace tdw {

class SettingsPanelUI;

class SettingsSoundUI : public engine::Component {
 public:
  static constexpr const char* EffectsOnKey = "Sound_EffectsOn";
  static constexpr const char* AmbienceOnKey = "Sound_AmbienceOn";
  static constexpr const char* EffectsVolumeKey = "Sound_EffectsVolume";
  static constexpr const char* AmbienceVolumeKey = "Sound_AmbienceVolume";

  static bool EffectsEnabled();
  static bool AmbienceEnabled();
  static float EffectsVolume();
  static float AmbienceVolume();

  // --- the sound page ---
  engine::Handle<ui::Toggle> effectsToggle, ambienceToggle;
  engine::Handle<ui::Slider> effectsVolumeSlider, ambienceVolumeSlider;
  engine::Handle<ui::Button> okButton;
  engine::Handle<SettingsPanelUI> settingsPanel;

  // Puts the stored values into the controls (writes nothing).
  void Load();
  // Stores every control's value and saves the store.
  void Save();
  void NotifyAudioManager();
  void Close();

 protected:
  void Start() override;
};

}  // namespace tdw
