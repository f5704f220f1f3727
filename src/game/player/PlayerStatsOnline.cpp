/*
 * Holds a player ship's hit points, sinking and respawn, and the account's experience and elite
 * points. Damage runs on the server through crit, reductions, the subtraction and, at zero,
 * CreditKill and ServerDie; other subsystems take part through events and the PlayerStatsHooks
 * service. Clients follow the synchronised fields, whose hooks redraw bars and looks. Experience
 * and elite points load separately once the account id is known, and gains made earlier wait in
 * pending counters. Hit points restored during a login are held in heldHp_ until
 * ServerFinishLoginHp, because maxHp may still change.
 */
#include "game/player/PlayerStatsOnline.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/player/ActivityLog.h"
#include "game/common/ServerAuditLog.h"
#include "game/player/HitPointBar.h"
#include "game/player/PlayerDamageEvents.h"
#include "game/player/PlayerEvents.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerStatsEvents.h"
#include "game/player/PlayerStatsHooks.h"
#include "game/player/PlayerViewEvents.h"
#include "game/player/PlayerRankingCounters.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/ShipAttack.h"
#include "game/player/ShipLookEvents.h"
#include "game/player/ShipMotion.h"
#include "game/common/Saturating.h"
#include "game/common/ServerGuard.h"
#include "game/data/LocalizationManager.h"
#include "physics/Collider2D.h"
#include "util/Rounding.h"

