/*
 * Turns a client's periodic search for a weakened ship into a boarding fight settled on the
 * server. The scan leaves a network id in currentBoardTarget, TryBoard sends it, the command body
 * resolves it to a ship, and ServerAttemptBoard repeats the checks on the server's own state.
 * Refusals come before the fight event; after it the cooldown is stamped, both crews take losses,
 * and only then is the result acted on. The two synchronised time stamps link the sides: the
 * server writes them and the client's scan reads them.
 */
#include "game/loadout/PlayerBoardingOnline.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/DedicatedServer.h"
#include "game/player/ActivityLog.h"
#include "game/common/ServerAuditLog.h"
#include "game/common/GuildMembership.h"
#include "game/common/ServerGuard.h"
#include "game/common/ServerReach.h"
#include "game/common/ShortNotice.h"
#include "game/data/LocalizationManager.h"
#include "game/data/PirateDatabase.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/PlayerTargeting.h"
#include "game/loadout/BoardingRules.h"
#include "game/loadout/BoardingViewEvents.h"
#include "game/loadout/LoadoutBonusSource.h"
#include "game/loadout/LoadoutEvents.h"
#include "game/loadout/PlayerDizzyEffectOnline.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/loadout/PlayerPirateInventoryOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/loadout/ShipSkinBonusManager.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "util/NumberFormat.h"

