/*
 * Tracks a player's trophies on the server: game events raise requirement counts, a full set of
 * counts unlocks a trophy at level 1, and slotted trophies give stat bonuses. Reports enter
 * through ServerAdd or ServerAtLeast and meet in ServerApplyProgress, which counts, unlocks and
 * saves. The state lives in four synced dictionaries, loaded at the latest on first use and stored
 * as delimited text. Client commands change slots and levels only after the server's checks. Code
 * that changes levels or assignments has to see to it that sumsDirty_ is set, because
 * SumSlottedBonus answers from cached sums.
 */
#include "game/trophy_room/PlayerTrophyOnline.h"

#include <unordered_map>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/GuildMembership.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/level/PlayerQuestOnline.h"
#include "game/daily_missions/PlayerDailyMissionsOnline.h"
#include "game/player/ActivityLog.h"
#include "game/player/PlayerBattleRankOnline.h"
#include "game/player/PlayerRankingStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/trophy_room/TrophyBonusManager.h"
#include "game/trophy_room/TrophyDatabase.h"
#include "game/trophy_room/TrophyText.h"
#include "game/trophy_room/TrophyViewEvents.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {
namespace {
constexpr std::string_view kClass = "PlayerTrophyOnline";

// The PvP pair counters of a server world: in memory only, cleared by the first count of a
// new UTC day.
struct PvpPairCounts {
  std::unordered_map<std::string, int> pvpPairCountsToday;
  // Matches no real day, so the first check starts a fresh day.
  int64_t pvpPairDay = -1;
};

// Null when the world has no trophy table, which the callers have to check.
const TrophyDatabase* Table(const engine::World& world) { return world.GetSingleton<TrophyDatabase>(); }

// Each entry of a saved value ends with ";"; empty entries are skipped.
std::vector<std::string> Entries(std::string_view value) {
  std::vector<std::string> out;
  for (auto& e : util::Split(value, ';'))
    if (!e.empty()) out.push_back(std::move(e));
  return out;
}

// {3, 0, 12} becomes "3,0,12", the form that GetRequirementProgress reads back by position.
std::string JoinCounts(const std::vector<int32_t>& counts) {
  std::string out;
  for (size_t i = 0; i < counts.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(counts[i]);
  }
  return out;
}

std::string JoinKeys(const std::vector<std::string>& keys) { return util::Join(keys, "|"); }

// Order matters as well as content: counts are stored by position, so the same keys in another
// order are another layout.
bool SameLayout(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!util::EqualsOrdinalIgnoreCase(a[i], b[i])) return false;
  return true;
}

std::string DisplayNameOf(const TrophyDatabase* db, const std::string& id) {
  const TrophyDefinition* def = db ? db->GetTrophy(id) : nullptr;
  return def ? def->displayName : id;
}

}  // namespace

// Shelf "bow" and slot 2 give "bow_2". Both slot dictionaries and the saves use this form, so
// changing it would cut players off from their stored slots.
std::string PlayerTrophyOnline::SlotKey(std::string_view shelfId, int slotIndex) {
  return std::string(shelfId) + "_" + std::to_string(slotIndex);
}

bool PlayerTrophyOnline::ServerOp(std::string_view op) const { return RequireServer(*this, kClass, op); }

int PlayerTrophyOnline::GetAccountId() const {
  auto* wallet = GetComponent<PlayerWalletOnline>();
  // Negative ids become 0, so a single test for below 1 covers both a missing wallet and a missing
  // account.
  return wallet ? std::max(0, wallet->accountId.Value()) : 0;
}

// ---- the progress sink ----

void PlayerTrophyOnline::ServerAdd(const engine::Component* player, std::string_view key, int64_t amount) {
  if (amount < 1 || !player) return;
  auto* t = player->GetComponent<PlayerTrophyOnline>();
  if (!t) return;
  // Amounts such as gold arrive in 64 bits while progress is counted in 32, hence the clamp.
  t->ServerAddProgress(key, ClampToInt(amount));
}

void PlayerTrophyOnline::ServerAtLeast(const engine::Component* player, std::string_view key, int32_t value) {
  auto* t = player ? player->GetComponent<PlayerTrophyOnline>() : nullptr;
  // Never loads: the load reports the current values itself.
  if (!t || !t->TrophyDataLoaded()) return;
  t->ServerReportAtLeast(key, value);
}

void PlayerTrophyOnline::ServerAddProgress(std::string_view key, int32_t amount) {
  if (!ServerOp("ServerAddProgress")) return;
  if (amount < 1) return;
  // The daily missions hear the amount first, whether or not a trophy lists the key.
  // ServerReportAtLeast does not forward, because a repeated total is not new activity.
  PlayerDailyMissionsOnline::ServerForward(this, key, amount);
  ServerApplyProgress(key, amount, false);
}

void PlayerTrophyOnline::ServerReportAtLeast(std::string_view key, int32_t value) {
  if (!ServerOp("ServerReportAtLeast")) return;
  if (value < 1) return;
  ServerApplyProgress(key, value, true);
}