namespace tdw {
namespace {
constexpr std::string_view kClass = "PlayerStatsOnline";

// Products are taken in single precision, then rounded half to even.
int RoundF(float v) { return static_cast<int>(util::RoundHalfEven(v)); }

// An empty text counts as blank too.
bool IsBlank(std::string_view s) {
  return s.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Whether the later subsystems refuse this hit on `target` (novice protection, map levels).
bool BlocksAttack(PlayerStatsOnline& target, engine::GameObject* attacker, bool warn) {
  // Listeners refuse the hit by writing through the pointer; with no listener the attack goes
  // through. `warn` is passed on to them with the question.
  bool blocked = false;
  GameEvent<PlayerAttackVeto>::Raise(target.world(), {attacker, &target.gameObject(), warn, &blocked});
  return blocked;
}

// May be null, and a function in it may be unset. Callers test both, because calling an empty
// std::function throws.
const PlayerStatsHooks* Hooks(const PlayerStatsOnline& stats) { return stats.world().FindService<PlayerStatsHooks>(); }

// A grant with its boosts, stage after stage.
int BoostedGain(PlayerStatsOnline& stats, GainKind kind, int amount) {
  // `amount` stays the base grant through both stages while `value` carries the running result, so
  // the item stage can see what the event stage made of it.
  int value = amount;
  for (GainBoostStage stage : {GainBoostStage::Events, GainBoostStage::Items})
    GameEvent<PlayerGainBoost>::Raise(stats.world(), {kind, stage, &stats, amount, &value});
  return value;
}
}  // namespace

void PlayerStatsOnline::OnStartServer() {
  // maxHp is raised to at least 1 first, because it is the upper bound of the clamp below and the
  // value given to a ship that starts with no hit points. As a result isDead comes out false here.
  maxHp = std::max(1, maxHp.Value());
  currentHp = currentHp < 1 ? maxHp.Value() : std::clamp(currentHp.Value(), 0, maxHp.Value());
  maxXp = std::max(1, maxXp.Value());
  currentXp = std::clamp(currentXp.Value(), 0, maxXp.Value());
  isDead = currentHp < 1;
  // The two loads run and retry independently, each with its own loaded flag.
  Invoke([this] { ServerLoadEliteDelayed(); }, FirstLoadDelaySeconds);
  Invoke([this] { ServerLoadXpDelayed(); }, FirstLoadDelaySeconds);
}

int PlayerStatsOnline::AccountId() const {
  if (auto* p = GetComponent<PlayerShipProfileOnline>(); p && p->accountId > 0) return p->accountId;
  // Before the profile has it, the login's own record of the account.
  if (auto* i = GetComponent<PlayerIdentityOnline>()) return std::max(0, i->playerId.Value());
  return 0;
}

// At MaxEliteLevel the answer is MaxEliteLevel itself, not one above it.
int PlayerStatsOnline::GetNextEliteLevel() const { return std::clamp(eliteLevel.Value() + 1, 1, MaxEliteLevel); }

// --- hit points ---

int PlayerStatsOnline::DisplayHp() const {
  // Shows the hit points as if the shells in flight had landed: 500 with 120 pending shows 380,
  // and 500 with 700 pending shows 0. In god mode pending damage is ignored.
  if (adminGodMode) return currentHp;
  return std::max(0, SubSaturating<int>(currentHp, pendingDamage));
}

bool PlayerStatsOnline::IsDoomed() const {
  if (adminGodMode) return false;
  // True already when the pending damage reaches the hit points: 300 left with 300 pending is
  // doomed, with 299 pending it is not.
  return isDead || currentHp <= 0 || (pendingDamage > 0 && pendingDamage >= currentHp);
}

// A ship never hit (time 0) has been out of combat for ever, also in the network clock's
// first seconds.
double PlayerStatsOnline::SecondsSinceLastDamage() const {
  return lastDamageTime > 0 ? NetworkTimeNow() - lastDamageTime : 1e9;
}

bool PlayerStatsOnline::ShipIsSmoked() const {
  // A ship's smoke ends at its own smokeEndTime: asked by every ship's movement every tick,
  // the common answer (no smoke) comes without the hook's search of the ship's components.
  if (!(smokeEndTime.Value() > 0 && NetworkTimeNow() < smokeEndTime.Value())) return false;
  const PlayerStatsHooks* hooks = Hooks(*this);
  return hooks && hooks->isSmoked && hooks->isSmoked(gameObject());
}

bool PlayerStatsOnline::ShipIsAutoAttacking() const {
  auto* combat = GetComponent<ShipAttack>();
  return combat && combat->IsAttacking();
}

// Either side of a fight counts: the ship is attacking, or its last hit was less than
// UnderAttackSeconds ago.
bool PlayerStatsOnline::ShipInActiveCombat() const {
  return ShipIsAutoAttacking() || ShipSecondsSinceLastDamage() < UnderAttackSeconds;
}

double PlayerStatsOnline::ShipSecondsSinceLastDamage() const { return SecondsSinceLastDamage(); }

bool PlayerStatsOnline::TakesBloodlustCrits() const {
  bool active = false;
  GameEvent<PlayerBloodlustCheck>::Raise(world(), {&gameObject(), &active});
  return active;
}

// Without the service or its function the factor is 1, so a crit leaves the amount unchanged.
float PlayerStatsOnline::IncomingCritMultiplier() const {
  const PlayerStatsHooks* hooks = Hooks(*this);
  return hooks && hooks->critMultiplier ? hooks->critMultiplier(gameObject()) : 1.0f;
}

// Works out what a hit will cost after reductions and spends the shield, but takes no hit points.
// A later ServerTakeDamage with alreadyReduced set subtracts the amount as given, so the shield is
// not asked twice for one hit.
int PlayerStatsOnline::ServerLockIncomingDamage(int amount, engine::GameObject* attacker, bool& shieldUsed) {
  shieldUsed = false;
  if (!RequireServer(*this, kClass, "ServerLockIncomingDamage")) return 0;
  if (amount <= 0) return 0;
  if (attacker && BlocksAttack(*this, attacker, false)) return 0;
  return ApplyIncomingReductions(amount, attacker, true, shieldUsed);
}

// Raises one event per stage, and each listener rewrites the same amount, so a stage works on what
// the earlier ones left. 200 halved by one stage reaches the next as 100. Changing the order can
// change the result and whether a shield is spent.
int PlayerStatsOnline::ApplyIncomingReductions(int amount, engine::GameObject* attacker, bool consumeShield,
                                               bool& shieldUsed) {
  shieldUsed = false;
  using Stage = DamageReductionStage;
  const bool byPlayer = attacker && attacker->GetComponent<PlayerStatsOnline>();
  bool dodged = false;
  for (Stage stage : {Stage::WinterDodge, Stage::Shield, Stage::Skin, Stage::Trophies, Stage::Castle,
                      Stage::VsPlayerTrophies}) {
    // The stage against players is last in the list, so leaving the loop for another attacker
    // skips nothing else.
    if (stage == Stage::VsPlayerTrophies && !byPlayer) break;
    GameEvent<PlayerDamageReduction>::Raise(
        world(), {stage, &gameObject(), attacker, consumeShield, &amount, &shieldUsed, &dodged});
    // A dodge ends the hit completely. Since the dodge stage comes before the shield stage, a
    // dodge there leaves the shield unasked.
    if (dodged) {
      shieldUsed = false;
      return 0;
    }
  }
  return amount;
}

// `crit` reports that the ship takes crits now, even if the factor turns out to be 1. Halves round
// to the even number: 5 times 1.5 is 7.5 and gives 8, while 3 times 1.5 is 4.5 and gives 4.
int PlayerStatsOnline::ApplyIncomingBloodlustCrit(int amount, bool& crit) const {
  crit = false;
  if (amount < 1) return amount;
  crit = TakesBloodlustCrits();
  if (!crit) return amount;
  return RoundF(static_cast<float>(amount) * IncomingCritMultiplier());
}

// Returns the hit points really lost, not the size of the hit: 100 against a ship with 80 left
// returns 80. Refused hits, god mode and a ship already sunk return 0.
int PlayerStatsOnline::ServerTakeDamage(int amount, engine::GameObject* attacker, bool alreadyReduced,
                                        bool critAlreadyApplied) {
  if (!RequireServer(*this, kClass, "ServerTakeDamage")) return 0;
  if (amount < 1) return 0;
  // God mode also repairs: a ship marked dead is alive again and its hit points are raised to
  // maxHp.
  if (adminGodMode) {
    isDead = false;
    currentHp = std::max(currentHp.Value(), maxHp.Value());
    return 0;
  }
  if (isDead) return 0;
  // Only an attack by another player is put to the veto here, this time with the warning. Other
  // attackers go straight on to the damage.
  if (attacker && attacker->GetComponent<PlayerStatsOnline>()) {
    if (BlocksAttack(*this, attacker, true)) return 0;
    GameEvent<PlayerShipAttackedByPlayer>::Raise(world(), {attacker, &gameObject()});
  }
  // The crit comes before the reductions, so they work on the raised amount. critAlreadyApplied
  // skips this step alone; alreadyReduced skips this and the reductions.
  if (!alreadyReduced && !critAlreadyApplied) {
    bool crit = false;
    amount = ApplyIncomingBloodlustCrit(amount, crit);
  }
  if (!alreadyReduced) {
    bool shield = false;
    amount = ApplyIncomingReductions(amount, attacker, true, shield);
  }
  const int before = currentHp;
  currentHp = std::max(0, currentHp - std::max(0, amount));
  const int after = currentHp;
  // During a login the held value loses the same number of points, so the damage is not undone
  // when ServerFinishLoginHp applies it. It stays at 1 or more. With 9000 held, a drop from 5000
  // to 4700 leaves 8700.
  if (heldHp_) heldHp_ = std::max(1, HpToSave() - (before - after));
  ServerUpdateSpeedFromHp();
  const double now = NetworkTimeNow();
  lastDamageTime = now;
  // Damage without an attacker leaves the last attacker and its time as they were.
  if (attacker) {
    ServerLastAttacker = attacker;
    ServerLastAttackerTime = now;
    auto* aid = attacker->GetComponent<net::NetworkIdentity>();
    if (auto* conn = connectionToClient(); conn && aid) TargetRegisterAttacker(conn, aid->netId());
  }
  GameEvent<PlayerShipDamaged>::Raise(world(), {&gameObject(), attacker});
  // isDead was false further up, so if it is true here something called in between has already
  // sunk the ship, and the kill is not credited a second time.
  if (currentHp >= 1 || isDead) return before - after;
  CreditKill(attacker);
  return before - after;
}

// Records who sank the ship and then sinks it. `killer` is null for an attacker without a player
// profile; the log then gets account 0 and the plain combat entry, and no player-kill event is
// raised.
void PlayerStatsOnline::CreditKill(engine::GameObject* attacker) {
  lastKillerName = GetKillerName(attacker);
  auto* killer = attacker ? attacker->GetComponent<PlayerShipProfileOnline>() : nullptr;
  auto* victim = GetComponent<PlayerShipProfileOnline>();
  const std::string& killerName = lastKillerName.Value();
  std::string data = "{\"killer\":" + ServerAuditLog::JsonString(killerName) +
                     ",\"killerAcc\":" + std::to_string(killer ? killer->accountId : 0) + "}";
  ActivityLog::Event(this, killer ? "pvp.sunk" : "combat.sunk",
                     std::string("Batırıldı — ") + (killer ? "oyuncu: " : "") + killerName,
                     killer ? AuditSeverity::Notice : AuditSeverity::Info, std::string_view(data), 0);
  if (killer) {
    std::string victimData = "{\"victimAcc\":" + std::to_string(victim ? victim->accountId : 0) + "}";
    ActivityLog::Event(killer, "pvp.kill", "Oyuncu batırdı: " + (victim ? victim->playerName.Value() : std::string()),
                       AuditSeverity::Info, std::string_view(victimData), 0);
    GameEvent<PlayerShipKilledPlayer>::Raise(world(), {killer->accountId, killer->playerName.Value()});
  }
  // Comes last, so the killer's name and the records are in place before the sinking events and
  // the death panel go out.
  ServerDie();
}

void PlayerStatsOnline::ServerHeal(int amount) {
  if (!RequireServer(*this, kClass, "ServerHeal")) return;
  // A sunk ship cannot be healed back; it returns through the respawn.
  if (amount <= 0 || isDead) return;
  // Added in 64 bits, so a very large heal cannot overflow before the limit applies: 900 of 1000
  // plus 300 gives 1000.
  currentHp = static_cast<int>(std::min<int64_t>(maxHp.Value(), int64_t{currentHp.Value()} + amount));
  ServerUpdateSpeedFromHp();
}

void PlayerStatsOnline::ServerUpdateSpeedFromHp() {
  if (!RequireServer(*this, kClass, "ServerUpdateSpeedFromHp")) return;
  if (maxHp < 1) return;
  // With maxHp 1000, 250 hit points give the 0.5 penalty and 251 give 1. Zero gives 1 as well,
  // since a sunk ship has no penalty.
  float r = static_cast<float>(currentHp.Value()) / static_cast<float>(maxHp.Value());
  GameEvent<PlayerShipSpeedFromHp>::Raise(world(), {&gameObject(), (r > 0 && r <= 0.25f) ? 0.5f : 1.0f, false});
}

void PlayerStatsOnline::ServerPlayImpactVisuals() {
  if (!RequireServer(*this, kClass, "ServerPlayImpactVisuals")) return;
  RpcPlayHit();
}

// --- sinking and respawn ---

std::string PlayerStatsOnline::GetKillerName(engine::GameObject* attacker) const {
  // Tried in order: the localised unknown name when there is no attacker, a player's name, a
  // computer ship's name, and finally the object's name. Blank names are passed over.
  if (!attacker) return LocalizationManager::Text("PLAYER_UNKNOWN_KILLER", DefaultKillerName);
  if (auto* id = attacker->GetComponent<PlayerIdentityOnline>(); id && !IsBlank(id->playerName.Value()))
    return id->playerName.Value();
  if (const PlayerStatsHooks* hooks = Hooks(*this); hooks && hooks->computerShipName)
    if (std::string npcName = hooks->computerShipName(*attacker); !IsBlank(npcName)) return npcName;
  return attacker->name();
}

void PlayerStatsOnline::ServerDie() {
  if (!RequireServer(*this, kClass, "ServerDie")) return;
  // Set before the events below, so a listener that asks finds the ship dead already.
  isDead = true;
  smokeEndTime = 0;
  GameEvent<PlayerShipSinking>::Raise(world(), {&gameObject()});
  GameEvent<PlayerShipSpeedFromHp>::Raise(world(), {&gameObject(), 1.0f, true});
  ViewEvent<ShipFireStopped>::Raise(world(), {&gameObject()});
  // An explosion already played for the shot in flight is not repeated.
  const float earlyUntil = std::exchange(earlySinkFxUntil, -1.0f);
  // The window was cleared as it was read, so it can silence one sinking at most. If the shot took
  // longer than the window, the explosion plays again here.
  if (!(static_cast<float>(world().time().time) < earlyUntil)) RpcPlayExplosion();
  currentHp = 0;
  // A value still waiting from a login is dropped, otherwise HpToSave would report it in place of
  // the 0 just set.
  heldHp_.reset();
  if (auto* combat = GetComponent<ShipAttack>()) combat->ServerForceStopAttack();
  GameEvent<PlayerShipSinkStopped>::Raise(world(), {&gameObject()});
  if (auto* mover = GetComponent<ShipMotion>()) mover->ServerStopShip("battı");
  RpcSetDeadVisual(true);
  if (auto* conn = connectionToClient()) TargetShowDeathPanel(conn);
}

void PlayerStatsOnline::ServerPlaySinkingEarly(float projectileFlyTime) {
  if (!RequireServer(*this, kClass, "ServerPlaySinkingEarly")) return;
  const float now = static_cast<float>(world().time().time);
  // A call inside an open window does nothing, so several deadly shots in flight cause one early
  // explosion.
  if (now < earlySinkFxUntil) return;
  // The window covers the flight and some margin: with 2 seconds of flight at time 100 it runs to
  // 102 plus EarlySinkExtraSeconds. ServerDie compares the time with it.
  earlySinkFxUntil = now + projectileFlyTime + EarlySinkExtraSeconds;
  RpcPlayExplosion();
  if (auto* mover = GetComponent<ShipMotion>()) mover->ServerStopShip("batış başladı");
}

void PlayerStatsOnline::ServerRespawnRandom() {
  if (!RequireServer(*this, kClass, "ServerRespawnRandom")) return;
  // The ship leaves a hunt map before the position is asked for, because that position is chosen
  // on the map the ship is on by then.
  ServerReturnFromHuntMapIfNeeded();
  const engine::Vec3 pos = GetRandomRespawnPosition();
  transform().SetPosition(pos);
  // At least 1, so a small maxHp cannot round down to a ship that is alive with no hit points.
  currentHp = std::max(1, RoundF(static_cast<float>(maxHp.Value()) * RespawnHpFraction));
  isDead = false;
  ServerUpdateSpeedFromHp();
  // Raised after the hit points, isDead and the speed are set, so listeners see a ship that is
  // alive again.
  GameEvent<PlayerShipRespawned>::Raise(world(), {&gameObject(), pos});
  RpcRespawnVisual(pos, currentHp.Value());
  if (auto* conn = connectionToClient()) TargetHideDeathPanel(conn);
}

void PlayerStatsOnline::ServerTakeOverHitPoints(const PlayerStatsOnline& old) {
  if (!RequireServer(*this, kClass, "ServerTakeOverHitPoints")) return;
  // The time of the last hit goes over too, so SecondsSinceLastDamage runs on from the old ship
  // and a change of object does not end its combat.
  lastDamageTime = old.lastDamageTime.Value();
  if (!old.isDead.Value() && old.currentHp >= 1) {
    ServerRestoreHp(old.currentHp);
    return;
  }
  // The old ship was sunk, so this one starts sunk: no held value, no hit points, and a speed
  // penalty of 1 because the ratio is 0.
  heldHp_.reset();
  isDead = true;
  currentHp = 0;
  ServerUpdateSpeedFromHp();
  // The ship sank while its player was away: the returning player gets the death panel.
  if (auto* conn = connectionToClient()) TargetShowDeathPanel(conn);
}

void PlayerStatsOnline::ServerRestoreHp(int hp) {
  if (!RequireServer(*this, kClass, "ServerRestoreHp")) return;
  hp = std::max(1, hp);
  isDead = false;
  // SetRestoredHp limits the value to the present maxHp, which may still be below its final size
  // during a login. Holding the full value keeps the rest: 9000 against a maxHp of 5000 shows
  // 5000, and once maxHp is 10000 ServerFinishLoginHp sets 9000.
  SetRestoredHp(hp);
  auto* login = GetComponent<PlayerIdentityOnline>();
  if (login && login->serverLoginLoadsPending) heldHp_ = hp;
  else heldHp_.reset();
}

void PlayerStatsOnline::ServerFinishLoginHp() {
  if (!RequireServer(*this, kClass, "ServerFinishLoginHp")) return;
  // Taken and cleared in one step, so a second call has nothing to apply. If the ship sank in the
  // meantime, the value is dropped and does not revive it.
  const std::optional<int> held = std::exchange(heldHp_, std::nullopt);
  if (held && !isDead) SetRestoredHp(*held);
}

void PlayerStatsOnline::SetRestoredHp(int hp) {
  // The inner max keeps the upper bound at 1 or more; std::clamp is undefined when the upper bound
  // lies below the lower one.
  currentHp = std::clamp(hp, 1, std::max(1, maxHp.Value()));
  ServerUpdateSpeedFromHp();
  GameEvent<PlayerShipDamageLookChanged>::Raise(world(), {&gameObject()});
}

// While a value is held it is the true one, and currentHp may be cut short by an unfinished maxHp.
// FullHp stands for whatever maxHp is at the time of asking.
int PlayerStatsOnline::HpToSave() const {
  if (!heldHp_) return currentHp;
  return *heldHp_ == FullHp ? maxHp.Value() : *heldHp_;
}

void PlayerStatsOnline::ServerRespawnNow() {
  if (!RequireServer(*this, kClass, "ServerRespawnNow")) return;
  // A living ship is left alone, so a repeated request neither moves it nor changes its hit
  // points.
  if (isDead) ServerRespawnRandom();
}

void PlayerStatsOnline::ServerReturnFromHuntMapIfNeeded() {
  if (!RequireServer(*this, kClass, "ServerReturnFromHuntMapIfNeeded")) return;
  const PlayerStatsHooks* hooks = Hooks(*this);
  // The hook both tries the move and reports it; the icons are hidden only when the ship really
  // changed maps.
  if (!hooks || !hooks->leaveHuntMap || !hooks->leaveHuntMap(gameObject(), AccountId())) return;
  if (auto* conn = connectionToClient()) TargetHideHuntIcons(conn);
}

engine::Vec3 PlayerStatsOnline::GetRandomRespawnPosition() {
  const PlayerStatsHooks* hooks = Hooks(*this);
  return hooks && hooks->respawnPosition ? hooks->respawnPosition(gameObject()) : transform().position();
}

void PlayerStatsOnline::RpcRespawnVisualBody(engine::Vec3 position, int /*hp*/) {
  // A server without a client has already moved the ship in ServerRespawnRandom and has nothing to
  // draw. A host goes on, being a client too.
  if (isServer() && !isClient()) return;
  transform().SetPosition(position);
  SetDeadVisual(false);
  if (isLocalPlayer()) ViewEvent<LocalShipRespawned>::Raise(world(), {});
}

// Sets a state and does not toggle it, so the hook, the client start and the respawn call can all
// reach it in any order. clientDeadVisual is recorded even where nothing is drawn.
void PlayerStatsOnline::SetDeadVisual(bool dead) {
  clientDeadVisual = dead;
  if (isServer() && !isClient()) return;
  ViewEvent<ShipDeadLookShown>::Raise(world(), {&gameObject(), dead});
  // A sunk ship's colliders are off on clients, its children's included, and come back with the
  // same call when it respawns.
  for (auto* c : gameObject().GetComponentsInChildren<physics::Collider2D>(true)) c->SetEnabled(!dead);
}

void PlayerStatsOnline::TargetShowDeathPanelBody(net::NetworkConnection*) {
  clientDeathPanelShown = true;
  ViewEvent<DeathPanelShown>::Raise(world(), {});
}

void PlayerStatsOnline::TargetHideDeathPanelBody(net::NetworkConnection*) {
  clientDeathPanelShown = false;
  ViewEvent<DeathPanelHidden>::Raise(world(), {});
}

void PlayerStatsOnline::TargetRegisterAttackerBody(net::NetworkConnection*, uint32_t attackerNetId) {
  // Stored before the event, so a listener can already read it from the stats.
  clientLastAttackerNetId = attackerNetId;
  ViewEvent<AttackerRegistered>::Raise(world(), {attackerNetId});
}

void PlayerStatsOnline::OnDeadStateChanged(const bool&, const bool& now) {
  SetDeadVisual(now);
  ViewEvent<ShipHpRedraw>::Raise(world(), {});
}

void PlayerStatsOnline::ForceRefreshHpBar() {
  // Every hook that can change the bar ends here. The local display gets the hit points less the
  // pending damage, and the bar over the ship is worked out from the same values.
  ++clientHpBarRedraws;
  ViewEvent<ShipHpRedraw>::Raise(world(), {});
  if (isLocalPlayer())
    ViewEvent<LocalHpShown>::Raise(world(), {static_cast<float>(DisplayHp()), static_cast<float>(maxHp.Value())});
  ViewEvent<ShipHpBarShown>::Raise(world(), {&gameObject(), HitPointBar::Fraction(currentHp, maxHp, pendingDamage, adminGodMode)});
}

void PlayerStatsOnline::OnStartClient() {
  // Shows the state the ship already has when it appears, such as one that is sunk or smoked,
  // without waiting for a change.
  ForceRefreshHpBar();
  SetDeadVisual(isDead);
  ShowSmokeCloud();
}

void PlayerStatsOnline::OnSmokeChanged(const double&, const double&) { ShowSmokeCloud(); }

void PlayerStatsOnline::ShowSmokeCloud() {
  if (const PlayerStatsHooks* hooks = Hooks(*this); hooks && hooks->showSmokeCloud) hooks->showSmokeCloud(gameObject());
}

void PlayerStatsOnline::OnStartLocalPlayer() {
  ForceRefreshHpBar();
  SetDeadVisual(isDead);
}

void PlayerStatsOnline::OnHpChanged(const int32_t& before, const int32_t& now) {
  ForceRefreshHpBar();
  const int max = maxHp;
  // The hull's damage look changes where the health crosses 40 %, either way.
  if (max >= 1) {
    // Both values are measured against the present maxHp. With 1000, a change from 450 to 400
    // crosses, because exactly 40 % counts as low; 400 to 300 does not, and neither does 900 to
    // 500.
    const bool wasHigh = static_cast<float>(before) / static_cast<float>(max) > 0.4f;
    const bool isHigh = static_cast<float>(now) / static_cast<float>(max) > 0.4f;
    if (wasHigh != isHigh) GameEvent<PlayerShipDamageLookChanged>::Raise(world(), {&gameObject()});
  }
  // Without a valid maxHp the ratio is given as full, which avoids dividing by zero.
  ViewEvent<ShipHpRatioShown>::Raise(world(), {&gameObject(), max < 1 ? 1.0f : static_cast<float>(now) / static_cast<float>(max)});
}
void PlayerStatsOnline::OnMaxHpChanged(const int32_t&, const int32_t&) { ForceRefreshHpBar(); }
void PlayerStatsOnline::OnPendingDamageChanged(const int32_t& oldPending, const int32_t& newPending) {
  ForceRefreshHpBar();
  // Once the shells in flight will sink the ship, the owner stops predicting ahead of it.
  if (!isLocalPlayer() || isServer() || adminGodMode) return;
  // The event is raised on the change to lethal, not on every further shell: with 300 hit points,
  // pending going from 200 to 350 raises it, and from 350 to 500 does not.
  const int hp = currentHp;
  const bool wasLethal = oldPending > 0 && oldPending >= hp;
  const bool lethal = newPending > 0 && newPending >= hp;
  if (lethal && !wasLethal) GameEvent<LocalShipShellsLethal>::Raise(world(), {&gameObject()});
}

void PlayerStatsOnline::OnXpSynced(const int32_t&, const int32_t&) { ForceRefreshHpBar(); }

void PlayerStatsOnline::OnEliteSynced(const int32_t&, const int32_t&) {
  if (!isLocalPlayer()) return;
  ViewEvent<LocalShipDetailsChanged>::Raise(world(), {});
  ViewEvent<LocalElitePointShown>::Raise(world(), {elitePoint.Value()});
}

void PlayerStatsOnline::ServerLoadEliteDelayed() {
  // The account id can arrive after the ship starts, so the load puts itself off by
  // LoadRetrySeconds until there is one.
  if (!RequireServer(*this, kClass, "ServerLoadEliteDelayed")) return;
  int acc = AccountId();
  if (acc < 1) {
    Invoke([this] { ServerLoadEliteDelayed(); }, LoadRetrySeconds);
    return;
  }
  elitePoint = PlayerSaveUtility::LoadInt(acc, "ElitePoint", elitePoint);
  // The level is worked out from the points and not loaded, so the two cannot disagree.
  eliteLevel = CalculateEliteLevel(elitePoint);
  totalElitePoint = PlayerSaveUtility::LoadLong(acc, "TotalElitePoint", 0);
  // An account with points but no saved total gets its total from the points, and it is written at
  // once so the next load finds it.
  if (totalElitePoint < 1 && elitePoint > 0) {
    totalElitePoint = static_cast<int64_t>(elitePoint.Value());
    PlayerSaveUtility::SaveLongGuarded(acc, "TotalElitePoint", totalElitePoint);
    PlayerSaveUtility::Flush(acc);
  }
  // Must be set before the waiting points are added, because ServerAddElitePoint queues them again
  // while it is false. The counter is emptied first for the same reason: they are granted once.
  eliteLoaded = true;
  if (pendingEliteAdd > 0) {
    int taken = pendingEliteAdd;
    pendingEliteAdd = 0;
    ServerAddElitePoint(taken, false);  // the boost was applied when it was granted
  }
  RefreshRankingAfterStatsLoad();
}

void PlayerStatsOnline::ServerLoadXpDelayed() {
  if (!RequireServer(*this, kClass, "ServerLoadXpDelayed")) return;
  int acc = AccountId();
  if (acc < 1) {
    Invoke([this] { ServerLoadXpDelayed(); }, LoadRetrySeconds);
    return;
  }
  currentXp = PlayerSaveUtility::LoadInt(acc, "CurrentXp", currentXp);
  // maxXp is settled before currentXp is clamped against it, and it is at least 1, so the bounds
  // are valid.
  maxXp = std::max(1, PlayerSaveUtility::LoadInt(acc, "MaxXp", maxXp));
  currentXp = std::clamp(currentXp.Value(), 0, maxXp.Value());
  totalXp = PlayerSaveUtility::LoadLong(acc, "TotalXp", 0);
  if (totalXp < 1 && currentXp > 0) {
    totalXp = static_cast<int64_t>(currentXp.Value());
    PlayerSaveUtility::SaveLongGuarded(acc, "TotalXp", totalXp);
    PlayerSaveUtility::Flush(acc);
  }
  xpLoaded = true;
  if (pendingXpAdd > 0) {
    // The queue is 64 bits wide but ServerAddXp takes an int, so the grant is capped at the
    // largest int, 2147483647. The boost was applied before queuing, hence false.
    int64_t taken = pendingXpAdd;
    pendingXpAdd = 0;
    ServerAddXp(static_cast<int>(std::min<int64_t>(taken, std::numeric_limits<int>::max())), false);
  }
  RefreshRankingAfterStatsLoad();
}

// Called by both loads. Whichever finishes first sends a snapshot with the other half still at its
// starting value, and the second call sends the complete one.
void PlayerStatsOnline::RefreshRankingAfterStatsLoad() {
  if (totalElitePoint < 1 && elitePoint > 0) totalElitePoint = static_cast<int64_t>(elitePoint.Value());
  if (totalXp < 1 && currentXp > 0) totalXp = static_cast<int64_t>(currentXp.Value());
  if (auto* r = GetComponent<PlayerRankingCounters>()) r->ServerPushRankingSnapshot();
}

void PlayerStatsOnline::ServerAddXp(int amount, bool applyEventBoost) {
  if (!RequireServer(*this, kClass, "ServerAddXp")) return;
  if (amount < 1) return;
  // The boost is applied before the loaded test, so a gain counts with the boosts in force when it
  // was earned, not with those at the end of the load. The amount is tested again because
  // listeners may bring it below 1.
  if (applyEventBoost) amount = BoostedGain(*this, GainKind::Xp, amount);
  if (amount < 1) return;
  if (!xpLoaded) {
    // Saturating, so a long wait stops at the largest value and does not wrap to a negative one.
    pendingXpAdd = AddSaturating<int64_t>(pendingXpAdd, amount);
    return;
  }
  totalXp = AddSaturating<int64_t>(totalXp, amount);
  // Saved at once, before listeners and the ranking hear of the gain.
  ServerSaveXp();
  GameEvent<PlayerXpGained>::Raise(world(), {&gameObject(), amount});
  if (auto* r = GetComponent<PlayerRankingCounters>()) r->ServerPushRankingSnapshot();
}

void PlayerStatsOnline::ServerAddElitePoint(int amount, bool applyEventBoost) {
  if (!RequireServer(*this, kClass, "ServerAddElitePoint")) return;
  if (amount < 1) return;
  if (applyEventBoost) amount = BoostedGain(*this, GainKind::Elite, amount);
  if (amount < 1) return;
  // Same path as the experience: boosted first, then queued if the account's points are not
  // loaded, since adding to the starting value would be overwritten by the load.
  if (!eliteLoaded) {
    pendingEliteAdd = AddSaturating(pendingEliteAdd, amount);
    return;
  }
  elitePoint = AddSaturating<int32_t>(elitePoint, amount);
  // The total is set from the new points and the level recalculated, so all three are in step
  // before they are saved and sent to the ranking.
  totalElitePoint = static_cast<int64_t>(elitePoint.Value());
  eliteLevel = CalculateEliteLevel(elitePoint);
  ServerSaveElite();
  if (auto* r = GetComponent<PlayerRankingCounters>()) r->ServerPushRankingSnapshot();
}

void PlayerStatsOnline::ServerSaveElite() {
  // Without an account id there is nowhere to write, and the call leaves without a message.
  int acc = AccountId();
  if (acc < 1) return;
  PlayerSaveUtility::SaveIntGuarded(acc, "ElitePoint", elitePoint);
  PlayerSaveUtility::SaveLongGuarded(acc, "TotalElitePoint", totalElitePoint);
  PlayerSaveUtility::Flush(acc);
}

void PlayerStatsOnline::ServerSaveXp() {
  int acc = AccountId();
  if (acc < 1) return;
  PlayerSaveUtility::SaveInt(acc, "CurrentXp", currentXp);
  PlayerSaveUtility::SaveInt(acc, "MaxXp", maxXp);
  PlayerSaveUtility::SaveLongGuarded(acc, "TotalXp", totalXp);
  PlayerSaveUtility::Flush(acc);
}

void PlayerStatsOnline::ServerSetElitePoint(int newValue) {
  if (!RequireServer(*this, kClass, "ServerSetElitePoint")) return;
  int acc = AccountId();
  // Refused before the load and not queued as gains are: the load would replace the value straight
  // away.
  if (!eliteLoaded || acc < 1) return;
  int v = std::max(0, newValue);
  int old = elitePoint.Value();
  elitePoint = v;
  totalElitePoint = v;
  eliteLevel = CalculateEliteLevel(v);
  // newValue may be lower than the present points, and it is written with the plain save calls,
  // not the guarded ones ServerSaveElite uses.
  PlayerSaveUtility::SaveInt(acc, "ElitePoint", elitePoint);
  PlayerSaveUtility::SaveLong(acc, "TotalElitePoint", totalElitePoint);
  PlayerSaveUtility::Flush(acc);
  engine::Log::Warning("[PlayerStatsOnline] Elit puan ELLE ayarlandı: accountId={} {} -> {} (admin işlemi).", acc, old, v);
  if (auto* r = GetComponent<PlayerRankingCounters>()) r->ServerPushRankingSnapshot();
}

void PlayerStatsOnline::ServerSetTotalXp(int64_t newValue) {
  if (!RequireServer(*this, kClass, "ServerSetTotalXp")) return;
  int acc = AccountId();
  // The same condition as for the elite points. A negative value becomes 0, and currentXp and
  // maxXp are not touched.
  if (!xpLoaded || acc < 1) return;
  int64_t old = totalXp.Value();
  totalXp = std::max<int64_t>(0, newValue);
  PlayerSaveUtility::SaveLong(acc, "TotalXp", totalXp);
  PlayerSaveUtility::Flush(acc);
  engine::Log::Warning("[PlayerStatsOnline] Toplam XP ELLE ayarlandı: accountId={} {} -> {} (admin işlemi).", acc, old,
                       totalXp.Value());
  if (auto* r = GetComponent<PlayerRankingCounters>()) r->ServerPushRankingSnapshot();
}

void PlayerStatsOnline::ServerForceSaveNow() {
  if (!RequireServer(*this, kClass, "ServerForceSaveNow")) return;
  // Each half is saved only after its own load. Before that the fields hold starting values, which
  // would replace what the account has stored.
  if (eliteLoaded) ServerSaveElite();
  if (xpLoaded) ServerSaveXp();
}

}  // namespace tdw

namespace tdw {

void PlayerStatsOnline::RpcPlayHitBody() { ViewEvent<ShipHitShown>::Raise(world(), {&gameObject()}); }

void PlayerStatsOnline::RpcKrakenPoisonTickBody(int32_t damage) {
  ViewEvent<KrakenPoisonTicked>::Raise(world(), {netId(), damage});
}

void PlayerStatsOnline::RpcPlayExplosionBody() {
  // Reached by the early explosion and by the one ServerDie sends, so the count shows whether a
  // sinking played once.
  ++clientExplosionsPlayed;
  ViewEvent<ShipExplosionShown>::Raise(world(), {&gameObject()});
}

}  // namespace tdw
