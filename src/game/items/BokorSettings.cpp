#include "game/items/BokorSettings.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"

namespace tdw {
namespace {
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
    c.loaded = true;
    if (auto text = engine::Resources::LoadText(*w, "Bokor/BokorSettings.json")) {
      auto j = nlohmann::json::parse(*text, nullptr, false);
      if (j.is_object() && j.contains("enabled") && j["enabled"].is_boolean()) c.enabled = j["enabled"].get<bool>();
      else engine::Log::Error("[BokorSettings] Bokor/BokorSettings.json okunamadı: \"enabled\" yok.");
    }
  }
  return c.enabled;
}

void BokorSettings::ResetCache() {
  if (auto* w = engine::World::Current()) w->Service<Cache>() = Cache{};
}

}  // namespace tdw
