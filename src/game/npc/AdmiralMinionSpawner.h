#pragma once
// On an admiral's template: while the admiral loses hit points it calls waves of escort
// ships, one wave per hpStep lost, set on the attacker, within a limit of living escorts
// per map shared by all admirals of the world.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace tdw {

class NpcIdentityOnline;

class AdmiralMinionSpawner : public engine::Component {
 public:
  std::string minionPrefab;
  int hpStep = 1000000;
  int minPerWave = 4;
  int maxPerWave = 5;
  float spawnRadius = 3;
  int maxAlivePerMap = 30;
  int wavesDone = 0;

  // Every escort any admiral of this world called.
  struct Escorts {
    std::vector<engine::Handle<engine::GameObject>> alive;
  };
  static Escorts& AliveMinions(engine::World& world);
  static int AliveOnMap(engine::World& world, int mapNumber, int mapLayer);
  // The waves due after a loss: min(lost / step, (maxHp - 1) / step).
  static int DueWaves(int maxHp, int currentHp, int hpStep);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnDamaged(NpcIdentityOnline& npc, engine::GameObject* attacker);
  void SpawnWave(NpcIdentityOnline& admiral, engine::GameObject* attacker);
  int subscription_ = 0;
};

}  // namespace tdw
