// The guild help call: the caller's name, map and sea coordinate go to every connected guild
// mate, whatever map it sails; the caller is told how many were reached. One call per
// cooldown (kept in memory, starting at 0 with each login).
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/ServerAuditLog.h"
#include "game/common/ShortNotice.h"
#include "game/common/ViewEvent.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/GuildViewEvents.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/player/OnlineAccountRegistry.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "net/NetworkServer.h"
#include "util/CompositeFormat.h"
#include "util/Text.h"

namespace tdw {

// Checks run from guild to cooldown to sending, and each refusal returns before the cooldown is
// set, so a refused call costs nothing. Every outcome goes back to the caller through the result
// helper.
void PlayerGuildOnline::CmdCallForHelpBody() {
  auto* conn = connectionToClient();
  // The host's own player gets the body run directly instead of a message over its connection. Any
  // other caller needs a connection, and without one the answer is dropped.
  auto result = [&](const char* key, const char* fallback, int32_t n) {
    if (HostOwn())
      TargetHelpCallResultBody(conn, key, fallback, n);
    else if (conn)
      TargetHelpCallResult(conn, key, fallback, n);
  };
  const int32_t myGuild = guildId.Value();
  if (myGuild < 1) {
    result("GUILD_HELP_NO_GUILD", "Yardım çağırmak için bir filoda olmalısın.", 0);
    return;
  }
  const double now = world().time().unscaledTime;
  if (now < nextHelpCallTime) {
    result("GUILD_HELP_COOLDOWN", "Tekrar yardım çağırmadan önce {0} saniye bekle.",
           GuildRules::HelpCooldownSecondsLeft(now, nextHelpCallTime));
    return;
  }
  // The cooldown is set before the sending, so a call that reaches nobody uses it up as well.
  nextHelpCallTime = now + GuildRules::HelpCooldown(helpCallCooldownSeconds);

  auto* profile = Profile();
  std::string who = profile ? profile->playerName.Value() : "";
  if (util::IsNullOrWhiteSpace(who)) who = "?";
  auto* loc = GetComponent<MapLocationOnline>();
  // Without a location component the place reads 0/0. The coordinate stays empty when there is no
  // grid or no such map, and the call still goes out.
  const int number = loc ? loc->mapNumber.Value() : 0, layer = loc ? loc->mapLayer.Value() : 0;
  const std::string where = std::to_string(number) + "/" + std::to_string(layer);
  std::string coord;
  if (auto* grid = MapGridLayout::Instance())
    if (OnlineSeaMap* map = grid->GetMap(number, layer))
      coord = GuildRules::HelpCoordText(map->GetCoordText(gameObject().transform().position()));

  int count = 0;
  ServerForEachConnectedOfGuild(world(), myGuild, [&](PlayerGuildOnline& mate, net::NetworkConnection* c) {
    // The caller is left out before the count, so a player whose mates are all offline is told 0.
    if (&mate == this) return;
    if (mate.HostOwn())
      mate.TargetReceiveHelpCallBody(c, who, where, coord);
    else
      mate.TargetReceiveHelpCall(c, who, where, coord);
    ++count;
  });
  result("GUILD_HELP_SENT", "Yardım çağrın filona gönderildi ({0} kişi çevrimiçi).", count);
  ServerAuditLog::Log("guild.help_call", AuditSeverity::Info, SenderAccountId(), who,
                      who + " yardım istedi: " + where + " " + coord + " (" + std::to_string(count) + " üyeye)");
}

void PlayerGuildOnline::TargetReceiveHelpCallBody(net::NetworkConnection*, std::string who, std::string where,
                                                  std::string coord) {
  std::string text =
      util::Format(L("GUILD_HELP_INCOMING", "{0}, {1} {2} konumunda yardım bekliyor!"), who, where, coord);
  // The last text stays readable in the service after the events are gone. The first event gets a
  // copy because the second one moves the string away.
  world().Service<GuildHelpTexts>().lastIncoming = text;
  ViewEvent<GuildHelpCallShown>::Raise(world(), {text});
  ViewEvent<ShortNotice>::Raise(world(), {std::move(text)});
}

void PlayerGuildOnline::TargetHelpCallResultBody(net::NetworkConnection*, std::string key, std::string turkishFallback,
                                                 int32_t n) {
  std::string text = L(key, turkishFallback);
  // Only a text with a {0} is formatted. The no-guild refusal has none, so its 0 is never shown,
  // while the cooldown text gets the seconds left and the sent text the count.
  if (text.find("{0}") != std::string::npos) text = util::Format(text, n);
  world().Service<GuildHelpTexts>().lastResult = text;
  ViewEvent<ShortNotice>::Raise(world(), {std::move(text)});
}

}  // namespace tdw