// Serves both kinds of report. Adding puts value on top of a count, at-least raises the count to
// value and never lowers it, and both stop at the need. With a need of 10 and a count of 7, adding
// 5 gives 10, while at least 5 leaves 7.
void PlayerTrophyOnline::ServerApplyProgress(std::string_view key, int32_t value, bool atLeast) {
  if (!ServerOp("ServerApplyProgress")) return;
  if (key.empty()) return;
  // Without an account yet the load does not happen, the flag stays false and the report is
  // dropped below.
  EnsureLoaded();
  const TrophyDatabase* db = Table(world());
  if (!trophyDataLoaded || !db || db->allTrophies.empty()) return;
  const std::vector<size_t>* listing = db->TrophiesListing(key);
  if (!listing) return;
  bool changed = false;
  std::vector<std::string> unlocked;
  for (size_t index : *listing) {
    const TrophyDefinition& def = db->allTrophies[index];
    // Unlocked trophies are passed over, so no report can unlock one twice.
    if (def.trophyId.empty() || def.unlockRequirements.empty() || GetTrophyLevel(def.trophyId) > 0) continue;
    std::vector<int32_t> counts = GetRequirementProgress(&def);
    bool counted = false;
    for (size_t k = 0; k < def.unlockRequirements.size(); ++k) {
      const TrophyRequirement& req = def.unlockRequirements[k];
      // A key may stand in several requirements of one trophy; the amount then counts in full
      // toward each of them.
      if (!util::EqualsOrdinalIgnoreCase(req.requirementKey, key)) continue;
      const int32_t need = req.Need();
      if (counts[k] >= need) continue;
      // Added in 64 bits, so a large count plus a large amount cannot overflow before the next
      // line cuts it to the need.
      const int64_t candidate = atLeast ? std::max<int64_t>(counts[k], value) : int64_t{counts[k]} + value;
      const auto next = static_cast<int32_t>(std::min<int64_t>(need, candidate));
      if (next != counts[k]) {
        counts[k] = next;
        counted = true;
      }
    }
    // A full count or a repeated at-least report changes nothing and so causes neither a sync nor
    // a save.
    if (!counted) continue;
    trophyProgress.Set(def.trophyId, JoinCounts(counts));
    changed = true;
    bool done = true;
    for (size_t k = 0; k < def.unlockRequirements.size(); ++k) done = done && counts[k] >= def.unlockRequirements[k].Need();
    if (done) {
      trophyLevels.Set(def.trophyId, 1);
      unlocked.push_back(def.trophyId);
    }
  }
  if (!changed) return;
  // Without an unlock only counts have moved, so the slot and level values need no rewriting.
  if (unlocked.empty()) {
    ServerSaveProgressOnly(GetAccountId());
    return;
  }
  sumsDirty_ = true;
  // The unlock is stored before it is logged and announced to the player.
  ServerSave();
  Unlocked(unlocked, true);
}

void PlayerTrophyOnline::Unlocked(const std::vector<std::string>& ids, bool notify) {
  const TrophyDatabase* db = Table(world());
  for (const auto& id : ids) {
    ActivityLog::Event(this, "trophy.unlock", "Kupa açıldı: " + DisplayNameOf(db, id), AuditSeverity::Info,
                       std::nullopt, GetAccountId());
    // Trophies found complete during a load pass false here: they are logged, but the player gets
    // no message.
    if (notify)
      if (auto* conn = connectionToClient()) TargetOnTrophyUnlocked(conn, id);
  }
}

// Reports every requirement's full need as an at-least value, so trophies unlock along the
// ordinary path with saving, log entry and message, while the daily missions hear nothing. The
// result is the rise in the number of trophies above level 0, so those already open do not count.
int PlayerTrophyOnline::ServerAdminCompleteAllTrophies() {
  if (!ServerOp("ServerAdminCompleteAllTrophies")) return 0;
  const TrophyDatabase* db = Table(world());
  if (!db || db->allTrophies.empty()) return 0;
  auto unlockedCount = [this] {
    int n = 0;
    for (const auto& [id, level] : trophyLevels) n += level > 0 ? 1 : 0;
    return n;
  };
  const int before = unlockedCount();
  for (const auto& def : db->allTrophies)
    for (const auto& req : def.unlockRequirements)
      if (!req.requirementKey.empty()) ServerReportAtLeast(req.requirementKey, req.Need());
  return unlockedCount() - before;
}

// ---- recorders ----

void PlayerTrophyOnline::ServerRecordHit(const engine::GameObject* attacker, std::string_view targetName) {
  if (!attacker || targetName.empty()) return;
  // An attacker without a trophy component gives null, which ServerAdd drops.
  ServerAdd(attacker->GetComponent<PlayerTrophyOnline>(), TrophyProgressKeys::Hit(targetName), 1);
}

bool PlayerTrophyOnline::IsAdmiral(std::string_view npcName, bool isEventNpc) {
  if (isEventNpc) return true;
  // The space ends the word: "admiral Black" passes in any case, "Admirals" does not.
  return !npcName.empty() && util::StartsWithOrdinalIgnoreCase(npcName, "Admiral ");
}

// Keeps players far above an admiral from collecting its damage. The listed level plus
// AdmiralLevelSlack is the last player level that passes. Event NPCs, empty names and names that
// AdmiralTopMap does not list have no limit.
bool PlayerTrophyOnline::AdmiralNearLevel(const engine::Component* player, std::string_view npcName, bool isEventNpc) {
  if (npcName.empty() || isEventNpc) return true;
  const std::string trimmed = util::Trim(npcName);
  for (const AdmiralLevel& a : AdmiralTopMap)
    if (util::EqualsOrdinalIgnoreCase(a.name, trimmed)) return LevelOf(player) <= a.level + AdmiralLevelSlack;
  return true;
}

void PlayerTrophyOnline::ServerRecordNpcDamage(const engine::GameObject* attacker, std::string_view npcName,
                                               bool isEventNpc, int realDamage) {
  if (realDamage < 1 || !attacker) return;
  auto* t = attacker->GetComponent<PlayerTrophyOnline>();
  // One hit can count under two keys: here for the NPC's own name, and below for admiral damage in
  // general.
  if (!npcName.empty()) ServerAdd(t, TrophyProgressKeys::Damage(npcName), realDamage);
  if (IsAdmiral(npcName, isEventNpc) && AdmiralNearLevel(t, npcName, isEventNpc))
    ServerAdd(t, TrophyProgressKeys::AdmiralDamage, realDamage);
}

