#pragma once
// Shared wait objects for routines: frequent routines (combat, items, harpoons, effects)
// await the same few delays over and over, so one object per length is kept per world.
//
//   co_await *WaitCache::Seconds(0.3f);
#include <memory>
#include <unordered_map>

#include "engine/Routine.h"

namespace tdw {

// A reusable wait of a fixed number of seconds of game time.
class WaitForSeconds {
 public:
  explicit WaitForSeconds(float seconds) : seconds_(seconds) {}
  float seconds() const { return seconds_; }
  engine::detail::WaitAwaiter operator co_await() const { return engine::WaitSeconds(seconds_); }

 private:
  float seconds_;
};

class WaitCache {
 public:
  static constexpr size_t InitialCapacity = 32;
  static constexpr size_t MaxEntries = 256;

  // The cached wait for exactly this length; past MaxEntries distinct lengths a fresh,
  // uncached object is returned so the cache cannot grow without bound.
  static std::shared_ptr<const WaitForSeconds> Seconds(float seconds);
  static size_t CachedCount();

  struct Store {
    Store() { cache.reserve(InitialCapacity); }
    std::unordered_map<float, std::shared_ptr<const WaitForSeconds>> cache;
  };
};

}  // namespace tdw
