#pragma once
// What computer ships, sea monsters and harpoons tell the later subsystems (GameEvent, server
// only), and the answers they ask of them (NpcBonuses, NpcItemHooks: world services the later
// subsystems fill in their install functions; unset, an amount stays and nothing is hidden).
// The later subsystems subscribe in the module list's order; where a reward's steps must run
// in a fixed order the raiser calls them one after the other.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "game/common/GameEvent.h"

namespace tdw {

namespace engine {
class Component;
class GameObject;
class World;
}  // namespace engine

// A hit on a computer ship by a player (before its hit points drop): `dealt` is what it
// really lost (at most its hit points).
struct ComputerShipHit {
  engine::GameObject* attacker = nullptr;
  std::string npcName;
  bool isEventNpc = false;
  int dealt = 0;
};

// A computer ship sank under `killer`'s shot, before its rewards are paid; `contributors`
// are the living damage dealers when it pays by damage share (empty otherwise).
struct ComputerShipSunk {
  engine::GameObject* killer = nullptr;
  std::vector<engine::GameObject*> contributors;
  std::string npcName;
  bool isEventNpc = false;
};

// A computer ship left the fight for good (sunk or exploded for the restart), after its own
// died event: a hunt admiral or a ship that counts towards one tells the hunt.
struct ComputerShipDied {
  engine::GameObject* ship = nullptr;
  engine::GameObject* killer = nullptr;
  int mapNumber = 1;
  int mapLayer = 1;
  engine::Vec3 position;
  bool isEventNpc = false;
  bool isEventCounterNpc = false;
};

// A kill share of a computer ship paid `amount` elite points to `player`.
struct NpcElitePointsEarned {
  engine::GameObject* player = nullptr;
  int amount = 0;
};

// A computer ship's or a monster's kill reward counted for `player` (the quests hear it).
struct NpcKillCredited {
  engine::GameObject* player = nullptr;
  std::string name;
};

// A hit on a sea monster by a player, before its hit points drop.
struct MonsterHit {
  engine::GameObject* attacker = nullptr;
  std::string monsterName;
};

// A sea monster was killed, before its rewards are paid; `contributors` as for a ship.
struct MonsterKilled {
  engine::GameObject* killer = nullptr;
  std::vector<engine::GameObject*> contributors;
  std::string monsterName;
};

// A harpoon took `counted` hit points off a monster (at most what it had).
struct HarpoonDamageDealt {
  engine::GameObject* shooter = nullptr;
  int counted = 0;
};

// A poisoning computer ship's shot landed on a player ship for `damage`.
struct NpcPoisonShotLanded {
  engine::GameObject* target = nullptr;
  int damage = 0;
  engine::GameObject* shooter = nullptr;
};

// The bonuses later subsystems add to the rewards of computer ships and monsters (a world
// service, set by the server's install). Each is one step of the reward's chain.
struct NpcBonuses {
  // A computer ship's gold after the trophies' "NpcGoldPercent".
  std::function<int(const engine::GameObject& player, int gold)> trophyNpcGold;
  // Gold after the skill tree's computer-ship or monster gold percent.
  std::function<int(const engine::GameObject& player, bool monster, int gold)> skillGold;
  // Experience after the skill tree's experience percent.
  std::function<int(const engine::GameObject& player, int xp)> skillXp;
  // Experience after the bonus of the place the player is in (a lit candle zone).
  std::function<int(const engine::GameObject& player, int xp)> placeXp;
  // The experience a reward notice shows for a grant (after the event and personal boosts).
  std::function<int(int xp, const engine::Component* player)> shownXp;

  static int TrophyNpcGold(engine::World& world, const engine::GameObject& player, int gold);
  static int SkillGold(engine::World& world, const engine::GameObject& player, bool monster, int gold);
  static int SkillXp(engine::World& world, const engine::GameObject& player, int xp);
  static int PlaceXp(engine::World& world, const engine::GameObject& player, int xp);
  static int ShownXp(engine::World& world, int xp, const engine::Component* player);
};

// What computer ships, monsters and harpoons ask of the items (a world service the items set on
// both sides).
struct NpcItemHooks {
  // In a smoke cloud now.
  std::function<bool(const engine::GameObject* object)> isSmoked;
  // A client hook of a smoke end time: the views put the cloud on the object.
  std::function<void(engine::GameObject* object)> showSmokeCloud;
  // Out of a computer ship's sight: invisible or smoked.
  std::function<bool(const engine::GameObject& ship)> isHidden;
  // The ship's shield item is on.
  std::function<bool(const engine::GameObject& ship)> shieldEnabled;
  // The ship's own invisibility ends as it attacks.
  std::function<void(engine::GameObject& ship)> breakInvisible;
  // Attacking a monster or ship breaks a talisman's teleport channel.
  std::function<void(engine::GameObject& ship)> cancelChannelByAttack;
  // Puts items into the ship's inventory; nullopt for a ship without one.
  std::function<std::optional<bool>(engine::GameObject& ship, const std::string& itemId, int amount,
                                    std::string_view caller, std::string_view callerFile)>
      addItem;

  static bool IsSmoked(const engine::GameObject* object);
  static void ShowSmokeCloud(engine::GameObject* object);
  static bool IsHidden(const engine::GameObject& ship);
  static bool ShieldEnabled(const engine::GameObject& ship);
  static void BreakInvisible(engine::GameObject& ship);
  static void CancelChannelByAttack(engine::GameObject& ship);
  static std::optional<bool> AddItem(engine::GameObject& ship, const std::string& itemId, int amount,
                                     std::string_view caller, std::string_view callerFile);
};

}  // namespace tdw
