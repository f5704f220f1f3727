/*
 * Keeps a player's level, quest XP and novice protection on the server, saves them by account and
 * notifies the owner's client. XP that arrives before ServerLoadWithAccountId is queued and added
 * after it, while setting XP or stepping up is refused until then. Attack paths ask
 * ServerBlocksAttack first, which shields a protected target, and report to
 * ServerOnAttackedPlayer, which ends the attacker's own protection. A sinking then schedules the
 * restore, carried out by a repeating check or by the next protection query. The client handlers
 * at the end turn messages and changed values into view events.
 */
#include "game/level/PlayerLevelOnline.h"

#include <string>
#include <unordered_map>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/player/ActivityLog.h"
#include "game/common/GameEvent.h"
#include "game/common/Saturating.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/level/LevelEvents.h"
#include "game/level/LevelViewEvents.h"
#include "game/level/MapLevelRequirementDatabase.h"
#include "game/maps/MapRulesOnline.h"
#include "game/player/PlayerRankingCounters.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "util/CompositeFormat.h"

namespace tdw {
namespace {
constexpr std::string_view kClass = "PlayerLevelOnline";
constexpr int kNoticeLost = 1, kNoticeRestored = 2, kNoticeRestoreSoon = 3, kNoticeEnded = 4;

// The level components of a world by object: every attack path asks for its target's,
// often several times a frame per attacker.
struct LevelIndex {
  // These are bare pointers, so an entry must not outlive its component: Awake adds it and
  // OnDestroy removes it.
  std::unordered_map<const engine::GameObject*, PlayerLevelOnline*> byObject;
};
}  // namespace

void PlayerLevelOnline::Awake() { world().Service<LevelIndex>().byObject[&gameObject()] = this; }

void PlayerLevelOnline::OnDestroy() {
  auto& index = world().Service<LevelIndex>().byObject;
  // Erases the entry only while it still points here; another component registered for the same
  // object keeps its place.
  if (auto it = index.find(&gameObject()); it != index.end() && it->second == this) index.erase(it);
}

bool PlayerLevelOnline::IsPlayerShip() const {
  // The lookup is cached and repeated only while the handle is not alive, because this is asked on
  // the attack path.
  if (!shipStats_.Alive()) shipStats_ = GetComponent<PlayerStatsOnline>();
  return shipStats_.Alive();
}

PlayerLevelOnline* PlayerLevelOnline::Of(const engine::GameObject& obj) {
  if (auto* index = obj.world().FindService<LevelIndex>()) {
    auto it = index->byObject.find(&obj);
    if (it != index->byObject.end()) return it->second;
  }
  // A component that has not woken yet (an inactive object) is not indexed.
  return obj.GetComponent<PlayerLevelOnline>();
}

void PlayerLevelOnline::OnStartServer() {
  // The timer restores protection even when nobody attacks the ship and so no query would trigger
  // it.
  InvokeRepeating([this] { ServerCheckNoviceRestore(); }, NoviceCheckSeconds, NoviceCheckSeconds);
}

void PlayerLevelOnline::OnStartClient() {
  Invoke([this] { RefreshLocalUI(); }, LocalRefreshDelay);
}

int PlayerLevelOnline::AccountId() const {
  auto* wallet = GetComponent<PlayerWalletOnline>();
  // 0 stands for no account; the save methods skip anything below 1.
  return wallet ? wallet->accountId.Value() : 0;
}

int64_t PlayerLevelOnline::NowUnix() const { return world().utc().UnixSeconds(); }

void PlayerLevelOnline::PushRankingSnapshot() {
  if (auto* r = GetComponent<PlayerRankingCounters>()) r->ServerPushRankingSnapshot();
}

// ---- level and quest XP ----

void PlayerLevelOnline::ServerLoadWithAccountId(int accountId) {
  if (!RequireServer(*this, kClass, "ServerLoadWithAccountId")) return;
  loadedAccountId = accountId;
  // An account below 1 reads nothing and keeps the current values, yet is marked loaded below, so
  // it can still gain XP in memory.
  if (accountId >= 1) {
    // A stored level is taken as it stands.
    currentLevel = PlayerSaveUtility::LoadInt(accountId, "Level", 1);
    questXp = PlayerSaveUtility::LoadInt(accountId, "QuestXp", 0);
    noviceBroken = PlayerSaveUtility::LoadInt(accountId, "Novice_Broken", 0) == 1;
    noviceRestoreUnix = PlayerSaveUtility::LoadLong(accountId, "Novice_RestoreAt", 0);
  }
  levelDataLoaded = true;
  // Settles a restore that fell due while the player was away, without waiting for the timer. It
  // must follow levelDataLoaded, since the check does nothing before that.
  ServerCheckNoviceRestore();
  ServerSyncGuildMemberLevel();
  if (pendingQuestXpAdd > 0) {
    const int queued = pendingQuestXpAdd;
    // Cleared so that a second load does not add the same XP again.
    pendingQuestXpAdd = 0;
    ServerAddQuestXp(queued);
  }
  PushRankingSnapshot();
}

// Adds XP without touching the level, which rises only when ServerTryLevelUp is called, so XP may
// run past several thresholds.
void PlayerLevelOnline::ServerAddQuestXp(int amount) {
  if (!RequireServer(*this, kClass, "ServerAddQuestXp")) return;
  if (amount <= 0) return;
  if (!levelDataLoaded) {
    // Adding to the fields now would be lost, because the load overwrites questXp.
    pendingQuestXpAdd = AddSaturating(pendingQuestXpAdd, amount);
    return;
  }
  // Stops at the 32-bit maximum instead of wrapping negative.
  questXp = AddSaturating(questXp.Value(), amount);
  ServerSave();
  PushRankingSnapshot();
}

void PlayerLevelOnline::ServerSetQuestXp(int value) {
  if (!RequireServer(*this, kClass, "ServerSetQuestXp")) return;
  // Unlike an added amount, a value set before the load is dropped, not queued.
  if (!levelDataLoaded) return;
  questXp = value < 0 ? 0 : value;
  ServerSave();
  PushRankingSnapshot();
}

// Climbs one level a call and spends no XP, as the thresholds are cumulative. With 60000 XP at
// level 1, the first call passes 10000 and gives level 2, the second passes 50000 and gives level
// 3, and the third is refused because level 3 needs 100000.
bool PlayerLevelOnline::ServerTryLevelUp() {
  if (!RequireServer(*this, kClass, "ServerTryLevelUp")) return false;
  if (!levelDataLoaded || !LevelRules::CanStepUp(currentLevel, questXp)) return false;
  const int level = currentLevel + 1;
  currentLevel = level;
  ServerSave();
  const std::string data = "{\"level\":" + std::to_string(level) + "}";
  ActivityLog::Event(this, "player.level", "Seviye atladı: " + std::to_string(level), AuditSeverity::Info,
                     std::string_view(data), 0);
  ReportLevelReached();
  if (auto* conn = connectionToClient()) {
    TargetOnLevelUp(conn, level);
    // Sent on the one step that leaves the novice range, whether or not the protection had been
    // broken before.
    if (level == NoviceMaxLevel + 1) TargetNoviceMessage(conn, kNoticeEnded);
  }
  return true;
}

void PlayerLevelOnline::ReportLevelReached() {
  ServerSyncGuildMemberLevel();
  // Trophies, then the invite check: the order the module list subscribes them in.
  GameEvent<LevelReached>::Raise(world(), {this, currentLevel});
}

void PlayerLevelOnline::ServerAdminSetMaxLevel() {
  if (!RequireServer(*this, kClass, "ServerAdminSetMaxLevel")) return;
  if (!levelDataLoaded) return;
  currentLevel = MaxLevel;
  if (questXp < GetRequiredXpForCurrentLevel()) questXp = GetRequiredXpForCurrentLevel();
  ServerSave();
  PushRankingSnapshot();
  ReportLevelReached();
  if (auto* conn = connectionToClient()) TargetOnLevelUp(conn, currentLevel);
}

// Writes level and XP only; the novice fields have their own save, so a change to them must call
// ServerSaveNovice.
void PlayerLevelOnline::ServerSave() {
  if (!RequireServer(*this, kClass, "ServerSave")) return;
  const int acc = AccountId();
  if (acc < 1) return;
  PlayerSaveUtility::SaveInt(acc, "Level", currentLevel);
  PlayerSaveUtility::SaveInt(acc, "QuestXp", questXp);
  PlayerSaveUtility::Flush(acc);
}

void PlayerLevelOnline::ServerForceSaveNow() {
  if (!RequireServer(*this, kClass, "ServerForceSaveNow")) return;
  // Before the load the fields still hold their defaults, and saving them would overwrite the
  // stored progress.
  if (levelDataLoaded) ServerSave();
}

void PlayerLevelOnline::ServerSyncGuildMemberLevel() {
  if (!RequireServer(*this, kClass, "ServerSyncGuildMemberLevel")) return;
  const int acc = AccountId();
  if (acc > 0) GameEvent<GuildMemberLevelKnown>::Raise(world(), {acc, currentLevel});
}

bool PlayerLevelOnline::CanAccessMap(int mapNumber) const {
  auto* table = MapLevelRequirementDatabase::Instance();
  // Without a table every map is open; RequiredLevelForMap matches this by answering 0.
  if (!table) return true;
  return currentLevel >= table->GetRequiredLevel(MapRulesOnline::AccessMapNumber(mapNumber));
}

int PlayerLevelOnline::RequiredLevelForMap(int mapNumber) const {
  auto* table = MapLevelRequirementDatabase::Instance();
  return table ? table->GetRequiredLevel(MapRulesOnline::AccessMapNumber(mapNumber)) : 0;
}

// ---- novice protection ----

bool PlayerLevelOnline::ServerBlocksAttack(const engine::GameObject* attacker, const engine::GameObject* target,
                                           bool warn) {
  if (!attacker || !target || attacker == target) return false;
  // Only player ships are protected, and only from players: computer ships and sea
  // monsters are never refused. The cheap answers come first; most targets are not novices.
  auto* protectedLevel = Of(*target);
  if (!protectedLevel) return false;
  if (!RequireServer(*protectedLevel, kClass, "ServerBlocksAttack")) return false;
  // This query can itself change state: a restore that is due takes effect here, so the very
  // attack that asks is already refused.
  if (!protectedLevel->ServerHasNoviceProtection()) return false;
  auto* own = Of(*attacker);
  // An attacker without a level component still counts as a player when it has player stats. It is
  // refused like the others but gets no warning, since the warning is sent through that component.
  if (!(own ? own->IsPlayerShip() : attacker->GetComponent<PlayerStatsOnline>() != nullptr)) return false;
  if (warn && own) own->ServerWarnTargetProtected(*target);
  return true;
}

void PlayerLevelOnline::ServerWarnTargetProtected(const engine::GameObject& target) {
  if (!RequireServer(*this, kClass, "ServerWarnTargetProtected")) return;
  auto* conn = connectionToClient();
  const double now = world().time().time;
  // The pause belongs to the attacker, not to the target: switching to another protected ship does
  // not bring a new notice before it has run out.
  if (!conn || now < nextProtectedWarn) return;
  nextProtectedWarn = now + ProtectedWarnSeconds;
  auto* profile = target.GetComponent<PlayerShipProfileOnline>();
  TargetNoviceTargetProtected(conn, profile ? profile->playerName.Value() : std::string());
}

void PlayerLevelOnline::ServerOnAttackedPlayer(const engine::GameObject* attacker, const engine::GameObject* target) {
  if (!attacker || !target || attacker == target) return;
  // Attacking computer ships, monsters or towers never breaks protection.
  if (!target->GetComponent<PlayerStatsOnline>()) return;
  if (auto* own = Of(*attacker)) own->ServerBreakNoviceProtection();
}

void PlayerLevelOnline::ServerBreakNoviceProtection() {
  if (!RequireServer(*this, kClass, "ServerBreakNoviceProtection")) return;
  // Past the novice range there is nothing to lose, so the stored flags stay as they are.
  if (currentLevel > NoviceMaxLevel) return;
  if (!noviceBroken) {
    noviceBroken = true;
    noviceRestoreUnix = 0;
    ServerSaveNovice();
    SendNotice(kNoticeLost);
  } else if (noviceRestoreUnix != 0) {
    // Attacking again within the hour cancels the pending restore; only a new sinking
    // schedules it again.
    noviceRestoreUnix = 0;
    ServerSaveNovice();
  }
}

void PlayerLevelOnline::ServerOnSunk() {
  if (!RequireServer(*this, kClass, "ServerOnSunk")) return;
  if (!noviceBroken || currentLevel > NoviceMaxLevel) return;
  // Wall-clock time is stored, so the wait goes on while the player is offline. Each further
  // sinking sets it anew and moves the restore later.
  noviceRestoreUnix = NowUnix() + NoviceRestoreSeconds;
  ServerSaveNovice();
  SendNotice(kNoticeRestoreSoon);
}

bool PlayerLevelOnline::ServerHasNoviceProtection() {
  if (!RequireServer(*this, kClass, "ServerHasNoviceProtection")) return false;
  ServerCheckNoviceRestore();
  return HasNoviceProtection();
}

// Restores at once, with no regard to level or schedule, and sends no notice.
void PlayerLevelOnline::ServerRestoreNoviceProtection() {
  if (!RequireServer(*this, kClass, "ServerRestoreNoviceProtection")) return;
  noviceBroken = false;
  noviceRestoreUnix = 0;
  ServerSaveNovice();
}

void PlayerLevelOnline::ServerCheckNoviceRestore() {
  if (!RequireServer(*this, kClass, "ServerCheckNoviceRestore")) return;
  // A time of 0 means no restore is scheduled, so broken protection stays broken until a sinking
  // sets one. The restore is due from the stored second itself.
  if (!levelDataLoaded || !noviceBroken || noviceRestoreUnix == 0 || NowUnix() < noviceRestoreUnix) return;
  noviceBroken = false;
  noviceRestoreUnix = 0;
  ServerSaveNovice();
  // The player may have passed the novice range during the wait; the flags are cleared all the
  // same, but there is no protection left to announce.
  if (currentLevel <= NoviceMaxLevel) SendNotice(kNoticeRestored);
}

void PlayerLevelOnline::ServerSaveNovice() {
  if (!RequireServer(*this, kClass, "ServerSaveNovice")) return;
  const int acc = AccountId();
  if (acc < 1) return;
  PlayerSaveUtility::SaveInt(acc, "Novice_Broken", noviceBroken ? 1 : 0);
  PlayerSaveUtility::SaveLong(acc, "Novice_RestoreAt", noviceRestoreUnix);
  PlayerSaveUtility::Flush(acc);
}

void PlayerLevelOnline::SendNotice(int kind) {
  // Without a connection the notice is dropped, not kept for later.
  if (auto* conn = connectionToClient()) TargetNoviceMessage(conn, kind);
}

// ---- client ----

void PlayerLevelOnline::TargetOnLevelUpBody(net::NetworkConnection*, int32_t newLevel) {
  // This notice has no localisation key.
  ViewEvent<ShortNotice>::Raise(world(), {util::Format("Tebrikler! Seviye {0} oldun!", newLevel)});
}

void PlayerLevelOnline::TargetNoviceMessageBody(net::NetworkConnection*, int32_t kind) {
  ViewEvent<NoviceStatusShown>::Raise(world(), {kind});
}

void PlayerLevelOnline::TargetNoviceTargetProtectedBody(net::NetworkConnection*, std::string targetName) {
  ViewEvent<NoviceTargetProtectedShown>::Raise(world(), {std::move(targetName)});
}

void PlayerLevelOnline::OnLevelChanged(const int32_t&, const int32_t&) {
  // Raised for any player's ship, not just the local one; the local filter applies only to the
  // refresh that follows.
  ViewEvent<LevelOverlaysChanged>::Raise(world(), {});
  RefreshLocalUI();
}

void PlayerLevelOnline::OnXpChanged(const int32_t&, const int32_t&) { RefreshLocalUI(); }

void PlayerLevelOnline::RefreshLocalUI() {
  if (!isLocalPlayer()) return;
  ViewEvent<LevelInfoShown>::Raise(world(), {currentLevel, questXp, GetRequiredXpForCurrentLevel()});
}

}  // namespace tdw
