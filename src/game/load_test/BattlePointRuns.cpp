/*
 * Drives three scripted runs that change bots' battle points through server methods and write what
 * they observe to a report, in two of the runs beside the expected numbers. A value can be read in
 * three places: the counter on the live player object, the saved "RankBattle" number and the
 * ranking table. Seeds are saved and flushed before the wait for the login that should load them.
 * The sinking runs go in a fixed order: ships armed and placed in the arena, protection ended,
 * creatures cleared, then rounds of Sink followed by AfterSink. Player objects are mostly looked
 * up again by account after a wait, because a bot may leave or come back as another object.
 */
#include "game/load_test/BattlePointRuns.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/admin_console/AdminConsoleActions.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/data/AmmoDatabase.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/combat/PvpCounters.h"
#include "game/combat/PvpKillRules.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerAuditLog.h"
#include "game/load_test/LoadTestMode.h"
#include "game/load_test/ServerLogger.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapRulesOnline.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/player/PlayerOfflineKeeper.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/ranking/BattleRankDatabase.h"
#include "game/ranking/PlayerBattleRankOnline.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "game/ranking/RankingManagerOnline.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "util/NumberFormat.h"

namespace tdw {

namespace {

using engine::NextFrame;
using engine::WaitSecondsRealtime;
using util::ToText;

// Teleports, creature clearing, the arena centre and the PvP check share this pair, so the two
// numbers must name one map that allows the fight.
constexpr int kArenaMap = 3, kArenaLayer = 1;
// Counted on the unscaled clock of Now(); at one check every 0.25 s this allows about 100 looks at
// the victim.
constexpr double kSinkSeconds = 25;
constexpr double kSinkPoll = 0.25;
// The report texts spell out "rank 6" and "4000" themselves, so another rank here has to be
// carried into those strings too.
constexpr int kRewardRank = 6;

// The unscaled clock matches the realtime waits used in these runs, so a changed game speed does
// not stretch or shorten a deadline.
double Now(ServerLogger& l) { return l.world().time().unscaledTime; }

void T(ReportWriter& w, std::string_view key, const ReportValue& value) { ServerLogger::T(w, key, value); }

// A null object gives a null component, which lets a lookup of an offline account be passed
// straight in and tested once at the end.
template <class C>
C* Of(engine::GameObject* g) {
  return g ? g->GetComponent<C>() : nullptr;
}

// Zero stands for "no object or no identity"; AwaitLogin reads the same zero as "any object will
// do".
uint32_t NetIdOf(engine::GameObject* g) {
  auto* id = Of<net::NetworkIdentity>(g);
  return id ? id->netId() : 0;
}

// Reads the live counter only. An offline player and a player with no points both give 0, so rows
// that must tell them apart also print the saved value.
int64_t Bp(engine::GameObject* g) {
  auto* c = Of<PlayerRankingStatsOnline>(g);
  return c ? c->battlePoint.Value() : 0;
}

// False while the account is offline as well as while its ranking is still loading, so waiting on
// it covers both.
bool RankingLoaded(int account) {
  auto* c = Of<PlayerRankingStatsOnline>(ServerLogger::FindPlayer(account));
  return c && c->rankingLoaded;
}

int32_t BattleRankOf(engine::GameObject* g) {
  auto* r = Of<PlayerBattleRankOnline>(g);
  return r ? r->battleRankId.Value() : 0;
}

// The default of -1 tells an account without a saved value from one saved at 0.
int64_t Saved(int account) { return PlayerSaveUtility::LoadLong(account, "RankBattle", -1); }

// The battle-point lines of the account's newest 200 audit entries, oldest first.
std::string BpLog(int account) {
  // The list comes newest first, so walking it backwards gives the order in which things happened.
  auto entries = ServerAuditLog::ForAccount(account, 200);
  std::string out;
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    // The search from position 0 is a prefix test: "money.bp" must match in full, while whatever
    // begins with "combat.bp" is kept along with its longer forms.
    if (it->kind != "money.bp" && it->kind.rfind("combat.bp", 0) != 0) continue;
    out += " | " + it->kind + " " + it->message.value_or("");
  }
  return out.empty() ? " | (no BP lines)" : out;
}

// The account's score in the battle-points table of the ranking store; -1 when not listed.
int64_t RankTableBp(int account) {
  auto* ranking = RankingManagerOnline::Instance();
  if (!ranking) return -1;
  // The table is searched by account in its first 100000 rows; an account ranked below them also
  // comes back as -1.
  for (const auto& e : ranking->ServerGetTop(RankingType::BattlePoints, 100000))
    if (e.accountId == account) return e.score;
  return -1;
}

// The arena's centre: the middle of map 3/1's bounds when the grid has the map and it is
// wider than a unit, else the origin.
engine::Vec2 ArenaCentre() {
  auto* layout = MapGridLayout::Instance();
  if (!layout) return {};
  const MapBox box = layout->GetMapBounds(kArenaMap, kArenaLayer);
  // Extents are half sizes, so twice the x extent is the width: an extent of 0.5 gives width 1 and
  // falls back to the origin.
  if (box.extents.x * 2 <= 1) return {};
  return {box.center.x, box.center.y};
}

// Uses the staff console's own operation, so the result carries an ok flag and a message that a
// run can put in its report.
AdminConsoleOps::Result TeleportTo(int account, engine::Vec2 at) {
  return AdminConsoleOps::Teleport(account, at.x, at.y, kArenaMap, kArenaLayer, "loadtest");
}

void EquipStrongest(engine::GameObject* g) {
  if (auto* cannons = Of<PlayerCannonInventoryOnline>(g)) cannons->ServerAutoEquipStrongestCannons();
}

// The gain is the change of the attacker's whole counter over the round, so other battle points
// earned in that window would be part of it.
struct SinkResult {
  bool sunk = false;
  int64_t gained = 0;
};

// One sinking: the victim at 1 hit point, the attacker's auto-attack started through the
// command's server body as its client would ask, then up to 25 s of real time for the victim
// to sink and one more second for the pay.
engine::Routine Sink(ServerLogger& logger, const UserCommand& attack, int attacker, int victim, SinkResult& out) {
  out = {};
  engine::GameObject* a = ServerLogger::FindPlayer(attacker);
  engine::GameObject* v = ServerLogger::FindPlayer(victim);
  // Read before the attack starts, so that the pay falls between this value and the reading at the
  // end.
  const int64_t bp0 = Bp(a);
  // One hit point makes the first landed hit decide the round, which keeps it inside the time
  // limit.
  if (auto* stats = Of<PlayerStatsOnline>(v)) stats->currentHp = 1;
  attack(NetIdOf(v));
  const double t0 = Now(logger);
  // Looks the victim up again at each poll instead of keeping the pointer over the waits; a victim
  // that went offline counts as not sunk.
  auto dead = [victim] {
    auto* s = Of<PlayerStatsOnline>(ServerLogger::FindPlayer(victim));
    return s && s->isDead.Value();
  };
  while (!dead() && Now(logger) - t0 < kSinkSeconds) co_await WaitSecondsRealtime(kSinkPoll);
  co_await WaitSecondsRealtime(1);
  // Asked again after the extra second, so the result tells the victim's state at the moment the
  // gain is read. A round that timed out is reported as not sunk with whatever was gained.
  out.sunk = dead();
  out.gained = Bp(ServerLogger::FindPlayer(attacker)) - bp0;
}

// After a sinking: the attack stopped, the victim respawned and brought back to its place.
engine::Routine AfterSink(int attacker, int victim, engine::Vec2 victimPlace) {
  // The attack ends before the victim is alive again, so the next round begins with a fresh order
  // from the attacker.
  if (auto* combat = Of<PlayerCombatOnline>(ServerLogger::FindPlayer(attacker))) combat->ServerForceStopAttack();
  if (auto* stats = Of<PlayerStatsOnline>(ServerLogger::FindPlayer(victim))) stats->ServerRespawnRandom();
  co_await WaitSecondsRealtime(1);
  // The respawn picks a random spot, so the teleport has to come after it; the other way round the
  // victim would start the next round away from the attacker.
  TeleportTo(victim, victimPlace);
  co_await WaitSecondsRealtime(2);
}

// Empty when the account is offline or the command is not found; callers then write an error row
// and end the run. The command is made for the component the player has now.
std::optional<UserCommand> AttackOf(int account) {
  auto* combat = Of<PlayerCombatOnline>(ServerLogger::FindPlayer(account));
  return combat ? ServerLogger::UserCode(*combat, "CmdStartAutoAttack") : std::nullopt;
}

// Waits frame by frame until the account is online with a player object other than
// `previous` (0: any) or the deadline passes; then true when the account is online at all.
engine::Routine AwaitLogin(ServerLogger& logger, int account, uint32_t previous, double deadline, bool& online) {
  for (;;) {
    engine::GameObject* g = ServerLogger::FindPlayer(account);
    // Comparing net ids keeps the object of the last session from passing as the new login: with
    // previous = 41, object 41 goes on waiting and object 42 ends the loop.
    if (g && (previous == 0 || NetIdOf(g) != previous)) break;
    if (Now(logger) >= deadline) break;
    co_await NextFrame();
  }
  online = ServerLogger::FindPlayer(account) != nullptr;
}

// It has no deadline of its own, so it is called only after AwaitLogin has reported the account
// online.
engine::Routine AwaitRankingLoaded(int account) {
  while (!RankingLoaded(account)) co_await NextFrame();
}

// The rank rewards granted anywhere on the server while the recorder lives, as
// "account:rank"; a watch that was installed before keeps being told, and comes back when the
// recorder goes.
class RewardRecorder {
 public:
  // Recorders nest like scopes: the destructor puts back the watch found here, so one made later
  // has to go first or its successor's watch would be overwritten.
  explicit RewardRecorder(engine::World& world) : world_(&world) {
    auto& watch = world.Service<BattleRankRewardWatch>();
    previous_ = watch.granted;
    // The callback holds its own share of the list and a copy of the earlier watch, not the
    // recorder itself, so a copy of the callback still has valid data after the recorder is gone.
    watch.granted = [rewards = rewards_, previous = previous_](PlayerBattleRankOnline& player,
                                                               const BattleRankDefinition& rank) {
      if (previous) previous(player, rank);
      auto* wallet = player.GetComponent<PlayerWalletOnline>();
      // A player without a wallet is noted under account 0, so its grant stays out of the bots'
      // counts.
      rewards->push_back(std::to_string(wallet ? wallet->accountId.Value() : 0) + ":" + std::to_string(rank.rankId));
    };
  }
  ~RewardRecorder() {
    // Looks the service up without insisting on it, because the world may no longer have it when
    // the recorder goes.
    if (auto* watch = world_->FindService<BattleRankRewardWatch>()) watch->granted = previous_;
  }
  // A copy would run the destructor twice and could put the earlier watch back while the first
  // recorder is still in use.
  RewardRecorder(const RewardRecorder&) = delete;
  RewardRecorder& operator=(const RewardRecorder&) = delete;