int PlayerTrophyOnline::LevelOf(const engine::Component* player) {
  auto* level = player ? player->GetComponent<PlayerLevelOnline>() : nullptr;
  return level ? level->currentLevel.Value() : 0;
}

// Unlike GetAccountId this lets a negative id through; ServerPvpCountAllowed refuses everything
// below 1.
int PlayerTrophyOnline::AccountOf(const engine::Component* player) {
  auto* wallet = player ? player->GetComponent<PlayerWalletOnline>() : nullptr;
  return wallet ? wallet->accountId.Value() : 0;
}

bool PlayerTrophyOnline::SameGuild(const engine::Component* a, const engine::Component* b) {
  return a && b && GuildMembership::Same(&a->gameObject(), &b->gameObject());
}

// Decides whether a PvP event counts and, when it does, uses up one of the pair's counts for the
// day. The call is therefore not a mere question: asking twice for one event costs two. Refusals
// for a missing or equal account, guild mates or the level leave the counters alone.
bool PlayerTrophyOnline::ServerPvpCountAllowed(std::string_view kind, const engine::Component* actor,
                                               const engine::Component* other, bool levelCheck) {
  if (!actor || !other) return false;
  const int actorAccount = AccountOf(actor), otherAccount = AccountOf(other);
  if (actorAccount < 1 || otherAccount < 1 || actorAccount == otherAccount || SameGuild(actor, other)) return false;
  // An actor of level 10 gets credit for opponents from level 9 up, not for level 8.
  if (levelCheck && LevelOf(other) < LevelOf(actor) - 1) return false;
  auto& pairs = actor->world().Service<PvpPairCounts>();
  // Whole days since 0001-01-01 (the Unix epoch is day 719162 of that count).
  const int64_t unix = actor->world().utc().UnixSeconds();
  // Integer division rounds toward zero, so times before the epoch are shifted first to round
  // down: -1 s gives (-1 - 86399) / 86400 = -1, the day before, where plain division would give 0.
  const int64_t day = (unix >= 0 ? unix / 86400 : (unix - 86399) / 86400) + 719162;
  if (day != pairs.pvpPairDay) {
    pairs.pvpPairCountsToday.clear();
    pairs.pvpPairDay = day;
  }
  // "kill:12>7" and "kill:7>12" are separate entries, so each direction and each kind has a limit
  // of its own.
  const std::string key =
      std::string(kind) + ":" + std::to_string(actorAccount) + ">" + std::to_string(otherAccount);
  // A new pair starts at 0, since operator[] creates the entry. At the limit the count stays where
  // it is.
  int& count = pairs.pvpPairCountsToday[key];
  if (count > PvpCountsPerPairPerDay - 1) return false;
  ++count;
  return true;
}

void PlayerTrophyOnline::ServerRecordPvpKill(const engine::Component* killer, const engine::Component* victim) {
  if (!ServerPvpCountAllowed("kill", killer, victim, true)) return;
  ServerAdd(killer, TrophyProgressKeys::PvpKill, 1);
  // An extra on top of the plain kill; it needs no check of its own because the pair's count was
  // spent above.
  if (LevelOf(victim) >= LevelOf(killer)) ServerAdd(killer, TrophyProgressKeys::PvpKillEqual, 1);
}

void PlayerTrophyOnline::ServerRecordBoardingWin(const engine::Component* attacker, const engine::Component* target,
                                                 int64_t stolenGold) {
  // The second check runs after any refusal of the first, a target too low in level included,
  // because it skips the levels. Guild mates and equal accounts fail it again. Its own kind gives
  // it a separate daily limit, and the first branch reaches the missions too, through
  // ServerAddProgress.
  if (ServerPvpCountAllowed("board", attacker, target, true)) {
    ServerAdd(attacker, TrophyProgressKeys::BoardingWin, 1);
    if (stolenGold > 0) ServerAdd(attacker, TrophyProgressKeys::BoardingGold, stolenGold);
  } else if (ServerPvpCountAllowed("board_daily", attacker, target, false)) {
    // Past the trophies' limit a boarding still counts for the day's missions.
    PlayerDailyMissionsOnline::ServerForward(attacker, TrophyProgressKeys::BoardingWin, 1);
    if (stolenGold > 0)
      PlayerDailyMissionsOnline::ServerForward(attacker, TrophyProgressKeys::BoardingGold, ClampToInt(stolenGold));
  }
}

void PlayerTrophyOnline::ServerRecordBoardingDefended(const engine::Component* defender,
                                                      const engine::Component* attacker) {
  // The defender is the actor here, so the attacker may be at most one level below the defender.
  if (ServerPvpCountAllowed("defend", defender, attacker, true))
    ServerAdd(defender, TrophyProgressKeys::BoardingDefend, 1);
}

// ---- storage ----

void PlayerTrophyOnline::EnsureLoaded() {
  if (trophyDataLoaded) return;
  const int acc = GetAccountId();
  // Without an account nothing is loaded and the flag stays false, so a later call tries again
  // once the id is there.
  if (acc >= 1) ServerLoadWithAccountId(acc);
}

