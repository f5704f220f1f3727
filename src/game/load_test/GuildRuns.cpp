/*
 * Plays guild scenarios on the server with bots that have joined: the apply cooldown, the rename,
 * the guild ranking and the help call. Each routine waits for its bots, founds its guilds through
 * Found, acts partly through the guild manager and partly through the server bodies of client
 * commands, and writes rows with the expected result beside the actual one. The guilds live in the
 * real store, so each founded id is kept in Founded and disbanded before the routine ends, on a
 * failed founding too. Bots are addressed by account and looked up anew after waits.
 */
#include "game/load_test/GuildRuns.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/admin_console/AdminConsoleActions.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/guild/GuildData.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/GuildStoreText.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/load_test/LoadTestMode.h"
#include "game/load_test/ServerLogger.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/WorldBlocker.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/ranking/PlayerRankingRequestOnline.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "game/ranking/RankingManagerOnline.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "util/NumberFormat.h"

namespace tdw {

namespace {

using engine::WaitSecondsRealtime;
using util::ToText;

constexpr int kHelpMap = 4, kHelpLayer = 1;
constexpr double kRenameWaitSeconds = 60;
constexpr double kHelpWindowSeconds = 150;
constexpr double kLogoutWaitSeconds = 30;

void T(ReportWriter& w, std::string_view key, const ReportValue& value) { ServerLogger::T(w, key, value); }
double Now(ServerLogger& l) { return l.world().time().unscaledTime; }

// Passes a null object through as a null component, so a lookup of an absent player can be chained
// without a test in between.
template <class C>
C* Of(engine::GameObject* g) {
  return g ? g->GetComponent<C>() : nullptr;
}

PlayerGuildOnline* GuildOf(int account) { return Of<PlayerGuildOnline>(ServerLogger::FindPlayer(account)); }
// 0 stands for no guild and also for a player who is not there.
int GuildIdOf(int account) {
  auto* g = GuildOf(account);
  return g ? g->guildId.Value() : 0;
}
// This is the name on the player's component, the one synced to clients; ManagerName below gives
// the store's. The rename run prints both, so a name that was changed but not passed on shows up.
std::string GuildNameOf(int account) {
  auto* g = GuildOf(account);
  return g ? g->guildName.Value() : std::string();
}

std::string BotName(int number) { return "Bot" + std::to_string(number); }

// The guilds a run founded, disbanded by id at its end (and only those).
struct Founded {
  std::vector<int> ids;
  // Each id is looked up first, as a guild may have been disbanded in the meantime. Clearing the
  // list makes a second call harmless, such as one after Found has already cleaned up.
  void DisbandAll() {
    if (auto* store = GuildManagerOnline::Instance())
      for (int id : ids)
        if (store->ServerGetGuildById(id)) store->ServerDisbandGuild(id);
    ids.clear();
  }
};

// Founds a guild through the founding command's server body on the account's guild
// component. The guild's id, or 0 after an "error" row with the reason, with what the run
// founded so far disbanded.
int Found(ReportWriter& w, int account, const std::string& name, const std::string& tag, Founded& founded) {
  PlayerGuildOnline* guild = GuildOf(account);
  auto create = guild ? ServerLogger::UserCode(*guild, "CmdCreateGuild") : std::nullopt;
  std::string refusal;
  // Covers three cases under one reason: no guild component, no such command, and a command that
  // reports it did not run.
  if (!create || !(*create)(name, tag)) {
    refusal = "the founding command did not run";
  } else {
    const int id = guild->guildId.Value();
    auto* store = GuildManagerOnline::Instance();
    const GuildData* record = store ? store->ServerGetGuildById(id) : nullptr;
    // That the command ran does not mean it founded anything, so the outcome is judged by the
    // state after it. The name is compared because an account already in a guild has a valid id
    // and record even when the founding was refused.
    if (id >= 1 && record && record->guildName == name) {
      founded.ids.push_back(id);
      return id;
    }
    // The component's last answer tells why the founding was refused.
    refusal = guild->lastAnswer;
  }
  T(w, "error", "guild '" + name + "' not founded: " + refusal);
  // The callers leave at once when they get 0, so the guilds founded earlier in the run have to go
  // here.
  founded.DisbandAll();
  return 0;
}

// "[TAG]" of every guild that has the account as a member, in the manager's order; "none".
std::string Guilds(int account) {
  // Goes through all guilds instead of asking for the player's one, so a double membership becomes
  // visible as "[AAA][BAD]".
  std::string out;
  if (auto* store = GuildManagerOnline::Instance())
    for (const auto& g : store->ServerGetAllGuilds())
      if (g && g->HasMember(account)) out += "[" + g->guildTag + "]";
  return out.empty() ? "none" : out;
}

std::string ManagerName(int account) {
  auto* store = GuildManagerOnline::Instance();
  const GuildData* g = store ? store->ServerGetPlayerGuild(account) : nullptr;
  return g ? g->guildName : std::string();
}

// An application, withdrawn at once when it was accepted (the rows only ask whether it is).
struct Applied {
  bool ok = false;
  std::string msg;
};
Applied ApplyAndWithdraw(int account, const std::string& name, int guildId) {
  Applied r;
  auto* store = GuildManagerOnline::Instance();
  if (!store) return r;
  // The text goes straight into the result, so a refusal keeps its reason.
  r.ok = store->ServerApplyToGuild(account, name, 1, guildId, r.msg);
  if (r.ok) {
    std::string ignored;
    // Withdrawn into a separate string to keep the answer to the application, and so that the next
    // attempt does not meet one still pending.
    store->ServerCancelApplication(account, guildId, ignored);
  }
  return r;
}

std::string Refused(const Applied& r) { return "ok=" + ToText(r.ok) + " msg='" + r.msg + "' (expected refused)"; }

// Three capital letters for the cooldown run's guild k: (N + k) in two base-26 digits, then k.
std::string Tag(int n, int k) {
  // For n = 30 and k = 2, v is 32: 32 % 26 = 6 gives G, 32 / 26 = 1 gives B and k gives C, so
  // "GBC". The last letter keeps the tags of one run apart.
  const int v = n + k;
  return {static_cast<char>('A' + v % 26), static_cast<char>('A' + v / 26 % 26), static_cast<char>('A' + k)};
}

// B joins A's guild: applies with level 1, A accepts as the officer, B's component gets its record.
bool JoinByStore(int leader, int member, int firstBot) {
  auto* store = GuildManagerOnline::Instance();
  if (!store) return false;
  std::string error;
  // Its result is not checked: a refused application leaves nothing to accept, which the next call
  // then reports.
  store->ServerApplyToGuild(member, BotName(firstBot + 1), GuildIdOf(leader), error);
  const bool accepted = store->ServerAcceptApplication(leader, member, error);
  // This path goes to the store directly and not through the accept command, so the member's
  // component is handed the store's record here. Without that step the synced guild id could lag
  // behind.
  if (auto* guild = GuildOf(member)) guild->ServerApplyGuild(store->ServerGetPlayerGuild(member), member);
  return accepted;
}

// The file name of the first file under the data folder whose path holds "guild" and whose
// text holds `text`.
std::string FirstGuildFileWith(const std::filesystem::path& root, const std::string& text) {
  namespace fs = std::filesystem;
  // The error code keeps the walk from throwing: folders without permission are skipped, and
  // another failure in the iteration ends the search with "NOT FOUND".
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    // The whole path is tested, so a file in a folder whose name holds "guild" counts as well.
    if (!it->is_regular_file(ec) || it->path().string().find("guild") == std::string::npos) continue;
    auto content = engine::ReadFileText(it->path());
    if (content && content->find(text) != std::string::npos) return it->path().filename().string();
  }
  return "NOT FOUND";
}

}  // namespace