  int Count(int account) const {
    // The colon ends the number, so account 12 matches "12:6" but not "123:6".
    const std::string prefix = std::to_string(account) + ":";
    return static_cast<int>(std::count_if(rewards_->begin(), rewards_->end(),
                                          [&](const std::string& r) { return r.rfind(prefix, 0) == 0; }));
  }
  // Gives the ranks in the order they were granted, such as "6" for one grant or "6 7" for two;
  // repeated grants stay visible as repeats.
  std::string Ranks(int account) const {
    const std::string prefix = std::to_string(account) + ":";
    std::string out;
    for (const auto& r : *rewards_)
      if (r.rfind(prefix, 0) == 0) out += (out.empty() ? "" : " ") + r.substr(prefix.size());
    return out;
  }

 private:
  engine::World* world_;
  std::shared_ptr<std::vector<std::string>> rewards_ = std::make_shared<std::vector<std::string>>();
  std::function<void(PlayerBattleRankOnline&, const BattleRankDefinition&)> previous_;
};

}  // namespace

// --- the staff take and the pay of four sinkings ---

engine::Routine BpAdminServerTest(ServerLogger& logger, int firstBot) {
  ReportWriter w = ServerLogger::OpenReport("bpadmin_server.csv");
  // A has its points taken, while B and C, the next two accounts, play attacker and victim in the
  // second phase.
  const int a = LoadTestMode::BotAccountBase + firstBot, b = a + 1, c = a + 2;
  // Saved and flushed ahead of the wait for A, so the login finds 5000 as its starting value.
  PlayerSaveUtility::SaveLong(a, "RankBattle", 5000);
  PlayerSaveUtility::FlushNow(a);
  T(w, "setup", fmt::format("A={} seeded 5000 BP", a));

  bool online = false;
  co_await AwaitLogin(logger, a, 0, Now(logger) + ServerLogger::BotWaitSeconds, online);
  if (!online) {
    T(w, "error", "A never joined");
    co_return;
  }
  // Remembered so that the second login can be told from this first one by its net id.
  const uint32_t firstObject = NetIdOf(ServerLogger::FindPlayer(a));
  co_await AwaitRankingLoaded(a);
  co_await WaitSecondsRealtime(3);
  T(w, "A_login_1", "bp=" + ToText(Bp(ServerLogger::FindPlayer(a))));

  // First take, through the console with the player online: 5000 - 1000 leaves 4000.
  auto take = AdminConsoleOps::TakeCurrency(a, "bp", 1000, "test-console");
  co_await WaitSecondsRealtime(0.5);
  T(w, "A_console_take_1000_online",
    "ok=" + ToText(take.ok) + " msg=" + take.messageEn + " bp=" + ToText(Bp(ServerLogger::FindPlayer(a))));

  // Second take, straight on the player's counter with a negative amount: 4000 - 500 leaves 3500.
  // The row prints the saved value beside the live one.
  if (auto* counters = Of<PlayerRankingStatsOnline>(ServerLogger::FindPlayer(a)))
    counters->ServerAdminAdjustBattlePoint(-500, "BpAdminServerTest", __FILE__);
  co_await WaitSecondsRealtime(0.5);
  T(w, "A_ingame_admin_take_500", "bp=" + ToText(Bp(ServerLogger::FindPlayer(a))) + " saved=" + ToText(Saved(a)));

  // Nothing here logs A off: the row marks the point, and the loop then waits for the bot to leave
  // by itself.
  T(w, "A_wait_relog", true);
  while (ServerLogger::FindPlayer(a)) co_await NextFrame();
  co_await WaitSecondsRealtime(2);

  PlayerOfflineKeeper* kept = PlayerOfflineKeeper::ServerFindOfflineShip(a);
  // A handle instead of a plain pointer, because the ship may disappear by itself; Get() then
  // gives null and the steps below are left out.
  engine::Handle<engine::GameObject> ship = kept ? &kept->gameObject() : nullptr;
  // Third take, with the player gone but possibly a ship still at sea: 3500 - 500 should leave
  // 3000 both on the ship's counter and in the save.
  take = AdminConsoleOps::TakeCurrency(a, "bp", 500, "test-console");
  auto* shipCounters = Of<PlayerRankingStatsOnline>(ship.Get());
  T(w, "A_console_take_500_offline_ship_still_at_sea",
    "ship=" + ToText(ship.Get() != nullptr) + " ok=" + ToText(take.ok) + " msg=" + take.messageEn +
        " ship_bp=" + (shipCounters ? ToText(shipCounters->battlePoint.Value()) : std::string("-")) +
        " saved=" + ToText(Saved(a)));
  if (engine::GameObject* g = ship.Get()) {
    // The ship's state is saved before the object is destroyed. In the other order the values it
    // held could not be written any more, and the row below would not test them.
    if (auto* keeper = g->GetComponent<PlayerOfflineKeeper>()) keeper->ServerSaveEverythingAndReleaseMemory();
    net::NetworkServer::For(logger.world()).Destroy(g);
    co_await WaitSecondsRealtime(1);
  }
  T(w, "A_ship_gone", "saved=" + ToText(Saved(a)) + " (expected 3000)");

  // Fourth take, with neither player nor ship left to hold a counter: 3000 - 200 leaves 2800, seen
  // in the save and the ranking table.
  take = AdminConsoleOps::TakeCurrency(a, "bp", 200, "test-console");
  T(w, "A_console_take_200_fully_offline", "ok=" + ToText(take.ok) + " msg=" + take.messageEn +
                                               " saved=" + ToText(Saved(a)) + " ranking_table=" + ToText(RankTableBp(a)));

  // The save is let go from memory before the relaunch, so the second login has to bring the 2800
  // back from storage.
  PlayerSaveUtility::ReleaseFromMemory(a);
  T(w, "A_relaunch", true);
  co_await AwaitLogin(logger, a, firstObject, Now(logger) + ServerLogger::BotWaitSeconds, online);
  if (!online) {
    T(w, "error", "A never rejoined");
    co_return;
  }
  co_await AwaitRankingLoaded(a);
  co_await WaitSecondsRealtime(3);
  engine::GameObject* again = ServerLogger::FindPlayer(a);
  T(w, "A_login_2", "bp=" + ToText(Bp(again)) + " (expected 5000-1000-500-500-200 = 2800) ranking_table=" +
                        ToText(RankTableBp(a)) + " rank=" + ToText(BattleRankOf(again)));
  T(w, "A_log", BpLog(a));

  // Phase 2: B sinks C four times.
  while (!ServerLogger::FindPlayer(b) || !ServerLogger::FindPlayer(c)) co_await WaitSecondsRealtime(0.5);
  const engine::Vec2 centre = ArenaCentre();
  // C lies 2.5 units to the right of B, and AfterSink brings it back to this same spot for each
  // round.
  const engine::Vec2 placeB = centre, placeC{centre.x + 2.5f, centre.y};
  for (auto [account, place] : {std::pair{b, placeB}, std::pair{c, placeC}}) {
    EquipStrongest(ServerLogger::FindPlayer(account));
    TeleportTo(account, place);
  }
  // Only C is shot at in this run, so only its beginner's protection has to end.
  ServerLogger::EndNoviceProtection(ServerLogger::FindPlayer(c));
  ServerLogger::ClearCreaturesNear(kArenaMap, kArenaLayer, {placeB, placeC}, ServerLogger::ClearRadius);
  co_await WaitSecondsRealtime(3);
  {
    engine::GameObject* gb = ServerLogger::FindPlayer(b);
    auto* combat = Of<PlayerCombatOnline>(gb);
    // Ammunition is added for the kind B has selected, so that four rounds cannot run it dry;
    // without a selected kind nothing is added.
    if (const AmmoDefinition* selected = combat ? combat->ServerGetSelectedAmmo() : nullptr)
      if (auto* ammo = Of<PlayerAmmoInventoryOnline>(gb)) ammo->ServerAddAmmo(selected->ammoId, 10000, "BpAdminServerTest", __FILE__);
  }
  // Taken once for the four rounds, which B plays with the same player object.
  auto attack = AttackOf(b);
  if (!attack) {
    T(w, "error", "attack method not found");
    co_return;
  }
  for (int k = 1; k <= 4; ++k) {
    SinkResult r;
    co_await Sink(logger, *attack, b, c, r);
    // Each direction of a pair pays a number of kills a game day; the counters are kept on
    // disk, so the simulated restart before round 4 does not reset them.
    const int64_t expected = k <= PvpKillRules::FarmGuardBpKillsPerPairPerDay ? PvpKillRules::KillBattlePoints : 0;
    T(w, "B_sinks_C_" + std::to_string(k),
      "sunk=" + ToText(r.sunk) + " bp_gained=" + ToText(r.gained) + " (expected " + ToText(expected) + ")");
    co_await AfterSink(b, c, placeC);
    if (k == 3) {
      auto& counters = PvpCounters::For(logger.world());
      // Emptying the counters and marking them as not loaded belong together: with the flag left
      // set, round 4 would meet an empty table taken for a loaded one.
      counters.pvpDailyBpKills.clear();
      counters.pvpDailyBpKillsLoaded = false;
      T(w, "simulated_restart", "pair counter cleared from memory (persisted=True)");
    }
  }
  T(w, "B_log", BpLog(b));
  ServerAuditLog::ScanInfo info;
  std::string summary = ServerAuditLog::EconomySummaryJson(1, "bp", 0, "", 10, info);
  // While the audit log is busy the summary is not used and the row stays blank.
  T(w, "economy_bp_1day", info.busy ? std::string() : summary);
  T(w, "done", true);
}