namespace tdw {
namespace {

constexpr std::string_view kClass = "PlayerBoardingOnline";

std::string L(std::string_view key, std::string_view fallback) {
  if (auto* loc = LocalizationManager::Instance()) return loc->Get(key, fallback);
  return std::string(fallback);
}

void Notice(engine::World& world, std::string text) { ViewEvent<ShortNotice>::Raise(world, {std::move(text)}); }

// A missing map counts as not PvP. The server check therefore refuses a ship without a map
// component, while IsBoardable tests for null first and lets it pass.
bool OnPvpMap(const MapLocationOnline* map) {
  return map && MapRulesOnline::IsPvpMap(map->mapNumber, map->mapLayer);
}

}  // namespace

// --- queries ---

float PlayerBoardingOnline::BoardCooldownRemaining() const {
  // With the last attempt at 85, the clock at 100 and a cooldown of 30, this gives 30 - 15 = 15
  // seconds. The times are subtracted as doubles and only the difference is narrowed, so a large
  // clock value costs no precision.
  return std::max(0.0f, boardCooldownSeconds - static_cast<float>(NetworkTimeNow() - lastBoardAttemptTime));
}

bool PlayerBoardingOnline::IsImmuneToBoarding() const {
  // The starting stamp of -99999 lies much further back than the 3600 seconds of immunity, so a
  // ship that was never boarded is not immune.
  return NetworkTimeNow() - lastBoardedTime < boardingImmunitySeconds;
}

// Judges the target only; the scan adds the crew and cooldown conditions. A change to a rule here
// needs the same change in ServerAttemptBoard, or the button offers boardings that the server
// silently refuses.
bool PlayerBoardingOnline::IsBoardable(const PlayerStatsOnline* other, const MapLocationOnline* myMap) const {
  if (!other || &other->gameObject() == &gameObject()) return false;
  if (other->isDead || other->currentHp <= 0 || other->maxHp < 1) return false;
  // The maxHp test above keeps this division from dividing by zero. At a threshold of 0.3, a ship
  // with 290 of 1000 hit points passes and one with 310 does not.
  if (static_cast<float>(other->currentHp) / static_cast<float>(other->maxHp) > boardingHpThreshold) return false;
  const engine::GameObject& target = other->gameObject();
  if (auto* theirs = target.GetComponent<PlayerBoardingOnline>(); theirs && theirs->IsImmuneToBoarding()) return false;
  auto* theirMap = target.GetComponent<MapLocationOnline>();
  if (myMap && theirMap && !myMap->IsSameMap(theirMap)) return false;
  // The server refuses boarding off PvP maps; the button does not offer it there either.
  if (myMap && !OnPvpMap(myMap)) return false;
  if (GuildMembership::Same(&gameObject(), &target)) return false;
  return ServerReach::Within(ServerReach::Distance(transform().position(), target.transform().position()), boardingRange);
}

// --- client scan ---

void PlayerBoardingOnline::Update() {
  // The board-target scan is the local player's: a dedicated server's copy leaves the pass.
  if (DedicatedServer::ActiveIn(world())) return StopUpdates();
  if (!isLocalPlayer()) return;
  // Unscaled time keeps the scan rate the same when the game's time scale changes.
  scanTimer += world().time().unscaledDeltaTime;
  if (scanTimer < scanInterval) return;
  // The surplus over the interval is dropped, so one long frame leads to one scan and not to a
  // burst of them.
  scanTimer = 0;
  ScanForBoardTarget();
}

// Overwrites the stored target on each call and raises the button event even when nothing changed,
// because the remaining cooldown it carries keeps running down.
void PlayerBoardingOnline::ScanForBoardTarget() {
  // Looked up on first use and again whenever the handle is empty.
  if (!targeting) targeting = GetComponent<PlayerTargeting>();
  engine::GameObject* candidate = nullptr;
  auto* crew = GetComponent<PlayerPirateInventoryOnline>();
  if (crew && crew->GetTotalEquippedPirates() > 0 && targeting) {
    engine::GameObject* t = targeting->currentTarget.Get();
    auto* stats = t ? t->GetComponent<PlayerStatsOnline>() : nullptr;
    if (stats && IsBoardable(stats, GetComponent<MapLocationOnline>()))
      candidate = t;
  }
  if (BoardCooldownRemaining() > 0) candidate = nullptr;
  auto* id = candidate ? candidate->GetComponent<net::NetworkIdentity>() : nullptr;
  // Zero stands for no target. Keeping the id instead of a pointer means a ship that vanishes
  // between scans leaves nothing dangling, and the id is what the command sends.
  currentBoardTarget = id ? id->netId() : 0;
  ViewEvent<BoardButtonShown>::Raise(world(), {currentBoardTarget != 0, BoardCooldownRemaining(), boardCooldownSeconds});
}

// The stored target can be a whole scan interval old, and the ship may have been repaired or
// sailed off since. The fresh scan also clears the target during the cooldown, so no command is
// sent then.
void PlayerBoardingOnline::TryBoard() {
  ScanForBoardTarget();
  if (currentBoardTarget != 0) CmdAttemptBoard(currentBoardTarget);
}

// --- server ---

void PlayerBoardingOnline::CmdAttemptBoardBody(uint32_t targetIdentity) {
  if (!RequireServer(*this, kClass, "CmdAttemptBoard")) return;
  if (auto* id = GetComponent<PlayerIdentityOnline>(); !id || id->playerId <= 0) return;
  // The identity is the client's word: only a spawned player ship other than the sender's own counts.
  net::NetworkIdentity* found = targetIdentity ? net::NetworkServer::For(world()).FindSpawned(targetIdentity) : nullptr;
  engine::GameObject* target = found ? found->Owner() : nullptr;
  if (target && (target == &gameObject() || !target->GetComponent<PlayerStatsOnline>())) target = nullptr;
  ServerAttemptBoard(target);
}

// Listeners answer through the pointer to the local flag, so they have to write it while Raise
// runs. With no listener the flag stays false and the attacker may board.
bool PlayerBoardingOnline::AttackerMayBoard() const {
  auto* stats = GetComponent<PlayerStatsOnline>();
  if (!stats || stats->isDead || stats->currentHp < 1) return false;
  if (auto* dizzy = GetComponent<PlayerDizzyEffectOnline>(); dizzy && dizzy->IsDizzy()) return false;
  bool held = false;
  GameEvent<BoardingAttackerHeld>::Raise(world(), {&gameObject(), &held});
  return !held;
}

std::string PlayerBoardingOnline::NameOf(const engine::GameObject& ship, const char* key, const char* fallback) {
  if (auto* profile = ship.GetComponent<PlayerShipProfileOnline>()) return profile->playerName;
  return L(key, fallback);
}

// A refusal returns before lastBoardAttemptTime is written, so it costs no cooldown and the player
// can try again at once. New conditions belong above the fight event for the same reason.
void PlayerBoardingOnline::ServerAttemptBoard(engine::GameObject* target) {
  if (!RequireServer(*this, kClass, "ServerAttemptBoard")) return;
  if (!target || target->Destroyed() || target == &gameObject()) return;
  // One clock reading serves the cooldown test and both stamps, so the attacker's cooldown and the
  // victim's immunity start at the same moment.
  const double now = NetworkTimeNow();
  if (now - lastBoardAttemptTime < boardCooldownSeconds) return;
  if (!AttackerMayBoard()) return;
  auto* enemy = target->GetComponent<PlayerStatsOnline>();
  if (!enemy || enemy->isDead) return;
  if (enemy->currentHp < 1 || enemy->maxHp < 1 ||
      static_cast<float>(enemy->currentHp) / static_cast<float>(enemy->maxHp) > boardingHpThreshold)
    return;
  auto* theirBoarding = target->GetComponent<PlayerBoardingOnline>();
  if (theirBoarding && theirBoarding->IsImmuneToBoarding()) return;
  engine::GameObject& me = gameObject();
  bool blocked = false;
  GameEvent<BoardingAttackBlocked>::Raise(world(), {&me, target, &blocked});
  if (blocked) return;
  auto* myMap = GetComponent<MapLocationOnline>();
  auto* theirMap = target->GetComponent<MapLocationOnline>();
  if (myMap && theirMap && !myMap->IsSameMap(theirMap)) return;
  // This also refuses when either ship has no map component, which the comparison above lets
  // through.
  if (!OnPvpMap(myMap) || !OnPvpMap(theirMap)) return;
  if (!ServerReach::Within(ServerReach::Distance(transform().position(), target->transform().position()), boardingRange))
    return;
  if (GuildMembership::Same(&me, target)) return;
  auto* myWallet = GetComponent<PlayerWalletOnline>();
  auto* theirWallet = target->GetComponent<PlayerWalletOnline>();
  // Both wallets are required before the fight, so no pirates die in a boarding that could not pay
  // out.
  if (!myWallet || !theirWallet) return;

  auto* myCrew = GetComponent<PlayerPirateInventoryOnline>();
  auto* theirCrew = target->GetComponent<PlayerPirateInventoryOnline>();
  // Both powers are taken before any casualties, so the losses and the outcome rest on the crews
  // as they met. A missing crew has power 0.
  const int64_t attackerPower = ServerCalcBoardingPower(myCrew);
  const float defense = LoadoutBonusSource::Sum(*target, LoadoutStat::BoardingDefensePercent);
  const int64_t defenderPower = BoardingRules::DefendedPower(ServerCalcBoardingPower(theirCrew), defense);
  // An attacker without power is turned away before the fight event, so the attempt has no cost.
  if (attackerPower < 1) return;

  // The fight starts: only now does it count as an attack on a player.
  GameEvent<BoardingFightStarted>::Raise(world(), {&me, target});
  // Stamped before the outcome is known: a repelled attack uses up the cooldown just as a won one
  // does.
  lastBoardAttemptTime = now;
  const BoardingCasualtyReport report = ServerApplyBoardingCasualties(myCrew, theirCrew, attackerPower, defenderPower);
  const std::string victimName = NameOf(*target, "BOARDING_FALLBACK_ENEMY_NAME", "Düşman");
  const std::string attackerName = NameOf(me, "BOARDING_FALLBACK_ATTACKER_NAME", "Bir korsan");
  auto* victimConn = target->GetComponent<net::NetworkIdentity>()->connectionToClient();
  auto* attackerConn = connectionToClient();

  // A tie goes to the defender: 500 against 500 is repelled, 501 against 500 wins. This branch
  // leaves lastBoardedTime alone, so a successful defence grants no immunity.
  if (defenderPower >= attackerPower) {
    if (attackerConn) TargetShowBoardFailed(attackerConn, victimName, report.attackerLost, report.attackerRefilled);
    if (victimConn) TargetShowBoardDefended(victimConn, attackerName, report.defenderLost, report.defenderRefilled);
    GameEvent<BoardingDefended>::Raise(world(), {enemy, this});
    return;
  }

  // Stays 0 when no listener adds a bonus.
  float trophySteal = 0;
  GameEvent<BoardingStealBonusAsked>::Raise(world(), {&me, &trophySteal});
  const float fraction =
      BoardingRules::StealFraction(stealPercent, trophySteal,
                                   [&] {
                                     auto* skin = GetComponent<ShipSkinBonusManager>();
                                     return skin ? skin->GetBoardingBonusPercent() : 0.0f;
                                   }());
  const float goldBonus = LoadoutBonusSource::Sum(me, LoadoutStat::BoardingGoldPercent);
  int64_t amount = BoardingRules::LootAmount(fraction, theirWallet->gold, goldBonus);
  {
    auto scope = ActivityLog::Context("boarding", "saldıran: " + attackerName, {});
    // The victim pays first and the attacker is credited only if that succeeded, so a failed
    // payment cannot create gold. In that case the amount becomes 0, and the log, the event and
    // the notice all report 0 although the boarding still counts as won.
    if (amount >= 1 && theirWallet->ServerSpendGold(amount, "CmdAttemptBoard", __FILE__)) {
      auto inner = ActivityLog::Context("boarding", "hedef: " + victimName, {});
      myWallet->ServerAddGold(amount, "CmdAttemptBoard", __FILE__);
    } else {
      amount = 0;
    }
  }
  auto* profile = GetComponent<PlayerShipProfileOnline>();
  ActivityLog::Event(this, "pvp.boarding", "Gemiye çıktı: " + victimName + " (" + std::to_string(amount) + " altın aldı)",
                     AuditSeverity::Notice,
                     "{\"target\":" + ServerAuditLog::JsonString(victimName) + ",\"gold\":" + std::to_string(amount) + "}",
                     profile ? profile->accountId.Value() : 0);
  GameEvent<BoardingWon>::Raise(world(), {this, enemy, amount});
  // Set on every won boarding, even one that took no gold.
  if (theirBoarding) theirBoarding->lastBoardedTime = now;
  if (attackerConn)
    TargetShowBoardReward(attackerConn, victimName, amount, report.attackerLost, report.attackerRefilled);
  if (victimConn) TargetShowBoardedNotice(victimConn, attackerName, report.defenderLost, report.defenderRefilled);
}

// Sums power times count over the equipped stacks: 40 pirates of power 25 and 10 of power 60 give
// 1000 + 600 = 1600. Each product is widened to 64 bits first so large stacks do not overflow. Ids
// missing from the database add nothing, and without a database the result is 0.
int64_t PlayerBoardingOnline::ServerCalcBoardingPower(const PlayerPirateInventoryOnline* crew) {
  const PirateDatabase* table = PirateDatabase::Instance();
  if (!crew || !table) return 0;
  int64_t power = 0;
  for (const auto& entry : crew->equippedPirates) {
    if (entry.count < 1) continue;
    if (const PirateDefinition* def = table->GetPirate(entry.id))
      power += static_cast<int64_t>(def->boardingPower) * entry.count;
  }
  return power;
}

BoardingCasualtyReport PlayerBoardingOnline::ServerApplyBoardingCasualties(PlayerPirateInventoryOnline* attackerCrew,
                                                                           PlayerPirateInventoryOnline* defenderCrew,
                                                                           int64_t attackerPower,
                                                                           int64_t defenderPower) {
  BoardingCasualtyReport r;
  // Each side passes its own power first and the enemy's second, so the arguments swap between the
  // two calls.
  r.attackerLost = ServerKillPiratesFraction(attackerCrew, BoardingRules::LossFraction(attackerPower, defenderPower));
  r.defenderLost = ServerKillPiratesFraction(defenderCrew, BoardingRules::LossFraction(defenderPower, attackerPower));
  // Refilling follows the killing because it is asked to replace the number just lost. A missing
  // crew keeps zeros in the report.
  if (attackerCrew) r.attackerRefilled = attackerCrew->ServerRefillFromDepot(r.attackerLost);
  if (defenderCrew) r.defenderRefilled = defenderCrew->ServerRefillFromDepot(r.defenderLost);
  return r;
}

int PlayerBoardingOnline::ServerKillPiratesFraction(PlayerPirateInventoryOnline* crew, float fraction) {
  // Written as a negated comparison so that NaN is refused too, since any comparison with NaN is
  // false.
  if (!crew || !(fraction > 0)) return 0;
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  // The ids are copied first because Set and Remove below change the very collection that this
  // loop walks.
  std::vector<std::string> ids;
  for (const auto& entry : crew->equippedPirates)
    if (entry.count >= 1) ids.push_back(entry.id);
  int killed = 0;
  for (const std::string& id : ids) {
    const int c = crew->equippedPirates.CountOf(id);
    if (c < 1) continue;
    const int k = BoardingRules::KillCount(c, fraction);
    if (k == 0) continue;
    // From a stack of 10, 3 killed leaves 7; all 10 killed removes the entry, so no stack with a
    // count of zero stays behind.
    if (k < c) crew->equippedPirates.Set(id, c - k);
    else crew->equippedPirates.Remove(id);
    killed += k;
  }
  // One save covers all stacks, and none is made when nobody died.
  if (killed > 0) crew->ServerSaveInventory();
  return killed;
}

// --- notices ---

std::string PlayerBoardingOnline::CasualtyLines(int piratesLost, int piratesRefilled) {
  // The built-in lines start with a line break because the result is put straight behind a
  // finished sentence. With no losses and no refills it is empty and the sentence stands alone.
  std::string out;
  if (piratesLost >= 1)
    out += fmt::format(fmt::runtime(L("BOARDING_CASUALTY_LINE", "\n{0} korsanın çatışmada öldü.")), piratesLost);
  if (piratesRefilled >= 1)
    out += fmt::format(fmt::runtime(L("BOARDING_REFILL_LINE", "\n{0} korsan depodan gemiye geçti.")), piratesRefilled);
  return out;
}

// The gold is already text when it reaches the pattern, so a translation can place {1} but cannot
// give it a number format. The patterns are chosen at run time, hence fmt::runtime, and a
// translation may use only the placeholders filled here.
void PlayerBoardingOnline::TargetShowBoardRewardBody(net::NetworkConnection*, std::string victimName,
                                                     int64_t stolenAmount, int32_t piratesLost,
                                                     int32_t piratesRefilled) {
  Notice(world(), fmt::format(fmt::runtime(L("BOARDING_SUCCESS_POPUP",
                                             "{0} oyuncusunu ele geçirdin! {1} altın kazandın!{2}")),
                              victimName, util::ToText(stolenAmount, "N0"), CasualtyLines(piratesLost, piratesRefilled)));
}

// Runs on the victim's client but on the attacker's ship object. Here gameObject() is therefore
// the enemy, and the attacker's name comes with the call.
void PlayerBoardingOnline::TargetShowBoardedNoticeBody(net::NetworkConnection*, std::string attackerName,
                                                       int32_t piratesLost, int32_t piratesRefilled) {
  Notice(world(), fmt::format(fmt::runtime(L("BOARDING_VICTIM_NOTICE", "{0} oyuncusu tarafından ele geçirildin!{1}")),
                              attackerName, CasualtyLines(piratesLost, piratesRefilled)));
}

void PlayerBoardingOnline::TargetShowBoardFailedBody(net::NetworkConnection*, std::string victimName,
                                                     int32_t piratesLost, int32_t piratesRefilled) {
  Notice(world(),
         fmt::format(fmt::runtime(L("BOARDING_FAILED_POPUP",
                                    "{0} oyuncusunu ele geçiremedin — korsanların yetersiz kaldı!{1}")),
                     victimName, CasualtyLines(piratesLost, piratesRefilled)));
}

// Like the boarded notice, this reaches the defender through the attacker's object, so the losses
// passed in are the defender's and not those of the ship this component sits on.
void PlayerBoardingOnline::TargetShowBoardDefendedBody(net::NetworkConnection*, std::string attackerName,
                                                       int32_t piratesLost, int32_t piratesRefilled) {
  Notice(world(),
         fmt::format(fmt::runtime(L("BOARDING_DEFENDED_NOTICE",
                                    "{0} oyuncusunun ele geçirme girişimini korsanların savuşturdu!{1}")),
                     attackerName, CasualtyLines(piratesLost, piratesRefilled)));
}

}  // namespace tdw
