#pragma once
// The kinds of computer ship (data/tables/npc_ships.json): each kind is an object template
// of its own, registered under its id in every world that loads the table, so the server
// and the clients build the same ship from the id the network sends.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "game/data/TableReader.h"
#include "game/npc/NpcColor.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine

namespace tdw {

struct NpcEscortSettings {
  std::string minionPrefab;
  int hpStep = 1000000;
  int minPerWave = 4;
  int maxPerWave = 5;
  float spawnRadius = 3;
  int maxAlivePerMap = 30;
};

struct NpcShipKind {
  std::string id;
  std::string name;
  int maxHp = 1000;
  int gold = 0;
  int pearl = 0;
  int xp = 0;
  int crystal = 0;
  int elitePoints = 0;
  bool useDamageShareReward = false;
  float sailBrokenHpRatio = 0.4f;
  float sailBrokenSpeedMultiplier = 0.5f;
  float attackRange = 12;
  float detectionRange = 15;
  int minDamage = 150;
  int maxDamage = 200;
  std::string ammoId;
  float attackCooldown = 3;
  float projectileDuration = 0.8f;
  float patrolMinDistance = 15;
  float patrolMaxDistance = 40;
  // Its hits poison the ship they land on (the kraken event's creatures).
  bool appliesKrakenPoison = false;
  // Facings: top-left, top-right, bottom-left, bottom-right, then the damaged diagonals.
  std::vector<std::string> sprites;
  std::vector<std::string> damagedSprites;
  NpcColor highHpColor{0, 1, 0, 1};
  NpcColor mediumHpColor{1, 235.0f / 255, 4.0f / 255, 1};
  NpcColor lowHpColor{1, 0, 0, 1};
  std::optional<NpcEscortSettings> escorts;
  // What clients show: the looping frames per facing, the picture while damaged, the frame
  // rate and the sound when the ship comes into view. Kinds that breathe fire name the mouth
  // per facing in the picture's local units.
  std::vector<std::string> framesTopRight, framesTopLeft, framesBottomRight, framesBottomLeft;
  std::string damagedSprite;
  float animFps = 12;
  std::string appearSound;
  bool flameBreath = false;
  std::array<float, 2> mouthTopRight{0.45f, 0.6f}, mouthTopLeft{-0.45f, 0.6f}, mouthBottomRight{0.45f, 0.1f},
      mouthBottomLeft{-0.45f, 0.1f};
  bool isHuntBossWithTieredSkins = false;
  int huntSkinTier1Id = 0;
  int huntSkinTier2Id = 0;
  int huntSkinTier3Id = 0;
  // Its sinking counts towards the hunt admiral of its map.
  bool isEventCounterNpc = false;
};

class NpcShipKinds {
 public:
  static constexpr const char* kFile = "tables/npc_ships.json";
  std::vector<NpcShipKind> kinds;

  const NpcShipKind* Find(std::string_view id) const;

  static std::optional<NpcShipKinds> Parse(const std::optional<std::string>& text, TableErrors& errors);
  // Keeps the table in the world and registers one template per kind.
  static void Install(engine::World& world, NpcShipKinds table);
  // Loads the shipped table once; false (logged) when it is broken.
  static bool Ensure(engine::World& world);
  static const NpcShipKinds* Of(const engine::World& world);
  // A computer ship's name in the language shown: the text NPC_NAME_<KIND ID> of the kind that
  // bears `name` in the table, else `name` itself.
  static std::string ShownName(const engine::World& world, const std::string& name);
  // Gives a ship of the computer-ship template the settings of `kind`.
  static void Apply(engine::GameObject& ship, const NpcShipKind& kind);
};

}  // namespace tdw
