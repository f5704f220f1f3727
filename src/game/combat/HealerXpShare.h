#pragma once
// Healers share the experience their patients earn from computer ships and sea monsters: a
// heal that landed in the last 20 s gives the healer half of it. Entries expire when the
// patient next earns; patients whose ships are gone are pruned once more than 512 are kept.
// One record per server world.
#include <unordered_map>
#include <vector>

#include "engine/Handle.h"

namespace tdw {

class PlayerStatsOnline;

class HealerXpShare {
 public:
  static constexpr double WindowSeconds = 20.0;
  static constexpr float ShareRatio = 0.5f;
  static constexpr size_t PruneAbovePatients = 512;

  using Healers = std::unordered_map<engine::Handle<PlayerStatsOnline>, double>;
  std::unordered_map<engine::Handle<PlayerStatsOnline>, Healers> healers;
  std::vector<engine::Handle<PlayerStatsOnline>> buffer;

  static void ServerRecordHeal(PlayerStatsOnline* healed, PlayerStatsOnline* healer);
  static void ServerOnNpcXp(PlayerStatsOnline* earner, int xp);
  static void PruneDestroyed();

  // The current world's record; none without a current world.
  static HealerXpShare* Current();
};

}  // namespace tdw
