#include "game/shell/SeaVisualMode.h"

#include "engine/World.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/network/DedicatedServer.h"

namespace tdw {

namespace {
struct SeaLookState {
  int cached3D = -1;  // -1 not read yet, 0 flat, 1 three-dimensional
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool SeaVisualMode::IsSeaSpriteName(std::string_view name) {
  constexpr std::string_view kPrefix = "water";
  if (name.size() < kPrefix.size()) return false;
  for (size_t i = 0; i < kPrefix.size(); ++i)
    if (Lower(name[i]) != kPrefix[i]) return false;
  return true;
}

bool SeaVisualMode::Is3DIn(engine::World& world) {
  auto& s = world.Service<SeaLookState>();
  if (s.cached3D < 0) s.cached3D = world.prefs().GetInt(PrefKey, 0) == 1 ? 1 : 0;
  return s.cached3D == 1;
}

void SeaVisualMode::Set3DIn(engine::World& world, bool on) {
  world.Service<SeaLookState>().cached3D = on ? 1 : 0;
  world.prefs().SetInt(PrefKey, on ? 1 : 0);
  world.prefs().Save();
  ApplyAllIn(world);
}

void SeaVisualMode::ApplyAllIn(engine::World& world) {
  for (OnlineSeaMap* map : world.FindObjectsOfType<OnlineSeaMap>(true)) Apply(map);
}

bool SeaVisualMode::Is3D() {
  auto* w = engine::World::Current();
  return w && Is3DIn(*w);
}

void SeaVisualMode::Set3D(bool on) {
  if (auto* w = engine::World::Current()) Set3DIn(*w, on);
}

void SeaVisualMode::ApplyAll() {
  if (auto* w = engine::World::Current()) ApplyAllIn(*w);
}

void SeaVisualMode::Apply(OnlineSeaMap* map) {
  if (!map || DedicatedServer::ActiveIn(map->world())) return;
  // The sea renderers get the look's material once the renderers take materials.
}

}  // namespace tdw
