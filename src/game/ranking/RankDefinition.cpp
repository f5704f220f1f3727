/*
 * Picks a rank's picture and keeps the icon-set choice, which each world caches after its first
 * preference read.
 */
#include "game/ranking/RankDefinition.h"

#include <optional>

#include "engine/World.h"

namespace tdw {

namespace {
// The cached choice of one world.
struct RankIconSetCache {
  // Empty until the first UseNewIcons call for this world.
  std::optional<bool> useNew;
};
}  // namespace

const std::string& RankDefinition::Icon(engine::World& world) const {
  return UseNewIcons(world) && !newIcon.empty() ? newIcon : oldIcon;
}

bool RankDefinition::UseNewIcons() {
  auto* w = engine::World::Current();
  return !w || UseNewIcons(*w);
}

bool RankDefinition::UseNewIcons(engine::World& world) {
  auto& cache = world.Service<RankIconSetCache>();
  if (!cache.useNew) cache.useNew = world.prefs().GetInt(UseNewIconsPrefKey, 1) == 1;
  return *cache.useNew;
}

void RankDefinition::SetUseNewIcons(bool useNew) {
  if (auto* w = engine::World::Current()) SetUseNewIcons(*w, useNew);
}

void RankDefinition::SetUseNewIcons(engine::World& world, bool useNew) {
  // This comparison also fills the cache from the preference, so an unchanged choice is neither
  // saved nor announced.
  if (UseNewIcons(world) == useNew) return;
  world.Service<RankIconSetCache>().useNew = useNew;
  world.prefs().SetInt(UseNewIconsPrefKey, useNew ? 1 : 0);
  (void)world.prefs().Save();
  // Raised last: a listener calling UseNewIcons already gets the new value.
  ViewEvent<RankIconSetChanged>::Raise(world, {});
}

}  // namespace tdw
