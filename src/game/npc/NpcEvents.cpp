/*
 * Passes questions about rewards and items on to the function hooks held in two world services,
 * NpcBonuses and NpcItemHooks. The service is looked up on each call, and a missing service or an
 * unset hook gives a neutral answer: the amount unchanged, false, no action or nullopt. Callers
 * can therefore chain the bonus steps without asking which subsystems are installed.
 */
#include "game/npc/NpcEvents.h"

#include "engine/GameObject.h"
#include "engine/World.h"

namespace tdw {

namespace {
const NpcItemHooks* ItemHooksOf(const engine::GameObject& object) {
  return object.world().FindService<NpcItemHooks>();
}
}  // namespace

int NpcBonuses::TrophyNpcGold(engine::World& world, const engine::GameObject& player, int gold) {
  const auto* b = world.FindService<NpcBonuses>();
  // Without a hook 100 gold comes back as 100.
  return b && b->trophyNpcGold ? b->trophyNpcGold(player, gold) : gold;
}

// The monster flag picks the percent that applies; computer ships pass false.
int NpcBonuses::SkillGold(engine::World& world, const engine::GameObject& player, bool monster, int gold) {
  const auto* b = world.FindService<NpcBonuses>();
  return b && b->skillGold ? b->skillGold(player, monster, gold) : gold;
}

int NpcBonuses::SkillXp(engine::World& world, const engine::GameObject& player, int xp) {
  const auto* b = world.FindService<NpcBonuses>();
  return b && b->skillXp ? b->skillXp(player, xp) : xp;
}

int NpcBonuses::PlaceXp(engine::World& world, const engine::GameObject& player, int xp) {
  const auto* b = world.FindService<NpcBonuses>();
  return b && b->placeXp ? b->placeXp(player, xp) : xp;
}

// Serves the reward notice only; the amount paid out does not pass through here.
int NpcBonuses::ShownXp(engine::World& world, int xp, const engine::Component* player) {
  const auto* b = world.FindService<NpcBonuses>();
  return b && b->shownXp ? b->shownXp(xp, player) : xp;
}

bool NpcItemHooks::IsSmoked(const engine::GameObject* object) {
  // The world is reached through the object, so null must be answered before the lookup.
  if (!object) return false;
  const auto* h = ItemHooksOf(*object);
  return h && h->isSmoked && h->isSmoked(object);
}

void NpcItemHooks::ShowSmokeCloud(engine::GameObject* object) {
  if (!object) return;
  const auto* h = ItemHooksOf(*object);
  if (h && h->showSmokeCloud) h->showSmokeCloud(object);
}

bool NpcItemHooks::IsHidden(const engine::GameObject& ship) {
  const auto* h = ItemHooksOf(ship);
  return h && h->isHidden && h->isHidden(ship);
}

bool NpcItemHooks::ShieldEnabled(const engine::GameObject& ship) {
  const auto* h = ItemHooksOf(ship);
  return h && h->shieldEnabled && h->shieldEnabled(ship);
}

void NpcItemHooks::BreakInvisible(engine::GameObject& ship) {
  const auto* h = ItemHooksOf(ship);
  if (h && h->breakInvisible) h->breakInvisible(ship);
}

void NpcItemHooks::CancelChannelByAttack(engine::GameObject& ship) {
  const auto* h = ItemHooksOf(ship);
  if (h && h->cancelChannelByAttack) h->cancelChannelByAttack(ship);
}

std::optional<bool> NpcItemHooks::AddItem(engine::GameObject& ship, const std::string& itemId, int amount,
                                          std::string_view caller, std::string_view callerFile) {
  const auto* h = ItemHooksOf(ship);
  // An empty result means nobody handled the request, which differs from a contained false;
  // testing the optional alone does not tell whether the item was added.
  if (!h || !h->addItem) return std::nullopt;
  return h->addItem(ship, itemId, amount, caller, callerFile);
}

}  // namespace tdw
