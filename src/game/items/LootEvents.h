#pragma once
// What chests and glitter tell the later subsystems. Each is raised at its own step of the
// opening or pick-up, so the order of the steps stays in ChestOnline and GlitterPickupOnline
// whoever listens:
//   chest:   LootTrophyProgress "chest_open", ChestOpened, the opened handlers, the key, the
//            reward scaled by the skin, LootBonuses::chestReward, LootBonuses::lootReward
//   glitter: the collected handlers, LootTrophyProgress "glitter_pickup",
//            LootBonuses::lootReward, the grant (KrakenQueueWon), KrakenDesignWon,
//            GlitterCollected, the spawner, the notice (LootBonuses::shownXp)
// The trophies, quests, skill tree and world events subscribe in their install functions
// (GameEvent) and set the bonuses (a world service); without them nothing is reported and
// every amount stays as it is.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tdw {
namespace engine {
class Component;
class GameObject;
class World;
}  // namespace engine
namespace net {
class NetworkIdentity;
}

// A trophy progress key for the collector (GameEvent).
struct LootTrophyProgress {
  const engine::Component* collector = nullptr;
  std::string_view key;
  int64_t amount = 0;
};

// The chest was opened by the collector (GameEvent): the quests hear its id.
struct ChestOpened {
  engine::GameObject& collector;
  const std::string& chestId;
};

// The collector picked up glitter with a reward (GameEvent): the quests hear its id.
struct GlitterCollected {
  engine::GameObject& collector;
  const std::string& glitterId;
};

// Glitter won a place in the kraken queue, or the kraken ship design (GameEvent).
struct KrakenQueueWon {
  net::NetworkIdentity& collector;
};
struct KrakenDesignWon {
  net::NetworkIdentity& collector;
};

// The bonuses later subsystems add to loot amounts (a world service); unset, an amount stays.
struct LootBonuses {
  // A chest's reward amount after the trophies' "ChestRewardPercent".
  std::function<int(const engine::GameObject& collector, int amount)> chestReward;
  // A chest's or glitter's reward amount after the skill tree's pearl or booty percent.
  std::function<int(const engine::GameObject& collector, bool pearl, int amount)> lootReward;
  // The experience a glitter's notice shows for a grant (after the event and personal boosts).
  std::function<int(int amount, const engine::Component* collector)> shownXp;

  static int ChestReward(engine::World& world, const engine::GameObject& collector, int amount);
  static int LootReward(engine::World& world, const engine::GameObject& collector, bool pearl, int amount);
  static int ShownXp(engine::World& world, int amount, const engine::Component* collector);
};

}  // namespace tdw
