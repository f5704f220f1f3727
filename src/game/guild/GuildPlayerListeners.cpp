/*
 * Carries a player's rename into the guild store. The event's ship must have a guild component
 * with an id above 0 and the store must find the account's guild; otherwise the rename leaves the
 * records alone.
 */
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/GuildModule.h"
#include "game/guild/GuildStoreText.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/player/PlayerEvents.h"

namespace tdw::GuildModule {

void ListenToPlayer(engine::World& world) {
  // A renamed member keeps the new name in the guild's record.
  GameEvent<PlayerRenamed>::Subscribe(world, [](const PlayerRenamed& e) {
    auto* guildOf = e.ship ? e.ship->GetComponent<PlayerGuildOnline>() : nullptr;
    auto* guilds = GuildManagerOnline::Instance();
    if (!guildOf || guildOf->guildId <= 0 || !guilds) return;
    if (GuildData* guild = guilds->ServerGetPlayerGuild(e.accountId)) {
      // The stored name goes through CleanMemberName, which drops the separators of the stored
      // form.
      if (GuildMemberData* member = guild->GetMember(e.accountId))
        member->playerName = GuildStoreText::CleanMemberName(e.name);
      guilds->ServerSaveGuild(guild);
    }
  });
}

}  // namespace tdw::GuildModule
