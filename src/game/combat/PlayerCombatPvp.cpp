// PlayerCombatOnline: what the sinking of one player by another pays, and the counters that
// keep two players from farming each other (the shared tables are in PvpCounters).
#include <algorithm>
#include <filesystem>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/player/ActivityLog.h"
#include "game/common/ServerAuditLog.h"
#include "game/combat/CombatEvents.h"
#include "game/combat/CombatViewEvents.h"
#include "game/combat/KeptFile.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/combat/PlayerCombatPresenter.h"
#include "game/combat/PvpCounters.h"
#include "game/common/ServerGuard.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/GameMessages.h"
#include "game/common/GuildMembership.h"
#include "game/player/ConnectionIp.h"
#include "game/player/PlayerRankingCounters.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkServer.h"

namespace tdw {

using engine::Log;

namespace {
constexpr std::string_view kClass = "PlayerCombatOnline";
constexpr size_t kKillFileCharsPerEntry = 24;
constexpr size_t kDamageFileCharsPerEntry = 28;

bool ServerRunning() { return net::NetworkServer::Active(); }

struct LoadedFile {
  std::optional<std::string> text;
  bool unreadable = false;
};

LoadedFile ReadCounterFile(const std::string& path, std::string_view warning) {
  KeptFile::ReadResult r = KeptFile::Read(path);
  if (!r.text && !r.error.empty()) Log::Warning("{}{}", warning, r.error);
  return {std::move(r.text), r.unreadable};
}

// Hands a counter file's text to the writer, first moving an unreadable old file aside.
void WriteCounterFile(const std::string& path, std::string text, bool& unreadable, std::string_view warning) {
  try {
    auto* w = engine::World::Current();
    if (unreadable && w) {
      KeptFile::KeepUnreadable(path, w->utc().Now());
      unreadable = false;
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    AtomicFileUtility::WriteAtomicAsync(path, std::move(text));
  } catch (const std::exception& e) {
    Log::Warning("{}{}", warning, e.what());
  }
}
}  // namespace

// --- the shared tables ---

PvpCounters* PvpCounters::Current() {
  auto* w = engine::World::Current();
  return w ? &w->Service<PvpCounters>() : nullptr;
}
PvpCounters& PvpCounters::For(engine::World& world) { return world.Service<PvpCounters>(); }

std::string PvpCounters::PvpDailyBpKillsFile() {
  auto* w = engine::World::Current();
  return w ? (w->persistentDataPath() / "pvp_bp_pairs.dat").string() : std::string();
}
std::string PvpCounters::PvpDailyRankDamageFile() {
  auto* w = engine::World::Current();
  return w ? (w->persistentDataPath() / "pvp_damage_pairs.dat").string() : std::string();
}

int PlayerCombatOnline::ServerGameDay() {
  auto* w = engine::World::Current();
  if (!w) return 0;
  int hour = 9, minute = 0;
  GameEvent<GameDayStartAsked>::Raise(*w, {&hour, &minute});
  return PvpKillRules::GameDay(w->utc().Now(), hour, minute);
}

// --- the daily kill limit ---

void PlayerCombatOnline::ServerEnsureDailyKillBpLoaded(int today) {
  PvpCounters* c = PvpCounters::Current();
  if (!c || c->pvpDailyBpKillsLoaded) return;
  c->pvpDailyBpKillsLoaded = true;
  LoadedFile f = ReadCounterFile(PvpCounters::PvpDailyBpKillsFile(), "[FarmGuard] günlük BP sayacı okunamadı: ");
  c->killFileUnreadable = f.unreadable;
  if (f.text) PvpKillRules::ParseCounterText(*f.text, today, false, c->pvpDailyBpKills);
}

void PlayerCombatOnline::ServerSaveDailyKillBp(int today) {
  PvpCounters* c = PvpCounters::Current();
  if (!c) return;
  WriteCounterFile(PvpCounters::PvpDailyBpKillsFile(),
                   PvpKillRules::FormatCounterText(c->pvpDailyBpKills, today, kKillFileCharsPerEntry),
                   c->killFileUnreadable, "[FarmGuard] günlük BP sayacı yazılamadı: ");
}

bool PlayerCombatOnline::ServerCheckAndTrackDailyKillBp(int killerAccountId, int victimAccountId) {
  if (!ServerRunning()) return false;
  if (killerAccountId < 1 || victimAccountId < 1 || killerAccountId == victimAccountId) return true;
  PvpCounters* c = PvpCounters::Current();
  if (!c) return false;
  const int today = ServerGameDay();
  ServerEnsureDailyKillBpLoaded(today);
  const int64_t key = PvpKillRules::FarmGuardDirectionalKey(killerAccountId, victimAccountId);
  PvpKillRules::DayCount& entry = c->pvpDailyBpKills[key];
  if (entry.day != today) entry = {today, 0};
  ++entry.count;
  const int64_t count = entry.count;
  ServerSaveDailyKillBp(today);
  if (c->pvpDailyBpKills.size() > PvpKillRules::DailyKillPruneAbove)
    std::erase_if(c->pvpDailyBpKills, [today](const auto& kv) { return kv.second.day != today; });
  if (count < FarmGuardBpKillsPerPairPerDay + 1) return true;
  if (count == FarmGuardBpKillsPerPairPerDay + 1) {
    const std::string message = fmt::format(
        "Hesap {0}, {1} hesabını bugün {2} kereden fazla batırdı — bu yöndeki bugünkü sonraki öldürmeler BP vermiyor.",
        killerAccountId, victimAccountId, FarmGuardBpKillsPerPairPerDay);
    const std::string data =
        "{\"victimAccountId\":" + std::to_string(victimAccountId) + ",\"isKill\":true,\"daily\":true}";
    ServerAuditLog::Signal("pvp.farmguard.blocked", killerAccountId, "", message, AuditSeverity::Alert, data);
  }
  return false;
}

// --- the farm guard of shot rewards ---

bool PlayerCombatOnline::ServerCheckAndTrackFarmGuard(int attackerAccountId, int victimAccountId) {
  if (!ServerRunning()) return false;
  if (attackerAccountId < 1 || victimAccountId < 1 || attackerAccountId == victimAccountId) return true;
  PvpCounters* c = PvpCounters::Current();
  if (!c) return false;
  const double now = NetworkTimeNow();
  const int64_t key = PvpKillRules::FarmGuardPairKey(attackerAccountId, victimAccountId);
  auto it = c->pvpFarmGuards.find(key);
  if (it == c->pvpFarmGuards.end() || now - it->second.windowStart > FarmGuardWindowSeconds) {
    if (it == c->pvpFarmGuards.end()) it = c->pvpFarmGuards.emplace(key, PvpCounters::PvpFarmGuardState{}).first;
    it->second = {now, 0, false};
    if (c->pvpFarmGuards.size() > PvpKillRules::FarmGuardPruneAbove) {
      std::erase_if(c->pvpFarmGuards, [now, key](const auto& kv) {
        return kv.first != key && now - kv.second.windowStart > FarmGuardWindowSeconds;
      });
      it = c->pvpFarmGuards.find(key);
    }
  }
  PvpCounters::PvpFarmGuardState& state = it->second;
  ++state.rewardedHits;
  if (state.rewardedHits < FarmGuardHitThreshold + 1) return true;
  if (!state.reported) {
    state.reported = true;
    const std::string message = fmt::format(
        "Hesap {0} ile {1} arasında 15 dakikada aşırı karşılıklı ödül tespit edildi (istismar şüphesi) — bu çiftten "
        "gelen ödüller pencere sonuna kadar kesildi.",
        attackerAccountId, victimAccountId);
    const std::string data = "{\"victimAccountId\":" + std::to_string(victimAccountId) + ",\"isKill\":false}";
    ServerAuditLog::Signal("pvp.farmguard.blocked", attackerAccountId, "", message, AuditSeverity::Alert, data);
  }
  return false;
}

// --- player damage for the rankings ---

void PlayerCombatOnline::ServerEnsureRankDamageLoaded(int today) {
  PvpCounters* c = PvpCounters::Current();
  if (!c || c->pvpDailyRankDamageLoaded) return;
  c->pvpDailyRankDamageLoaded = true;
  LoadedFile f = ReadCounterFile(PvpCounters::PvpDailyRankDamageFile(), "[PlayerDamage] günlük hasar sayacı okunamadı: ");
  c->damageFileUnreadable = f.unreadable;
  if (f.text) PvpKillRules::ParseCounterText(*f.text, today, true, c->pvpDailyRankDamage);
}

void PlayerCombatOnline::ServerSaveRankDamageThrottled(int today) {
  PvpCounters* c = PvpCounters::Current();
  if (!c || !c->pvpDailyRankDamageDirty) return;
  const double now = NetworkTimeNow();
  if (now < c->pvpDailyRankDamageNextSave) return;
  c->pvpDailyRankDamageDirty = false;
  c->pvpDailyRankDamageNextSave = now + PvpKillRules::RankDamageSaveSeconds;
  std::string text = PvpKillRules::FormatCounterText(c->pvpDailyRankDamage, today, kDamageFileCharsPerEntry);
  std::erase_if(c->pvpDailyRankDamage, [today](const auto& kv) { return kv.second.day != today; });
  WriteCounterFile(PvpCounters::PvpDailyRankDamageFile(), std::move(text), c->damageFileUnreadable,
                   "[PlayerDamage] günlük hasar sayacı yazılamadı: ");
}

void PlayerCombatOnline::ServerTickPvpCounters() {
  PvpCounters* c = PvpCounters::Current();
  if (!c || !c->pvpDailyRankDamageDirty) return;
  // Changes made inside the throttle are written once it ends, not only at the next hit.
  ServerSaveRankDamageThrottled(c->rankDamageDay);
}

void PlayerCombatOnline::ServerFlushPvpCounters() {
  PvpCounters* c = PvpCounters::Current();
  if (!c || !c->pvpDailyRankDamageDirty) return;
  c->pvpDailyRankDamageNextSave = 0;
  ServerSaveRankDamageThrottled(c->rankDamageDay);
}

int64_t PlayerCombatOnline::ServerCountablePlayerDamage(PlayerStatsOnline* enemyPlayer, int64_t damage) {
  if (!RequireServer(*this, kClass, "ServerCountablePlayerDamage")) return 0;
  if (damage < 1 || !enemyPlayer) return 0;
  auto* mine = GetComponent<PlayerShipProfileOnline>();
  auto* theirs = enemyPlayer->GetComponent<PlayerShipProfileOnline>();
  const int attacker = mine ? mine->accountId : 0;
  if (attacker <= 0 || !theirs || theirs->accountId <= 0 || theirs->accountId == attacker) return 0;
  const int victim = theirs->accountId;
  bool related = false;
  GameEvent<DamageSameGuildAsked>::Raise(world(), {attacker, &gameObject(), victim, enemyPlayer->Owner(), &related});
  if (related) return 0;
  PvpCounters* c = PvpCounters::Current();
  if (!c) return 0;
  const int today = ServerGameDay();
  ServerEnsureRankDamageLoaded(today);
  PvpKillRules::DayCount& entry = c->pvpDailyRankDamage[PvpKillRules::FarmGuardDirectionalKey(attacker, victim)];
  if (entry.day != today) entry = {today, 0};
  const int64_t counted = std::min(damage, PlayerDamageRankCapPerPairPerDay - entry.count);
  if (counted <= 0) return 0;
  entry.count += counted;
  c->pvpDailyRankDamageDirty = true;
  c->rankDamageDay = today;
  ServerSaveRankDamageThrottled(today);
  return counted;
}

// --- the kill credit ---

void PlayerCombatOnline::ReleaseClaimIfSurvived(PlayerStatsOnline* victim) {
  if (!victim || victim->IsDoomed()) return;
  if (victim->killClaimant.Get() != &gameObject()) return;
  victim->killCreditedAt = -1;
  victim->killClaimant.Reset();
}

void PlayerCombatOnline::ServerOnPlayerKilledByMe(PlayerStatsOnline* enemyPlayer, bool early) {
  if (!RequireServer(*this, kClass, "ServerOnPlayerKilledByMe")) return;
  if (!enemyPlayer) return;
  const double now = NetworkTimeNow();
  if (early) {
    // A claim only: the victim may still be healed, or the salvo lost with its shooter.
    enemyPlayer->killCreditedAt = now;
    enemyPlayer->killClaimant = &gameObject();
    return;
  }
  PlayerCombatOnline* credited = this;
  if (enemyPlayer->killCreditedAt > 0) {
    engine::GameObject* claimant = enemyPlayer->killClaimant.Get();
    auto* claimCombat = claimant && !claimant->Destroyed() ? claimant->GetComponent<PlayerCombatOnline>() : nullptr;
    if (claimCombat &&
        now - enemyPlayer->killCreditedAt < claimCombat->projectileFlyDuration + PvpKillRules::LateCreditExtraSeconds)
      credited = claimCombat;
    enemyPlayer->killCreditedAt = -1;
    enemyPlayer->killClaimant.Reset();
  }
  credited->ServerCreditKill(*enemyPlayer);
}

void PlayerCombatOnline::ServerCreditKill(PlayerStatsOnline& victim) {
  engine::GameObject& me = gameObject();
  engine::GameObject* victimObj = victim.Owner();
  auto* kp = GetComponent<PlayerShipProfileOnline>();
  auto* vp = victim.GetComponent<PlayerShipProfileOnline>();
  // Sinking one's own ship, or a ship of one's own account, is no kill.
  if (victimObj == &me) return;
  if (kp && vp && kp->accountId > 0 && kp->accountId == vp->accountId) return;
  const bool bothProfiles = kp && vp;
  auto* killerConn = connectionToClient();
  auto* victimConn = victim.connectionToClient();

  PvpKillRules::KillFacts facts;
  facts.sameGuild = GuildMembership::Same(&me, victimObj);
  facts.profileMissing = !bothProfiles;
  if (bothProfiles) {
    facts.sameIp = ConnectionIp::SameIp(kp->accountId, killerConn, vp->accountId, victimConn);
    GameEvent<KillSameGroupAsked>::Raise(world(), {kp->accountId, vp->accountId, &facts.sameGroup});
  }
  const PvpKillRules::KillVerdict verdict = PvpKillRules::DecideKill(
      facts, [&] { return ServerCheckAndTrackDailyKillBp(kp->accountId, vp->accountId); });

  const std::string killerName = kp ? kp->playerName.Value() : std::string();
  const std::string victimName = vp ? vp->playerName.Value() : std::string();
  const std::string victimLabel =
      PvpKillRules::VictimLabel(victimName, vp ? std::optional<int>(vp->accountId) : std::nullopt);
  int64_t awarded = 0;

  if (verdict.pay != PvpKillRules::KillPay::Refused) {
    if (auto* ranking = GetComponent<PlayerRankingCounters>()) {
      std::vector<engine::GameObject*> mates;
      if (kp) GameEvent<KillShareMatesAsked>::Raise(world(), {kp->accountId, &me, &mates});
      const int n = static_cast<int>(mates.size()) + 1;
      const int share = PvpKillRules::KillShare(n);
      {
        auto scope = ActivityLog::Context("pvp_kill", victimLabel, std::nullopt);
        const auto here = ActivityLog::Caller::Here();
        awarded = ranking->ServerAddBattlePoint(share, here.member, here.file);
      }
      if (n >= 2)
        for (engine::GameObject* mate : mates) {
          auto* mateRanking = mate ? mate->GetComponent<PlayerRankingCounters>() : nullptr;
          if (!mateRanking) continue;
          int64_t added = 0;
          {
            auto scope = ActivityLog::Context("group_bp_share", killerName + " → " + victimLabel, std::nullopt);
            const auto here = ActivityLog::Caller::Here();
            added = mateRanking->ServerAddBattlePoint(share, here.member, here.file);
          }
          GameEvent<KillShareGranted>::Raise(world(), {mate, killerName, added});
        }
    }
    GameEvent<PlayerKillPaid>::Raise(world(), {this, &victim, victimName});
  } else {
    const PvpKillRules::Refusal& r = *verdict.refusal;
    ActivityLog::Event(kp, "combat.bp_blocked", PvpKillRules::BlockedMessage(victimLabel, r), r.severity,
                       PvpKillRules::BlockedData(vp ? vp->accountId : 0, r.reason), kp ? kp->accountId : 0);
  }

  if (bothProfiles) {
    if (auto* server = net::NetworkServer::Current()) {
      WarBoardKillMsg msg;
      msg.killer = killerName;
      msg.victim = victimName;
      server->SendToReady(msg);
    }
  }
  RpcPlayVictoryEffect();
  if (killerConn && bothProfiles) TargetShowKillReward(killerConn, victimName, awarded);
  if (victimConn && kp)
    if (auto* victimCombat = victim.GetComponent<PlayerCombatOnline>())
      victimCombat->TargetShowDeathMessage(victimConn, killerName);
}

// --- the client side of the kill calls ---

void PlayerCombatOnline::RpcPlayVictoryEffectBody() {
  if (auto* view = Presenter()) view->VictoryEffect(*this);
}

void PlayerCombatOnline::TargetShowKillRewardBody(net::NetworkConnection*, std::string victimName, int64_t awardedBp) {
  ViewEvent<KillRewardShown>::Raise(world(), {std::move(victimName), awardedBp});
}

void PlayerCombatOnline::TargetShowDeathMessageBody(net::NetworkConnection*, std::string killerName) {
  ViewEvent<DeathReasonShown>::Raise(world(), {std::move(killerName)});
}

}  // namespace tdw
