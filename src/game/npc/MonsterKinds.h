#pragma once
// The kinds of sea monster (data/tables/monsters.json): each kind is an object template of
// its own over the sea-monster template, registered under its id in every world that loads
// the table, so the server and the clients build the same monster from the id the network
// sends.
#include <optional>
#include <string>
#include <vector>

#include "game/data/TableReader.h"
#include "game/npc/MonsterIdentityOnline.h"
#include "game/npc/NpcColor.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine

namespace tdw {

struct MonsterKind {
  std::string id;
  std::string name;
  int maxHp = 5000;
  int64_t gold = 10000;
  int64_t pearl = 50;
  int xp = 500;
  bool useDamageShareReward = true;
  float damagedHpRatio = 0.4f;
  // Facings: top-right, top-left, bottom-right, bottom-left; the damaged twins in the same order.
  std::vector<std::string> sprites;
  std::vector<std::string> damagedSprites;
  std::vector<std::string> hitFrames;
  float hitFps = 24;
  NpcColor highHpColor{0, 1, 0, 1};
  NpcColor mediumHpColor{1, 235.0f / 255, 4.0f / 255, 1};
  NpcColor lowHpColor{1, 0, 0, 1};
  int itemRewardPickCount = 0;
  std::vector<MonsterIdentityOnline::MonsterItemReward> itemRewards;
};

class MonsterKinds {
 public:
  static constexpr const char* kFile = "tables/monsters.json";
  // The template every kind is built on.
  static constexpr const char* kBasePrefab = "SeaMonster";
  std::vector<MonsterKind> kinds;

  const MonsterKind* Find(std::string_view id) const;

  // Refuses the whole table on any fault; reward ids are checked against the tables of their
  // kind that the world holds.
  static std::optional<MonsterKinds> Parse(const std::optional<std::string>& text, TableErrors& errors);
  static void Install(engine::World& world, MonsterKinds table);
  // Registers the base template every kind's template starts from; the module list calls it.
  static void InstallBaseTemplate(engine::World& world);
  // Loads the shipped table once; false (logged) when it is broken.
  static bool Ensure(engine::World& world);
  static const MonsterKinds* Current();
  static void Apply(engine::GameObject& monster, const MonsterKind& kind);
};

}  // namespace tdw