// --- the apply cooldown ---

engine::Routine GuildCooldownServerTest(ServerLogger& logger, int firstBot) {
  // Needs four bots: A and C found guilds, B joins A's and leaves, D joins C's and is kicked. Both
  // ways out should block new applications. The last part lets D found a guild while an
  // application is still pending, to see that D does not end up in two.
  ReportWriter w = ServerLogger::OpenReport("guildcd_server.csv");
  const int n = firstBot;
  const int a = LoadTestMode::BotAccountBase + n, b = a + 1, c = a + 2, d = a + 3;
  std::vector<engine::GameObject*> bots;
  const std::vector<int> accounts{a, b, c, d};
  co_await logger.WaitForBots(w, accounts, bots);
  if (bots.empty()) co_return;
  co_await WaitSecondsRealtime(6);

  Founded founded;
  const std::string nameA = "CooldownA" + std::to_string(n), nameC = "CooldownC" + std::to_string(n),
                    nameD = "CooldownD" + std::to_string(n);
  // The tag's last letter follows the bot's place, 0 for A, 2 for C and 3 for D, so the three
  // guilds differ.
  const int gA = Found(w, a, nameA, Tag(n, 0), founded);
  // Found has already written the error row and cleaned up, so the routine can simply end.
  if (!gA) co_return;
  const int gC = Found(w, c, nameC, Tag(n, 2), founded);
  if (!gC) co_return;
  co_await WaitSecondsRealtime(1);

  auto* store = GuildManagerOnline::Instance();
  // Resolves the component at each call, as waits lie between the uses. For an absent bot the
  // result is empty and the step is skipped, which the following row then shows.
  auto command = [](int account, std::string_view name) {
    PlayerGuildOnline* guild = GuildOf(account);
    return guild ? ServerLogger::UserCode(*guild, name) : std::nullopt;
  };
  std::string msg;
  // The application goes to the store, but the acceptance runs through A's command, so the member
  // list is changed the way a client's request would change it.
  const bool joined = store && store->ServerApplyToGuild(b, BotName(n + 1), 1, gA, msg);
  if (auto accept = command(a, "CmdAcceptApplication")) (*accept)(int32_t{b});
  co_await WaitSecondsRealtime(1);
  T(w, "1_B_joins_A", "apply_ok=" + ToText(joined) + " B_in=" + Guilds(b));

  if (auto leave = command(b, "CmdLeaveGuild")) (*leave)();
  co_await WaitSecondsRealtime(1);
  // A printed 0 means that leaving saved no block, since 0 is the default for a missing value.
  T(w, "2_B_left", "B_in=" + Guilds(b) + " saved_block_until=" +
                       ToText(PlayerSaveUtility::LoadLong(b, GuildManagerOnline::ApplyBlockedUntilKey, 0)));

  // Tried against the guild B left and against another one: the block belongs to the player, so
  // both should refuse.
  T(w, "3_B_applies_same_fleet", Refused(ApplyAndWithdraw(b, BotName(n + 1), gA)));
  T(w, "4_B_applies_other_fleet", Refused(ApplyAndWithdraw(b, BotName(n + 1), gC)));

  if (store) store->ServerApplyToGuild(d, BotName(n + 3), 1, gC, msg);
  if (auto accept = command(c, "CmdAcceptApplication")) (*accept)(int32_t{d});
  co_await WaitSecondsRealtime(1);
  // The kick is to have the same effect as leaving, so D's application to A's guild, which D was
  // never in, should be refused too.
  if (auto kick = command(c, "CmdKickMember")) (*kick)(int32_t{d});
  co_await WaitSecondsRealtime(1);
  T(w, "5_D_kicked_from_C", "D_in=" + Guilds(d));
  T(w, "6_D_applies_after_kick", Refused(ApplyAndWithdraw(d, BotName(n + 3), gA)));

  // The cooldown is over.
  const int64_t past = GuildStoreText::NowUnix() - 1;
  // Moves the saved end of the block one second into the past instead of waiting a day. The check
  // after it therefore depends on the manager reading the saved value.
  PlayerSaveUtility::SaveLong(b, GuildManagerOnline::ApplyBlockedUntilKey, past);
  PlayerSaveUtility::SaveLong(d, GuildManagerOnline::ApplyBlockedUntilKey, past);
  const Applied after = ApplyAndWithdraw(b, BotName(n + 1), gA);
  T(w, "7_B_after_24h", "ok=" + ToText(after.ok) + " msg='" + after.msg + "' (expected allowed)");

  Applied pending;
  // Unlike ApplyAndWithdraw, this leaves the application standing, because the case needs it open
  // while D founds a guild.
  if (store) pending.ok = store->ServerApplyToGuild(d, BotName(n + 3), 1, gA, pending.msg);
  const int gD = Found(w, d, nameD, Tag(n, 3), founded);
  if (!gD) co_return;
  co_await WaitSecondsRealtime(1);
  std::string acceptMsg;
  // A accepts the old application after D has a guild of its own. Whatever the call returns, D
  // should be listed in that one guild alone.
  const bool accepted = store && store->ServerAcceptApplication(a, d, acceptMsg);
  T(w, "8_pending_then_own_fleet_then_accepted", "apply_ok=" + ToText(pending.ok) + " accepted=" + ToText(accepted) +
                                                     " msg='" + acceptMsg + "' D_in=" + Guilds(d) +
                                                     " (expected only own fleet)");
  founded.DisbandAll();
  T(w, "done", true);
}

