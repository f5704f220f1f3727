/*
 * Answers text lookups from the arguments alone, preferring the fallback to the key, through one
 * instance per world: the first to awake registers itself.
 */
#include "game/shell/LocalizationManager.h"

namespace tdw {

void LocalizationManager::Awake() {
  if (!Instance()) world().SetSingleton<LocalizationManager>(this);
}

void LocalizationManager::OnDestroy() { world().ClearSingleton<LocalizationManager>(this); }

std::string LocalizationManager::Get(std::string_view key, std::string_view fallback) const {
  if (key.empty()) return {};
  if (fallback.empty()) return std::string(key);
  return std::string(fallback);
}

}  // namespace tdw
