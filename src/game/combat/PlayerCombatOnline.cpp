/*
 * Runs a player ship's automatic gunfire on the server, from the start request to the landing of
 * each salvo. Starting sets target_, autoTarget and autoAttacking; Update then rechecks the target
 * and fires the reload groups whose time in nextFireTimePerCannon has passed. Firing fixes the
 * damage, reserves it on the target as pending and starts a timed routine. Landing gives the
 * reservation back before it deals the real damage, then applies effects and rewards. Heal
 * ammunition shares the first checks and then branches off into its own groups. A client sends
 * requests and shows the target and the reload.
 */
#include "game/combat/PlayerCombatOnline.h"

#include <algorithm>
#include <limits>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/combat/ClashEventSettings.h"
#include "game/combat/CombatItemEffects.h"
#include "game/combat/ClashSword.h"
#include "game/combat/CombatEvents.h"
#include "game/combat/HealerXpShare.h"
#include "game/combat/CombatRange.h"
#include "game/combat/CombatViewEvents.h"
#include "game/combat/CombatVisualSpawner.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/combat/ShooterBonuses.h"
#include "game/common/Saturating.h"
#include "game/common/ServerGuard.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/PlayerTargeting.h"
#include "game/maps/ShipMovement.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/PlayerDizzyEffectOnline.h"
#include "game/loadout/PlayerFreezeEffectOnline.h"
#include "game/player/PlayerRankingCounters.h"
#include "game/loadout/PlayerRepairOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/loadout/ShipSkinBonusManager.h"
#include "net/NetworkServer.h"
#include "util/Text.h"

