/*
 * Swaps the player's sound and language settings for the film's and puts them back from one
 * in-memory snapshot. The snapshot's presence is the only state: Apply fills it, Restore empties
 * it.
 */
#include "game/panels/bot/DemoFilmSettings.h"

#include "engine/Preferences.h"
#include "engine/World.h"
#include "game/panels/bot/BotLanguage.h"
#include "game/common/SettingsSoundUI.h"
#include "game/data/LocalizationManager.h"
#include "game/load_test/LoadTestMode.h"
#include "game/shell/AudioManager.h"

namespace tdw {

std::filesystem::path DemoOutputFolder(engine::World& world, std::string_view folder) {
  const std::filesystem::path out = LoadTestMode::StrArg("-demoout", (world.persistentDataPath() / folder).string());
  std::error_code ec;
  // The error code overload does not throw; the path is returned even if the folder could not be
  // made.
  std::filesystem::create_directories(out, ec);
  return out;
}

void DemoFilmSettings::Apply(engine::World& world) {
  auto& prefs = world.prefs();
  auto* loc = LocalizationManager::Instance();
  // A second Apply must not take a new snapshot, or the film's own values would be kept as the
  // player's.
  if (!saved_) {
    Saved s;
    if (loc) s.shown = loc->CurrentLanguage();
    s.effectsOn = prefs.GetInt(SettingsSoundUI::EffectsOnKey, 1);
    s.ambienceOn = prefs.GetInt(SettingsSoundUI::AmbienceOnKey, 1);
    saved_ = s;
  }
  prefs.SetInt(SettingsSoundUI::EffectsOnKey, 1);
  prefs.SetInt(SettingsSoundUI::AmbienceOnKey, 1);
  if (auto* audio = AudioManager::Instance()) audio->ApplySettings();
  if (loc) BotLanguage::Switch(*loc, GameLanguage::English);
}

void DemoFilmSettings::Restore(engine::World& world) {
  if (!saved_) return;
  // Copied first, because the reset destroys the stored value. A repeated Restore then returns
  // early.
  const Saved s = *saved_;
  saved_.reset();
  auto& prefs = world.prefs();
  prefs.SetInt(SettingsSoundUI::EffectsOnKey, s.effectsOn);
  prefs.SetInt(SettingsSoundUI::AmbienceOnKey, s.ambienceOn);
  prefs.Save();
  if (auto* audio = AudioManager::Instance()) audio->ApplySettings();
  if (auto* loc = LocalizationManager::Instance(); loc && s.shown) BotLanguage::Switch(*loc, *s.shown);
}

}  // namespace tdw