// Replaces what is in memory with the account's stored values. The order matters: parse, move the
// counts to the current requirement layout, set the loaded flag, unlock what is complete, and only
// then report current values and refresh the bonuses.
void PlayerTrophyOnline::ServerLoadWithAccountId(int accountId) {
  if (!ServerOp("ServerLoadWithAccountId")) return;
  slotLevels.Clear();
  slotAssignments.Clear();
  trophyLevels.Clear();
  trophyProgress.Clear();
  sumsDirty_ = true;
  loadedAccountId = accountId;
  if (accountId < 1) {
    // No account counts as loaded with nothing in it.
    trophyDataLoaded = true;
    return;
  }
  // "bow_0=2;bow_1=1;" gives two slots; entries that are not key=number, or whose level is below
  // 1, are dropped.
  for (const auto& e : Entries(PlayerSaveUtility::LoadString(accountId, "Trophy_SlotLevels", ""))) {
    auto parts = util::Split(e, '=');
    if (parts.size() != 2) continue;
    auto level = util::ParseInt(parts[1]);
    if (level && *level > 0) slotLevels.Set(parts[0], *level);
  }
  // This list knows only which slots are active, so a slot named here gets level 1 unless a level
  // was read for it above.
  for (const auto& e : Entries(PlayerSaveUtility::LoadString(accountId, "Trophy_ActivatedSlots", "")))
    if (!slotLevels.Contains(e)) slotLevels.Set(e, 1);
  for (const auto& e : Entries(PlayerSaveUtility::LoadString(accountId, "Trophy_Slots", ""))) {
    auto parts = util::Split(e, '=');
    if (parts.size() == 2 && !parts[1].empty()) slotAssignments.Set(parts[0], parts[1]);
  }
  for (const auto& e : Entries(PlayerSaveUtility::LoadString(accountId, "Trophy_Levels", ""))) {
    auto parts = util::Split(e, '=');
    if (parts.size() != 2) continue;
    if (auto level = util::ParseInt(parts[1])) trophyLevels.Set(parts[0], *level);
  }
  for (const auto& e : Entries(PlayerSaveUtility::LoadString(accountId, "Trophy_Progress", ""))) {
    // Only the first = separates. The counts stay text here and are parsed when
    // GetRequirementProgress is asked.
    const size_t eq = e.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    trophyProgress.Set(e.substr(0, eq), e.substr(eq + 1));
  }
  // Has to come before anything reads counts by position, or old numbers would be taken for the
  // wrong requirements.
  const bool remapped =
      ServerRemapProgressToCurrentLayout(PlayerSaveUtility::LoadString(accountId, "Trophy_ProgressKeys", ""));
  // Set before the reports below: they go through ServerApplyProgress and EnsureLoaded, which
  // would otherwise start this load again without end.
  trophyDataLoaded = true;
  const bool unlocked = ServerUnlockCompletedTrophies();
  if (remapped || unlocked) ServerSave();
  ServerReportCurrentValues();
  ServerRefreshBonuses();
}

// Moves counts to the new position of their key when a trophy's requirements were added, dropped
// or reordered. Stored keys a|b with counts 5,3 and current keys b|c give 3,0: b keeps its 3, c
// starts at 0 and the 5 of a is gone. Returns whether any trophy was moved; the caller saves.
bool PlayerTrophyOnline::ServerRemapProgressToCurrentLayout(std::string_view savedLayouts) {
  if (!ServerOp("ServerRemapProgressToCurrentLayout")) return false;
  const TrophyDatabase* db = Table(world());
  if (!db || db->allTrophies.empty() || trophyProgress.empty()) return false;
  std::unordered_map<std::string, std::vector<std::string>> saved;
  for (const auto& e : Entries(savedLayouts)) {
    const size_t eq = e.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    saved[e.substr(0, eq)] = util::Split(std::string_view(e).substr(eq + 1), '|');
  }
  bool any = false;
  std::vector<std::string> ids;
  // The ids are copied first because the loop below writes to trophyProgress, which must not
  // change while it is being walked.
  for (const auto& [id, counts] : trophyProgress) ids.push_back(id);
  for (const auto& id : ids) {
    const TrophyDefinition* def = db->GetTrophy(id);
    // Progress for an id the table does not know is left as stored.
    if (!def) continue;
    std::vector<std::string> oldKeys;
    if (auto it = saved.find(id); it != saved.end()) {
      oldKeys = it->second;
    } else {
      // A save without keys for this trophy falls back to the fixed list in
      // LegacyRequirementLayout. If that has none either, the counts are taken to fit the present
      // order.
      const LegacyLayout* legacy = nullptr;
      for (const auto& l : LegacyRequirementLayout)
        if (l.trophyId == id) legacy = &l;
      if (!legacy) continue;
      for (auto k : legacy->keys) oldKeys.emplace_back(k);
    }
    const std::vector<std::string> newKeys = RequirementKeys(def);
    if (SameLayout(oldKeys, newKeys)) continue;
    const std::string oldCounts = *trophyProgress.Find(id);
    const std::vector<std::string> oldParts = util::Split(oldCounts, ',');
    std::vector<int32_t> next(newKeys.size(), 0);
    // Keeps one old count from serving two equal new keys: old a|b|a with 4,1,6 and new a|a give
    // 4,6, needs permitting, not 4,4.
    std::vector<bool> taken(oldKeys.size(), false);
    for (size_t i = 0; i < newKeys.size(); ++i) {
      for (size_t j = 0; j < oldKeys.size(); ++j) {
        if (taken[j] || !util::EqualsOrdinalIgnoreCase(oldKeys[j], newKeys[i])) continue;
        taken[j] = true;
        // A missing or unreadable count stays 0. A count above the new need is cut down to it,
        // which still lets ServerUnlockCompletedTrophies open the trophy afterwards.
        if (j < oldParts.size())
          if (auto v = util::ParseInt(oldParts[j]))
            next[i] = std::clamp(*v, 0, i < def->unlockRequirements.size() ? def->unlockRequirements[i].Need() : 1);
        break;
      }
    }
    const std::string newCounts = JoinCounts(next);
    ActivityLog::Event(this, "trophy.layout",
                       "Kupa gereksinimleri değişmiş, ilerleme taşındı: " + id + " [" + JoinKeys(oldKeys) + "]=" +
                           oldCounts + " -> [" + JoinKeys(newKeys) + "]=" + newCounts,
                       AuditSeverity::Info, std::nullopt, GetAccountId());
    trophyProgress.Set(id, newCounts);
    any = true;
  }
  return any;
}