namespace tdw {

namespace {
constexpr std::string_view kClass = "PlayerCombatOnline";

uint32_t NetIdOf(const engine::GameObject* g) {
  auto* id = g ? g->GetComponent<net::NetworkIdentity>() : nullptr;
  return id ? id->netId() : 0;
}
}  // namespace

// The answer comes back through a pointer to a local variable, so listeners must write it during
// Raise and not keep it. With no listener the object counts as not smoked.
bool PlayerCombatOnline::IsSmoked(const engine::GameObject* object) {
  if (!object) return false;
  bool smoked = false;
  GameEvent<SmokeAsked>::Raise(object->world(), {object, &smoked});
  return smoked;
}

// Looks the components up once. The flag is set even if some are absent, so one added to the ship
// later is not picked up here.
void PlayerCombatOnline::FindSiblings() const {
  if (siblingsFound_) return;
  siblingsFound_ = true;
  stats_ = GetComponent<PlayerStatsOnline>();
  ammo_ = GetComponent<PlayerAmmoInventoryOnline>();
  cannons_ = GetComponent<PlayerCannonInventoryOnline>();
  myMap_ = GetComponent<MapLocationOnline>();
  dizzy_ = GetComponent<PlayerDizzyEffectOnline>();
}

CombatItemEffects* PlayerCombatOnline::Items() const { return CombatItemEffects::Of(&gameObject()); }

bool PlayerCombatOnline::OwnShipDizzy() const {
  FindSiblings();
  auto* d = dizzy_.Get();
  return d && d->isDizzy;
}

bool PlayerCombatOnline::OwnShipSmoked() const { return IsSmoked(&gameObject()); }

// A smoked player ship, computer ship or tower alike.
bool PlayerCombatOnline::TargetSmoked() const { return IsSmoked(target_.Get()); }

// Called on each attack tick, so the last lookup is kept, a null result included. The cache is
// keyed by both table and id: a new selection or a different table instance forces a fresh lookup.
const AmmoDefinition* PlayerCombatOnline::ServerGetSelectedAmmo() const {
  auto* ammo = Ammo();
  const AmmoDatabase* table = AmmoDatabase::Instance();
  if (!ammo || !table) return nullptr;
  const std::string& id = ammo->selectedAmmoId.Value();
  if (table == selectedTable_ && id == selectedFor_) return selectedDef_;
  selectedTable_ = table;
  selectedFor_ = id;
  selectedDef_ = util::IsNullOrWhiteSpace(id) ? nullptr : table->GetAmmo(id);
  return selectedDef_;
}

bool PlayerCombatOnline::IsFrostAmmo(const AmmoDefinition& ammo) const {
  return std::find(frostAmmoIds.begin(), frostAmmoIds.end(), ammo.ammoId) != frostAmmoIds.end();
}
bool PlayerCombatOnline::IsNormalIce(const AmmoDefinition& ammo) const {
  // The empty check keeps an unset normalIceAmmoId from matching ammunition whose own id is empty.
  return !normalIceAmmoId.empty() && normalIceAmmoId == ammo.ammoId;
}
float PlayerCombatOnline::FreezeChanceFor(const AmmoDefinition& ammo) const {
  return IsNormalIce(ammo) ? normalIceFreezeChance : iceFreezeChance;
}
float PlayerCombatOnline::FrostFractionFor(const AmmoDefinition& ammo) const {
  return IsNormalIce(ammo) ? normalIceFrostDamageFraction : frostDamageFraction;
}

float PlayerCombatOnline::ReloadFactor() const {
  auto* buffs = GetComponent<PlayerTimedBuffOnline>();
  return buffs ? buffs->GetReloadMultiplier() : 1.0f;
}

// Castle seconds are applied here, before callers multiply by ReloadFactor. The server's fire
// times and the client's indicator both use that order, so a change to one must be made to the
// other.
float PlayerCombatOnline::CastleAdjustedReload(float reloadSeconds) const {
  return CombatRules::CastleReload(reloadSeconds, ShooterBonuses::Of(gameObject()).castleReloadSeconds);
}

// What the one rule of valid targets (CombatRules::ValidTarget) reads of this target.
bool PlayerCombatOnline::IsValidTarget(engine::GameObject* t, const HitPoints* hp, const MapLocationOnline* theirMap,
                                       bool heal) const {
  if (!t || t->Destroyed() || !hp || hp->HpKind() == HitPointKind::SeaMonster) return false;
  CombatRules::TargetFacts f;
  f.hittable = true;
  // Damage still in flight counts through EffectiveRemainingHp, so a target can stop being afloat
  // while its current hit points are above zero.
  f.afloat = !hp->HpDead() && hp->EffectiveRemainingHp() >= 1;
  auto* myMap = MyMap();
  // Maps are held to differ only when both are known; a ship or target without a map component
  // passes as being on the same map.
  f.sameMap = !(myMap && theirMap && !myMap->IsSameMap(theirMap));
  f.playerShip = hp->HpKind() == HitPointKind::PlayerShip;
  f.takesHeal = TakesHealShots(hp);
  // Heal shots skip this question, so a target that refuses attacks can still be healed.
  f.refusesAttacker = !heal && hp->RefusesAttacker(&gameObject());
  f.shooterOnPvpMap = !myMap || MapRulesOnline::IsPvpMap(myMap->mapNumber, myMap->mapLayer);
  // The block question is passed as a callable, so the event is raised only if ValidTarget gets as
  // far as asking. Listeners answer through the pointer to blocked before Raise returns.
  return CombatRules::ValidTarget(f, heal, [&] {
    bool blocked = false;
    GameEvent<PlayerAttackBlockAsked>::Raise(world(), {&gameObject(), t, true, &blocked});
    return blocked;
  });
}

// Reads hit points and map from cache_, so RefreshTargetCache must have run for the present
// target_ first, as MayFireAtTarget does.
bool PlayerCombatOnline::CachedTargetValid(bool heal) const {
  return IsValidTarget(target_.Get(), cache_.hp.Get(), cache_.map.Get(), heal);
}

bool PlayerCombatOnline::SelectedAmmoHeals() const {
  const AmmoDefinition* ammo = ServerGetSelectedAmmo();
  return ammo && ammo->isHealAmmo;
}

// --- client requests ---

void PlayerCombatOnline::RequestAttackCurrentTarget() {
  auto* targeting = GetComponent<PlayerTargeting>();
  engine::GameObject* target = targeting ? targeting->currentTarget.Get() : nullptr;
  const uint32_t id = NetIdOf(target);
  // Id 0 means no target or one without a network identity, and no command is sent for it.
  if (id != 0) CmdStartAutoAttack(id);
}

void PlayerCombatOnline::RequestStopAttack() { CmdStopAutoAttack(); }

void PlayerCombatOnline::CmdStartAutoAttackBody(uint32_t targetNetId) {
  if (!RequireServer(*this, kClass, "CmdStartAutoAttack")) return;
  // The client names its target by id only. Id 0 and an id that isn't spawned both become a null
  // target, which ServerStartAutoAttack turns down after raising AttackRequested.
  net::NetworkIdentity* id = targetNetId ? net::NetworkServer::For(world()).FindSpawned(targetNetId) : nullptr;
  ServerStartAutoAttack(id ? id->Owner() : nullptr, true);
}

// --- start and stop ---

void PlayerCombatOnline::ServerStartAutoAttack(engine::GameObject* target, bool fromClient) {
  if (!RequireServer(*this, kClass, "ServerStartAutoAttack")) return;
  engine::GameObject& me = gameObject();
  auto* stats = Stats();
  // Each early return from here down to the assignment of target_ leaves an attack already running
  // as it was; a refused request does not stop it.
  if (stats && stats->HpDead()) return;
  if (OwnShipDizzy() || OwnShipSmoked() || (target && IsSmoked(target))) return;
  // Raised before the target is examined, so client requests with a missing or invalid target are
  // reported too. Those from a dead, dizzy or smoked ship, or against a smoked target, have
  // already returned.
  if (fromClient) {
    auto* profile = GetComponent<PlayerShipProfileOnline>();
    GameEvent<AttackRequested>::Raise(world(), {profile ? profile->accountId : 0,
                                                profile ? std::string_view(profile->playerName.Value()) : ""});
  }
  if (!target || target->Destroyed()) return;
  if (auto* inv = CombatItemEffects::Of(target); inv && inv->CombatInvisible()) return;
  HitPoints* hp = HitPoints::Of(target);
  const bool heal = SelectedAmmoHeals();
  // A ship never fires its own cannons at itself; only heal ammunition may take it as target.
  if (target == &me && !heal) return;
  if (heal && !TakesHealShots(hp)) return;
  // Zero makes the full check due at once, so the first heal pass on the new target tests it even
  // while the cannons still reload.
  healNextFullCheck = 0;
  if (heal && IsHealTargetFull(target)) {
    if (auto* conn = connectionToClient()) TargetHealTargetFull(conn, hp->HpKind() == HitPointKind::PlayerShip);
    return;
  }
  if (!IsValidTarget(target, hp, target->GetComponent<MapLocationOnline>(), heal)) return;
  // Attacking a player ship ends the attacker's own novice protection.
  if (!heal && hp->HpKind() == HitPointKind::PlayerShip)
    GameEvent<PlayerShipAttackStarted>::Raise(world(), {&me, target});
  GameEvent<CannonAttackStarted>::Raise(world(), {&me});
  // The three fields change together: target_ is what the server fires at, autoTarget its network
  // id, and autoAttacking lets the tick run. StopAttackServer clears the same three.
  target_ = target;
  autoTarget = NetIdOf(target);
  autoAttacking = true;
  if (auto* conn = connectionToClient()) TargetSetCurrentAttackTarget(conn, autoTarget.Value());
  // Ready cannons fire at once instead of waiting for the next tick; otherwise ServerAttackTick
  // takes over when the reload is done.
  if (NetworkTimeNow() >= nextFireTime) TryServerAttackAllReadyCannons();
}

// Clears the target but leaves the reload times and the salvos in flight alone. Stopping and
// starting again therefore does not shorten a reload, and shots already fired still land.
void PlayerCombatOnline::StopAttackServer() {
  if (!RequireServer(*this, kClass, "StopAttackServer")) return;
  autoAttacking = false;
  autoTarget = 0;
  target_.Reset();
  if (auto* conn = connectionToClient()) TargetClearCurrentAttackTarget(conn);
}

// --- the attack loop ---

void PlayerCombatOnline::Update() {
  // When the server is also the local player's machine, only the attack loop runs; the cooldown is
  // updated on a pure client.
  if (isServer()) ServerAttackTick();
  else if (isLocalPlayer()) UpdateCooldownUI();
}

void PlayerCombatOnline::ServerAttackTick() {
  if (!autoAttacking) return;
  if (MayFireAtTarget(SelectedAmmoHeals())) TryServerAttackAllReadyCannons();
  else StopAttackServer();
}

// Keeps the component lookups for as long as target_ points to the same living object. A null or
// dead identity fails the test, so handles of an earlier target are dropped before a new one is
// read.
void PlayerCombatOnline::RefreshTargetCache() {
  engine::GameObject* t = target_.Get();
  if (cache_.identity == engine::Handle<engine::GameObject>(t) && cache_.identity.Alive()) return;
  cache_ = {};
  cache_.identity = t;
  if (!t) return;
  cache_.map = t->GetComponent<MapLocationOnline>();
  cache_.player = t->GetComponent<PlayerStatsOnline>();
  cache_.hp = HitPoints::Of(t);
}

bool PlayerCombatOnline::MayFireAtTarget(bool heal) {
  engine::GameObject* t = target_.Get();
  if (!t || t->Destroyed()) return false;
  // Must come before CachedTargetValid, which would otherwise judge the new target by the old
  // one's hit points and map.
  RefreshTargetCache();
  if (OwnShipDizzy() || OwnShipSmoked() || TargetSmoked()) return false;
  return CachedTargetValid(heal);
}

// Reached from both the tick and the start of an attack, so it checks the target itself. Failed
// checks of equipment, target, ammunition or range end the attack; a reloading group or one it
// can't pay for is merely passed over.
void PlayerCombatOnline::TryServerAttackAllReadyCannons() {
  if (!RequireServer(*this, kClass, "TryServerAttackAllReadyCannons")) return;
  engine::GameObject& me = gameObject();
  // A doomed shooter fires nothing more, but its attack state is left as it is.
  if (auto* stats = Stats(); stats && stats->IsDoomed()) return;
  auto* cannons = Cannons();
  const CannonDatabase* table = CannonDatabase::Instance();
  const AmmoDefinition* ammoDef = ServerGetSelectedAmmo();
  if (!cannons || !table || !ammoDef || !MayFireAtTarget(ammoDef->isHealAmmo)) {
    StopAttackServer();
    return;
  }
  engine::GameObject* target = target_.Get();
  if (ammoDef->isHealAmmo) {
    TryServerHealAllReadyCannons(*ammoDef);
    return;
  }
  auto* ammo = Ammo();
  const std::string& ammoId = ammoDef->ammoId;
  if (!ammo || !ammo->ServerHasAmmo(ammoId, 1)) {
    StopAttackServer();
    return;
  }
  HitPoints* hp = cache_.hp.Get();
  PlayerStatsOnline* enemy = cache_.player.Get();

  const double now = NetworkTimeNow();
  // With now at 10.0, nextFireTime at 14.0 and attackNextFullCheck at 10.2 this returns; at 10.2
  // the pass goes on to the range gate although no cannon is ready. That ends the attack on a
  // target that has left range during a long reload.
  if (now < nextFireTime && now < attackNextFullCheck) return;
  attackNextFullCheck = now + AttackFullCheckInterval;

  // The range gate: some attack cannon must reach the target.
  const engine::Vec3 from = transform().position();
  float distance = CombatRange::Distance(from, target->transform().position());
  const CombatRange::Reach reach = CombatRange::ReachOf(&me);
  bool anyInRange = false;
  for (const auto& e : cannons->equippedCannons) {
    if (e.count < 1) continue;
    const CannonDefinition* def = table->GetCannon(e.id);
    if (def && !def->isHealCannon && CombatRange::InServerRange(distance, reach.For(def))) {
      anyInRange = true;
      break;
    }
  }
  if (!anyInRange) {
    StopAttackServer();
    return;
  }

  const int perKindLimit = cannons->CurrentMaxEquippedCannons();
  const float reloadFactor = ReloadFactor();

  attackEquippedBuffer.clear();
  // Only the lists are emptied, so map entries and vector capacity are reused from pass to pass.
  // The order is rebuilt to follow the equipped cannons.
  for (auto& [key, list] : attackGroups) list.clear();
  attackGroupOrder.clear();
  for (const auto& e : cannons->equippedCannons) {
    if (e.count < 1) continue;
    const CannonDefinition* def = table->GetCannon(e.id);
    if (!def || def->isHealCannon) continue;
    attackEquippedBuffer.push_back({def, e.count});
    auto& list = attackGroups[CombatRules::ReloadGroupKey(def->reloadSeconds)];
    // An empty list marks the first cannon of its group, so this test has to precede the
    // push_back; the other way round no key would enter the order and nothing would fire.
    if (list.empty()) attackGroupOrder.push_back(CombatRules::ReloadGroupKey(def->reloadSeconds));
    list.push_back({def, e.count});
  }

  for (int key : attackGroupOrder) {
    const auto& list = attackGroups[key];
    if (list.empty()) continue;
    auto timeIt = nextFireTimePerCannon.find(key);
    // A group without an entry has not fired yet and gets 0.0, which makes it ready at once.
    const double ready = timeIt == nextFireTimePerCannon.end() ? 0.0 : timeIt->second;
    if (ready > NetworkTimeNow()) continue;
    // Read again for each group, because the salvo of the one before may have ended the attack and
    // reset target_.
    target = target_.Get();
    if (!target) break;
    distance = CombatRange::Distance(transform().position(), target->transform().position());
    int amount = 0;
    size_t inRange = 0;
    for (const auto& m : list)
      if (CombatRange::InServerRange(distance, reach.For(m.cannon))) {
        ++inRange;
        amount += CombatRules::BroadsideCount(m.count, perKindLimit);
      }
    if (inRange == 0) continue;
    // The amount is the sum of the in-range broadsides. With 50 rounds and groups needing 40 and
    // 20, the first fires and leaves 10, and the second is skipped without a new reload time.
    if (!ammo->ServerHasAmmo(ammoId, amount) || !ammo->ServerConsumeAmmo(ammoId, amount)) continue;
    // Only the member list of a group that fires is new: its landing keeps it.
    std::vector<SalvoMember> members;
    members.reserve(inRange);
    for (const auto& m : list)
      if (CombatRange::InServerRange(distance, reach.For(m.cannon)))
        members.push_back({m.cannon, CombatRules::BroadsideCount(m.count, perKindLimit)});
    // Stands after the ammunition is paid, so only a salvo that really fires breaks off a repair.
    if (auto* repair = GetComponent<PlayerRepairOnline>(); repair && repair->isRepairing)
      repair->ServerCancelRepairByAttack();
    // Taken before the move below empties members. The first cannon can speak for the group, as
    // all its members share one reload key.
    const float firstReload = members.front().cannon->reloadSeconds;
    FireCannonGroup(std::move(members), *ammoDef, *hp, enemy);
    nextFireTimePerCannon[key] = NetworkTimeNow() + reloadFactor * CastleAdjustedReload(firstReload);
    // The salvo may have stopped the attack (a doomed target stays valid until it lands).
    if (!target_.Alive()) break;
  }
  RecalculateNextFireTime();
}

// Sets nextFireTime to the earliest ready time among equipped cannons of the selected kind,
// whatever their range. Groups ready at 12.0 and 15.5 give 12.0; one that has not fired yet gives
// 0.0. With no matching cannon, earliest stays infinite and the old value is kept.
void PlayerCombatOnline::RecalculateNextFireTime() {
  if (!RequireServer(*this, kClass, "RecalculateNextFireTime")) return;
  auto* cannons = Cannons();
  const CannonDatabase* table = CannonDatabase::Instance();
  if (!cannons || !table) return;
  const AmmoDefinition* ammo = ServerGetSelectedAmmo();
  const bool heal = ammo && ammo->isHealAmmo;
  double earliest = std::numeric_limits<double>::infinity();
  for (const auto& e : cannons->equippedCannons) {
    if (e.count < 1) continue;
    const CannonDefinition* def = table->GetCannon(e.id);
    if (!def || def->isHealCannon != heal) continue;
    const int key = CombatRules::ReloadGroupKey(def->reloadSeconds) + (heal ? HealGroupKeyOffset : 0);
    auto it = nextFireTimePerCannon.find(key);
    earliest = std::min(earliest, it == nextFireTimePerCannon.end() ? 0.0 : it->second);
  }
  if (earliest != std::numeric_limits<double>::infinity() && earliest != nextFireTime) nextFireTime = earliest;
}

// --- damage and firing ---

int PlayerCombatOnline::CalculateGroupDamage(std::span<const SalvoMember> members, const AmmoDefinition& ammo) {
  const engine::GameObject& me = gameObject();
  const ShooterBonuses bonuses = ShooterBonuses::Of(me);
  CombatRules::GroupDamageInputs in;
  if (auto* buffs = GetComponent<PlayerTimedBuffOnline>()) in.gunnerSupport = buffs->HasGunnerDamageSupport();
  in.winterHitBonusPercent = PlayerTimedBuffOnline::WinterHitBonusPercent(me);
  in.castleDamagePercent = bonuses.castleDamagePercent;
  in.skillDamagePercent = bonuses.skillDamagePercent;
  in.bonusMapDamagePercent = bonuses.bonusMapDamagePercent;
  in.damageVarianceMinRatio = damageVarianceMinRatio;
  in.castleHitChancePercent = bonuses.castleHitChancePercent;
  in.skillHitChancePercent = bonuses.skillHitChancePercent;
  // Takes the world's random source, so a second call may give another result. FireCannonGroup
  // calls it once and carries that number through to the landing.
  return CombatRules::CalculateGroupDamage(members, ammo, in, world().random());
}

// A positive amount reserves damage, a negative one gives it back. A target that no longer exists
// is passed over, as is the empty reservation that TakeReservation returns for an unknown id.
void PlayerCombatOnline::AddPending(const PendingCannonReservation& r, int amount) {
  if (auto* hp = r.target.Get()) hp->ServerAddHpPending(amount);
}

// Settles everything about the salvo at launch: group damage, multipliers, critical hit, items and
// shield. The landing routine receives the finished number, so a later change of ammunition or
// bonuses does not touch shots in flight.
void PlayerCombatOnline::FireCannonGroup(std::vector<SalvoMember> members, const AmmoDefinition& ammo, HitPoints& hp,
                                         PlayerStatsOnline* player) {
  if (!RequireServer(*this, kClass, "FireCannonGroup")) return;
  engine::GameObject& me = gameObject();
  const int base = CalculateGroupDamage(members, ammo);
  const bool npc = hp.HpKind() == HitPointKind::ComputerShip;

  CombatRules::FireFactors f;
  // A computer ship is told by its kind and a player by its stats component; what remains is
  // treated as a tower.
  f.target = npc ? CombatRules::TargetKind::Npc : player ? CombatRules::TargetKind::Player : CombatRules::TargetKind::Tower;
  if (auto* skin = GetComponent<ShipSkinBonusManager>()) {
    f.hasSkin = true;
    f.skinCannonMultiplier = skin->GetCannonDamageMultiplier();
    f.skinNpcMultiplier = skin->GetNpcDamageMultiplier();
    f.skinPlayerMultiplier = skin->GetPlayerDamageMultiplier();
  }
  f.ammoNpcDamageMultiplier = ammo.npcDamageMultiplier;
  f.ammoPlayerDamageMultiplier = ammo.playerDamageMultiplier;
  f.clashEnabled = ClashEventSettings::Enabled();
  f.clashDamageMultiplier =
      ClashEventSettings::GetDamageMultiplier(ammo.ammoId, npc ? ClashTarget::Npc : ClashTarget::Player);
  f.swordHolder = ClashSword::ServerIsHolder(&me);
  f.swordDamageMultiplier = ClashEventSettings::SwordDamageMultiplier();
  const ShooterBonuses bonuses = ShooterBonuses::Of(me);
  auto* items = Items();
  // Runs once per group, not once per pass: three groups firing in one pass break invisibility and
  // ask for powder and a salvo item three times.
  if (items) items->ServerCombatBreakInvisible();
  f.powderUsed = items && items->ServerCombatUsePowder();
  f.skillPowderDamagePercent = bonuses.skillPowderDamagePercent;
  if (items) f.salvoItemFactor = items->ServerCombatUseSalvoItem();
  f.shooterBloodlust = items && items->CombatBloodlust();
  f.critChance = critChance;
  f.castleCritChancePercent = bonuses.castleCritChancePercent;
  f.skillCritChancePercent = bonuses.skillCritChancePercent;
  f.targetBloodlust = player && player->TakesBloodlustCrits();
  f.critMultiplier = critMultiplier;
  f.trophyNpcDamagePercent = bonuses.trophyNpcDamagePercent;
  f.trophyPlayerDamagePercent = bonuses.trophyPlayerDamagePercent;
  f.skillPlayerDamagePercent = bonuses.skillPlayerDamagePercent;
  const CombatRules::FireResult fired = CombatRules::ApplyFireTimeFactors(base, f, world().random());
  int damage = fired.damage;
  bool shieldUsed = false;
  // The shield is settled now, and shieldUsed travels in the reservation so that the popup at
  // landing can show it.
  if (player) damage = player->ServerLockIncomingDamage(damage, &me, shieldUsed);
  damage = std::max(0, damage);

  // The reservation, and the early sinking of a target it dooms.
  const bool playerWasDoomed = player && player->IsDoomed();
  // This and the doomed flag are read before AddPending, so only the salvo that crosses the line
  // starts the sinking. With 300 left, a salvo of 200 leaves 100, one of 150 brings it to -50 and
  // dooms the target, and a third finds it lost already.
  const bool wasLost = hp.HpCurrent() < 1 || hp.EffectiveRemainingHp() < 1;
  PendingCannonReservation r;
  r.id = nextReservationId_++;
  r.target = &hp;
  r.enemyPlayer = player;
  r.amount = damage;
  r.crit = fired.crit;
  r.shieldUsed = shieldUsed;
  AddPending(r, damage);
  // The kill is reported here with true, ahead of the landing. ApplyHitAfterProjectile later
  // reports it with false if the player is dead, or calls ReleaseClaimIfSurvived if not.
  if (player && !playerWasDoomed && player->IsDoomed()) {
    player->ServerPlaySinkingEarly(projectileFlyDuration);
    ServerOnPlayerKilledByMe(player, true);
  } else if (!player && !wasLost && hp.HpCurrent() >= 1 && hp.EffectiveRemainingHp() < 1) {
    hp.ServerDoomedBy(&me, projectileFlyDuration);
  }
  pendingCannonReservations.push_back(r);

  // Needs the first cannon, so it has to come before members is moved into the routine.
  PauseDuringAttack(&hp, members.front().cannon);
  PlayProjectile(ammo);
  StartRoutine(ApplyHitAfterProjectile(target_, damage, std::move(members), &ammo, f.powderUsed, r.id));
}

void PlayerCombatOnline::PauseDuringAttack(HitPoints* target, const CannonDefinition* cannon) {
  if (!target || !cannon) return;
  // Holds the target for one base reload plus the extra delay: a 5 second cannon with 2 extra
  // seconds gives 7. The landing asks again for computer ships, counted from that moment.
  target->ServerPauseForAttack(npcResumeExtraDelay + cannon->reloadSeconds);
}

void PlayerCombatOnline::PlayProjectile(const AmmoDefinition& ammo) {
  engine::GameObject* origin = firePoint.Get();
  const engine::Vec3 from = origin ? origin->transform().position() : transform().position();
  engine::GameObject* target = target_.Get();
  auto* spawner = CombatVisualSpawner::Instance();
  // Without a spawner or a target no projectile is shown, but the fire sound below still plays.
  if (spawner && target) {
    auto* map = MyMap();
    spawner->ServerPlayPlayerBroadside(netIdentity(), from, NetIdOf(target), target->transform().position(),
                                       ammo.ammoId, projectileFlyDuration, map ? map->mapNumber.Value() : 0,
                                       map ? map->mapLayer.Value() : 0, netId());
  }
  ServerFireSound(ammo.isHealAmmo);
}

// Hands a reservation out once and removes it, so its amount can't be given back twice. The entry
// is copied before erase makes the iterator invalid.
PendingCannonReservation PlayerCombatOnline::TakeReservation(uint64_t id) {
  auto it = std::find_if(pendingCannonReservations.begin(), pendingCannonReservations.end(),
                         [id](const PendingCannonReservation& r) { return r.id == id; });
  if (it == pendingCannonReservations.end()) return {};
  PendingCannonReservation r = *it;
  pendingCannonReservations.erase(it);
  return r;
}

void PlayerCombatOnline::OnStopServer() {
  // Salvos in flight die with the shooter's object: their reservations are given back.
  for (const auto& r : pendingCannonReservations) {
    // The negated amount cancels exactly what was added at launch, so the target does not stay
    // burdened with damage that will never land.
    AddPending(r, -r.amount);
    ReleaseClaimIfSurvived(r.enemyPlayer.Get());
  }
  pendingCannonReservations.clear();
}

// Waits out the flight, swaps the reservation for real damage and then splits by target: computer
// ship or tower, player, or neither, which ends it without rewards. Target and components are
// looked up after the wait, since those from launch may be gone.
engine::Routine PlayerCombatOnline::ApplyHitAfterProjectile(engine::Handle<engine::GameObject> target, int damage,
                                                            std::vector<SalvoMember> members,
                                                            const AmmoDefinition* ammo, bool powderUsed,
                                                            uint64_t reservationId) {
  auto flight = engine::WaitSeconds(projectileFlyDuration);
  co_await flight;
  engine::GameObject* t = target.Get();
  if (!t || t->Destroyed()) {
    // The entry is only dropped here; the hit points it burdened went with the target.
    TakeReservation(reservationId);
    co_return;
  }
  const engine::Vec3 at = t->transform().position();
  HitPoints* hp = HitPoints::Of(t);
  auto* enemy = t->GetComponent<PlayerStatsOnline>();
  const bool npc = hp && hp->HpKind() == HitPointKind::ComputerShip;
  // Stands before the early returns below, so a hit that is refused or comes too late frees its
  // share as well. It also precedes the damage, or the hit would count twice: 1000 with 300
  // pending goes back to 1000 free, then the hit leaves 700.
  const PendingCannonReservation r = TakeReservation(reservationId);
  AddPending(r, -r.amount);
  const bool crit = r.crit, shield = r.shieldUsed;
  engine::GameObject& me = gameObject();
  auto* items = Items();
  auto* ranking = GetComponent<PlayerRankingCounters>();
  auto* conn = connectionToClient();
  const uint32_t targetNetId = NetIdOf(t);
  int dealt = 0;
  int victimAccount = 0;

  if (hp && !enemy && hp->HpKind() != HitPointKind::SeaMonster) {
    // A computer ship or a tower.
    if (hp->HpCurrent() < 1 || hp->RefusesAttacker(&me)) co_return;
    dealt = hp->ServerTakeHit(damage, &me);
    // A computer ship already sunk by the hit gets neither frost nor freeze. The ammo test covers
    // TestStartHit, which passes none.
    if (npc && ammo && hp->HpCurrent() >= 1) {
      ServerApplyFrost(t, *ammo, dealt);
      if (hp->HpCurrent() >= 1) TryApplyIceFreezeNpc(*t, *ammo);
    }
    if (items) items->ServerCombatCancelChannel(true);
    if (conn) {
      TargetSetCurrentAttackTarget(conn, targetNetId);
      TargetUpdateCombatHealth(conn, targetNetId, std::max(0, hp->EffectiveRemainingHp()), hp->HpMax());
    }
    if (npc) {
      if (ranking) ranking->ServerAddNpcDamage(damage);
      if (dealt > 0) GameEvent<ComputerShipShot>::Raise(world(), {&me, t, dealt});
      PauseDuringAttack(hp, members.empty() ? nullptr : members.front().cannon);
    }
  } else if (enemy) {
    if (enemy->HpDead()) co_return;
    // Stays 0 for computer ships, towers and players without a profile, and GiveShotRewards then
    // skips the farm guard.
    if (auto* profile = t->GetComponent<PlayerShipProfileOnline>()) victimAccount = profile->accountId;
    auto* victimConn = enemy->connectionToClient();
    if (victimConn) enemy->TargetRegisterAttacker(victimConn, netId());
    dealt = enemy->ServerTakeDamage(damage, &me, true);
    if (items) items->ServerCombatCancelChannel(false);
    if (conn) {
      TargetSetCurrentAttackTarget(conn, targetNetId);
      TargetUpdateCombatHealth(conn, targetNetId, std::max(0, enemy->EffectiveRemainingHp()), enemy->HpMax());
    }
    if (victimConn)
      if (auto* theirs = t->GetComponent<PlayerCombatOnline>()) {
        auto* mine = Stats();
        // The victim is shown the shooter's hit points in return. Without stats it gets 0 of 1, so
        // the maximum is not zero.
        theirs->TargetUpdateCombatHealth(victimConn, netId(), mine ? mine->HpCurrent() : 0,
                                         mine ? mine->HpMax() : 1);
      }
    if (enemy->HpDead()) ServerOnPlayerKilledByMe(enemy, false);
    else {
      ReleaseClaimIfSurvived(enemy);
      if (ammo) ServerApplyFrost(t, *ammo, dealt);
    }
    if (ammo) {
      TryApplyIceFreeze(enemy, *ammo);
      TryApplyHeartbreakerDizzy(enemy, *ammo);
    }
    if (ranking)
      if (const int64_t countable = ServerCountablePlayerDamage(enemy, damage); countable > 0)
        ranking->ServerAddPlayerDamage(countable);
  } else {
    co_return;
  }

  for (const auto& m : members) GiveShotRewards(m.cannon, ammo, m.count, victimAccount, npc);

  ServerImpactSound();
  // The test of npc also guards hp, because npc is true only when hp was found.
  if ((npc && hp->HpCurrent() < 1) || (enemy && (enemy->HpDead()))) ServerExplosionSound();
  RpcDamagePopup(at, dealt, powderUsed, shield, crit);
  // The victim gets a popup of its own only when both maps are known and differ, for example when
  // it changed maps during the flight.
  if (enemy)
    if (auto* victimConn = enemy->connectionToClient()) {
      auto* mine = MyMap();
      auto* theirs = t->GetComponent<MapLocationOnline>();
      if (mine && theirs && !mine->IsSameMap(theirs))
        TargetDamagePopupForVictim(victimConn, at, dealt, powderUsed, shield, crit);
    }
}

// Starts a landing from a given raw damage, without group calculation, ammunition or shield lock.
// As ammo is null, the hit brings no frost, freeze, dizziness or shot rewards.
uint64_t PlayerCombatOnline::TestStartHit(engine::GameObject& target, int raw, const CannonDefinition* cannon) {
  if (!RequireServer(*this, kClass, "TestStartHit")) return 0;
  HitPoints* hp = HitPoints::Of(&target);
  auto* player = target.GetComponent<PlayerStatsOnline>();
  CombatRules::FireFactors f;
  f.target = hp && hp->HpKind() == HitPointKind::ComputerShip ? CombatRules::TargetKind::Npc
             : player                                          ? CombatRules::TargetKind::Player
                                                               : CombatRules::TargetKind::Tower;
  if (auto* skin = GetComponent<ShipSkinBonusManager>()) {
    f.hasSkin = true;
    f.skinNpcMultiplier = skin->GetNpcDamageMultiplier();
    f.skinPlayerMultiplier = skin->GetPlayerDamageMultiplier();
  }
  f.critChance = critChance;
  f.critMultiplier = critMultiplier;
  const int damage = std::max(0, CombatRules::ApplyFireTimeFactors(raw, f, world().random()).damage);
  std::vector<SalvoMember> members;
  if (cannon) members.push_back({cannon, 1});
  // No pending damage was added for this hit, so 0 is passed as the reservation id.
  return StartRoutine(ApplyHitAfterProjectile(&target, damage, std::move(members), nullptr, false, 0));
}

void PlayerCombatOnline::GiveShotRewards(const CannonDefinition* cannon, const AmmoDefinition* ammo, int cannonCount,
                                         int targetPlayerAccountId, bool npcTarget) {
  auto* stats = Stats();
  if (!stats || !cannon || !ammo || cannonCount < 1) return;
  const engine::GameObject& me = gameObject();
  auto* profile = GetComponent<PlayerShipProfileOnline>();
  // Applies only when both accounts are known, that is above 0. A refusal ends the method before
  // experience and elite points alike.
  if (targetPlayerAccountId > 0 && profile && profile->accountId > 0 &&
      !ServerCheckAndTrackFarmGuard(profile->accountId, targetPlayerAccountId))
    return;
  const ShooterBonuses bonuses = ShooterBonuses::Of(me);
  int xp = CombatRules::ShotExperience(*ammo, *cannon, cannonCount, bonuses.skillExperiencePercent);
  if (npcTarget) {
    // The healer share gets the experience before listeners of the next event can change it
    // through the pointer. The shooter receives the changed value, and nothing if that is 0 or
    // less.
    HealerXpShare::ServerOnNpcXp(stats, xp);
    GameEvent<ComputerShipShotXp>::Raise(world(), {&me, &xp});
  }
  if (xp > 0) stats->ServerAddXp(xp, true);
  const int elite = CombatRules::ShotElitePoints(*ammo, *cannon, cannonCount, bonuses.castleElitePointPercent,
                                                 bonuses.skillElitePointPercent);
  if (elite > 0) stats->ServerAddElitePoint(elite, true);
}

// --- status ammunition ---

void PlayerCombatOnline::TryApplyIceFreeze(PlayerStatsOnline* enemy, const AmmoDefinition& ammo) {
  if (!enemy || !(ammo.ammoId == iceAmmoId || IsFrostAmmo(ammo))) return;
  if (enemy->HpDead()) return;
  // A chance of 25 freezes on rolls below 25; a chance of 0 never freezes, since no roll is below
  // 0.
  if (world().random().Range(0.0f, 100.0f) >= FreezeChanceFor(ammo)) return;
  if (auto* freeze = enemy->GetComponent<PlayerFreezeEffectOnline>()) freeze->ServerApplyFreeze(iceFreezeDuration);
}

void PlayerCombatOnline::TryApplyIceFreezeNpc(engine::GameObject& npc, const AmmoDefinition& ammo) {
  if (!(ammo.ammoId == iceAmmoId || IsFrostAmmo(ammo))) return;
  if (world().random().Range(0.0f, 100.0f) >= FreezeChanceFor(ammo)) return;
  auto* mover = npc.GetComponent<ShipMovement>();
  if (!mover) return;
  mover->ServerFreezeNpc(iceFreezeDuration);
  // The ship's own pause lasts as long as the freeze, so both end together.
  if (auto* hp = HitPoints::Of(&npc)) hp->ServerPauseForAttack(iceFreezeDuration);
  RpcNpcFreezeFx(NetIdOf(&npc), iceFreezeDuration);
}

void PlayerCombatOnline::ServerApplyFrost(engine::GameObject* target, const AmmoDefinition& ammo, int hitDamage) {
  if (hitDamage <= 0 || !target || frostTicks <= 0 || !IsFrostAmmo(ammo)) return;
  // The tick damage is worked out once from the hit that caused it and stays the same for the
  // whole routine.
  const int tick = CombatRules::FrostTickDamage(FrostFractionFor(ammo), hitDamage);
  RpcFrostFx(NetIdOf(target), 0);
  // Four ticks at 1.5 seconds give 6.25 seconds; the added quarter keeps the debuff up until the
  // last tick has landed.
  if (auto* freeze = target->GetComponent<PlayerFreezeEffectOnline>())
    freeze->ServerSetFrostDebuff(frostIntervalSeconds * static_cast<float>(frostTicks) + 0.25f);
  // No earlier routine is stopped here, so frost from two hits runs side by side, each with its
  // own tick damage.
  StartRoutine(FrostRoutine(target, tick));
}

void PlayerCombatOnline::ClearFrostIcon(PlayerStatsOnline* target) {
  if (auto* freeze = target ? target->GetComponent<PlayerFreezeEffectOnline>() : nullptr) freeze->ServerClearFrostDebuff();
}

// Waits before each tick, so the first loss comes one interval after the hit. Ticks are not
// reserved as pending and strike directly, which is why the target is resolved and checked for
// death each time round.
engine::Routine PlayerCombatOnline::FrostRoutine(engine::Handle<engine::GameObject> target, int tick) {
  for (int i = 0; i < frostTicks; ++i) {
    auto wait = engine::WaitSeconds(frostIntervalSeconds);
    co_await wait;
    engine::GameObject* t = target.Get();
    if (!t || t->Destroyed()) co_return;
    if (auto* enemy = t->GetComponent<PlayerStatsOnline>()) {
      // Death from another cause between ticks only clears the icon. The kill is credited further
      // down, when the tick itself was fatal.
      if (enemy->HpDead()) {
        ClearFrostIcon(enemy);
        co_return;
      }
      const int lost = enemy->ServerTakeDamage(tick, &gameObject(), true);
      const uint32_t id = NetIdOf(t);
      RpcFrostFx(id, lost);
      if (auto* conn = connectionToClient())
        TargetUpdateCombatHealth(conn, id, std::max(0, enemy->EffectiveRemainingHp()), enemy->HpMax());
      if (enemy->HpDead()) {
        ClearFrostIcon(enemy);
        ServerOnPlayerKilledByMe(enemy, false);
        co_return;
      }
    } else if (auto* npc = HitPoints::Of(t); npc && npc->HpKind() == HitPointKind::ComputerShip) {
      if (npc->HpCurrent() < 1) co_return;
      const int dealt = npc->ServerTakeHit(tick, &gameObject());
      RpcFrostFx(NetIdOf(t), dealt);
      if (auto* ranking = GetComponent<PlayerRankingCounters>()) ranking->ServerAddNpcDamage(dealt);
      if (npc->HpCurrent() < 1) co_return;
    } else {
      co_return;
    }
  }
}

void PlayerCombatOnline::TryApplyHeartbreakerDizzy(PlayerStatsOnline* enemy, const AmmoDefinition& ammo) {
  // An empty heartbreakerAmmoId switches the effect off, even for ammunition whose own id is
  // empty.
  if (!enemy || heartbreakerAmmoId.empty() || ammo.ammoId != heartbreakerAmmoId) return;
  if (enemy->HpDead()) return;
  if (world().random().Range(0.0f, 100.0f) > heartbreakerDizzyChance) return;
  if (auto* dizzy = enemy->GetComponent<PlayerDizzyEffectOnline>()) dizzy->ServerApplyDizzy(heartbreakerDizzyDuration);
}

// --- calls to the owner ---

void PlayerCombatOnline::TargetSetCurrentAttackTargetBody(net::NetworkConnection*, uint32_t targetNetId) {
  clientAttackTargetNetId = targetNetId;
  ViewEvent<AttackTargetShown>::Raise(world(), {targetNetId});
}

void PlayerCombatOnline::TargetClearCurrentAttackTargetBody(net::NetworkConnection*) {
  // Id 0 tells the view that no target is shown.
  clientAttackTargetNetId = 0;
  ViewEvent<AttackTargetShown>::Raise(world(), {0});
}

// --- the reload indicator ---

void PlayerCombatOnline::UpdateCooldownUI() {
  auto* cannons = Cannons();
  const CannonDatabase* table = CannonDatabase::Instance();
  if (!cannons || !table) return;
  const AmmoDatabase* ammoTable = AmmoDatabase::Instance();
  auto* ammo = Ammo();
  const AmmoDefinition* selected = ammo && ammoTable ? ammoTable->GetAmmo(ammo->selectedAmmoId.Value()) : nullptr;
  const bool heal = selected && selected->isHealAmmo;
  // The first equipped cannon of the selected kind supplies the reload length, while nextFireTime
  // is the earliest of all groups. With mixed reloads the bar is therefore measured against that
  // one cannon.
  const CannonDefinition* first = nullptr;
  for (const auto& e : cannons->equippedCannons) {
    if (e.count < 1) continue;
    const CannonDefinition* def = table->GetCannon(e.id);
    if (def && def->isHealCannon == heal) {
      first = def;
      break;
    }
  }
  if (!first) return;
  const float reload = ReloadFactor() * CastleAdjustedReload(first->reloadSeconds);
  const double remaining = nextFireTime - NetworkTimeNow();
  // With a reload of 8 seconds and 2 remaining, the fraction is 0.25; once ready, the negative
  // remainder is clamped to 0. The floor of 0.1 prevents a division by zero. The seconds passed on
  // below are not clamped and can be negative.
  const float fraction = std::clamp(static_cast<float>(remaining / std::max(reload, 0.1f)), 0.0f, 1.0f);
  ViewEvent<AttackCooldownShown>::Raise(world(), {fraction, static_cast<float>(remaining)});
}

}  // namespace tdw
