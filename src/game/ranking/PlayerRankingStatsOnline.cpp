/*
 * Keeps six running totals per account on the server, saves them, and passes changes on to the
 * battle rank, the trophies and the ranking store. Loading sets the flag that permits saving, and
 * a gain made before that point would be lost when the stored values are assigned. Battle point
 * changes are saved at once and then refresh the rank, while damage and kills are only written
 * when the snapshot interval has passed or something forces a save. Both kinds of save end in the
 * same method, which writes all totals, flushes them and pushes the standing. On clients, the code
 * only announces the local player's points to the panel.
 */
#include "game/ranking/PlayerRankingStatsOnline.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

#include "engine/World.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/Saturating.h"
#include "game/common/ServerGuard.h"
#include "game/player/ActivityLog.h"
#include "game/player/BattlePointFactors.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/ranking/PlayerBattleRankOnline.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "game/trophy_room/TrophyProgressKeys.h"
#include "net/NetworkServer.h"
#include "util/Rounding.h"

namespace tdw {

namespace {
constexpr std::string_view KeyBattle = "RankBattle";
constexpr std::string_view KeyNpc = "RankNpcDamage";
constexpr std::string_view KeyPlayer = "RankPlayerDamage";
constexpr std::string_view KeyTower = "RankTowerDamage";
constexpr std::string_view KeyMonster = "RankMonsterDamage";
constexpr std::string_view KeyKills = "RankMonsterKills";

bool ServerRunning(std::string_view op) {
  return RequireServer(net::NetworkServer::Active(), "PlayerRankingStatsOnline", op);
}
}  // namespace

// Prefers the account bound to the ship's profile and falls back to the identity's player id; 0
// means neither is known yet.
int PlayerRankingStatsOnline::GetAccountId() const {
  if (const auto* profile = GetComponent<PlayerShipProfileOnline>(); profile && profile->accountId >= 1)
    return profile->accountId;
  const auto* identity = GetComponent<PlayerIdentityOnline>();
  return identity && identity->playerId > 0 ? identity->playerId.Value() : 0;
}

// The whole text must be one number that fits 64 bits. "120" gives 120, while "120x", " 120", an
// empty text or an overflowing number gives 0, which the loader treats as no value.
int64_t PlayerRankingStatsOnline::ParseLong(std::string_view text) {
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

int64_t PlayerRankingStatsOnline::PremiumBoost(int64_t amount) {
  // Rounds up, so 15 becomes 16.5 and then 17.
  const float boosted = std::ceil(static_cast<float>(amount) * 1.1f);
  // Converting a float outside the 32-bit range to an integer is undefined, so the range is tested
  // first. The upper bound is 2^31 with >=, because a float cannot hold 2147483647 exactly.
  if (!std::isfinite(boosted) || boosted >= 2147483648.0f || boosted < -2147483648.0f) return 0;
  return static_cast<int32_t>(boosted);
}

void PlayerRankingStatsOnline::ServerLoadRanking() {
  if (!ServerRunning("ServerLoadRanking")) return;
  const int id = GetAccountId();
  if (id < 1) {
    // The account is not bound yet: try again shortly.
    Invoke([this] { ServerLoadRanking(); }, 0.5);
    return;
  }
  battlePoint = PlayerSaveUtility::LoadLong(id, KeyBattle, 0);
  npcDamageTotal = PlayerSaveUtility::LoadLong(id, KeyNpc, 0);
  playerDamageTotal = PlayerSaveUtility::LoadLong(id, KeyPlayer, 0);
  towerDamageTotal = PlayerSaveUtility::LoadLong(id, KeyTower, 0);
  monsterDamageTotal = PlayerSaveUtility::LoadLong(id, KeyMonster, 0);
  monsterKillsTotal = PlayerSaveUtility::LoadLong(id, KeyKills, 0);
  // Values of the first season's preferences, for accounts that never stored the new keys.
  auto legacy = [&](std::string_view key) {
    // For account 42 the battle point key reads "Season_1_Ranking_BattlePoint_42".
    const std::string full = std::string(SeasonKey) + std::string(key) + std::to_string(id);
    return ParseLong(world().prefs().GetString(full, "0"));
  };
  // Only these three totals have old keys, and an old value is taken only when it is positive and
  // the loaded one is below 1.
  if (battlePoint < 1) if (int64_t v = legacy(BattleKey); v > 0) battlePoint = v;
  if (npcDamageTotal < 1) if (int64_t v = legacy(NpcDamageKey); v > 0) npcDamageTotal = v;
  if (playerDamageTotal < 1) if (int64_t v = legacy(PlayerDamageKey); v > 0) playerDamageTotal = v;
  // Must be set before the save, which returns without writing while the flag is false. The save
  // then stores any values taken over from the old keys under the new ones.
  rankingLoaded = true;
  ForceSaveRankingNow();
  RefreshRankAndTrophies(true);
}

void PlayerRankingStatsOnline::RefreshRankAndTrophies(bool withPlayerDamage) {
  auto* trophies = GetComponent<PlayerTrophyOnline>();
  if (auto* rank = GetComponent<PlayerBattleRankOnline>()) {
    // The refresh comes first, so the trophies hear the rank that matches the current points and
    // not the previous one.
    rank->ServerRefreshBattleRank();
    if (trophies) trophies->ServerReportAtLeast(TrophyProgressKeys::BattleRank, rank->battleRankId.Value());
  }
  // Trophy progress is passed as a 32-bit number, so the 64-bit total is clamped: 3,000,000,000 is
  // reported as 2,147,483,647. Battle point changes pass false, as they leave the damage
  // untouched.
  if (withPlayerDamage && trophies)
    trophies->ServerReportAtLeast(TrophyProgressKeys::PlayerDamage,
                                  static_cast<int32_t>(std::clamp<int64_t>(playerDamageTotal.Value(), 0, INT32_MAX)));
}

void PlayerRankingStatsOnline::ServerForceSaveNow() {
  if (!ServerRunning("ServerForceSaveNow")) return;
  ForceSaveRankingNow();
}

// A skipped save loses nothing while the player is online: the totals stay in memory and the next
// save writes them in full.
void PlayerRankingStatsOnline::ServerSaveRanking() {
  if (NetworkTimeNow() < nextRankingSnapshotTime) return;
  ForceSaveRankingNow();
}

void PlayerRankingStatsOnline::ForceSaveRankingNow() {
  const int id = GetAccountId();
  // Unloaded counters hold nothing of the account's: writing them would only be refused.
  if (id < 1 || !rankingLoaded) return;
  // Forced saves push the deadline too. After one at time 100, damage and kills alone cause no
  // write until 700.
  nextRankingSnapshotTime = NetworkTimeNow() + RankingSnapshotInterval;
  PlayerSaveUtility::SaveLongGuarded(id, KeyBattle, battlePoint);
  PlayerSaveUtility::SaveLongGuarded(id, KeyNpc, npcDamageTotal);
  PlayerSaveUtility::SaveLongGuarded(id, KeyPlayer, playerDamageTotal);
  PlayerSaveUtility::SaveLongGuarded(id, KeyTower, towerDamageTotal);
  PlayerSaveUtility::SaveLongGuarded(id, KeyMonster, monsterDamageTotal);
  PlayerSaveUtility::SaveLongGuarded(id, KeyKills, monsterKillsTotal);
  // Flushed once, after all six values are set, and before the standing is pushed.
  PlayerSaveUtility::Flush(id);
  ServerPushRankingSnapshot();
}

// Can be called on its own as well as from a save, so it repeats the checks for loaded counters
// and a known account. Without the service or its callback nothing is pushed.
void PlayerRankingStatsOnline::ServerPushRankingSnapshot() {
  const int id = GetAccountId();
  if (!rankingLoaded || id < 1) return;
  const auto* factors = world().FindService<BattlePointFactors>();
  if (factors && factors->snapshot) factors->snapshot(gameObject(), id);
}

int64_t PlayerRankingStatsOnline::ServerAddBattlePoint(int64_t amount, std::string_view member, std::string_view file) {
  if (!ServerRunning("ServerAddBattlePoint")) return 0;
  if (!rankingLoaded) return 0;
  // Each step works on the previous step's result, so the order affects the total. A premium gain
  // of 15 becomes 17; a skin factor of 1.5 makes 25.5, rounded to 26; a clash factor of 2 then
  // makes 52.
  if (const auto* premium = GetComponent<PlayerPremiumOnline>(); premium && premium->IsPremium()) {
    amount = PremiumBoost(amount);
  }
  if (amount <= 0) return 0;
  const auto* factors = world().FindService<BattlePointFactors>();
  if (factors && factors->skin)
    amount = static_cast<int64_t>(util::RoundHalfEven(static_cast<double>(amount) * factors->skin(gameObject())));
  if (factors && factors->trophy) amount = factors->trophy(gameObject(), amount);
  const float clash = factors && factors->clash ? factors->clash(gameObject()) : 1.0f;
  if (clash != 1.0f) amount = static_cast<int64_t>(util::RoundHalfEven(static_cast<double>(amount) * clash));
  // Checked again because the factors come from outside and may bring the amount down to 0;
  // nothing is logged or saved then.
  if (amount <= 0) return 0;
  battlePoint = battlePoint.Value() + amount;
  const int id = GetAccountId();
  // The clash board and the log receive the final amount, after all factors, and the log also gets
  // the new total.
  if (factors && factors->clashBoard) factors->clashBoard(gameObject(), id, amount);
  ActivityLog::Money(this, id, "bp", amount, battlePoint, member, file);
  // Saved at once, without the damage interval. The rank is refreshed afterwards, from the total
  // that now includes this gain.
  ForceSaveRankingNow();
  RefreshRankAndTrophies(false);
  return amount;
}

int64_t PlayerRankingStatsOnline::ServerAdminAdjustBattlePoint(int64_t delta, std::string_view member,
                                                              std::string_view file) {
  if (!ServerRunning("ServerAdminAdjustBattlePoint")) return 0;
  if (!rankingLoaded) return 0;
  // Taking 500 from a player who holds 300 becomes -300, and from one who holds nothing it becomes
  // 0 and ends here.
  if (delta < 0) delta = -std::min(-delta, battlePoint.Value());
  if (delta == 0) return 0;
  // A staff grant near the 64-bit range stops there: the change applied is what the total moved.
  const int64_t oldBattle = battlePoint.Value();
  battlePoint = std::max<int64_t>(0, AddSaturating(oldBattle, delta));
  // Measured again from the stored total, so the log and the caller get the real change even when
  // the addition stopped at the limit.
  delta = battlePoint.Value() - oldBattle;
  if (delta == 0) return 0;
  const int id = GetAccountId();
  // The guarded save refuses a lower value: write the decrease plainly first.
  if (delta < 0 && id >= 1) PlayerSaveUtility::SaveLong(id, KeyBattle, battlePoint);
  ActivityLog::Money(this, id, "bp", delta, battlePoint, member, file);
  ForceSaveRankingNow();
  RefreshRankAndTrophies(false);
  return delta;
}

int64_t PlayerRankingStatsOnline::ServerAdminAdjustNpcDamage(int64_t delta) {
  if (!ServerRunning("ServerAdminAdjustNpcDamage")) return 0;
  if (!rankingLoaded) return 0;
  if (delta < 0) delta = -std::min(-delta, npcDamageTotal.Value());
  if (delta == 0) return 0;
  const int64_t oldNpc = npcDamageTotal.Value();
  npcDamageTotal = std::max<int64_t>(0, AddSaturating(oldNpc, delta));
  delta = npcDamageTotal.Value() - oldNpc;
  if (delta == 0) return 0;
  const int id = GetAccountId();
  // As with battle points, a decrease needs this plain write before the guarded save. The rank is
  // not refreshed afterwards, since it follows battle points and not damage.
  if (delta < 0 && id >= 1) PlayerSaveUtility::SaveLong(id, KeyNpc, npcDamageTotal);
  ForceSaveRankingNow();
  return delta;
}

// Non-positive amounts are ignored, so combat reports can only raise the total; lowering it is
// left to the staff method.
void PlayerRankingStatsOnline::ServerAddNpcDamage(int64_t amount) {
  if (amount <= 0) return;
  npcDamageTotal = npcDamageTotal.Value() + amount;
  ServerSaveRanking();
}

void PlayerRankingStatsOnline::ServerAddPlayerDamage(int64_t amount) {
  if (amount <= 0) return;
  playerDamageTotal = playerDamageTotal.Value() + amount;
  ServerSaveRanking();
  // Reported on every hit, even when the save above was skipped, so the trophy does not wait for
  // the interval.
  if (auto* trophies = GetComponent<PlayerTrophyOnline>())
    trophies->ServerReportAtLeast(TrophyProgressKeys::PlayerDamage,
                                  static_cast<int32_t>(std::clamp<int64_t>(playerDamageTotal.Value(), 0, INT32_MAX)));
}

void PlayerRankingStatsOnline::ServerAddTowerDamage(int64_t amount) {
  // Loading assigns this total outright, so anything added earlier would be overwritten. The tower
  // and monster totals are plain fields and are not sent to clients.
  if (!rankingLoaded || amount <= 0) return;
  towerDamageTotal += amount;
  ServerSaveRanking();
}

void PlayerRankingStatsOnline::ServerAddMonsterDamage(int64_t amount) {
  if (!rankingLoaded || amount <= 0) return;
  monsterDamageTotal += amount;
  ServerSaveRanking();
}

void PlayerRankingStatsOnline::ServerAddMonsterKill() {
  if (!rankingLoaded) return;
  ++monsterKillsTotal;
  ServerSaveRanking();
}

// ---- client display ----

void PlayerRankingStatsOnline::OnStartClient() { RefreshBottomPanelBattlePoint(); }
// Both start callbacks announce the current points, so the panel has a value before the first
// change arrives.
void PlayerRankingStatsOnline::OnStartLocalPlayer() { RefreshBottomPanelBattlePoint(); }

void PlayerRankingStatsOnline::OnBattlePointChanged(const int64_t&, const int64_t&) {
  // Keeps a server without a client from raising display events.
  if (isClient()) RefreshBottomPanelBattlePoint();
}

void PlayerRankingStatsOnline::RefreshBottomPanelBattlePoint() {
  // Other players' ships show nothing of theirs in the panel.
  if (!isLocalPlayer()) return;
  ViewEvent<LocalBattlePointShown>::Raise(world(), {battlePoint.Value()});
}

}  // namespace tdw