// Opens trophies whose stored counts already meet every need, for instance a count of 80 after the
// need fell from 100 to 75. No later report would do it, since ServerApplyProgress passes over
// counts that have reached their need. The caller has to save.
bool PlayerTrophyOnline::ServerUnlockCompletedTrophies() {
  if (!ServerOp("ServerUnlockCompletedTrophies")) return false;
  const TrophyDatabase* db = Table(world());
  if (!db) return false;
  std::vector<std::string> unlocked;
  for (const auto& def : db->allTrophies) {
    if (def.trophyId.empty() || def.unlockRequirements.empty() || GetTrophyLevel(def.trophyId) > 0 ||
        !trophyProgress.Contains(def.trophyId))
      continue;
    const std::vector<int32_t> counts = GetRequirementProgress(&def);
    bool done = true;
    for (size_t k = 0; k < counts.size(); ++k) done = done && counts[k] >= def.unlockRequirements[k].Need();
    if (!done) continue;
    trophyLevels.Set(def.trophyId, 1);
    unlocked.push_back(def.trophyId);
  }
  if (unlocked.empty()) return false;
  sumsDirty_ = true;
  Unlocked(unlocked, false);
  return true;
}

void PlayerTrophyOnline::ServerSave() {
  if (!ServerOp("ServerSave")) return;
  const int acc = GetAccountId();
  if (acc < 1) return;
  std::string levels, activated, slots, trophies;
  for (const auto& [key, level] : slotLevels) {
    levels += key + "=" + std::to_string(level) + ";";
    // Repeats what the levels say, as a plain list of active slots; the load reads both and lets
    // the level win.
    if (level > 0) activated += key + ";";
  }
  for (const auto& [key, id] : slotAssignments) slots += key + "=" + id + ";";
  for (const auto& [id, level] : trophyLevels) trophies += id + "=" + std::to_string(level) + ";";
  PlayerSaveUtility::SaveString(acc, "Trophy_SlotLevels", levels);
  PlayerSaveUtility::SaveString(acc, "Trophy_ActivatedSlots", activated);
  PlayerSaveUtility::SaveString(acc, "Trophy_Slots", slots);
  PlayerSaveUtility::SaveString(acc, "Trophy_Levels", trophies);
  // Comes last because it ends with the flush, which then covers the four values above as well.
  ServerSaveProgressOnly(acc);
}

void PlayerTrophyOnline::ServerSaveProgressOnly(int accountId) {
  if (!ServerOp("ServerSaveProgressOnly")) return;
  if (accountId < 1) return;
  const TrophyDatabase* db = Table(world());
  std::string progress, keys;
  for (const auto& [id, counts] : trophyProgress) {
    progress += id + "=" + counts + ";";
    const TrophyDefinition* def = db ? db->GetTrophy(id) : nullptr;
    // The keys are stored beside the counts so that the next load can tell whether the layout has
    // changed since. A trophy missing from the table keeps its counts but gets no keys.
    if (def) keys += id + "=" + JoinKeys(RequirementKeys(def)) + ";";
  }
  PlayerSaveUtility::SaveString(accountId, "Trophy_Progress", progress);
  PlayerSaveUtility::SaveString(accountId, "Trophy_ProgressKeys", keys);
  PlayerSaveUtility::Flush(accountId);
}

// These totals are kept by other components and may have grown while the trophies were not loaded.
// At-least reports bring the counts up to them, and reporting the same total twice changes
// nothing.
void PlayerTrophyOnline::ServerReportCurrentValues() {
  if (!ServerOp("ServerReportCurrentValues")) return;
  if (auto* level = GetComponent<PlayerLevelOnline>())
    ServerReportAtLeast(TrophyProgressKeys::Level, level->currentLevel.Value());
  if (auto* rank = GetComponent<PlayerBattleRankOnline>()) ServerReportAtLeast(TrophyProgressKeys::BattleRank, rank->battleRankId);
  if (auto* quests = GetComponent<PlayerQuestOnline>())
    ServerReportAtLeast(TrophyProgressKeys::QuestComplete, quests->CompletedQuestCount());
  // Skipped until the ranking has loaded; the count keeps its stored value until then.
  if (auto* ranking = GetComponent<PlayerRankingStatsOnline>(); ranking && ranking->rankingLoaded)
    ServerReportAtLeast(TrophyProgressKeys::PlayerDamage, ClampToInt(ranking->playerDamageTotal));
}

void PlayerTrophyOnline::ServerRefreshBonuses() {
  // Set first, so that a sum asked for during the recalculation is worked out anew.
  sumsDirty_ = true;
  if (auto* bonuses = GetComponent<TrophyBonusManager>()) bonuses->ServerRecalculateStatBonuses();
}

// ---- queries ----

int PlayerTrophyOnline::GetSlotLevel(std::string_view shelfId, int slotIndex) const {
  if (shelfId.empty()) return 0;
  const int32_t* level = slotLevels.Find(SlotKey(shelfId, slotIndex));
  return level ? *level : 0;
}