// --- the rename ---

engine::Routine GuildNameServerTest(ServerLogger& logger, int firstBot) {
  // Three renames that must be refused come first, while the name is still known, and then the run
  // waits for one made in a client's interface. That one is followed through the store, both
  // members' synced names, the ranking, the guild's log and the disk.
  ReportWriter w = ServerLogger::OpenReport("guildname_server.csv");
  const int a = LoadTestMode::BotAccountBase + firstBot, b = a + 1, c = a + 2;
  std::vector<engine::GameObject*> bots;
  const std::vector<int> accounts{a, b, c};
  co_await logger.WaitForBots(w, accounts, bots);
  if (bots.empty()) co_return;
  co_await WaitSecondsRealtime(5);

  Founded founded;
  const int gA = Found(w, a, "RenameTest", "RNT", founded);
  if (!gA) co_return;
  const int gC = Found(w, c, "TakenName", "TKN", founded);
  if (!gC) co_return;
  co_await WaitSecondsRealtime(1);
  // B is needed twice: as the member without the right to rename, and as the second player who
  // must receive the new name.
  const bool accepted = JoinByStore(a, b, firstBot);
  co_await WaitSecondsRealtime(1);
  T(w, "setup", "A guild=" + ToText(GuildIdOf(a)) + " '" + GuildNameOf(a) + "' B accepted=" + ToText(accepted) +
                    " B guild=" + ToText(GuildIdOf(b)) + " C='" + GuildNameOf(c) + "'");

  // One case for each rule: B is not the leader, "takenname" differs from C's "TakenName" only in
  // its capitals, and "ab" has two letters.
  const struct {
    int who;
    const char* name;
    const char* row;
  } refusals[] = {{b, "Member Rename", "1_non_leader_rejected"},
                  {a, "takenname", "2_taken_name_rejected"},
                  {a, "ab", "3_too_short_rejected"}};
  for (const auto& r : refusals) {
    if (PlayerGuildOnline* guild = GuildOf(r.who))
      if (auto rename = ServerLogger::UserCode(*guild, "CmdChangeName")) (*rename)(std::string(r.name));
    co_await WaitSecondsRealtime(0.3);
    // The store's name is the test, as the command's own result is not looked at. A rename let
    // through by mistake would also show in the rows after it.
    T(w, r.row, "name='" + ManagerName(a) + "' expected 'RenameTest'");
  }

  T(w, "4_waiting_for_ui_rename", true);
  // Ends as soon as the store has the new name, or after 60 seconds. The rows are written in
  // either case and then show the old name.
  const double until = Now(logger) + kRenameWaitSeconds;
  while (ManagerName(a) != "Sea Wolves" && Now(logger) < until) co_await WaitSecondsRealtime(0.5);
  co_await WaitSecondsRealtime(1);
  auto* store = GuildManagerOnline::Instance();
  // Looked up by id, which does not change with the name.
  const GuildData* record = store ? store->ServerGetGuildById(gA) : nullptr;
  T(w, "4_ui_rename", "server='" + ManagerName(a) + "' A_sync='" + GuildNameOf(a) + "' B_sync='" + GuildNameOf(b) +
                          "' tag=" + (record ? record->guildTag : std::string()));
  std::string ranked;
  if (auto* ranking = RankingManagerOnline::Instance())
    for (const auto& e : ranking->ServerGetTopGuilds(1000))
      if (e.guildId == gA) ranked = e.guildName;
  T(w, "4_ranking_name", ranked);
  T(w, "4_log", record && !record->logs.empty() ? record->logs.front().action : std::string("none"));
  // Looks for the new name in the files themselves, so the row proves that the change was written
  // and not just held in memory.
  T(w, "5_saved_to_disk", FirstGuildFileWith(logger.world().persistentDataPath(), "Sea Wolves"));
  co_await WaitSecondsRealtime(3);
  founded.DisbandAll();
  T(w, "done", true);
}

