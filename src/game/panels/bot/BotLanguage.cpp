/*
 * Changes the shown language around a saved preference: Switch reads the key's state, lets
 * SetLanguage run, then writes the old value back or deletes the key.
 */
#include "game/panels/bot/BotLanguage.h"

#include "engine/World.h"
#include "game/data/LocalizationManager.h"

namespace tdw::BotLanguage {

void Switch(LocalizationManager& loc, GameLanguage language) {
  auto& prefs = loc.world().prefs();
  // Presence is remembered apart from the value, since an absent key reads as 0 and writing that
  // back would store a choice nobody made.
  const bool had = prefs.HasKey(LocalizationManager::PrefsKey);
  const int stored = prefs.GetInt(LocalizationManager::PrefsKey, 0);
  loc.SetLanguage(language);
  if (had) prefs.SetInt(LocalizationManager::PrefsKey, stored);
  else prefs.DeleteKey(LocalizationManager::PrefsKey);
  prefs.Save();
}

GameLanguage Players(const LocalizationManager& loc) {
  const auto& prefs = loc.world().prefs();
  const int stored = prefs.GetInt(LocalizationManager::PrefsKey, static_cast<int>(loc.CurrentLanguage()));
  // A stored number that is no known language yields the shown one.
  return IsGameLanguage(stored) ? static_cast<GameLanguage>(stored) : loc.CurrentLanguage();
}

}  // namespace tdw::BotLanguage
