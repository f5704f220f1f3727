// The sound preferences SettingsSoundUI reads at each call; the settings page itself is client
// presentation (panels/settings/SettingsSoundPage.cpp).
#include "game/common/SettingsSoundUI.h"

#include "engine/Preferences.h"

namespace tdw {
namespace {
engine::World* W() { return engine::World::Current(); }
}  // namespace

bool SettingsSoundUI::EffectsEnabled() { return W() ? W()->prefs().GetInt(EffectsOnKey, 1) == 1 : true; }
bool SettingsSoundUI::AmbienceEnabled() { return W() ? W()->prefs().GetInt(AmbienceOnKey, 1) == 1 : true; }
float SettingsSoundUI::EffectsVolume() { return W() ? W()->prefs().GetFloat(EffectsVolumeKey, 1.0f) : 1.0f; }
float SettingsSoundUI::AmbienceVolume() { return W() ? W()->prefs().GetFloat(AmbienceVolumeKey, 1.0f) : 1.0f; }

}  // namespace tdw