// --- the guild ranking ---

engine::Routine GuildRankServerTest(ServerLogger& logger, int firstBot) {
  // Each guild has its founder as its one member, so a guild's total should equal that player's
  // ranking XP. The run checks this at founding, after A has been disconnected, and for a guild
  // that was disbanded.
  ReportWriter w = ServerLogger::OpenReport("guildrank_server.csv");
  const int a = LoadTestMode::BotAccountBase + firstBot, b = a + 1;
  std::vector<engine::GameObject*> bots;
  const std::vector<int> accounts{a, b};
  co_await logger.WaitForBots(w, accounts, bots);
  if (bots.empty()) co_return;
  co_await WaitSecondsRealtime(6);

  Founded founded;
  const int gA = Found(w, a, "RankTest A", "RKA", founded);
  if (!gA) co_return;
  const int gB = Found(w, b, "RankTest B", "RKB", founded);
  if (!gB) co_return;
  co_await WaitSecondsRealtime(2);
  T(w, "guilds_created", "A=" + ToText(GuildIdOf(a)) + " B=" + ToText(GuildIdOf(b)));

  // This pointer and the two components are used without a wait between here and the disconnect,
  // so they need no new lookup.
  engine::GameObject* ga = ServerLogger::FindPlayer(a);
  auto* stats = Of<PlayerStatsOnline>(ga);
  auto* level = Of<PlayerLevelOnline>(ga);
  const int64_t statsXp = !stats ? 0 : stats->totalXp.Value() > 0 ? stats->totalXp.Value() : int64_t{stats->currentXp.Value()};
  // Quest XP is set 12345 above the other value, so the ranking figure shows which of the two was
  // counted. The sum is formed in 64 bits and capped: 2147480000 + 12345 would not fit into the
  // 32-bit field.
  if (level) level->questXp = static_cast<int32_t>(std::min<int64_t>(2147483647, statsXp + 12345));
  for (int account : {a, b})
    if (auto* counters = Of<PlayerRankingStatsOnline>(ServerLogger::FindPlayer(account))) counters->ServerPushRankingSnapshot();
  const int64_t xpA = ServerLogger::PlayerRankXp(a), xpB = ServerLogger::PlayerRankXp(b);
  T(w, "player_ranking_xp", "A=" + ToText(xpA) + " (statsXp=" + ToText(statsXp) +
                                " questXp=" + ToText(level ? level->questXp.Value() : 0) + ") B=" + ToText(xpB));

  // Asked for before this run calls for any update of the totals, because new guilds should be
  // listed at once. In the rows below -1 means not listed.
  auto rka = ServerLogger::FindGuild("RKA"), rkb = ServerLogger::FindGuild("RKB");
  T(w, "1_listed_immediately", "RKA=" + ToText(rka.has_value()) + " RKB=" + ToText(rkb.has_value()));
  T(w, "1_total_A", ToText(rka ? rka->totalXp : -1) + " expected " + ToText(xpA));
  T(w, "1_total_B", ToText(rkb ? rkb->totalXp : -1) + " expected " + ToText(xpB));

  int32_t myRank = 0;
  if (auto* request = Of<PlayerRankingRequestOnline>(ga); request && RankingManagerOnline::Instance()) {
    RankingEntry own;
    // The rank comes from the same call that answers a player's request, given the full list, and
    // must agree with the rank found by tag above.
    myRank = request->ServerFindMyRank(
        RankingType::GuildXp,
        RankingManagerOnline::Instance()->ServerGetTop(RankingType::GuildXp, PlayerRankingRequestOnline::FullListLimit), own);
  }
  T(w, "2_my_rank_A", ToText(myRank) + " expected " + ToText(rka ? int64_t{rka->rank} : -1));

  if (auto* identity = Of<net::NetworkIdentity>(ga))
    if (net::NetworkConnection* conn = identity->connectionToClient())
      net::NetworkServer::For(logger.world()).Disconnect(*conn);
  // Waits until the player is gone, at most 30 seconds. The 2 seconds after it leave time for the
  // logout to finish.
  const double until = Now(logger) + kLogoutWaitSeconds;
  while (ServerLogger::FindPlayer(a) && Now(logger) < until) co_await WaitSecondsRealtime(0.5);
  co_await WaitSecondsRealtime(2);

  auto* ranking = RankingManagerOnline::Instance();
  // Updated by hand, so the row shows a total worked out without A online and not one left from
  // before.
  if (ranking) ranking->ServerUpdateGuildXpTotals();
  rka = ServerLogger::FindGuild("RKA");
  T(w, "3_total_A_after_logout", ToText(rka ? rka->totalXp : -1) + " expected " + ToText(xpA));
  if (auto* store = GuildManagerOnline::Instance()) store->ServerDisbandGuild(gB);
  // B's guild is gone already, so its id is no longer the run's to disband.
  std::erase(founded.ids, gB);
  co_await WaitSecondsRealtime(1);
  if (ranking) ranking->ServerUpdateGuildXpTotals();
  T(w, "4_disbanded_B_removed", !ServerLogger::FindGuild("RKB").has_value());
  founded.DisbandAll();
  T(w, "done", true);
}

