#pragma once
// The four sound preferences, read from the store at each call so a change on the sound page
// takes effect at the next sound. Switches count as on only when they equal 1.
#include "engine/World.h"

namespace tdw {

class SettingsSoundUI {
 public:
  static constexpr const char* EffectsOnKey = "Sound_EffectsOn";
  static constexpr const char* AmbienceOnKey = "Sound_AmbienceOn";
  static constexpr const char* EffectsVolumeKey = "Sound_EffectsVolume";
  static constexpr const char* AmbienceVolumeKey = "Sound_AmbienceVolume";

  static bool EffectsEnabled();
  static bool AmbienceEnabled();
  static float EffectsVolume();
  static float AmbienceVolume();
};

}  // namespace tdw
