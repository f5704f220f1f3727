// What the guilds answer cannon combat: player damage between two accounts of one guild, or
// of a guild one of them left less than a day ago, does not count for the rankings.
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/CombatEvents.h"
#include "game/common/GameEvent.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/GuildModule.h"
#include "game/guild/PlayerGuildOnline.h"

namespace tdw::GuildModule {

namespace {
// The ship's guild, else the guild store's record of the account.
int CurrentGuildId(int accountId, const engine::GameObject* ship) {
  if (auto* guild = ship ? ship->GetComponent<PlayerGuildOnline>() : nullptr; guild && guild->guildId > 0)
    return guild->guildId;
  auto* manager = GuildManagerOnline::Instance();
  GuildData* g = manager ? manager->ServerGetPlayerGuild(accountId) : nullptr;
  return g ? g->guildId : 0;
}
}  // namespace

bool ServerSameOrRecentGuild(int aId, const engine::GameObject* aObj, int bId, const engine::GameObject* bObj) {
  const int gA = CurrentGuildId(aId, aObj), gB = CurrentGuildId(bId, bObj);
  const int fA = GuildManagerOnline::ServerRecentFormerGuildId(aId);
  const int fB = GuildManagerOnline::ServerRecentFormerGuildId(bId);
  if (gA >= 1 && gA == gB) return true;
  if (fA >= 1 && (fA == gB || fA == fB)) return true;
  return fB > 0 && fB == gA;
}

void ListenToCombat(engine::World& world) {
  GameEvent<DamageSameGuildAsked>::Subscribe(world, [](const DamageSameGuildAsked& e) {
    if (ServerSameOrRecentGuild(e.attackerAccountId, e.attacker, e.victimAccountId, e.victim)) *e.related = true;
  });
}

}  // namespace tdw::GuildModule