std::optional<std::string> PlayerTrophyOnline::GetTrophyInSlot(std::string_view shelfId, int slotIndex) const {
  const std::string* id = slotAssignments.Find(SlotKey(shelfId, slotIndex));
  return id ? std::optional<std::string>(*id) : std::nullopt;
}

// Gives 0 both for a trophy that is in no slot and for a slot without a level, so a caller that
// must tell them apart asks IsTrophySlotted first. ServerAssignTrophyToSlot clears a trophy's
// other slots, which is why the first match is enough.
int PlayerTrophyOnline::GetSlotLevelHoldingTrophy(std::string_view trophyId) const {
  for (const auto& [key, id] : slotAssignments) {
    if (id != trophyId) continue;
    const int32_t* level = slotLevels.Find(key);
    return level ? *level : 0;
  }
  return 0;
}

bool PlayerTrophyOnline::IsTrophySlotted(std::string_view trophyId) const {
  for (const auto& [key, id] : slotAssignments)
    if (id == trophyId) return true;
  return false;
}

int PlayerTrophyOnline::GetTrophyLevel(std::string_view trophyId) const {
  if (trophyId.empty()) return 0;
  const auto& items = trophyLevels.items();
  auto it = items.find(std::string(trophyId));
  return it == items.end() ? 0 : it->second;
}

// Returns one count per requirement whatever the text holds, so callers may index the two side by
// side. "5,x,2,9" against three requirements gives 5, 0, 2: unreadable or missing parts are 0 and
// surplus ones are ignored.
std::vector<int32_t> PlayerTrophyOnline::GetRequirementProgress(const TrophyDefinition* def) const {
  std::vector<int32_t> counts(def ? def->unlockRequirements.size() : 0, 0);
  if (!def || def->trophyId.empty()) return counts;
  const std::string* text = trophyProgress.Find(def->trophyId);
  if (!text) return counts;
  size_t k = 0, start = 0;
  const std::string_view s = *text;
  // start may equal the size, which is the empty part after a trailing comma; past the last part
  // it is size + 1 and the loop ends.
  while (k < counts.size() && start <= s.size()) {
    size_t comma = s.find(',', start);
    if (comma == std::string_view::npos) comma = s.size();
    if (auto v = util::ParseInt(s.substr(start, comma - start))) counts[k] = *v;
    ++k;
    start = comma + 1;
  }
  return counts;
}

std::vector<std::string> PlayerTrophyOnline::RequirementKeys(const TrophyDefinition* def) {
  std::vector<std::string> keys;
  if (!def) return keys;
  for (const auto& req : def->unlockRequirements) {
    std::string k = util::Trim(req.requirementKey);
    // Both characters are separators in Trophy_ProgressKeys, so a key that contained one would
    // come back split.
    std::erase_if(k, [](char c) { return c == '|' || c == ';'; });
    keys.push_back(std::move(k));
  }
  return keys;
}

float PlayerTrophyOnline::SumSlottedBonus(std::string_view statKey) const {
  const TrophyDatabase* db = Table(world());
  if (!db || statKey.empty()) return 0;
  auto sumFor = [&](auto&& matches, auto&& add) {
    for (const auto& [slotKey, trophyId] : slotAssignments) {
      if (trophyId.empty()) continue;
      const TrophyDefinition* def = db->GetTrophy(trophyId);
      if (!def || !matches(*def)) continue;
      const int32_t* slotLevel = slotLevels.Find(slotKey);
      // The lower of the two levels counts: a level 3 trophy in a level 2 slot gives the level 2
      // bonus, levels[1]. A slot without a level gives nothing.
      const int effective = std::min(GetTrophyLevel(trophyId), slotLevel ? *slotLevel : 0);
      if (effective > 0 && def->MaxLevel() >= effective) add(*def, def->levels[static_cast<size_t>(effective - 1)].bonusValue);
    }
  };
  const int index = TrophyStat::IndexOf(statKey);
  // Stats that TrophyStat does not know have no place in the cache and are summed on each call.
  if (index < 0) {
    float sum = 0;
    sumFor([&](const TrophyDefinition& d) { return d.statKey == statKey; },
           [&](const TrophyDefinition&, float v) { sum += v; });
    return sum;
  }
  // One walk fills the sums of all known stats, so later questions cost a lookup until something
  // sets the flag again.
  if (sumsDirty_) {
    sums_.fill(0);
    sumFor([](const TrophyDefinition& d) { return TrophyStat::IndexOf(d.statKey) >= 0; },
           [&](const TrophyDefinition& d, float v) { sums_[static_cast<size_t>(TrophyStat::IndexOf(d.statKey))] += v; });
    sumsDirty_ = false;
  }
  return sums_[static_cast<size_t>(index)];
}

// ---- commands ----

void PlayerTrophyOnline::CmdActivateSlotBody(std::string shelfId, int32_t slotIndex) {
  // Activation is the raise from level 0, so a slot that is already active is refused by the level
  // check.
  ServerRaiseSlot(shelfId, slotIndex, 0);
}
void PlayerTrophyOnline::CmdUpgradeSlotBody(std::string shelfId, int32_t slotIndex, int32_t expectedLevel) {
  ServerRaiseSlot(shelfId, slotIndex, expectedLevel);
}
void PlayerTrophyOnline::CmdAssignTrophyToSlotBody(std::string shelfId, int32_t slotIndex, std::string trophyId) {
  ServerAssignTrophyToSlot(shelfId, slotIndex, trophyId);
}
void PlayerTrophyOnline::CmdRemoveTrophyFromSlotBody(std::string shelfId, int32_t slotIndex) {
  ServerRemoveTrophyFromSlot(shelfId, slotIndex);
}
void PlayerTrophyOnline::CmdUpgradeTrophyBody(std::string trophyId, int32_t targetLevel) {
  ServerUpgradeTrophy(trophyId, targetLevel);
}

