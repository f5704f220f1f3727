#include "game/panels/DeferredPrefsSave.h"

#include <exception>

#include "engine/Log.h"
#include "engine/World.h"

namespace tdw {

void DeferredPrefsSave::Request(std::string_view /*key*/, Writer writer, float /*delaySeconds*/) {
  engine::World* w = engine::World::Current();
  if (!w) return;
  if (writer) {
    try {
      writer();
    } catch (const std::exception& e) {
      engine::Log::Warning("[DeferredPrefsSave] {}", e.what());
    }
  }
  // A store with no file (some test worlds) has nowhere to be saved.
  if (w->prefs().File().empty()) return;
  if (!w->prefs().Save()) engine::Log::Error("[DeferredPrefsSave] {}", "tercihler dosyaya yazılamadı");
}

}  // namespace tdw
