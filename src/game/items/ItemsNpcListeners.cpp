/*
 * Fills the world's NPC hook services with functions that forward to the smoke, inventory and
 * candle zone code. The lambdas capture nothing and look up the inventory component on each call,
 * so they hold no pointer to a ship that may be gone. A ship without an inventory has no shield,
 * and the break and cancel requests pass it by.
 */
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/items/CandleZoneOnline.h"
#include "game/items/ItemsModule.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/items/SmokeBomb.h"
#include "game/npc/NpcEvents.h"

namespace tdw::ItemsModule {

void AnswerNpc(engine::World& world) {
  auto& hooks = world.Service<NpcItemHooks>();
  hooks.isSmoked = [](const engine::GameObject* object) { return SmokeBomb::IsSmoked(object); };
  hooks.showSmokeCloud = [](engine::GameObject* object) { SmokeBomb::ShowCloud(object); };
  hooks.isHidden = [](const engine::GameObject& ship) { return PlayerItemInventoryOnline::HiddenFromSight(ship); };
  hooks.shieldEnabled = [](const engine::GameObject& ship) {
    auto* items = ship.GetComponent<PlayerItemInventoryOnline>();
    return items && items->shieldEnabled;
  };
  hooks.breakInvisible = [](engine::GameObject& ship) {
    if (auto* items = ship.GetComponent<PlayerItemInventoryOnline>()) items->ServerBreakInvisible();
  };
  hooks.cancelChannelByAttack = [](engine::GameObject& ship) {
    if (auto* items = ship.GetComponent<PlayerItemInventoryOnline>()) items->ServerCancelTalismanChannelByAttackingNpc();
  };
  // An empty optional means the ship has no inventory, which the caller can tell apart from the
  // true or false that ServerAddItem returns.
  hooks.addItem = [](engine::GameObject& ship, const std::string& itemId, int amount, std::string_view caller,
                     std::string_view callerFile) -> std::optional<bool> {
    auto* items = ship.GetComponent<PlayerItemInventoryOnline>();
    if (!items) return std::nullopt;
    return items->ServerAddItem(itemId, amount, caller, callerFile);
  };
  world.Service<NpcBonuses>().placeXp = [](const engine::GameObject& player, int xp) {
    return CandleZoneOnline::ApplyXpBonus(&player, xp);
  };
}

}  // namespace tdw::ItemsModule