void PlayerTrophyOnline::ServerRaiseSlot(std::string_view shelfId, int slotIndex, int expectedLevel) {
  if (!ServerOp("ServerRaiseSlot")) return;
  EnsureLoaded();
  const TrophyDatabase* db = Table(world());
  if (!trophyDataLoaded || !db) return;
  const TrophyShelfDefinition* shelf = db->GetShelf(shelfId);
  if (!shelf || slotIndex < 0 || slotIndex >= shelf->SlotCount()) return;
  const int current = GetSlotLevel(shelfId, slotIndex);
  // A repeated or stale request finds another level and does nothing.
  if (current != expectedLevel || expectedLevel >= shelf->MaxSlotLevel()) return;
  // No cost entry means the step is not for sale; it does not mean that it is free.
  const auto cost = shelf->GetNextLevelCost(slotIndex, expectedLevel);
  if (!cost) return;
  const std::string key = SlotKey(shelfId, slotIndex);
  {
    // The block keeps the log context, such as "slot bow_2 1->2", alive for the payment alone.
    const std::string detail = util::Format("slot {0} {1}->{2}", key, expectedLevel, expectedLevel + 1);
    auto scope = ActivityLog::Context("trophy", detail, std::nullopt);
    if (!ServerTryPay(*cost)) {
      ServerMessage("TROPHY_NOT_ENOUGH_CURRENCY", "Yeterli bakiyen yok.", -1);
      return;
    }
  }
  // Reached only after the payment went through. The bonuses need no recalculation, since
  // ServerAssignTrophyToSlot and ServerUpgradeTrophy keep a trophy at or below its slot's level,
  // so a higher slot leaves the effective level alone.
  slotLevels.Set(key, expectedLevel + 1);
  sumsDirty_ = true;
  ServerSave();
}

// Takes up to three currencies as all or nothing. The balances are compared first, and if a spend
// is refused all the same, what was already taken is given back.
bool PlayerTrophyOnline::ServerTryPay(const TrophySlotCost& cost) {
  if (!ServerOp("ServerTryPay")) return false;
  auto* wallet = GetComponent<PlayerWalletOnline>();
  if (!wallet) return false;
  // Negative costs count as 0, so a table entry cannot pay the player.
  const int64_t gold = std::max<int64_t>(0, cost.goldCost), pearl = std::max<int64_t>(0, cost.pearlCost),
                coin = std::max<int64_t>(0, cost.coinCost);
  if (wallet->gold < gold || wallet->pearl < pearl || wallet->coin < coin) return false;
  if (gold >= 1 && !wallet->ServerSpendGold(gold, TDW_CALLER)) return false;
  if (pearl >= 1 && !wallet->ServerSpendPearl(pearl, TDW_CALLER)) {
    if (gold >= 1) wallet->ServerAddGold(gold, TDW_CALLER);
    return false;
  }
  // With gold 500 and pearl 20 already taken, a refused coin payment returns both.
  if (coin >= 1 && !wallet->ServerSpendCoin(coin, TDW_CALLER)) {
    if (gold >= 1) wallet->ServerAddGold(gold, TDW_CALLER);
    if (pearl >= 1) wallet->ServerAddPearl(pearl, TDW_CALLER);
    return false;
  }
  return true;
}

void PlayerTrophyOnline::ServerAssignTrophyToSlot(std::string_view shelfId, int slotIndex, std::string_view trophyId) {
  if (!ServerOp("ServerAssignTrophyToSlot")) return;
  EnsureLoaded();
  const TrophyDatabase* db = Table(world());
  if (!trophyDataLoaded || !db || shelfId.empty() || trophyId.empty()) return;
  const TrophyShelfDefinition* shelf = db->GetShelf(shelfId);
  if (!shelf || slotIndex < 0 || slotIndex >= shelf->SlotCount()) return;
  const int slotLevel = GetSlotLevel(shelfId, slotIndex);
  // A slot that was never activated takes no trophy; the same quiet refusal meets a trophy not yet
  // unlocked.
  if (slotLevel < 1) return;
  const TrophyDefinition* def = db->GetTrophy(trophyId);
  if (!def) return;
  if (def->shelfId != shelfId) {
    ServerMessage("TROPHY_WRONG_SHELF", "Bu kupa bu rafa ait değil.", -1);
    return;
  }
  const int level = GetTrophyLevel(trophyId);
  if (level < 1) return;
  // A level 3 trophy needs a slot of level 3 or more; the message names the trophy's level as the
  // one to reach.
  if (slotLevel < level) {
    ServerMessage("TROPHY_SLOT_LEVEL_TOO_LOW", "Bu kupa Seviye {0}. Önce slotu en az Seviye {0} yap.", level);
    return;
  }
  const std::string key = SlotKey(shelfId, slotIndex);
  // A trophy stands in one slot at most, so assigning it elsewhere moves it. The old slots are
  // collected first, because removing them inside the walk would disturb it.
  std::vector<std::string> elsewhere;
  for (const auto& [k, id] : slotAssignments)
    if (id == trophyId && k != key) elsewhere.push_back(k);
  for (const auto& k : elsewhere) slotAssignments.Remove(k);
  // Whatever stood in this slot is replaced and ends up in no slot.
  slotAssignments.Set(key, std::string(trophyId));
  ServerSave();
  ServerRefreshBonuses();
}