// --- the one-time reward of a battle rank ---

engine::Routine BpRewardServerTest(ServerLogger& logger, int firstBot) {
  ReportWriter w = ServerLogger::OpenReport("bpreward_server.csv");
  const int a = LoadTestMode::BotAccountBase + firstBot, b = a + 1;
  const auto* ladder = BattleRankDatabase::Instance();
  const BattleRankDefinition* rank = ladder ? ladder->GetRankById(kRewardRank) : nullptr;
  // A rank without a positive threshold gives B nothing to climb over, so the run ends before it
  // seeds the accounts.
  if (!rank || rank->requiredBattlePoint < 1) {
    T(w, "error", "battle rank 6 missing from the battle-rank table");
    co_return;
  }
  // A well inside rank 6, B just below it: three paid adds of 20 take B over.
  const int64_t need = rank->requiredBattlePoint, seedA = need + 500, seedB = need - 10;
  // With a threshold of 4000, A starts at 4500 and B at 3990. Both are flushed before the first
  // login is awaited.
  PlayerSaveUtility::SaveLong(a, "RankBattle", seedA);
  PlayerSaveUtility::FlushNow(a);
  PlayerSaveUtility::SaveLong(b, "RankBattle", seedB);
  PlayerSaveUtility::FlushNow(b);
  T(w, "setup", fmt::format("A={} seeded {} BP (rank 6), B={} seeded {} BP (rank 5), login_latency_s={}", a, seedA, b,
                            seedB, ToText(LoadTestMode::LoginLatencySeconds())));
  // Installed before the first wait, so grants made during the logins are recorded; it stays until
  // the routine ends, early returns included.
  RewardRecorder rewards(logger.world());

  // Zero accepts any object for the first login; after that it holds the last object's id, so each
  // pass waits for a new session.
  uint32_t previous = 0;
  double deadline = Now(logger) + ServerLogger::BotWaitSeconds;
  const std::string ammoId = ServerLogger::Fixture("sharapnel"), harpoonId = ServerLogger::Fixture("leviathanharpoon");
  for (int n = 1; n <= 3; ++n) {
    bool online = false;
    co_await AwaitLogin(logger, a, previous, deadline, online);
    if (!online) {
      T(w, "error", "A never joined (login " + std::to_string(n) + ")");
      co_return;
    }
    previous = NetIdOf(ServerLogger::FindPlayer(a));
    // Taken before the wait for the ranking, so a reward granted while it loads counts toward this
    // login.
    const int before = rewards.Count(a);
    co_await AwaitRankingLoaded(a);
    co_await WaitSecondsRealtime(8);
    engine::GameObject* g = ServerLogger::FindPlayer(a);
    auto* ammo = Of<PlayerAmmoInventoryOnline>(g);
    auto* harpoons = Of<PlayerHarpoonOnline>(g);
    T(w, "A_login_" + std::to_string(n),
      "bp=" + ToText(Bp(g)) + " rank=" + ToText(BattleRankOf(g)) +
          " rank_rewards_this_login=" + ToText(rewards.Count(a) - before) +
          " sharapnel=" + ToText(ammo ? ammo->GetAmmoAmount(ammoId) : 0) +
          " leviathanharpoon=" + ToText(harpoons ? harpoons->GetCount(harpoonId) : 0));
    // Each login gets a full waiting time of its own, counted from the end of the previous one.
    deadline = Now(logger) + ServerLogger::BotWaitSeconds;
  }
  T(w, "A_total", "rank_rewards=" + ToText(rewards.Count(a)) + " ranks=[" + rewards.Ranks(a) +
                      "] (expected 0 — A already had rank 6 before these logins)");

  bool online = false;
  co_await AwaitLogin(logger, b, 0, Now(logger) + ServerLogger::BotWaitSeconds, online);
  if (!online) {
    T(w, "error", "B never joined");
    co_return;
  }
  co_await AwaitRankingLoaded(b);
  co_await WaitSecondsRealtime(8);
  auto bRow = [&] {
    engine::GameObject* g = ServerLogger::FindPlayer(b);
    return "bp=" + ToText(Bp(g)) + " rank=" + ToText(BattleRankOf(g));
  };
  // Gains take the paying path and losses the staff path, so the climb over the threshold is made
  // the way earned points make it.
  auto add = [&](int64_t amount) {
    if (auto* counters = Of<PlayerRankingStatsOnline>(ServerLogger::FindPlayer(b))) {
      if (amount > 0) counters->ServerAddBattlePoint(amount, "BpRewardServerTest", __FILE__);
      else counters->ServerAdminAdjustBattlePoint(amount, "BpRewardServerTest", __FILE__);
    }
  };
  // Rewards already granted by the login are kept as a base, so the next row counts only what the
  // first add brings.
  const int c0 = rewards.Count(b);
  T(w, "B_1_login", bRow() + " rank_rewards=" + ToText(c0) + " [" + rewards.Ranks(b) + "] (expected 0)");
  // With a threshold of 4000 the first add takes B from 3990 to 4010, over the line; the next two
  // lead to 4030 and 4050.
  add(20);
  co_await WaitSecondsRealtime(1);
  T(w, "B_2_cross_4000", bRow() + " new_rewards=" + ToText(rewards.Count(b) - c0) + " (expected 1 = rank 6)");
  const int c1 = rewards.Count(b);
  add(20);
  co_await WaitSecondsRealtime(1);
  add(20);
  co_await WaitSecondsRealtime(4);
  T(w, "B_3_more_bp", bRow() + " new_rewards=" + ToText(rewards.Count(b) - c1) + " (expected 0)");
  const int c2 = rewards.Count(b);
  // From 4050 down to 3950, below the threshold; the add of 100 afterwards climbs over it a second
  // time, which should pay nothing.
  add(-100);
  co_await WaitSecondsRealtime(1);
  T(w, "B_4_dropped", bRow());
  add(100);
  co_await WaitSecondsRealtime(4);
  T(w, "B_5_recross_4000", bRow() + " new_rewards=" + ToText(rewards.Count(b) - c2) + " (expected 0 — one-time reward)");
  T(w, "B_total", "rank_rewards=" + ToText(rewards.Count(b)) + " ranks=[" + rewards.Ranks(b) + "] (expected exactly [6])");
  T(w, "done", true);
}

