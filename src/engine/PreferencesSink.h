#pragma once
// Where a preferences store's saved texts go instead of the disk: (path, text) of each
// changed file, an emptied shard as an empty text. Save calls the sink outside the store's
// lock and returns true; the sink owns the writing (the server's writes them off the main
// thread, with the rest of a move of value when one is open). An empty sink removes it.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tdw::engine {

class Preferences;

using PreferencesWriteSink = std::function<void(std::vector<std::pair<std::string, std::string>>& texts)>;
void SetPreferencesWriteSink(Preferences& prefs, PreferencesWriteSink sink);

}  // namespace tdw::engine