void PlayerTrophyOnline::ServerRemoveTrophyFromSlot(std::string_view shelfId, int slotIndex) {
  if (!ServerOp("ServerRemoveTrophyFromSlot")) return;
  EnsureLoaded();
  // Remove tells whether the slot held anything; an empty or unknown one costs neither a save nor
  // a recalculation.
  if (!slotAssignments.Remove(SlotKey(shelfId, slotIndex))) return;
  ServerSave();
  ServerRefreshBonuses();
}

void PlayerTrophyOnline::ServerUpgradeTrophy(std::string_view trophyId, int targetLevel) {
  if (!ServerOp("ServerUpgradeTrophy")) return;
  EnsureLoaded();
  const TrophyDatabase* db = Table(world());
  if (!trophyDataLoaded || !db || trophyId.empty()) return;
  const TrophyDefinition* def = db->GetTrophy(trophyId);
  if (!def || def->levels.empty()) return;
  const int current = GetTrophyLevel(trophyId);
  // The trophy must be unlocked and the target above its level. A repeated request finds the
  // target already reached and is not charged again.
  if (current < 1 || current >= targetLevel || targetLevel > def->MaxLevel()) return;
  // Binds only a trophy in a slot. One outside may rise further, and ServerAssignTrophyToSlot then
  // compares it with the slot.
  if (IsTrophySlotted(trophyId)) {
    const int slotLevel = GetSlotLevelHoldingTrophy(trophyId);
    if (slotLevel < targetLevel) {
      ServerMessage("TROPHY_UPGRADE_SLOT_FIRST", "Bu kupanın durduğu slot Seviye {0}. Önce slotu yükselt.", slotLevel);
      return;
    }
  }
  // One request may climb several levels and pays for each: from 1 to 3 costs levels[1] plus
  // levels[2]. The price of level 1 is never asked, since unlocking gives that level.
  int64_t price = 0;
  for (int level = current + 1; level <= targetLevel; ++level)
    price += std::max<int64_t>(0, def->levels[static_cast<size_t>(level - 1)].pearlCost);
  auto* wallet = GetComponent<PlayerWalletOnline>();
  // Without a wallet even a free upgrade is refused.
  if (!wallet) return;
  if (price > 0) {
    const std::string detail = util::Format("{0} {1}->{2}", std::string(trophyId), current, targetLevel);
    auto scope = ActivityLog::Context("trophy", detail, std::nullopt);
    if (!wallet->ServerSpendPearl(price, TDW_CALLER)) {
      ServerMessage("TROPHY_NOT_ENOUGH_CURRENCY", "Yeterli bakiyen yok.", -1);
      return;
    }
  }
  trophyLevels.Set(std::string(trophyId), targetLevel);
  ServerSave();
  ServerRefreshBonuses();
}

// An argument of -1 stands for none; the client fills {0} only for values from 0 up.
void PlayerTrophyOnline::ServerMessage(std::string_view key, std::string_view fallback, int32_t argument) {
  if (!ServerOp("ServerMessage")) return;
  if (auto* conn = connectionToClient()) TargetShowMessage(conn, std::string(key), std::string(fallback), argument);
}

// ---- client ----

void PlayerTrophyOnline::TargetOnTrophyUnlockedBody(net::NetworkConnection*, std::string trophyId) {
  const TrophyDatabase* db = Table(world());
  const TrophyDefinition* def = db ? db->GetTrophy(trophyId) : nullptr;
  // Shows the bare id when the client's table does not have the trophy.
  const std::string name = def ? TrophyText::Name(def) : trophyId;
  const std::string text =
      util::Format(TrophyText::L("TROPHY_UNLOCKED_MESSAGE", "Yeni Zafer Hatırası açıldı: {0}!"), name);
  ViewEvent<ShortNotice>::Raise(world(), {text});
  ViewEvent<TrophyRoomRefreshAsked>::Raise(world(), {});
}

void PlayerTrophyOnline::TargetShowMessageBody(net::NetworkConnection*, std::string key, std::string fallback,
                                               int32_t argument) {
  std::string text = TrophyText::L(key, fallback);
  if (argument >= 0 && text.find("{0}") != std::string::npos) text = util::Format(text, argument);
  ViewEvent<ShortNotice>::Raise(world(), {text});
}

// Shared by the four dictionary hooks below. The cached sums are marked on any player's object,
// but only the local player's asks for the trophy room to be refreshed.
void PlayerTrophyOnline::RoomChangedOnClient(bool bonusesChanged) {
  if (bonusesChanged) sumsDirty_ = true;
  if (isLocalPlayer()) ViewEvent<TrophyRoomRefreshAsked>::Raise(world(), {});
}

void PlayerTrophyOnline::OnSlotLevelsChanged(net::SyncDictionaryOp, const std::string&, const int32_t&,
                                             const int32_t&) {
  RoomChangedOnClient(true);
}
void PlayerTrophyOnline::OnSlotAssignmentsChanged(net::SyncDictionaryOp, const std::string&, const std::string&,
                                                  const std::string&) {
  RoomChangedOnClient(true);
}
void PlayerTrophyOnline::OnTrophyLevelsChanged(net::SyncDictionaryOp, const std::string&, const int32_t&,
                                               const int32_t&) {
  RoomChangedOnClient(true);
}
void PlayerTrophyOnline::OnTrophyProgressChanged(net::SyncDictionaryOp, const std::string&, const std::string&,
                                                 const std::string&) {
  // Counts play no part in SumSlottedBonus, so the cached sums stay valid.
  RoomChangedOnClient(false);
}

}  // namespace tdw
