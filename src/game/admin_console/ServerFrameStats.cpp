/*
 * Gathers frame times into running totals and publishes them as average, maximum and hitch count
 * when a window closes; until then readers see the previous window's figures.
 */
#include "game/admin_console/ServerFrameStats.h"

#include "engine/World.h"

namespace tdw {

void ServerFrameStats::Add(float frameMs, double nowSeconds) {
  const auto now = static_cast<float>(nowSeconds);
  if (windowStart_ < 0) windowStart_ = now;
  ++frames_;
  sumMs_ += frameMs;
  if (frameMs > maxMs_) maxMs_ = frameMs;
  if (frameMs > HitchMs) ++hitches_;
  // The closing frame still counts in its window, and its time opens the next: started at 3 s, a
  // window closes with the first frame at 13 s or later.
  if (now - windowStart_ < WindowSeconds) return;
  AvgMs = frames_ > 0 ? static_cast<float>(sumMs_ / frames_) : 0;
  MaxMs = maxMs_;
  Hitches = hitches_;
  windowStart_ = now;
  frames_ = 0;
  sumMs_ = 0;
  maxMs_ = 0;
  hitches_ = 0;
}

ServerFrameStats* ServerFrameStats::Current() {
  engine::World* w = engine::World::Current();
  return w ? &For(*w) : nullptr;
}

ServerFrameStats& ServerFrameStats::For(engine::World& world) { return world.Service<ServerFrameStats>(); }

void ServerFrameStats::Sample() {
  engine::World* w = engine::World::Current();
  if (!w) return;
  For(*w).Add(w->time().unscaledDeltaTime * 1000.0f, w->time().realtimeSinceStartup());
}

}  // namespace tdw