// --- the help call ---

engine::Routine HelpCallServerTest(ServerLogger& logger, int firstBot) {
  // Sets the stage for bots that do the calling themselves: a guild with A and B, C outside it,
  // and A at a place whose coordinates are written down as the expected text.
  ReportWriter w = ServerLogger::OpenReport("help_server.csv");
  const int n = firstBot;
  const int a = LoadTestMode::BotAccountBase + n, b = a + 1, c = a + 2;
  std::vector<engine::GameObject*> bots;
  const std::vector<int> accounts{a, b, c};
  co_await logger.WaitForBots(w, accounts, bots);
  if (bots.empty()) co_return;
  co_await WaitSecondsRealtime(5);

  Founded founded;
  const std::string name = "HelpTest" + std::to_string(n);
  // The number is cut to two digits to keep the tag short: bot 107 gets "H7".
  if (!Found(w, a, name, "H" + std::to_string(n % 100), founded)) co_return;
  co_await WaitSecondsRealtime(1);
  JoinByStore(a, b, n);
  // The call's place: the water nearest a point left of and above map 4/1's centre.
  // The water there is taken at the middle of its sea-grid cell when that is water too: on a
  // cell's edge a drift of a fraction of a unit would change the coordinate the call names.
  engine::Vec2 spot{};
  auto* layout = MapGridLayout::Instance();
  if (layout) {
    const MapBox box = layout->GetMapBounds(kHelpMap, kHelpLayer);
    spot = WorldBlocker::GetNearestWater({box.center.x - 20, box.center.y + 15});
    // The column and row counts are divisors below, so a map without a grid keeps the plain water
    // spot.
    if (OnlineSeaMap* map = layout->GetMap(kHelpMap, kHelpLayer); map && map->GetColumnCount() > 0 && map->GetRowCount() > 0) {
      const MapBox b = map->MapBounds();
      const engine::Vec2 lo{b.min().x, b.min().y}, size{b.max().x - lo.x, b.max().y - lo.y};
      const engine::Vec2 cell{size.x / static_cast<float>(map->GetColumnCount()),
                              size.y / static_cast<float>(map->GetRowCount())};
      // Rounds down to the cell and adds half of one: with cells 10 wide starting at 0, x = 37
      // lies in cell 3 and becomes 35, which leaves 5 units of drift to either side.
      const engine::Vec2 middle{lo.x + (std::floor((spot.x - lo.x) / cell.x) + 0.5f) * cell.x,
                                lo.y + (std::floor((spot.y - lo.y) / cell.y) + 0.5f) * cell.y};
      if (!WorldBlocker::IsSpawnBlocked(middle)) spot = middle;
    }
  }
  AdminConsoleOps::Teleport(a, spot.x, spot.y, kHelpMap, kHelpLayer, "loadtest");
  co_await WaitSecondsRealtime(2);

  std::string coord;
  engine::GameObject* ga = ServerLogger::FindPlayer(a);
  if (OnlineSeaMap* map = layout ? layout->GetMap(kHelpMap, kHelpLayer) : nullptr; map && ga) {
    // Taken from where A's ship really is after the teleport and not from the planned spot, so the
    // expected text holds even if the ship was set elsewhere.
    coord = map->GetCoordText(ga->transform().position());
    // The expected text has blanks where the map writes slashes, so "12/34" becomes "12 34".
    std::replace(coord.begin(), coord.end(), '/', ' ');
  }
  T(w, "setup", "A guild=" + ToText(GuildIdOf(a)) + " B guild=" + ToText(GuildIdOf(b)) + " C guild=" +
                    ToText(GuildIdOf(c)) + " | A at 4/1 " + coord + " (expected text: '" + BotName(n) +
                    " is waiting for help at 4/1 " + coord + "!')");

  // The bot clients call and watch meanwhile.
  co_await WaitSecondsRealtime(kHelpWindowSeconds);
  founded.DisbandAll();
  T(w, "done", true);
}

}  // namespace tdw