// --- repeated sinkings of one pair, the other way round and another pair ---

engine::Routine BpFarmServerTest(ServerLogger& logger, int firstBot) {
  ReportWriter w = ServerLogger::OpenReport("bpfarm_server.csv");
  const int a = LoadTestMode::BotAccountBase + firstBot, b = a + 1, c = a + 2;
  std::vector<engine::GameObject*> bots;
  const std::vector<int> accounts{a, b, c};
  co_await logger.WaitForBots(w, accounts, bots);
  // An empty list means the bots did not all arrive, and the run ends before it touches the arena.
  if (bots.empty()) co_return;
  co_await WaitSecondsRealtime(6);

  const engine::Vec2 p0 = ArenaCentre();
  // A lies in the middle with B on its right and C on its left, so each attacker starts within a
  // few units of its victim.
  const std::vector<std::pair<int, engine::Vec2>> places{
      {a, p0}, {b, {p0.x + 2.5f, p0.y}}, {c, {p0.x - 2.5f, p0.y + 0.5f}}};
  for (size_t j = 0; j < places.size(); ++j) {
    engine::GameObject* g = ServerLogger::FindPlayer(places[j].first);
    EquipStrongest(g);
    auto* cannons = Of<PlayerCannonInventoryOnline>(g);
    auto moved = TeleportTo(places[j].first, places[j].second);
    T(w, "setup_bot" + std::to_string(j), "equipped=" + ToText(cannons ? ServerLogger::Sum(cannons->equippedCannons) : 0) +
                                              " teleport=" + ToText(moved.ok) + " " + moved.messageEn);
    ServerLogger::EndNoviceProtection(g);
  }
  ServerLogger::ClearCreaturesNear(kArenaMap, kArenaLayer, {p0}, ServerLogger::ClearRadius);
  co_await WaitSecondsRealtime(3);
  T(w, "pvp_map", MapRulesOnline::IsPvpMap(kArenaMap, kArenaLayer));

  // One round of the table: who shoots whom, where the victim is put back afterwards and the key
  // of its report row.
  struct Line {
    int attacker, victim;
    engine::Vec2 victimPlace;
    const char* label;
  };
  // The order matters: four rounds of A on B come first, so the reversed pair and the other
  // attacker are measured after that pair has been used repeatedly.
  const std::vector<Line> lines{{a, b, places[1].second, "A_sinks_B_1"},
                                {a, b, places[1].second, "A_sinks_B_2"},
                                {a, b, places[1].second, "A_sinks_B_3"},
                                {a, b, places[1].second, "A_sinks_B_4"},
                                {b, a, places[0].second, "B_sinks_A_same_pair"},
                                {c, b, places[1].second, "C_sinks_B_other_pair"}};
  for (const Line& line : lines) {
    // Fetched for each line, because the attacker changes and the command belongs to that
    // attacker's component.
    auto attack = AttackOf(line.attacker);
    if (!attack) {
      T(w, "error", "attack method not found");
      co_return;
    }
    // Computer ships come back to the arena between sinkings: one that finished off the
    // victim at its last hit point would take the kill from the attacker.
    ServerLogger::ClearCreaturesNear(kArenaMap, kArenaLayer, {p0}, ServerLogger::ClearRadius);
    SinkResult r;
    co_await Sink(logger, *attack, line.attacker, line.victim, r);
    T(w, line.label, "victim_sunk=" + ToText(r.sunk) + " bp_gained=" + ToText(r.gained));
    co_await AfterSink(line.attacker, line.victim, line.victimPlace);
  }
  T(w, "done", true);
}

}  // namespace tdw
