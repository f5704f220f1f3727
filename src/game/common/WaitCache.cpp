/*
 * Looks the length up in the current world's store and makes a new wait when it is absent, adding
 * it while there is room. Without a world nothing is cached and the count is zero.
 */
#include "game/common/WaitCache.h"

#include "engine/World.h"

namespace tdw {

std::shared_ptr<const WaitForSeconds> WaitCache::Seconds(float seconds) {
  auto* w = engine::World::Current();
  if (!w) return std::make_shared<const WaitForSeconds>(seconds);
  auto& cache = w->Service<Store>().cache;
  if (auto it = cache.find(seconds); it != cache.end()) return it->second;
  auto made = std::make_shared<const WaitForSeconds>(seconds);
  if (cache.size() < MaxEntries) cache.emplace(seconds, made);
  return made;
}

size_t WaitCache::CachedCount() {
  auto* w = engine::World::Current();
  return w ? w->Service<Store>().cache.size() : 0;
}

}  // namespace tdw
