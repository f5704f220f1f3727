/*
 * Keeps a computer ship's hit points and the record of who damaged them, and turns its end into
 * rewards, events and removal. A hit is credited first, then lowers the hit points; at zero
 * ServerSink pays and ServerDie announces the death, gives skins, tells the spawner and destroys
 * the object after a delay. A restart takes its own path, paying by damage done, but also ends in
 * ServerDie. deathHandled is shared by all these paths and stops a second payment. On clients,
 * value changes and RPCs refresh the name, the bar and the effects through NpcLooks.
 */
#include "game/npc/NpcIdentityOnline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/data/LocalizationManager.h"
#include "game/npc/NpcShipKinds.h"
#include "game/data/ShipSkinDefinition.h"
#include "game/common/Saturating.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/npc/NpcCombatController.h"
#include "game/npc/NpcEvents.h"
#include "game/npc/NpcLooks.h"
#include "game/npc/NpcPatrolController.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/combat/HealerXpShare.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "util/Rounding.h"

namespace tdw {

namespace {
constexpr const char* kClass = "NpcIdentityOnline";

// The trophies' percent first, then the skill tree's, each rounded.
int BoostGold(const engine::GameObject& player, int64_t gold) {
  engine::World& w = player.world();
  // The hooks work on int while gold is 64-bit, so the amount is brought into int range before the
  // first step.
  const int g = NpcBonuses::TrophyNpcGold(w, player, ClampTo<int>(gold));
  return NpcBonuses::SkillGold(w, player, false, g);
}

// The skill tree's percent first, then the place's bonus.
int BoostXp(const engine::GameObject& player, int xp) {
  engine::World& w = player.world();
  return NpcBonuses::PlaceXp(w, player, NpcBonuses::SkillXp(w, player, xp));
}

// A handle can still resolve to an object that is already marked destroyed, so both are tested.
bool Alive(const engine::Handle<engine::GameObject>& h) {
  engine::GameObject* g = h.Get();
  return g && !g->Destroyed();
}
}  // namespace

namespace {
// The events live in a world service, so each world has its own subscribers.
struct NpcEventSlots {
  NpcIdentityOnline::DamagedEvent damaged{"ServerDamaged"};
  NpcIdentityOnline::DiedEvent died{"ServerDied"};
};
}  // namespace

NpcIdentityOnline::DamagedEvent& NpcIdentityOnline::ServerDamaged(engine::World& world) {
  return world.Service<NpcEventSlots>().damaged;
}

NpcIdentityOnline::DiedEvent& NpcIdentityOnline::ServerDied(engine::World& world) {
  return world.Service<NpcEventSlots>().died;
}

// ---- damage and sinking ----

float NpcIdentityOnline::GameTime() const { return static_cast<float>(world().time().time); }

void NpcIdentityOnline::ServerTakeDamage(int amount, engine::GameObject* attacker) {
  if (!RequireServer(*this, kClass, "ServerTakeDamage")) return;
  // Amounts below 1 and hits on a ship that is already down do nothing, so a late projectile
  // cannot sink or pay it twice.
  if (amount < 1 || currentHp < 1 || deathHandled) return;
  if (attacker) {
    // Credit is capped at what the ship had left: a hit of 500 on 120 hit points counts 120, so
    // overkill does not enlarge a player's share.
    const int real = std::min(amount, currentHp.Value());
    DamageShareOwners::Credit(damageTable, damageAccounts, attacker, real);
    if (auto* combat = attacker->GetComponent<PlayerCombatOnline>()) combat->ServerNotifyTargetHpChanged(netId());
    // Told before the hit points drop, because the gun ignores attackers once the ship is dead.
    if (auto* gun = GetComponent<NpcCombatController>()) gun->ServerNotifyAttackedBy(attacker);
    GameEvent<ComputerShipHit>::Raise(world(), {attacker, npcName.Value(), isEventNpc, real});
  }
  const int before = currentHp;
  // Both values are at least 1 here, so the subtraction cannot overflow.
  currentHp = std::max(0, currentHp - amount);
  ServerRefreshSailPenalty();
  RpcPlayHit();
  // Raised for the last hit too, ahead of the sinking, so listeners hear the damage before the
  // death.
  ServerDamaged(world()).Raise(*this, attacker, before);
  if (currentHp >= 1) return;
  ServerSink(attacker);
}

void NpcIdentityOnline::ServerSink(engine::GameObject* attacker) {
  if (auto* mover = GetComponent<ShipMovement>()) {
    mover->speedMultiplier = 1.0f;
    mover->hpPenaltyMultiplier = 1.0f;
  }
  if (auto* looks = NpcLooks::Of(world())) looks->StopShipFire(gameObject());
  // Skipped while the window of ServerPlaySinkingEarly is open, as the clients were already sent
  // that explosion.
  if (GameTime() >= earlySinkFxUntil) RpcPlayExplosion();
  earlySinkFxUntil = -1;
  // Set before any event or payment, so whatever a listener calls in response finds the ship
  // already handled.
  deathHandled = true;
  std::vector<engine::GameObject*> contributors;
  if (useDamageShareReward) {
    // The accounts must be resolved to players before the living attackers are listed.
    DamageShareOwners::Resolve(damageTable, damageAccounts);
    contributors = DamageShareOwners::LivingAttackers(damageTable);
  }
  GameEvent<ComputerShipSunk>::Raise(world(), {attacker, std::move(contributors), npcName.Value(), isEventNpc});
  if (useDamageShareReward) {
    GiveSharedRewards();
  } else if (engine::GameObject* receiver = KillRewardReceiver(attacker)) {
    GiveRewards(receiver);
  }
  // The claim has done its work in choosing the receiver and must not outlive this sinking.
  killClaim = {};
  ServerDie(attacker);
}

engine::GameObject* NpcIdentityOnline::KillRewardReceiver(engine::GameObject* actualKiller) const {
  // A running claim beats the player who fired the last shot; once it runs out or its shooter is
  // gone, the actual killer is paid. If that one is gone too the result is null and nobody is.
  if (killClaim.Active() && Alive(killClaim.shooter) && world().time().time <= killClaim.until)
    return killClaim.shooter.Get();
  return actualKiller && !actualKiller->Destroyed() ? actualKiller : nullptr;
}

bool NpcIdentityOnline::ShipIsSmoked() const {
  // Its own smokeEndTime first: the common answer (no smoke) without the hook's search of the
  // ship's components, asked by its movement and its combat every tick.
  if (!(smokeEndTime.Value() > 0 && NetworkTimeNow() < smokeEndTime.Value())) return false;
  return NpcItemHooks::IsSmoked(&gameObject());
}

void NpcIdentityOnline::ServerPlaySinkingEarly(float projectileFlyTime) {
  if (!RequireServer(*this, kClass, "ServerPlaySinkingEarly")) return;
  const float now = GameTime();
  // A second call inside the window changes nothing, so the explosion is not repeated.
  if (now < earlySinkFxUntil) return;
  // At time 100 with a flight of 0.8 the window ends at 100.8 plus EarlySinkExtraSeconds. A ship
  // that sinks later than that shows its explosion again.
  earlySinkFxUntil = now + projectileFlyTime + EarlySinkExtraSeconds;
  RpcPlayExplosion();
  if (auto* mover = GetComponent<ShipMovement>()) mover->ServerForceStopMovement("batış başladı");
}

// Pays nothing itself: it records who is to be paid, and ServerSink or the restart pays when the
// ship really goes down. Ships that pay by damage share take no claim.
void NpcIdentityOnline::ServerGrantKillRewardsEarly(engine::GameObject* killer, float projectileFlyTime) {
  if (!RequireServer(*this, kClass, "ServerGrantKillRewardsEarly")) return;
  if (!killer || useDamageShareReward || deathHandled || currentHp <= 0) return;
  // A claim stands until it runs out; a later doom within it does not take it over.
  if (killClaim.Active() && Alive(killClaim.shooter) && world().time().time <= killClaim.until) return;
  killClaim.shooter = killer;
  killClaim.until = world().time().time + projectileFlyTime + EarlySinkExtraSeconds;
}

// Both callers have set deathHandled and paid the kill or share rewards by now; what remains is
// the announcement, the skins and the removal.
void NpcIdentityOnline::ServerDie(engine::GameObject* killer) {
  int mapNumber = 1, mapLayer = 1;
  if (auto* map = GetComponent<MapLocationOnline>()) {
    mapNumber = map->mapNumber;
    mapLayer = map->mapLayer;
  }
  const engine::Vec3 at = transform().position();
  // Subscribers learn here whether a restart caused the death; the general event after it does not
  // carry that.
  ServerDied(world()).Raise(*this, killer, diedForRestart);
  GameEvent<ComputerShipDied>::Raise(
      world(), {&gameObject(), killer, mapNumber, mapLayer, at, isEventNpc, isEventCounterNpc});
  if (isEventNpc) ServerGiveEventAdmiralRewardSkin(killer);
  if (isHuntBossWithTieredSkins) ServerGiveHuntTieredSkinReward(killer);
  // Event ships are excluded because they had their skin two lines above. For a ranking ship a
  // restart gives none.
  if (!isEventNpc && countsForEventRanking && !diedForRestart) ServerGiveEventAdmiralRewardSkin(killer);
  if (ownerSpawner) ownerSpawner->ServerNotifyNpcKilled(*this, transform().position());
  StartRoutine(RemoveAfterDelay());
}

engine::Routine NpcIdentityOnline::RemoveAfterDelay() {
  if (auto* looks = NpcLooks::Of(world())) looks->HideShipHull(gameObject());
  // The hull is hidden first, but the networked object stays for this delay, as the effects and
  // notices of the sinking are sent through it.
  co_await engine::WaitSeconds(RemovalDelaySeconds);
  if (auto* server = net::NetworkServer::Current()) server->Destroy(&gameObject());
}

void NpcIdentityOnline::ServerRefreshSailPenalty() {
  auto* mover = GetComponent<ShipMovement>();
  if (!mover) return;
  // The limit itself counts as broken: with a ratio of 0.25 and 1000 hit points the penalty starts
  // at 250. A sunk ship gets the full factor of 1.
  const bool broken = currentHp >= 1 && maxHp >= 1 &&
                      static_cast<float>(currentHp) <= sailBrokenHpRatio * static_cast<float>(maxHp);
  mover->hpPenaltyMultiplier = broken ? sailBrokenSpeedMultiplier : 1.0f;
}

void NpcIdentityOnline::ServerPlayImpactVisuals() {
  if (!RequireServer(*this, kClass, "ServerPlayImpactVisuals")) return;
  RpcPlayHit();
}

void NpcIdentityOnline::ServerPausePatrol(float seconds) {
  // The later end wins: with a pause until 110, asking for 3 seconds at 105 leaves it at 110.
  patrolPausedUntil = std::max(patrolPausedUntil, NetworkTimeNow() + seconds);
  if (auto* patrol = GetComponent<NpcPatrolController>()) patrol->ServerPausePatrol(seconds);
}

void NpcIdentityOnline::ServerCopyDamageTo(DamageTable& table, DamageAccounts& accounts) const {
  // Adds to what the receiving table already holds, whereas ServerRestoreDamage overwrites the
  // entries.
  for (const auto& [k, d] : damageTable) DamageShareOwners::AddDamage(table, k, d);
  for (const auto& [k, a] : damageAccounts) accounts.Set(k, a);
}

// Must run after ServerSetData and ServerSetSpawner, since both empty the damage tables through
// ClearDeathState.
void NpcIdentityOnline::ServerRestoreDamage(const DamageTable& table, const DamageAccounts& accounts) {
  for (const auto& [k, d] : table) damageTable.Set(k, d);
  for (const auto& [k, a] : accounts) damageAccounts.Set(k, a);
}

void NpcIdentityOnline::ClearDeathState() {
  deathHandled = false;
  diedForRestart = false;
  killClaim = {};
  earlySinkFxUntil = -1;
  damageTable.Clear();
  damageAccounts.Clear();
}

// Makes the ship new: full hit points, no damage record and no claim. Hit points are raised to at
// least 1 and negative rewards become 0, so a setting of 0 hit points gives a ship with 1. The
// crystal and elite point rewards are not touched.
void NpcIdentityOnline::ServerSetData(const std::string& newName, int hp, int64_t gold, int exp, int64_t pearl) {
  if (!RequireServer(*this, kClass, "ServerSetData")) return;
  npcName = newName;
  maxHp = std::max(1, hp);
  currentHp = maxHp.Value();
  // Needs both hit point values, so it follows them.
  ServerRefreshSailPenalty();
  rewardXp = std::max(0, exp);
  rewardGold = std::max<int64_t>(0, gold);
  rewardPearl = std::max<int64_t>(0, pearl);
  ClearDeathState();
}

void NpcIdentityOnline::ServerSetSpawner(NpcDeathListener* spawner) {
  if (!RequireServer(*this, kClass, "ServerSetSpawner")) return;
  ownerSpawner = spawner;
  // Also forgets damage already recorded, so a ship is given its spawner before its damage is
  // restored.
  ClearDeathState();
}

// ---- rewards ----

int64_t NpcIdentityOnline::ShareOf(float share, int64_t setting) {
  const float product = share * static_cast<float>(setting);
  // Halves go to the even neighbour: a quarter of 10 is 2.5 and pays 2, a quarter of 14 is 3.5 and
  // pays 4.
  return util::RoundToLong(static_cast<double>(util::RoundHalfEven(product)));
}

// Each reward is rounded on its own, and the bonuses are applied to the player's share, not to the
// whole. killShare is false when the ship was not really killed; then there are no elite points
// and no kill credit.
void NpcIdentityOnline::PayShare(engine::GameObject& player, float share, bool killShare, const char* caller) {
  const int gold = BoostGold(player, ShareOf(share, rewardGold));
  const int64_t pearl = ShareOf(share, rewardPearl);
  const int64_t crystal = ShareOf(share, rewardCrystal);
  const int xpShare = ClampTo<int>(ShareOf(share, rewardXp));
  const int xp = BoostXp(player, xpShare);
  auto* wallet = player.GetComponent<PlayerWalletOnline>();
  if (wallet) {
    if (gold > 0) wallet->ServerAddGold(gold, caller, __FILE__);
    if (pearl > 0) wallet->ServerAddPearl(pearl, caller, __FILE__);
    if (crystal > 0) wallet->ServerAddCrystal(crystal, caller, __FILE__);
  }
  auto* stats = player.GetComponent<PlayerStatsOnline>();
  if (xp > 0 && stats) stats->ServerAddXp(xp, true);
  // The healers' part is reckoned from the share before the player's own bonuses.
  HealerXpShare::ServerOnNpcXp(stats, xpShare);
  if (killShare) {
    const int elite = ClampTo<int>(ShareOf(share, rewardElitePoints));
    if (elite > 0 && stats) {
      stats->ServerAddElitePoint(elite, true);
      GameEvent<NpcElitePointsEarned>::Raise(world(), {&player, elite});
    }
    GameEvent<NpcKillCredited>::Raise(world(), {&player, npcName.Value()});
  }
  if (wallet)
    if (auto* conn = wallet->connectionToClient())
      wallet->TargetShowNpcRewardWithCrystal(conn, npcName.Value(), gold, pearl, NpcBonuses::ShownXp(world(), xp, wallet),
                                             crystal);
}

void NpcIdentityOnline::GiveSharedRewards() {
  DamageShareOwners::Resolve(damageTable, damageAccounts);
  // Only living attackers count in the total, so they split the whole reward among them: 600 and
  // 200 damage give shares of 0.75 and 0.25, or 750 and 250 of 1000 gold.
  const int64_t total = DamageShareOwners::LivingTotal(damageTable);
  // Without damage by a living attacker there is nobody to pay and no total to divide by.
  if (total < 1) return;
  DamageShareOwners::ForEachShare(damageTable, static_cast<float>(total), [&](engine::GameObject& player, float share) {
    PayShare(player, share, true, "GiveSharedRewards");
  });
}

// One player gets everything, with no division by damage. Elite points are not part of this path;
// PayShare gives them.
void NpcIdentityOnline::GiveRewards(engine::GameObject* killer) {
  if (!killer) return;
  const int gold = BoostGold(*killer, rewardGold);
  const int xp = BoostXp(*killer, rewardXp);
  auto* wallet = killer->GetComponent<PlayerWalletOnline>();
  if (wallet) {
    wallet->ServerAddGold(gold, "GiveRewards", __FILE__);
    wallet->ServerAddPearl(rewardPearl, "GiveRewards", __FILE__);
    wallet->ServerAddCrystal(rewardCrystal, "GiveRewards", __FILE__);
  }
  auto* stats = killer->GetComponent<PlayerStatsOnline>();
  if (stats) stats->ServerAddXp(xp, true);
  HealerXpShare::ServerOnNpcXp(stats, rewardXp);
  GameEvent<NpcKillCredited>::Raise(world(), {killer, npcName.Value()});
  if (wallet)
    if (auto* conn = wallet->connectionToClient())
      wallet->TargetShowNpcRewardWithCrystal(conn, npcName.Value(), gold, rewardPearl,
                                             NpcBonuses::ShownXp(world(), xp, wallet), rewardCrystal);
}

void NpcIdentityOnline::GiveRestartPartialRewards() {
  if (maxHp < 1) return;
  DamageShareOwners::Resolve(damageTable, damageAccounts);
  // Dividing by the full hit points leaves the part nobody shot off unpaid: 300 damage on a ship
  // of 1000 earns 0.3 of the reward, even for a sole attacker.
  DamageShareOwners::ForEachShare(damageTable, static_cast<float>(maxHp.Value()), [&](engine::GameObject& player, float share) {
    PayShare(player, share, false, "GiveRestartPartialRewards");
  });
}

bool NpcIdentityOnline::ServerForceExplodeForRestart() {
  if (!RequireServer(*this, kClass, "ServerForceExplodeForRestart")) return false;
  // False means nothing happened: a ship that is undamaged, already down or without recorded
  // damage is left as it was.
  if (deathHandled || currentHp <= 0 || currentHp >= maxHp || damageTable.Empty()) return false;
  deathHandled = true;
  if (auto* mover = GetComponent<ShipMovement>()) {
    mover->speedMultiplier = 1.0f;
    mover->hpPenaltyMultiplier = 1.0f;
  }
  if (auto* looks = NpcLooks::Of(world())) looks->StopShipFire(gameObject());
  RpcPlayExplosion();
  // A standing claim is a kill the restart only hastens: its shooter gets the kill rewards.
  if (engine::GameObject* claimant = killClaim.Active() && !useDamageShareReward ? KillRewardReceiver(nullptr) : nullptr)
    GiveRewards(claimant);
  else
    GiveRestartPartialRewards();
  killClaim = {};
  // No shot ended the ship, so the top damage dealer stands as its killer in the events and for
  // the skins.
  engine::GameObject* killer = GetCurrentTopAttacker();
  currentHp = 0;
  // Must be set before ServerDie, which hands it to the died event and withholds the ranking skin
  // because of it.
  diedForRestart = true;
  ServerDie(killer);
  return true;
}

void NpcIdentityOnline::ServerPayPartialSharedRewardsBeforeDespawn() {
  if (!RequireServer(*this, kClass, "ServerPayPartialSharedRewardsBeforeDespawn")) return;
  if (deathHandled || !useDamageShareReward || damageTable.Empty()) return;
  // The ship does not sink here, but from now on it ignores hits and cannot be paid for again.
  deathHandled = true;
  GiveRestartPartialRewards();
}

engine::GameObject* NpcIdentityOnline::GetCurrentTopAttacker() {
  // Resolving may change the table, so this cannot be a const query.
  DamageShareOwners::Resolve(damageTable, damageAccounts);
  return DamageShareOwners::TopAttacker(damageTable);
}

void NpcIdentityOnline::ServerGiveHuntTieredSkinReward(engine::GameObject* finalHitKiller) {
  if (!finalHitKiller) return;
  auto* profile = finalHitKiller->GetComponent<PlayerShipProfileOnline>();
  if (!profile || profile->accountId < 1) return;
  const int account = profile->accountId;
  const int before = PlayerSaveUtility::LoadInt(account, HuntFinalHitKey, 0);
  const int count = before + 1;
  // The count is stored and flushed before any skin is looked at, so a final hit counts even when
  // it earns none.
  PlayerSaveUtility::SaveInt(account, HuntFinalHitKey, count);
  PlayerSaveUtility::Flush(account);
  int skin = 0;
  // The first final hit gives tier 1; the others come only when the count equals their threshold.
  // With a threshold of 10 the tenth hit gives the skin and the eleventh nothing.
  if (before == 0) skin = huntSkinTier1Id;
  else if (count == huntSkinTier2Threshold) skin = huntSkinTier2Id;
  else if (count == huntSkinTier3Threshold) skin = huntSkinTier3Id;
  auto* skins = finalHitKiller->GetComponent<PlayerShipSkinOnline>();
  if (skin < 1 || !skins) return;
  skins->ServerUnlockSpecialSkin(skin);
  if (auto* stats = finalHitKiller->GetComponent<PlayerStatsOnline>())
    if (auto* conn = stats->connectionToClient()) TargetShowHuntTierReward(conn, count);
}

void NpcIdentityOnline::ServerGiveEventAdmiralRewardSkin(engine::GameObject* finalHitKiller) {
  if (eventRewardSkinId < 1) return;
  engine::GameObject* top = GetCurrentTopAttacker();
  ServerGiveRewardSkinTo(finalHitKiller, "REASON_FINAL_HIT");
  // A player who both dealt the most damage and fired the last shot is rewarded once, for the
  // final hit.
  if (!eventRewardFinalHitOnly && top && top != finalHitKiller && !top->Destroyed())
    ServerGiveRewardSkinTo(top, "REASON_TOP_DAMAGE");
}

void NpcIdentityOnline::ServerGiveRewardSkinTo(engine::GameObject* target, const std::string& reasonKey) {
  auto* skins = target ? target->GetComponent<PlayerShipSkinOnline>() : nullptr;
  if (!skins) return;
  // Must be asked before the unlock, after which the answer would no longer tell a new skin from
  // an old one.
  const bool owned = skins->HasSpecialSkin(eventRewardSkinId);
  skins->ServerUnlockSpecialSkin(eventRewardSkinId);
  // An owner gets no notice, and the other players no announcement, for a skin that is not new.
  if (owned) return;
  if (auto* conn = skins->connectionToClient()) TargetShowSpecialSkinReward(conn, npcName.Value(), reasonKey);
  std::string winner;
  if (auto* profile = target->GetComponent<PlayerShipProfileOnline>()) winner = profile->playerName.Value();
  // A name that is empty or only white space would leave a gap in the announcement, so a general
  // title replaces it.
  if (winner.find_first_not_of(" \t\r\n") == std::string::npos)
    winner = LocalizationManager::Text("MSG_UNKNOWN_CAPTAIN", "Bir kaptan");
  const ShipSkinDefinition* def = skins->GetSkinById(eventRewardSkinId);
  // A skin without a definition is announced by its number, such as #7.
  RpcAnnounceSpecialSkinWinner(winner, def ? def->skinName : fmt::format("#{}", eventRewardSkinId));
}

// ---- client ----

namespace {
std::string FormatNotice(const char* key, const char* fallback, const std::string& a, const std::string& b) {
  const std::string format = LocalizationManager::Text(key, fallback);
  try {
    // The text comes from the translations at run time, so a malformed placeholder shows up only
    // here; the built-in wording then takes its place.
    return fmt::format(fmt::runtime(format), a, b);
  } catch (const fmt::format_error&) {
    return fmt::format(fmt::runtime(fallback), a, b);
  }
}
}  // namespace

void NpcIdentityOnline::TargetShowSpecialSkinRewardBody(net::NetworkConnection*, std::string admiralName,
                                                        std::string reasonKey) {
  // Only used when the reason key has no translation; a key other than the final hit reads as top
  // damage.
  const char* reasonFallback =
      reasonKey == "REASON_FINAL_HIT" ? "son vuruşu yaptığın için" : "en çok hasarı verdiğin için";
  clientSkinWonNotice = FormatNotice("MSG_SPECIAL_SKIN_WON", "{0} — {1} özel gemi tasarımı kazandın!", admiralName,
                                     LocalizationManager::Text(reasonKey, reasonFallback));
  ViewEvent<ShortNotice>::Raise(world(), {clientSkinWonNotice});
}

void NpcIdentityOnline::RpcAnnounceSpecialSkinWinnerBody(std::string winnerName, std::string skinName) {
  clientSkinWinnerNotice =
      FormatNotice("MSG_SKIN_WINNER_ANNOUNCE", "{0} kişisi {1} tasarımını kazandı!", winnerName, skinName);
  ViewEvent<ShortNotice>::Raise(world(), {clientSkinWinnerNotice});
}

float NpcIdentityOnline::BarRatio(int current, int pending, int max) {
  if (max < 1) return 0;
  // Damage still on its way is already taken off: 600 of 1000 with 200 pending shows 0.4. The
  // clamp keeps the bar at 0 when more is pending than the ship has left.
  return std::clamp(static_cast<float>(current - pending) / static_cast<float>(max), 0.0f, 1.0f);
}

// High above half health, medium above a quarter, low otherwise.
NpcColor NpcIdentityOnline::BarColor(float ratio) const {
  // The limits belong to the lower band: exactly 0.5 is medium and exactly 0.25 is low.
  if (ratio > 0.5f) return highHpColor;
  if (ratio > 0.25f) return mediumHpColor;
  return lowHpColor;
}

void NpcIdentityOnline::OnStartClient() {
  // The rings and the sinking explosion sit on the hull's visual centre.
  if (auto* looks = NpcLooks::Of(world())) looks->CentreRings(gameObject());
  // Draws the present values at once, so a ship that comes into view already damaged does not wait
  // for its next hit.
  RefreshVisual();
  NpcItemHooks::ShowSmokeCloud(&gameObject());
}

void NpcIdentityOnline::OnSmokeChanged(const double&, const double&) { NpcItemHooks::ShowSmokeCloud(&gameObject()); }

void NpcIdentityOnline::RefreshVisual() {
  clientShownName = NpcShipKinds::ShownName(world(), npcName.Value());
  clientBarRatio = BarRatio(currentHp, pendingDamage, maxHp);
  // Derived from the ratio set just before, so the order matters.
  clientBarColor = BarColor(clientBarRatio);
  if (auto* looks = NpcLooks::Of(world())) looks->ShowShipStatus(*this);
}

void NpcIdentityOnline::OnHpChanged(const int32_t&, const int32_t& now) {
  RefreshVisual();
  // Uses the real hit points without pending damage, so the fire can lag behind the bar. An unset
  // maximum counts as undamaged here, while the bar shows 0.
  const float ratio = maxHp < 1 ? 1.0f : static_cast<float>(now) / static_cast<float>(maxHp.Value());
  isDamagedState = ratio <= sailBrokenHpRatio;
  if (auto* looks = NpcLooks::Of(world())) looks->ShowShipFire(gameObject(), ratio);
}

}  // namespace tdw

namespace tdw {

void NpcIdentityOnline::RpcPlayHitBody() {
  ++clientHitsPlayed;
  if (auto* looks = NpcLooks::Of(world())) looks->PlayHit(gameObject());
}

// The explosion stays where the ship sank, whatever happens to the ship's object.
void NpcIdentityOnline::RpcPlayExplosionBody() {
  ++clientExplosionsPlayed;
  if (auto* looks = NpcLooks::Of(world())) looks->PlayShipExplosion(gameObject());
}

}  // namespace tdw
