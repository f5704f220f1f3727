/*
 * Keeps one player's daily missions on the server and tells the owning client what changed.
 * OnStartServer waits for the account and level, ServerLoad restores or starts the day, and
 * ServerSetDay turns day key and tier into the mission ids that the lookups work from. Progress
 * comes in through ServerForward and claims through the commands; both are refused until the load
 * is done, and both save what they change. The tier is stored with the day, so a level-up does not
 * swap missions midway.
 */
#include "game/daily_missions/PlayerDailyMissionsOnline.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

#include "engine/Handle.h"
#include "engine/Log.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/common/ValueTransaction.h"
#include "game/common/ViewEvent.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"
#include "game/login_bonus/RewardUtil.h"
#include "game/player/ActivityLog.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "util/CompositeFormat.h"
#include "util/Text.h"

namespace tdw {
namespace {
constexpr std::string_view kClass = "PlayerDailyMissionsOnline";

// Per-world replacement for the clock; without it, or with an empty function in it, UtcNow reads
// the world's own UTC clock.
struct DailyMissionsClock {
  std::function<PlayerDailyMissionsOnline::TimePoint()> now;
};

const DailyMissionDefinition* Catalogue() { return DailyMissionDefinition::Load(); }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The whole text must be one int32: "12" passes, while "", "12x" and "3000000000" give none.
std::optional<int32_t> ParseInt(std::string_view s) {
  int32_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// The floor of 1 keeps a count of 0 or less from being complete with no progress.
int32_t Need(const DailyMissionDefinition::Mission& m) { return std::max<int32_t>(1, m.count); }

// The activity text, naming the rewards kept for a later login.
std::string WithPending(std::string message, const std::string& pending) {
  return pending.empty() ? message : message + " (bekleyen: " + pending + ")";
}
}  // namespace

bool PlayerDailyMissionsOnline::ServerOp(std::string_view op) const { return RequireServer(*this, kClass, op); }

// ---- clock ----

PlayerDailyMissionsOnline::TimePoint PlayerDailyMissionsOnline::UtcNow() {
  engine::World* w = engine::World::Current();
  if (!w) return std::chrono::system_clock::now();
  if (auto* clock = w->FindService<DailyMissionsClock>(); clock && clock->now) return clock->now();
  return w->utc().Now();
}

void PlayerDailyMissionsOnline::SetUtcNow(engine::World& world, std::function<TimePoint()> clock) {
  world.Service<DailyMissionsClock>().now = std::move(clock);
}

// The day boundary comes from the login bonus rules, so missions and login bonus share one game
// date.
std::string PlayerDailyMissionsOnline::TodayKey() {
  return PlayerLoginBonusOnline::DayKey(PlayerLoginBonusOnline::GameDate(UtcNow()));
}

// ---- start ----

void PlayerDailyMissionsOnline::OnStartServer() {
  startedAt_ = world().time().realtimeSinceStartup();
  startRoutine_ = InvokeRepeating(
      [this] {
        const double waited = world().time().realtimeSinceStartup() - startedAt_;
        auto* wallet = GetComponent<PlayerWalletOnline>();
        const int account = wallet ? wallet->accountId.Value() : 0;
        if (account < 1) {
          // With no account by this time the polling ends without a load, and progress and claims
          // stay refused.
          if (waited >= AccountWaitSeconds) {
            CancelInvoke(startRoutine_);
            startRoutine_ = 0;
          }
          return;
        }
        auto* level = GetComponent<PlayerLevelOnline>();
        // A new day's tier comes from the level, so the load holds until it is known. The limit
        // counts from the start, not from when the account appeared; after it the load goes ahead
        // anyway.
        if (level && !level->IsLevelDataLoaded() && waited < AccountWaitSeconds + LevelWaitSeconds) return;
        CancelInvoke(startRoutine_);
        startRoutine_ = 0;
        ServerLoad(account);
        InvokeRepeating([this] { ServerDayTick(); }, DayTickSeconds, DayTickSeconds);
      },
      StartCheckSeconds, StartCheckSeconds);
}

// ---- load, day and save ----

void PlayerDailyMissionsOnline::ServerLoad(int account) {
  if (!ServerOp("ServerLoad")) return;
  accountId = account;
  const std::string today = TodayKey();
  const std::string savedDay = PlayerSaveUtility::LoadString(account, "DailyMission_Day", "");
  progress.Clear();
  if (savedDay == today) {
    // The saved form is "a=3;b=1;". A part without an id or a whole number above 0 is dropped, so
    // one damaged part does not lose the rest.
    for (const std::string& part : util::Split(PlayerSaveUtility::LoadString(account, "DailyMission_Progress", ""), ';')) {
      const size_t eq = part.find('=');
      if (eq == std::string::npos || eq == 0) continue;
      const auto n = ParseInt(std::string_view(part).substr(eq + 1));
      if (n && *n > 0) progress.Set(part.substr(0, eq), *n);
    }
    claimedIds = PlayerSaveUtility::LoadString(account, "DailyMission_Claimed", "");
    bonusClaimed = PlayerSaveUtility::LoadInt(account, "DailyMission_Bonus", 0) == 1;
    const auto storedTier = ParseInt(PlayerSaveUtility::LoadString(account, "DailyMission_Tier", ""));
    // Keeping the stored tier gives the same picks back after a level-up; a missing, unreadable or
    // below-1 tier is worked out from the present level.
    tier = storedTier && *storedTier >= 1 ? *storedTier : CurrentTier();
  } else {
    claimedIds = "";
    bonusClaimed = false;
    tier = CurrentTier();
  }
  // Runs for a restored day too, because the mission ids are not saved but picked again from day
  // and tier. The tier must therefore be set before this call.
  ServerSetDay(today);
  loaded = true;
  if (savedDay != today) ServerSave();
}

// Joins the picked ids as "a;b". A missing or disabled catalogue leaves the text empty, and all
// progress then counts as stale.
void PlayerDailyMissionsOnline::ServerSetDay(std::string_view key) {
  if (!ServerOp("ServerSetDay")) return;
  dayKey = std::string(key);
  const DailyMissionDefinition* cat = Catalogue();
  std::string ids;
  if (cat && cat->data.enabled)
    for (const Mission* m : cat->PickForDay(key, tier.Value())) ids += (ids.empty() ? "" : ";") + m->id;
  missionIds = ids;
  // Gathered first and removed after, so the loop does not change what it walks over. Today
  // already sees the new ids, since Missions rebuilds when missionIds changes.
  std::vector<std::string> stale;
  for (const auto& [id, n] : progress)
    if (!Today(id)) stale.push_back(id);
  for (const std::string& id : stale) progress.Remove(id);
}

// Writes the whole state and flushes it. The day key must go with the rest, because ServerLoad
// uses the other values only when the day matches.
void PlayerDailyMissionsOnline::ServerSave() {
  if (!ServerOp("ServerSave")) return;
  if (accountId < 1) return;
  std::string saved;
  for (const auto& [id, n] : progress) saved += id + "=" + std::to_string(n) + ";";
  PlayerSaveUtility::SaveString(accountId, "DailyMission_Day", dayKey.Value());
  PlayerSaveUtility::SaveString(accountId, "DailyMission_Progress", saved);
  PlayerSaveUtility::SaveString(accountId, "DailyMission_Claimed", claimedIds.Value());
  PlayerSaveUtility::SaveInt(accountId, "DailyMission_Bonus", bonusClaimed.Value() ? 1 : 0);
  PlayerSaveUtility::SaveInt(accountId, "DailyMission_Tier", tier.Value());
  PlayerSaveUtility::Flush(accountId);
}

// True only when the day has just changed. Rewards of the old day left unclaimed are lost with its
// progress.
bool PlayerDailyMissionsOnline::ServerCheckNewDay() {
  if (!ServerOp("ServerCheckNewDay") || !loaded) return false;
  const std::string today = TodayKey();
  if (today == dayKey.Value()) return false;
  progress.Clear();
  claimedIds = "";
  bonusClaimed = false;
  // Must come before ServerSetDay, which picks by tier; here a level gained during the old day
  // takes effect.
  tier = CurrentTier();
  ServerSetDay(today);
  ServerSave();
  if (auto* conn = connectionToClient(); conn && !Missions().empty()) TargetNewDay(conn);
  return true;
}

// ---- progress ----

void PlayerDailyMissionsOnline::ServerForward(const engine::Component* player, std::string_view key, int32_t amount) {
  if (!player || key.empty() || amount < 1) return;
  auto* missions = player->GetComponent<PlayerDailyMissionsOnline>();
  if (!missions) return;
  missions->ServerAddProgress(key, amount);
}

// One event feeds each of today's missions with that key by the full amount. A finished mission is
// passed over, so its completion is reported once.
void PlayerDailyMissionsOnline::ServerAddProgress(std::string_view key, int32_t amount) {
  if (!ServerOp("ServerAddProgress") || !loaded || amount < 1) return;
  bool changed = false;
  // Completions are rare: the list is made only when one happens.
  std::vector<std::string> completed;
  for (const Mission* today : Missions()) {
    const Mission& m = *today;
    if (!EqualsIgnoreCase(m.requirementKey, key)) continue;
    const int32_t need = Need(m);
    const int32_t* stored = progress.Find(m.id);
    const int32_t cur = stored ? *stored : 0;
    if (cur >= need) continue;
    // Added in 64 bits so a large amount cannot overflow, then capped: with need 5, 3 stored and 4
    // added, 7 becomes 5.
    const int64_t next = std::min<int64_t>(need, int64_t{cur} + amount);
    progress.Set(m.id, static_cast<int32_t>(next));
    changed = true;
    if (next >= need) completed.push_back(m.id);
  }
  if (changed) ServerSave();
  auto* conn = connectionToClient();
  if (!conn) return;
  for (const std::string& id : completed) {
    ActivityLog::Event(this, "daily_mission.complete", "Günlük görev tamamlandı: " + id, AuditSeverity::Info,
                       std::nullopt, accountId);
    TargetMissionCompleted(conn, id);
  }
}

// ---- claims ----

std::string PlayerDailyMissionsOnline::ServerClaim(std::string_view missionId) {
  if (!ServerOp("ServerClaim")) return "";
  if (!loaded || !SessionReady()) return "not_loaded";
  // The day rolls over before the lookup, so an old mission that was not picked again is answered
  // with "not_today".
  ServerCheckNewDay();
  const Mission* m = Today(missionId);
  if (!m) return "not_today";
  if (IsClaimed(missionId)) return "already_claimed";
  if (GetProgress(missionId) < Need(*m)) return "not_complete";
  // The claim and its rewards reach the disk together; the owner hears of it once they have.
  ValueTransaction tx;
  // Ids are kept as ";a;b;", the first claim adding the opening mark. Marking comes before
  // granting, so a second call during the grant would find the mission claimed.
  claimedIds = (claimedIds.Value().empty() ? std::string(";") : claimedIds.Value()) + std::string(missionId) + ";";
  ServerSave();
  // A copy, so the steps below do not hang on a pointer into the catalogue's pool.
  const Mission paid = *m;
  const std::string pending = ServerGrant(&paid.rewards, "görev " + paid.id);
  ActivityLog::Event(this, "daily_mission.claim", WithPending("Günlük görev ödülü alındı: " + paid.id, pending),
                     AuditSeverity::Info, std::nullopt, accountId);
  TellClaimedOnDurable(tx, paid.id, false);
  return "ok";
}

// Asks for all missions to be complete, not claimed, so the bonus can be taken before the single
// rewards.
std::string PlayerDailyMissionsOnline::ServerClaimBonus() {
  if (!ServerOp("ServerClaimBonus")) return "";
  if (!loaded || !SessionReady()) return "not_loaded";
  ServerCheckNewDay();
  const std::vector<QuestReward>* bonus = BonusRewards();
  if (!bonus || bonus->empty()) return "no_bonus";
  if (bonusClaimed.Value()) return "already_claimed";
  if (!AllComplete()) return "not_complete";
  ValueTransaction tx;
  bonusClaimed = true;
  ServerSave();
  const std::string pending = ServerGrant(bonus, "tüm görevler bonusu");
  ActivityLog::Event(this, "daily_mission.bonus", WithPending("Günlük görev bonusu alındı (" + dayKey.Value() + ")", pending),
                     AuditSeverity::Info, std::nullopt, accountId);
  TellClaimedOnDurable(tx, "", true);
  return "ok";
}

// The player object may be gone when the callback runs, so it holds a handle and looks up the
// connection only then. The id is owned by the callback for the same reason.
void PlayerDailyMissionsOnline::TellClaimedOnDurable(ValueTransaction& tx, std::string missionId, bool bonus) {
  tx.OnDurable([self = engine::Handle<PlayerDailyMissionsOnline>(this), missionId = std::move(missionId), bonus] {
    if (!self) return;
    if (auto* conn = self->connectionToClient()) self->TargetClaimed(conn, missionId, bonus);
  });
}

// One unpaid reward does not stop the others. Returns the labels of those kept for later, such as
// "A, B"; a reward neither paid nor kept shows up only in the warning.
std::string PlayerDailyMissionsOnline::ServerGrant(const std::vector<QuestReward>* rewards, std::string_view label) {
  std::string pending;
  if (!ServerOp("ServerGrant") || !rewards) return pending;
  for (const QuestReward& r : *rewards) {
    const RewardUtil::Outcome o = RewardUtil::GrantOrKeep(this, r, "daily_mission:" + std::string(label));
    if (o == RewardUtil::Outcome::Paid) continue;
    if (o == RewardUtil::Outcome::Pending) pending += (pending.empty() ? "" : ", ") + RewardUtil::Label(&r);
    engine::Log::Warning("{}", util::Format("[DailyMission] {0} ödülü verilemedi: {1} '{2}' x{3}", std::string(label),
                                            std::string(QuestRewardTypeName(r.rewardType)), r.rewardId, r.amount) +
                                   (o == RewardUtil::Outcome::Pending ? " (bekleyen ödüllere alındı)" : ""));
  }
  return pending;
}


// A player without a session component counts as ready, since there is nothing to wait for.
bool PlayerDailyMissionsOnline::SessionReady() const {
  auto* session = GetComponent<PlayerSessionSaveOnline>();
  return !session || session->IsSessionLoaded();
}

int PlayerDailyMissionsOnline::CurrentTier() const {
  const DailyMissionDefinition* cat = Catalogue();
  if (!cat) return 0;
  auto* level = GetComponent<PlayerLevelOnline>();
  // TierForLevel gives 0 when no limits are set; raising it to 1 leaves 0 to mean no catalogue.
  // Without a level component the player counts as level 1.
  return std::max(1, cat->TierForLevel(level ? level->currentLevel.Value() : 1));
}

// ---- commands ----

void PlayerDailyMissionsOnline::CmdClaimBody(std::string missionId) { ServerClaim(missionId); }
// The result code is dropped: the owner hears of a success through TargetClaimed, and a refusal
// has no answer of its own.
void PlayerDailyMissionsOnline::CmdClaimBonusBody() { ServerClaimBonus(); }

// ---- reads ----

const PlayerDailyMissionsOnline::Mission* PlayerDailyMissionsOnline::Today(std::string_view missionId) const {
  for (const Mission* m : Missions())
    if (m->id == missionId) return m;
  return nullptr;
}

// Resolves missionIds into catalogue entries and keeps the list until the ids or the catalogue
// change. The serial is compared because a new catalogue may lie at the old address, leaving stale
// pointers unnoticed. A later call can rebuild the list behind the returned reference, so do not
// hold it across a change of day.
const std::vector<const PlayerDailyMissionsOnline::Mission*>& PlayerDailyMissionsOnline::Missions() const {
  const DailyMissionDefinition* cat = Catalogue();
  const Mission* pool = cat ? cat->data.pool.data() : nullptr;
  const size_t poolSize = cat ? cat->data.pool.size() : 0;
  const uint64_t serial = cat ? cat->serial() : 0;
  if (serial == missionsCatalogue_ && pool == missionsPool_ && poolSize == missionsPoolSize_ &&
      missionIds.Value() == missionsFor_)
    return missions_;
  missions_.clear();
  missionsFor_ = missionIds.Value();
  missionsPool_ = pool;
  missionsPoolSize_ = poolSize;
  missionsCatalogue_ = serial;
  if (!cat || missionsFor_.empty()) return missions_;
  // Ids the catalogue does not know are left out, so the list can be shorter than the text.
  for (const std::string& id : util::Split(missionsFor_, ';'))
    if (const Mission* m = cat->Get(id)) missions_.push_back(m);
  return missions_;
}

int32_t PlayerDailyMissionsOnline::GetProgress(std::string_view missionId) const {
  const int32_t* n = progress.Find(std::string(missionId));
  return n ? *n : 0;
}

// The marks on both sides force a whole-id match: in ";m10;" a search for ";m1;" finds nothing.
bool PlayerDailyMissionsOnline::IsClaimed(std::string_view missionId) const {
  const std::string& c = claimedIds.Value();
  return !c.empty() && c.find(";" + std::string(missionId) + ";") != std::string::npos;
}

bool PlayerDailyMissionsOnline::IsComplete(const Mission* mission) const {
  return mission && GetProgress(mission->id) >= Need(*mission);
}

bool PlayerDailyMissionsOnline::AllComplete() const {
  const auto list = Missions();
  // all_of is true for an empty list, so without the first test a day with no missions would count
  // as complete.
  return !list.empty() && std::all_of(list.begin(), list.end(), [this](const Mission* m) { return IsComplete(m); });
}

const std::vector<QuestReward>* PlayerDailyMissionsOnline::BonusRewards() const {
  const DailyMissionDefinition* cat = Catalogue();
  // Uses the tier stored for the day, not the present level, so the bonus matches the missions.
  return cat ? &cat->AllCompleteBonus(tier.Value()) : nullptr;
}

bool PlayerDailyMissionsOnline::BonusAvailable() const {
  const auto* b = BonusRewards();
  return b && !b->empty();
}

// The bonus counts as one: five complete missions, two of them claimed, and an open bonus give 3 +
// 1 = 4.
int PlayerDailyMissionsOnline::ClaimableCount() const {
  const DailyMissionDefinition* cat = Catalogue();
  if (!cat || !cat->data.enabled) return 0;
  int n = 0;
  for (const Mission* m : Missions())
    if (IsComplete(m) && !IsClaimed(m->id)) ++n;
  if (BonusAvailable() && !bonusClaimed.Value() && AllComplete()) ++n;
  return n;
}

// ---- client ----

void PlayerDailyMissionsOnline::TargetMissionCompletedBody(net::NetworkConnection*, std::string missionId) {
  // Looked up in the whole catalogue rather than in Missions, so the notice does not depend on the
  // client's id list being up to date.
  const DailyMissionDefinition* cat = Catalogue();
  const Mission* m = cat ? cat->Get(missionId) : nullptr;
  if (!m) return;
  const std::string text =
      util::Format(RewardUtil::L("DAILY_MISSIONS_COMPLETED_TOAST",
                                 "Günlük görev tamamlandı: {0} — ödülünü Kupa Odası'ndan al!"),
                   DailyMissionText::Title(m));
  ViewEvent<ShortNotice>::Raise(world(), {text});
  ViewEvent<DailyMissionsRefreshAsked>::Raise(world(), {});
}

void PlayerDailyMissionsOnline::TargetClaimedBody(net::NetworkConnection*, std::string missionId, bool bonus) {
  // The message carries just the id and the bonus flag, so the reward names are built from the
  // client's own catalogue. An unknown id still raises the notice, with an empty list.
  const DailyMissionDefinition* cat = Catalogue();
  const std::vector<QuestReward>* rewards = nullptr;
  if (bonus) {
    rewards = BonusRewards();
  } else if (const Mission* m = cat ? cat->Get(missionId) : nullptr) {
    rewards = &m->rewards;
  }
  std::string labels;
  if (rewards)
    for (const QuestReward& r : *rewards) labels += (labels.empty() ? "" : ", ") + RewardUtil::Label(&r);
  ViewEvent<ShortNotice>::Raise(
      world(), {util::Format(RewardUtil::L("DAILY_MISSIONS_REWARD_TOAST", "Günlük görev ödülü: {0}"), labels)});
  ViewEvent<DailyMissionsRefreshAsked>::Raise(world(), {});
}

void PlayerDailyMissionsOnline::TargetNewDayBody(net::NetworkConnection*) {
  ViewEvent<ShortNotice>::Raise(
      world(), {RewardUtil::L("DAILY_MISSIONS_NEW_DAY", "Yeni günlük görevler geldi! (Kupa Odası)")});
  ViewEvent<DailyMissionsRefreshAsked>::Raise(world(), {});
}

void PlayerDailyMissionsOnline::OnStartLocalPlayer() { ViewEvent<DailyMissionsLocalStarted>::Raise(world(), {}); }

void PlayerDailyMissionsOnline::ChangedOnClient() const {
  if (isLocalPlayer()) ViewEvent<DailyMissionsRefreshAsked>::Raise(world(), {});
}
// The hooks pass no values on: the refresh event carries none, so its listeners have to read the
// state again.
void PlayerDailyMissionsOnline::OnTextChanged(const std::string&, const std::string&) { ChangedOnClient(); }
void PlayerDailyMissionsOnline::OnFlagChanged(const bool&, const bool&) { ChangedOnClient(); }
void PlayerDailyMissionsOnline::OnTierChanged(const int32_t&, const int32_t&) { ChangedOnClient(); }
void PlayerDailyMissionsOnline::OnProgressChanged(net::SyncDictionaryOp, const std::string&, const int32_t&,
                                                  const int32_t&) {
  ChangedOnClient();
}

}  // namespace tdw
