/*
 * Copies a player's guild record from the guild store into the synchronised fields of the
 * component on that player's ship, and carries lists, notices and refresh requests from server to
 * client views. After a spawn, a routine waits for the account id and then ServerApplyGuild writes
 * the fields; the static fan-out functions later repeat that write, or part of it, for members
 * found online by account id. Every delivery takes one of two paths: a host's own player gets the
 * view event directly, anyone else a targeted call whose client body raises the same event.
 * Changed fields reach the client views through the hooks near the end.
 */
#include "game/guild/PlayerGuildOnline.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/World.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/common/ViewEvent.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/GuildViewEvents.h"
#include "game/guild/IslandManager.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/player/OnlineAccountRegistry.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "util/Text.h"

namespace tdw {

namespace {

constexpr const char* kClass = "PlayerGuildOnline";

// For the static functions, which have no component to ask: the current world's network server
// decides. No current world counts as not being the server, so the caller is refused instead of
// touching a null world.
bool OnServer(std::string_view op) {
  auto* w = engine::World::Current();
  return RequireServer(w && net::NetworkServer::For(*w).active(), kClass, op);
}
bool OnServer(const net::NetworkBehaviour& b, std::string_view op) { return RequireServer(b, kClass, op); }

// An empty list gives "", and a single tag has no comma; {"ABC", "XYZ"} becomes "ABC,XYZ". The
// separator depends on the text built so far, which is why no trailing comma needs removing.
std::string Join(const std::vector<std::string>& list) {
  std::string out;
  for (const auto& s : list) out += (out.empty() ? "" : ",") + s;
  return out;
}

// The guild component of the first spawned ship of an account, or none.
PlayerGuildOnline* GuildOfAccount(int accountId) {
  engine::GameObject* ship = OnlineAccountRegistry::ServerFindSpawnedPlayer(accountId);
  // A missing ship and a ship without the component both give null, so callers treat either as a
  // member who is offline.
  return ship ? ship->GetComponent<PlayerGuildOnline>() : nullptr;
}

// Calls `f` for every online member's component whose guild id is the guild's.
template <class F>
void ForEachOnlineMember(const GuildData& g, F&& f) {
  // The id check skips a ship that has spawned but whose guild is not applied yet: its field still
  // holds 0. Such a ship loses nothing, since its later ServerApplyGuild copies the whole record,
  // bank and tags included.
  for (const auto& m : g.members)
    if (auto* c = GuildOfAccount(m.accountId); c && c->guildId.Value() == g.guildId) f(*c);
}

// The result may be null; the functions here test it and then go on as if no guild had been found.
GuildManagerOnline* Store() { return GuildManagerOnline::Instance(); }

}  // namespace

namespace GuildRules {

// A fraction of 0.125 gives 12.5 and so 12, while 0.375 gives 37.5 and so 38: nearbyint follows
// the current rounding mode, which by default sends halves to the even neighbour.
int32_t DiscountPercent(float fraction) {
  const float percent = fraction * 100.0f;
  return static_cast<int32_t>(std::nearbyint(percent));
}

int32_t HelpCooldownSecondsLeft(double now, double nextAllowed) {
  if (now >= nextAllowed) return 0;
  return static_cast<int32_t>(std::ceil(static_cast<float>(nextAllowed - now)));
}

// A tuning of 0.25, 0 or a negative number gives 1.0; 60 stays 60.
double HelpCooldown(float tuning) { return std::max(1.0, static_cast<double>(tuning)); }

std::string HelpCoordText(std::string_view mapCoord) { return util::ReplaceAll(mapCoord, "/", " "); }

}  // namespace GuildRules

std::string PlayerGuildOnline::L(std::string_view key, std::string_view turkishFallback) {
  return GuildManagerOnline::L(key, turkishFallback);
}

void PlayerGuildOnline::Awake() { profile_ = GetComponent<PlayerShipProfileOnline>(); }

// Looks the component up again for as long as the cached pointer is null, so a profile that Awake
// did not find can still be picked up later. This write to the cache is why the sender getters
// that use it are not const.
PlayerShipProfileOnline* PlayerGuildOnline::Profile() {
  if (!profile_) profile_ = GetComponent<PlayerShipProfileOnline>();
  return profile_;
}

int PlayerGuildOnline::SenderAccountId() {
  auto* p = Profile();
  return p ? p->accountId.Value() : 0;
}

std::string PlayerGuildOnline::SenderName() {
  auto* p = Profile();
  return p ? p->playerName.Value() : std::string("Player");
}

int PlayerGuildOnline::SenderLevel() const {
  auto* level = GetComponent<PlayerLevelOnline>();
  return level ? level->currentLevel.Value() : 1;
}

bool PlayerGuildOnline::HostOwn() const { return isServer() && isClient() && isLocalPlayer(); }

// ---- loading and applying ----

void PlayerGuildOnline::OnStartServer() { StartRoutine(ServerLoadGuildDelayed()); }

// Waits one second, then tests every half second until the profile has a positive account id,
// applies the guild once and ends. An id that arrives 1.7 seconds after the start is seen at the
// test near 2.0. There is no limit on the number of tests; only success or the server going
// inactive ends the loop.
engine::Routine PlayerGuildOnline::ServerLoadGuildDelayed() {
  co_await engine::WaitSeconds(1.0);
  while (true) {
    if (!OnServer(*this, "ServerLoadGuildDelayed")) co_return;
    if (const int accountId = SenderAccountId(); accountId > 0) {
      auto* store = Store();
      // A null guild is applied as well, because that call is what sets guildDataLoaded for a
      // player without a guild.
      ServerApplyGuild(store ? store->ServerGetPlayerGuild(accountId) : nullptr, accountId);
      co_return;
    }
    co_await engine::WaitSeconds(0.5);
  }
}

// Null means the player has no guild. The record is only read during the call; the fields keep
// their own copies.
void PlayerGuildOnline::ServerApplyGuild(const GuildData* g, int accountId) {
  if (!OnServer(*this, "ServerApplyGuild")) return;
  if (g) {
    guildId = g->guildId;
    guildName = g->guildName;
    guildTag = g->guildTag;
    guildCreateDate = g->createDate;
    guildMemberCount = static_cast<int32_t>(g->members.size());
    guildBankGold = g->bankGold;
    guildBankPearl = g->bankPearl;
    enemyTagsSync = Join(g->enemyTags);
    friendTagsSync = Join(g->friendTags);
    auto* islands = IslandManager::Instance();
    // The discount does not come from the guild record: the island registry computes it from the
    // guild id, and without a registry it is 0.
    guildMarketDiscountPercent =
        islands ? GuildRules::DiscountPercent(islands->GetGuildMarketDiscount(g->guildId)) : 0;
    // The rank is looked up by account, so a caller that passes no valid id gets the one from this
    // ship's profile.
    if (accountId < 1) accountId = SenderAccountId();
    guildRank = static_cast<int32_t>(GuildManagerOnline::ServerGetRank(g, accountId));
  } else {
    guildId = 0;
    guildName = "";
    guildTag = "";
    guildRank = 0;
    guildCreateDate = "";
    guildMemberCount = 0;
    guildBankGold = 0;
    guildBankPearl = 0;
    guildMarketDiscountPercent = 0;
  }
  // Set on both branches: it says that the answer is known, not that there is a guild.
  guildDataLoaded = true;
}

// ---- fan-out ----

void PlayerGuildOnline::ServerRefreshOnlineGuildMembers(int id) {
  // Goes through the member list without comparing guild ids, unlike ForEachOnlineMember: someone
  // who has just joined still carries the old id, and this call is what replaces it. Players who
  // have left are no longer in the list and need ServerRefreshOnlinePlayerGuild or
  // ServerClearKickedPlayerGuild.
  if (!OnServer("ServerRefreshOnlineGuildMembers") || id < 1) return;
  auto* store = Store();
  const GuildData* g = store ? store->ServerGetGuildById(id) : nullptr;
  if (!g) return;
  for (const auto& m : g->members)
    if (auto* c = GuildOfAccount(m.accountId)) c->ServerApplyGuild(g, m.accountId);
}

// Reads the guild from the store by account, so it covers joining and leaving alike: no guild
// found means the fields are reset. An offline player is skipped and gets the state with the next
// spawn.
void PlayerGuildOnline::ServerRefreshOnlinePlayerGuild(int accountId) {
  if (!OnServer("ServerRefreshOnlinePlayerGuild")) return;
  auto* c = GuildOfAccount(accountId);
  if (!c) return;
  auto* store = Store();
  c->ServerApplyGuild(store ? store->ServerGetPlayerGuild(accountId) : nullptr, accountId);
}

void PlayerGuildOnline::ServerClearKickedPlayerGuild(int accountId) {
  if (!OnServer("ServerClearKickedPlayerGuild")) return;
  auto* c = GuildOfAccount(accountId);
  if (!c) return;
  // The fields are reset before the notice and the panel refresh are sent. The account id of 0 is
  // harmless here, because the branch for a null record does not read it.
  c->ServerApplyGuild(nullptr, 0);
  auto* conn = c->connectionToClient();
  c->RpcSelfMessage(conn, L("GUILD_KICKED_NOTICE", "Filodan atıldın."));
  c->RpcSelfRefreshPanel(conn);
}

void PlayerGuildOnline::ServerSyncGuildBankToOnlineMembers(int id) {
  if (!OnServer("ServerSyncGuildBankToOnlineMembers")) return;
  auto* store = Store();
  const GuildData* g = store ? store->ServerGetGuildById(id) : nullptr;
  if (!g) return;
  // Writes the two bank fields alone, which avoids a full ServerApplyGuild with its rank and
  // discount lookups for each member.
  ForEachOnlineMember(*g, [g](PlayerGuildOnline& c) {
    c.guildBankGold = g->bankGold;
    c.guildBankPearl = g->bankPearl;
  });
}

void PlayerGuildOnline::ServerSyncAllianceToOnlineMembers(const GuildData* g) {
  if (!OnServer("ServerSyncAllianceToOnlineMembers") || !g) return;
  // Joined once, outside the loop, since every member gets the same two strings.
  const std::string enemies = Join(g->enemyTags), friends = Join(g->friendTags);
  ForEachOnlineMember(*g, [&](PlayerGuildOnline& c) {
    c.enemyTagsSync = enemies;
    c.friendTagsSync = friends;
  });
}

void PlayerGuildOnline::ServerSyncIslandDiscountToOnlineMembers(int id) {
  if (!OnServer("ServerSyncIslandDiscountToOnlineMembers") || id < 1) return;
  auto* islands = IslandManager::Instance();
  // Worked out once per guild; without an island registry the members are set to 0.
  const int32_t percent = islands ? GuildRules::DiscountPercent(islands->GetGuildMarketDiscount(id)) : 0;
  auto* store = Store();
  const GuildData* g = store ? store->ServerGetGuildById(id) : nullptr;
  if (!g) return;
  ForEachOnlineMember(*g, [percent](PlayerGuildOnline& c) { c.guildMarketDiscountPercent = percent; });
}

// Goes through the connections and not the guild's member list, so the store is not needed. The
// match is on the synchronised id alone: passing 0 would select the players without a guild.
void PlayerGuildOnline::ServerForEachConnectedOfGuild(
    engine::World& world, int guildId, const std::function<void(PlayerGuildOnline&, net::NetworkConnection*)>& f) {
  for (const auto& [id, c] : net::NetworkServer::For(world).connections()) {
    engine::GameObject* player = c ? OnlineAccountRegistry::LivePlayerOf(*c) : nullptr;
    auto* guild = player ? player->GetComponent<PlayerGuildOnline>() : nullptr;
    if (guild && guild->guildId.Value() == guildId) f(*guild, c.get());
  }
}

void PlayerGuildOnline::ServerSendMembersToGuildId(int id) {
  if (!OnServer("ServerSendMembersToGuildId") || id < 1) return;
  auto* store = Store();
  const GuildData* g = store ? store->ServerGetGuildById(id) : nullptr;
  if (!g) return;
  // Both snapshots are taken once and copied for each online member, so all of them see the same
  // state.
  const auto members = g->GetMemberSnapshots();
  const auto applications = g->GetApplicationSnapshots();
  for (const auto& m : g->members) {
    auto* c = GuildOfAccount(m.accountId);
    if (!c) continue;
    // Only ranks above Member receive the applications; a plain member gets the same member list
    // with an empty second list.
    const bool officer = GuildManagerOnline::ServerGetRank(g, m.accountId) > GuildRank::Member;
    ServerDeliverMemberList(c, members, officer ? applications : std::vector<GuildMemberSnapshot>{});
  }
}

void PlayerGuildOnline::ServerSendMembersToGuild(int accountId) {
  if (!OnServer("ServerSendMembersToGuild")) return;
  auto* store = Store();
  const GuildData* g = store ? store->ServerGetPlayerGuild(accountId) : nullptr;
  if (g) ServerSendMembersToGuildId(g->guildId);
}

void PlayerGuildOnline::ServerNotifyGuildOfficers(int id) {
  if (!OnServer("ServerNotifyGuildOfficers")) return;
  auto* store = Store();
  const GuildData* g = store ? store->ServerGetGuildById(id) : nullptr;
  if (!g) return;
  const auto members = g->GetMemberSnapshots();
  const auto applications = g->GetApplicationSnapshots();
  for (const auto& m : g->members) {
    // Plain members get nothing at all here, whereas ServerSendMembersToGuildId would still send
    // them the member list.
    if (GuildManagerOnline::ServerGetRank(g, m.accountId) == GuildRank::Member) continue;
    if (auto* c = GuildOfAccount(m.accountId)) ServerDeliverMemberList(c, members, applications);
  }
}

// ---- delivery to one player ----

void PlayerGuildOnline::ServerDeliverMemberList(PlayerGuildOnline* to, std::vector<GuildMemberSnapshot> members,
                                                std::vector<GuildMemberSnapshot> applications) {
  if (!OnServer("ServerDeliverMemberList") || !to) return;
  // The host's own player shares this process, so the views are told directly and no message is
  // sent. For other players the targeted call needs a connection; without one the list is dropped
  // silently. The other deliveries below follow the same pattern.
  if (to->HostOwn())
    ViewEvent<GuildMemberListShown>::Raise(to->world(), {std::move(members), std::move(applications)});
  else if (auto* conn = to->connectionToClient())
    to->TargetReceiveMemberList(conn, std::move(members), std::move(applications));
}

void PlayerGuildOnline::ServerDeliverDescription(PlayerGuildOnline* to, std::string description) {
  if (!OnServer("ServerDeliverDescription") || !to) return;
  if (to->HostOwn())
    ViewEvent<GuildDescriptionShown>::Raise(to->world(), {std::move(description)});
  else if (auto* conn = to->connectionToClient())
    to->TargetReceiveDescription(conn, std::move(description));
}

void PlayerGuildOnline::ServerDeliverOwnedIslands(PlayerGuildOnline* to, std::vector<OwnedIslandInfo> islands) {
  if (!OnServer("ServerDeliverOwnedIslands") || !to) return;
  if (to->HostOwn())
    ViewEvent<GuildOwnedIslandsShown>::Raise(to->world(), {std::move(islands)});
  else if (auto* conn = to->connectionToClient())
    to->TargetReceiveOwnedIslands(conn, std::move(islands));
}

void PlayerGuildOnline::ServerDeliverWorldMapOwners(PlayerGuildOnline* to, std::vector<int32_t> islandIds,
                                                    std::vector<std::string> tags) {
  if (!OnServer("ServerDeliverWorldMapOwners") || !to) return;
  // The direct path leaves out ClientLearnWorldMapOwners, which a remote client runs first: on the
  // host, CmdRequestWorldMapOwnersBody has filled the arrays from that same registry.
  if (to->HostOwn())
    ViewEvent<WorldMapOwnersShown>::Raise(to->world(), {std::move(islandIds), std::move(tags)});
  else if (auto* conn = to->connectionToClient())
    to->TargetReceiveWorldMapOwners(conn, std::move(islandIds), std::move(tags));
}

void PlayerGuildOnline::ServerDeliverLogs(PlayerGuildOnline* to, std::vector<GuildLogSnapshot> logs) {
  if (!OnServer("ServerDeliverLogs") || !to) return;
  if (to->HostOwn())
    ViewEvent<GuildLogsShown>::Raise(to->world(), {std::move(logs)});
  else if (auto* conn = to->connectionToClient())
    to->TargetReceiveLogs(conn, std::move(logs));
}

void PlayerGuildOnline::RpcSelfMessage(net::NetworkConnection* conn, const std::string& text) {
  if (!OnServer(*this, "RpcSelfMessage")) return;
  // For the host's own player the connection argument is ignored; for others a null connection
  // means that the text is not shown.
  if (HostOwn())
    ViewEvent<ShortNotice>::Raise(world(), {text});
  else if (conn)
    TargetGuildMessage(conn, text);
}

void PlayerGuildOnline::RpcSelfRefreshPanel(net::NetworkConnection* conn) {
  if (!OnServer(*this, "RpcSelfRefreshPanel")) return;
  if (HostOwn())
    ViewEvent<GuildPanelRefreshAsked>::Raise(world(), {false});
  else if (conn)
    TargetRefreshGuildPanel(conn);
}

// ---- islands ----

void PlayerGuildOnline::CmdRequestWorldMapOwnersBody() {
  if (!OnServer(*this, "CmdRequestWorldMapOwners")) return;
  std::vector<int32_t> ids;
  std::vector<std::string> tags;
  // Without an island registry both arrays stay empty and are still sent, so the request is
  // answered either way.
  if (auto* islands = IslandManager::Instance()) islands->GetWorldMapOwnerArrays(ids, tags);
  ServerDeliverWorldMapOwners(this, std::move(ids), std::move(tags));
}

// ---- client ----

void PlayerGuildOnline::TargetGuildMessageBody(net::NetworkConnection*, std::string text) {
  ViewEvent<ShortNotice>::Raise(world(), {std::move(text)});
}
void PlayerGuildOnline::TargetRefreshGuildPanelBody(net::NetworkConnection*) {
  ViewEvent<GuildPanelRefreshAsked>::Raise(world(), {false});
}
// Shares its event with TargetCancelResultBody; the first value tells them apart, false for an
// application and true for a cancellation.
void PlayerGuildOnline::TargetApplyResultBody(net::NetworkConnection*, bool success, int32_t pendingGuildId) {
  ViewEvent<GuildApplicationAnswered>::Raise(world(), {false, success, pendingGuildId});
}
void PlayerGuildOnline::TargetCancelResultBody(net::NetworkConnection*, bool success, int32_t pendingGuildId) {
  ViewEvent<GuildApplicationAnswered>::Raise(world(), {true, success, pendingGuildId});
}
void PlayerGuildOnline::TargetReceiveSearchResultsBody(net::NetworkConnection*, std::vector<GuildSearchResult> results,
                                                       int32_t pendingGuildId) {
  ViewEvent<GuildSearchResultsShown>::Raise(world(), {std::move(results), pendingGuildId});
}
void PlayerGuildOnline::TargetReceiveMemberListBody(net::NetworkConnection*, std::vector<GuildMemberSnapshot> members,
                                                    std::vector<GuildMemberSnapshot> applications) {
  ViewEvent<GuildMemberListShown>::Raise(world(), {std::move(members), std::move(applications)});
}
void PlayerGuildOnline::TargetReceiveDescriptionBody(net::NetworkConnection*, std::string description) {
  ViewEvent<GuildDescriptionShown>::Raise(world(), {std::move(description)});
}
void PlayerGuildOnline::TargetReceiveLogsBody(net::NetworkConnection*, std::vector<GuildLogSnapshot> logs) {
  ViewEvent<GuildLogsShown>::Raise(world(), {std::move(logs)});
}
void PlayerGuildOnline::TargetReceiveOwnedIslandsBody(net::NetworkConnection*, std::vector<OwnedIslandInfo> islands) {
  ViewEvent<GuildOwnedIslandsShown>::Raise(world(), {std::move(islands)});
}
void PlayerGuildOnline::TargetReceiveWorldMapOwnersBody(net::NetworkConnection*, std::vector<int32_t> islandIds,
                                                        std::vector<std::string> tags) {
  // The registry must learn the owners before the event is raised: the views then find it up to
  // date, and the next line moves the arrays away.
  if (auto* registry = IslandManager::Instance()) registry->ClientLearnWorldMapOwners(islandIds, tags);
  ViewEvent<WorldMapOwnersShown>::Raise(world(), {std::move(islandIds), std::move(tags)});
}

// Shows the discount once at the start, without waiting for its change hook, and then leaves the
// map request to a routine because the login may still be running.
void PlayerGuildOnline::OnStartLocalPlayer() {
  RefreshIslandDiscountUI();
  ViewEvent<LocalGuildStarted>::Raise(world(), {});
  StartRoutine(RequestWorldMapOwnersWhenLoggedIn());
}

engine::Routine PlayerGuildOnline::RequestWorldMapOwnersWhenLoggedIn() {
  // The server takes commands once the login has finished; the world map asks again when it
  // opens.
  for (int i = 0; i < 180; ++i) {
    // Ends the wait as soon as the player id is positive, or at once if there is no identity
    // component to watch. Otherwise 180 rounds of half a second make about 90 seconds.
    auto* identity = GetComponent<PlayerIdentityOnline>();
    if (!identity || identity->playerId.Value() > 0) break;
    co_await engine::WaitSeconds(0.5);
  }
  // Also reached when the wait runs out, so the request is sent once in any case.
  CmdRequestWorldMapOwners();
}

// Serves the guild id, the rank and the member count, so LocalGuildChanged is raised for a mere
// change of count too. The tag is redrawn for any ship, the event raised only for the local
// player's own.
void PlayerGuildOnline::OnGuildNumberChanged(const int32_t&, const int32_t&) {
  RefreshWorldTag();
  if (isLocalPlayer()) ViewEvent<LocalGuildChanged>::Raise(world(), {});
}

// The event carries no amounts; a view has to read them from the component.
void PlayerGuildOnline::OnBankChanged(const int64_t&, const int64_t&) { ViewEvent<GuildBankShown>::Raise(world(), {}); }

// Every ship carries this field, but the display belongs to the local player, so changes on other
// ships are ignored.
void PlayerGuildOnline::OnMarketDiscountChanged(const int32_t&, const int32_t&) {
  if (isLocalPlayer()) RefreshIslandDiscountUI();
}

void PlayerGuildOnline::RefreshIslandDiscountUI() {
  // Read through the getter and not the raw field, so the display gets 0 while the guild id is 0.
  const int32_t percent = MarketDiscountPercent();
  ViewEvent<IslandDiscountShown>::Raise(world(), {percent});
}

int32_t PlayerGuildOnline::MarketDiscountPercentOf(const engine::GameObject* player) {
  auto* guild = player ? player->GetComponent<PlayerGuildOnline>() : nullptr;
  return guild ? guild->MarketDiscountPercent() : 0;
}

int32_t PlayerGuildOnline::LocalMarketDiscountPercent() {
  engine::World* w = engine::World::Current();
  const PlayerGuildOnline* local = w ? LocalGuild(*w) : nullptr;
  return local ? local->MarketDiscountPercent() : 0;
}

// Null until the client has a local player, and also when that player's object lacks the
// component; callers have to allow for both.
const PlayerGuildOnline* PlayerGuildOnline::LocalGuild(engine::World& world) {
  net::NetworkIdentity* local = net::NetworkClient::For(world).localPlayer();
  return local ? local->Owner()->GetComponent<PlayerGuildOnline>() : nullptr;
}

void PlayerGuildOnline::RefreshWorldTag() {
  // Names this ship's object, so the request is for its label; the local player's component goes
  // along as the side the label is seen from.
  ViewEvent<GuildTagsRedrawAsked>::Raise(world(), {&gameObject(), LocalGuild(world())});
}

void PlayerGuildOnline::OnAllianceChanged(const std::string&, const std::string&) {
  // The null object stands for all labels, in contrast to RefreshWorldTag, which names one.
  ViewEvent<GuildTagsRedrawAsked>::Raise(world(), {nullptr, LocalGuild(world())});
}

}  // namespace tdw
