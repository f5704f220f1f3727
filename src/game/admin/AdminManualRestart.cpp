/*
 * Keeps one restart countdown as an end time on the network clock: Begin sets it, Cancel resets it
 * to -1, and Update asks the world to quit once it is reached.
 */
#include "game/admin/AdminManualRestart.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/ranking/ServerRestartManager.h"
#include "net/NetworkTime.h"

namespace tdw {

AdminManualRestart* AdminManualRestart::Of(engine::World& world) {
  auto* manager = world.GetSingleton<ServerRestartManager>();
  if (!manager) return nullptr;
  auto* existing = manager->GetComponent<AdminManualRestart>();
  return existing ? existing : manager->Owner()->AddComponent<AdminManualRestart>();
}

bool AdminManualRestart::Begin(int seconds, const std::string& by) {
  if (Running() || shuttingDown_) return false;
  // Out-of-range waits are clamped, not refused: 2 becomes 5 and 9000 becomes 3600.
  endsAt_ = net::NetworkTime::time() + std::clamp(seconds, MinSeconds, MaxSeconds);
  by_ = by;
  engine::Log::Info("[AdminManualRestart] {} sunucuyu {} saniye sonra yeniden başlatıyor", by,
                    std::clamp(seconds, MinSeconds, MaxSeconds));
  return true;
}

bool AdminManualRestart::Cancel() {
  if (!Running() || shuttingDown_) return false;
  endsAt_ = -1;
  return true;
}

void AdminManualRestart::Update() {
  if (!Running() || shuttingDown_ || net::NetworkTime::time() < endsAt_) return;
  // Set before the quit request, so later updates do not repeat it and Begin and Cancel refuse
  // from here on.
  shuttingDown_ = true;
  engine::Log::Info("[AdminManualRestart] yeniden başlatma süresi doldu ({}); sunucu kapanıyor", by_);
  world().RequestQuit();
}

}  // namespace tdw
