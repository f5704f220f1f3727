#pragma once
// The load-test runs about guilds, each a routine of the server logger started by its switch
// with the first bot number. They found their guilds through the founding command's server
// body on a bot's guild component, as that bot's client would, and disband only the guilds
// they founded; a founding refused (name or tag taken, founded too soon) ends the run with an
// "error" row naming the refusal.
// - GuildCooldownServerTest ("-guildcdtest"): the apply block after leaving or a kick, its end,
//   and a pending application that can no longer be accepted once its sender founded a guild;
// - GuildNameServerTest ("-guildnametest"): the refused renames and the leader's rename from
//   the guild window reaching the server, both members, the ranking, the log and the disk;
// - GuildRankServerTest ("-guildranktest"): a new guild's place and total in the guild
//   ranking, the member's own view of it, the total after a logout, a disbanded guild's exit;
// - HelpCallServerTest ("-helptest"): a guild of two bots and a third outside it, the caller at
//   a known sea position, while the bot clients call for help and watch for the call.
#include "engine/Routine.h"

namespace tdw {

class ServerLogger;

engine::Routine GuildCooldownServerTest(ServerLogger& logger, int firstBot);
engine::Routine GuildNameServerTest(ServerLogger& logger, int firstBot);
engine::Routine GuildRankServerTest(ServerLogger& logger, int firstBot);
engine::Routine HelpCallServerTest(ServerLogger& logger, int firstBot);

}  // namespace tdw
