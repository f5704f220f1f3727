/*
 * Answers whether the crates are enabled from a flag cached in a world service, which the first
 * call fills from the resource and ResetCache empties so that the next call reads again.
 */
#include "game/items/BokorSettings.h"

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "util/Json.h"

namespace tdw {
namespace {
constexpr std::string_view kFile = "Bokor/BokorSettings.json";

struct Cache {
  bool loaded = false;
  bool enabled = false;
};
}  // namespace

bool BokorSettings::Enabled() {
  auto* w = engine::World::Current();
  if (!w) return false;
  auto& c = w->Service<Cache>();
  if (!c.loaded) {
    // Set before reading, so a missing or malformed resource leaves the switch off without being
    // read again on every call.
    c.loaded = true;
    if (auto text = engine::Resources::LoadText(*w, kFile)) {
      auto j = util::ParseJson(*text);
      if (j && util::FindMember(*j, "enabled")) {
        c.enabled = util::ReadOr(*j, "enabled", false, util::JsonSource{kFile, ""},
                                 [](const std::string& line) { engine::Log::Error("[BokorSettings] {}", line); });
      } else {
        engine::Log::Error("[BokorSettings] Bokor/BokorSettings.json okunamadı: \"enabled\" yok.");
      }
    }
  }
  return c.enabled;
}

void BokorSettings::ResetCache() {
  if (auto* w = engine::World::Current()) w->Service<Cache>() = Cache{};
}

}  // namespace tdw
