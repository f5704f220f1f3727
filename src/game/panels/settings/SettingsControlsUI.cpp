#include "game/panels/settings/SettingsControlsUI.h"

#include <cstdint>
#include <vector>

#include "engine/World.h"

namespace tdw {

using render::Key;

namespace {

// Answers of GetSavedKey for one world: a short flat list (about twenty actions), found by
// the action id's hash and default key before the text is compared, so a cached answer costs
// no allocation and no store read.
struct KeyCache {
  struct Entry {
    uint64_t hash;
    Key defaultKey;
    Key key;
    std::string actionId;
  };
  std::vector<Entry> entries;
};

constexpr uint64_t Fnv1a(std::string_view s) {
  uint64_t h = 1469598103934665603ull;
  for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}

}  // namespace

std::string SettingsControlsUI::GetKeyName(std::string_view actionId) { return "KeyBind_" + std::string(actionId); }

std::string SettingsControlsUI::KeyToDisplay(Key key) { return std::string(render::KeyName(key)); }

Key SettingsControlsUI::GetSavedKey(std::string_view actionId, Key defaultKey) {
  engine::World* world = engine::World::Current();
  if (!world) return defaultKey;
  auto& cache = world->Service<KeyCache>().entries;
  const uint64_t hash = Fnv1a(actionId);
  for (const KeyCache::Entry& e : cache)
    if (e.hash == hash && e.defaultKey == defaultKey && e.actionId == actionId) return e.key;
  std::string stored = world->prefs().GetString(GetKeyName(actionId), render::KeyName(defaultKey));
  Key key = render::KeyFromName(stored);
  if (key == Key::None) key = defaultKey;
  cache.push_back({hash, defaultKey, key, std::string(actionId)});
  return key;
}

void SettingsControlsUI::ClearKeyCache() {
  if (engine::World* world = engine::World::Current()) world->Service<KeyCache>().entries.clear();
}

}  // namespace tdw
