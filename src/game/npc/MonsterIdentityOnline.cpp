/*
 * Carries a sea monster from spawn to payout on the server and keeps its bar and picture up to
 * date. ServerTakeDamage is the main path: it credits the attacker, lowers the hit points and, at
 * zero, raises the kill events, pays the rewards and lets ServerDie remove the object.
 * ServerForceExplodeForRestart is a second way to die that pays only for the damage done so far.
 * Both set deathHandled, so one life ends and pays once. The change handlers at the end redraw the
 * bar, and the damaged picture follows the hit points.
 */
#include "game/npc/MonsterIdentityOnline.h"

#include <algorithm>
#include <limits>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/combat/CombatViewEvents.h"
#include "game/combat/HealerXpShare.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/Saturating.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/npc/NpcEvents.h"
#include "game/npc/NpcLooks.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/player/PlayerRankingCounters.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/NetworkServer.h"
#include "util/CompositeFormat.h"
#include "util/Text.h"

namespace tdw {

namespace {
constexpr const char* kClass = "MonsterIdentityOnline";

// The 64-bit reward is clamped to the int range before the skill bonus is applied, so a huge value
// saturates instead of wrapping.
int BoostGold(const engine::GameObject& player, int64_t gold) {
  return NpcBonuses::SkillGold(player.world(), player, true, ClampTo<int>(gold));
}

int BoostXp(const engine::GameObject& player, int64_t xp) {
  return NpcBonuses::SkillXp(player.world(), player, ClampTo<int>(xp));
}

const char* KindName(MonsterExtraRewardKind k) {
  switch (k) {
    case MonsterExtraRewardKind::Item: return "Item";
    case MonsterExtraRewardKind::Cannon: return "Cannon";
    case MonsterExtraRewardKind::Harpoon: return "Harpoon";
    case MonsterExtraRewardKind::Ammo: return "Ammo";
  }
  return "?";
}

// Holds plain pointers that own nothing, so OnStopServer has to take a monster out before its
// object goes away.
struct LiveList {
  std::vector<MonsterIdentityOnline*> monsters;
};
struct KilledSlot {
  MonsterIdentityOnline::KilledEvent event{"ServerKilled", "MonsterIdentityOnline"};
};
}  // namespace

// ---- rules ----

int MonsterRewardRules::PickByWeight(const std::vector<float>& chances, float v) {
  // Picks an index in proportion to the weights, for v from 0 to 1. With {1, 3} and v = 0.5 the
  // goal is 2: the running sum is 1, then 4, so index 1 is returned. A weight of zero or less
  // counts as 0.0001, so such an entry stays possible but rare. An empty list gives -1.
  if (chances.empty()) return -1;
  float sum = 0;
  for (float c : chances) sum += std::max(c, 0.0001f);
  const float goal = sum * v;
  float run = 0;
  for (size_t i = 0; i < chances.size(); ++i) {
    run += std::max(chances[i], 0.0001f);
    if (run >= goal) return static_cast<int>(i);
  }
  // Reached only when the running sum never meets the goal, for example when v is above 1.
  return static_cast<int>(chances.size()) - 1;
}

// ---- per world ----

MonsterIdentityOnline::KilledEvent& MonsterIdentityOnline::ServerKilled(engine::World& world) {
  return world.Service<KilledSlot>().event;
}

const std::vector<MonsterIdentityOnline*>& MonsterIdentityOnline::ServerLive(engine::World& world) {
  return world.Service<LiveList>().monsters;
}

// ---- life cycle ----

void MonsterIdentityOnline::OnStartServer() {
  auto& live = world().Service<LiveList>().monsters;
  if (std::find(live.begin(), live.end(), this) == live.end()) live.push_back(this);
  // A monster always starts whole.
  currentHp = maxHp.Value();
  ClearDamage();
  RefreshVisual();
  // The order matters: ChooseFacing picks the intact picture and resets the damaged flag, and
  // ApplyDamagedLook needs that facing to find the matching damaged picture.
  ChooseFacing();
  ApplyDamagedLook(currentHp);
}

void MonsterIdentityOnline::OnStopServer() { std::erase(world().Service<LiveList>().monsters, this); }

void MonsterIdentityOnline::OnStartClient() {
  if (isServer()) return;  // a host chose its look at the server start
  RefreshVisual();
  ChooseFacing();
  // The monster may already be hurt when it appears on this client, so the damaged look is checked
  // at once instead of at the next hit.
  ApplyDamagedLook(currentHp);
}

// Both tables are emptied together because they share their keys, and lowering deathHandled lets
// the monster be killed and paid for again.
void MonsterIdentityOnline::ClearDamage() {
  deathHandled = false;
  damageTable.Clear();
  damageAccounts.Clear();
}

// ---- server ----

void MonsterIdentityOnline::ServerSetData(const std::string& name, int hp, int64_t gold, int64_t pearl, int xp) {
  if (!RequireServer(*this, kClass, "ServerSetData")) return;
  monsterName = name;
  // At least 1, because ServerTakeDamage ignores a monster below 1 hit point and it could then
  // never be killed.
  maxHp = std::max(1, hp);
  currentHp = maxHp.Value();
  rewardGold = gold;
  rewardPearl = pearl;
  rewardXp = xp;
  ClearDamage();
}

void MonsterIdentityOnline::ServerPlayImpactVisuals() {
  if (!RequireServer(*this, kClass, "ServerPlayImpactVisuals")) return;
  RpcPlayHit();
}

// Pending damage changes only the bar, not currentHp. Each amount added here is meant to be taken
// back with ServerReleasePendingDamage.
void MonsterIdentityOnline::ServerAddPendingDamage(int amount) {
  if (!RequireServer(*this, kClass, "ServerAddPendingDamage") || amount < 1) return;
  pendingDamage = AddSaturating<int32_t>(pendingDamage, amount);
}

void MonsterIdentityOnline::ServerReleasePendingDamage(int amount) {
  if (!RequireServer(*this, kClass, "ServerReleasePendingDamage") || amount < 1) return;
  // Releasing more than is pending stops at zero.
  pendingDamage = std::max(0, pendingDamage - amount);
}

void MonsterIdentityOnline::ServerTakeDamage(int amount, engine::GameObject* attacker) {
  if (!RequireServer(*this, kClass, "ServerTakeDamage")) return;
  if (amount < 1 || currentHp < 1 || deathHandled) return;
  // A hit whose attacker is already destroyed still lands, but nobody is credited for it.
  if (attacker && attacker->Destroyed()) attacker = nullptr;
  const std::string name = monsterName.Value();
  if (attacker) {
    // Overkill earns nothing: a hit of 500 on a monster with 120 left credits 120, so the last hit
    // can't inflate its share of the reward.
    const int credit = std::min(amount, currentHp.Value());
    DamageShareOwners::Credit(damageTable, damageAccounts, attacker, credit);
    GameEvent<MonsterHit>::Raise(world(), {attacker, name});
    if (auto* ranking = attacker->GetComponent<PlayerRankingCounters>()) ranking->ServerAddMonsterDamage(credit);
  }
  currentHp = std::max(0, currentHp - amount);
  RpcPlayHit();
  if (currentHp >= 1) return;

  // Set before the events and payouts, so a handler that damages or explodes this monster again
  // returns early instead of paying twice.
  deathHandled = true;
  // This event goes out before Resolve, so its list leaves out damage still held under a vanished
  // object. The MonsterKilled event below is raised after Resolve and can include players who
  // reconnected; without shared rewards its contributor list is empty.
  ServerKilled(world()).Raise(*this, attacker, DamageShareOwners::LivingAttackers(damageTable));
  std::vector<engine::GameObject*> contributors;
  if (useDamageShareReward) {
    DamageShareOwners::Resolve(damageTable, damageAccounts);
    contributors = DamageShareOwners::LivingAttackers(damageTable);
  }
  GameEvent<MonsterKilled>::Raise(world(), {attacker, std::move(contributors), name});
  if (attacker)
    if (auto* ranking = attacker->GetComponent<PlayerRankingCounters>()) ranking->ServerAddMonsterKill();
  // With shared rewards the payout follows the damage table and the killer has no special claim;
  // otherwise the killer takes everything, and a kill without an attacker pays nobody.
  if (useDamageShareReward) GiveSharedRewards();
  else GiveRewards(attacker);
  ServerDie();
}

void MonsterIdentityOnline::ServerDie() {
  // The spawner is told first, while the object and its position still exist; the destruction has
  // to come last.
  if (ownerSpawner) ownerSpawner->ServerNotifyMonsterKilled(this, transform().position());
  if (auto* server = net::NetworkServer::Current()) server->Destroy(&gameObject());
}

bool MonsterIdentityOnline::ServerForceExplodeForRestart() {
  if (!RequireServer(*this, kClass, "ServerForceExplodeForRestart")) return false;
  // Only a monster that is hurt, alive and has credited damage is exploded. For an untouched one,
  // false is returned and nothing changes.
  if (deathHandled || currentHp <= 0 || currentHp >= maxHp || damageTable.Empty()) return false;
  deathHandled = true;
  RpcPlayHit();
  // This path raises neither ServerKilled nor MonsterKilled and adds no ranking kill; the players
  // only receive partial pay.
  GiveRestartPartialRewards();
  currentHp = 0;
  ServerDie();
  return true;
}

// ---- rewards ----

void MonsterIdentityOnline::GiveRewards(engine::GameObject* killer) {
  if (!killer || killer->Destroyed()) return;
  const int gold = BoostGold(*killer, rewardGold);
  const int xp = BoostXp(*killer, rewardXp);
  auto* wallet = killer->GetComponent<PlayerWalletOnline>();
  if (wallet) {
    wallet->ServerAddGold(gold, "GiveRewards", __FILE__);
    wallet->ServerAddPearl(rewardPearl, "GiveRewards", __FILE__);
  }
  auto* stats = killer->GetComponent<PlayerStatsOnline>();
  if (stats) stats->ServerAddXp(xp, true);
  HealerXpShare::ServerOnNpcXp(stats, rewardXp);
  GameEvent<NpcKillCredited>::Raise(world(), {killer, monsterName.Value()});
  GiveItemRewardsTo(killer);
  if (wallet)
    if (auto* conn = wallet->connectionToClient())
      wallet->TargetShowNpcReward(conn, monsterName.Value(), rewardGold, rewardPearl,
                                  NpcBonuses::ShownXp(world(), rewardXp, wallet));
}

// Pays one player's part of gold, pearls and experience. The share is taken first and the player's
// own skill bonuses are applied to the result, so one player's bonus doesn't reduce what another
// gets. `quest` decides whether the payment also counts as a kill for the player.
void MonsterIdentityOnline::PayShare(engine::GameObject& player, float share, const char* caller, bool quest) {
  const int gold = BoostGold(player, MonsterRewardRules::ShareOf(share, rewardGold));
  const int64_t pearl = MonsterRewardRules::ShareOf(share, rewardPearl);
  const int xp = BoostXp(player, MonsterRewardRules::ShareOf(share, rewardXp));
  auto* wallet = player.GetComponent<PlayerWalletOnline>();
  if (wallet) {
    // Small shares can come out as zero, and those make no wallet entry.
    if (gold > 0) wallet->ServerAddGold(gold, caller, __FILE__);
    if (pearl > 0) wallet->ServerAddPearl(pearl, caller, __FILE__);
  }
  auto* stats = player.GetComponent<PlayerStatsOnline>();
  if (xp > 0 && stats) stats->ServerAddXp(xp, true);
  HealerXpShare::ServerOnNpcXp(stats, xp);
  if (quest)
    GameEvent<NpcKillCredited>::Raise(world(), {&player, monsterName.Value()});
  if (wallet)
    if (auto* conn = wallet->connectionToClient())
      wallet->TargetShowNpcReward(conn, monsterName.Value(), gold, pearl, NpcBonuses::ShownXp(world(), xp, wallet));
}

void MonsterIdentityOnline::GiveSharedRewards() {
  if (!RequireServer(*this, kClass, "GiveSharedRewards")) return;
  DamageShareOwners::Resolve(damageTable, damageAccounts);
  // Shares are measured against the living attackers' damage, so together they split the full
  // reward. With 300 and 100 from living players and 600 from one who is gone, they get 0.75 and
  // 0.25. If nobody living did damage, nothing is paid.
  const int64_t total = DamageShareOwners::LivingTotal(damageTable);
  if (total < 1) return;
  // Item rewards aren't divided; they all go to the attacker with the most damage.
  GiveItemRewardsTo(DamageShareOwners::TopAttacker(damageTable));
  DamageShareOwners::ForEachShare(damageTable, static_cast<float>(total), [&](engine::GameObject& player, float share) {
    PayShare(player, share, "GiveSharedRewards", true);
  });
}

void MonsterIdentityOnline::GiveRestartPartialRewards() {
  if (maxHp < 1) return;
  DamageShareOwners::Resolve(damageTable, damageAccounts);
  // Here the whole is maxHp, so the undamaged part stays unpaid: 300 damage to a monster of 1000
  // pays 0.3 of the reward. No items are given and no kill is credited.
  DamageShareOwners::ForEachShare(damageTable, static_cast<float>(maxHp.Value()), [&](engine::GameObject& player, float share) {
    PayShare(player, share, "GiveRestartPartialRewards", false);
  });
}

void MonsterIdentityOnline::GiveItemRewardsTo(engine::GameObject* receiver) {
  if (!receiver || receiver->Destroyed() || itemRewards.empty()) return;
  std::vector<const MonsterItemReward*> candidates;
  for (const auto& r : itemRewards)
    if (!util::Trim(r.itemId).empty()) candidates.push_back(&r);
  if (candidates.empty()) return;
  auto& rng = world().random();
  // The weights are rebuilt for each draw because the candidate list shrinks between draws. It
  // must not be called with an empty list, as the index would then be -1.
  auto pick = [&]() -> size_t {
    std::vector<float> chances;
    chances.reserve(candidates.size());
    for (const auto* c : candidates) chances.push_back(c->chance);
    return static_cast<size_t>(MonsterRewardRules::PickByWeight(chances, rng.Value()));
  };
  // In this mode the chances are relative weights and rewards are drawn without repetition. A
  // grant that fails doesn't count, so with a pick count of 2 the drawing goes on until two
  // succeed or the candidates run out.
  if (itemRewardPickCount >= 1) {
    int granted = 0;
    while (!candidates.empty() && granted < itemRewardPickCount) {
      const size_t i = pick();
      const MonsterItemReward* r = candidates[i];
      // Erasing removes only the pointer; r still refers to the entry in itemRewards.
      candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
      if (GiveOneReward(*receiver, *r)) ++granted;
    }
    return;
  }
  // Without a pick count each chance is a probability of its own: 0.3 succeeds in about 30 percent
  // of kills, and several rewards can drop together. If none is granted, one weighted draw
  // follows.
  bool any = false;
  for (const auto* r : candidates)
    if (rng.Value() <= r->chance && GiveOneReward(*receiver, *r)) any = true;
  // A kill always yields at least one attempt.
  if (!any) GiveOneReward(*receiver, *candidates[pick()]);
}

bool MonsterIdentityOnline::GiveOneReward(engine::GameObject& receiver, const MonsterItemReward& reward) {
  // Swapped limits are put in order, and both ends are possible: 2 and 5 give 2 to 5, because the
  // upper bound of Range is exclusive.
  const int lo = std::min(reward.minAmount, reward.maxAmount), hi = std::max(reward.minAmount, reward.maxAmount);
  const int amount = lo == hi ? lo : world().random().Range(lo, hi + 1);
  if (amount <= 0) return false;
  bool ok = false, known = true;
  // Two kinds of failure are kept apart. A receiver that lacks the matching component, or an item
  // hook that gives no answer, ends in a silent false; an inventory that refuses the reward falls
  // through to the warning below.
  switch (reward.kind) {
    case MonsterExtraRewardKind::Item:
      if (const std::optional<bool> added = NpcItemHooks::AddItem(receiver, reward.itemId, amount, "GiveOneReward", __FILE__))
        ok = *added;
      else return false;
      break;
    case MonsterExtraRewardKind::Cannon:
      if (auto* cannons = receiver.GetComponent<PlayerCannonInventoryOnline>())
        ok = cannons->ServerAddCannonToDepot(reward.itemId, amount, "GiveOneReward", __FILE__);
      else return false;
      break;
    case MonsterExtraRewardKind::Harpoon:
      if (auto* harpoons = receiver.GetComponent<PlayerHarpoonOnline>())
        ok = harpoons->ServerAddHarpoon(reward.itemId, amount, "GiveOneReward", __FILE__);
      else return false;
      break;
    case MonsterExtraRewardKind::Ammo:
      if (auto* ammo = receiver.GetComponent<PlayerAmmoInventoryOnline>())
        ok = ammo->ServerAddAmmo(reward.itemId, amount, "GiveOneReward", __FILE__);
      else return false;
      break;
    default: known = false;
  }
  if (ok) {
    // The reward is already granted at this point, so a receiver without a connection merely
    // misses the notice and the result is still true.
    if (auto* id = receiver.GetComponent<net::NetworkIdentity>())
      if (auto* conn = id->connectionToClient()) TargetShowItemReward(conn, reward.kind, reward.itemId, amount);
    return true;
  }
  engine::Log::Warning(
      "[MonsterIdentityOnline] '{}' canavarının '{}' ödülü (itemId='{}', amount={}) VERİLEMEDİ. rewardId'nin ilgili "
      "veritabanında (Item/Cannon/Harpoon/Ammo) kayıtlı olmadığı anlamına gelir — itemRewards listesindeki bu satırın "
      "'kind' alanının doğru seçildiğinden ve itemId'nin ilgili veritabanındaki id ile harfi harfine eşleştiğinden emin ol.",
      monsterName.Value(), known ? KindName(reward.kind) : "?", reward.itemId, amount);
  return false;
}

// ---- client ----

void MonsterIdentityOnline::RpcPlayHitBody() {
  if (!isClient()) {
    engine::Log::Error("RPC RpcPlayHit called on server.");
    return;
  }
  // Counted even when the world has no NpcLooks to play the effect.
  ++clientHitsPlayed;
  if (auto* looks = NpcLooks::Of(world())) looks->PlayMonsterHit(gameObject());
}

std::string MonsterIdentityOnline::ItemRewardNotice(MonsterExtraRewardKind kind, const std::string& itemId, int amount) {
  std::string name;
  switch (kind) {
    case MonsterExtraRewardKind::Item:
      if (const auto* db = ItemDatabase::Instance())
        if (const auto* d = db->GetItem(itemId)) name = d->displayName;
      break;
    case MonsterExtraRewardKind::Cannon:
      if (const auto* db = CannonDatabase::Instance())
        if (const auto* d = db->GetCannon(itemId)) name = d->displayName;
      break;
    case MonsterExtraRewardKind::Harpoon:
      if (const auto* db = HarpoonDatabase::Instance())
        if (const auto* d = db->Get(itemId)) name = d->displayName;
      break;
    case MonsterExtraRewardKind::Ammo:
      if (const auto* db = AmmoDatabase::Instance())
        if (const auto* d = db->GetAmmo(itemId)) name = d->displayName;
      break;
  }
  // A missing database, an unknown id or a blank display name all end here with the raw id. With
  // the built-in text, 5 of an unknown "abc" reads "5x abc kazandın."
  if (util::Trim(name).empty()) name = itemId;
  return util::Format(LocalizationManager::Text("MSG_ITEM_WON", "{0}x {1} kazandın."), amount, name);
}

void MonsterIdentityOnline::TargetShowItemRewardBody(net::NetworkConnection*, MonsterExtraRewardKind kind,
                                                     std::string itemId, int32_t amount) {
  if (!isClient()) {
    engine::Log::Error("TargetRPC TargetShowItemReward called on server.");
    return;
  }
  clientLastItemNotice = ItemRewardNotice(kind, itemId, amount);
  ViewEvent<ShortNotice>::Raise(world(), {clientLastItemNotice});
}

// Fills the client fields first and then hands the monster to NpcLooks, which reads it as a whole.
// The fields are set even in a world without looks.
void MonsterIdentityOnline::RefreshVisual() {
  clientShownName = monsterName.Value();
  clientBarFill = MonsterRewardRules::BarFill(currentHp, pendingDamage, maxHp);
  switch (MonsterRewardRules::BarBand(clientBarFill)) {
    case MonsterRewardRules::Band::High: clientBarColor = highHpColor; break;
    case MonsterRewardRules::Band::Medium: clientBarColor = mediumHpColor; break;
    case MonsterRewardRules::Band::Low: clientBarColor = lowHpColor; break;
  }
  if (auto* looks = NpcLooks::Of(world())) looks->ShowMonsterStatus(*this);
}

namespace {
// Facings run from 0 to 3, and the default branch serves 3. The same number selects the intact
// picture and its damaged twin, so a monster keeps its direction when the look changes.
const std::string& FacingPath(const MonsterIdentityOnline& m, int facing, bool damaged) {
  switch (facing) {
    case 0: return damaged ? m.damagedTopRight : m.spriteTopRight;
    case 1: return damaged ? m.damagedTopLeft : m.spriteTopLeft;
    case 2: return damaged ? m.damagedBottomRight : m.spriteBottomRight;
    default: return damaged ? m.damagedBottomLeft : m.spriteBottomLeft;
  }
}
}  // namespace

void MonsterIdentityOnline::ChooseFacing() {
  std::vector<int> present;
  // Only directions with an intact picture take part in the draw. If there are none, the facing
  // stays as it was.
  for (int f = 0; f < 4; ++f)
    if (!FacingPath(*this, f, false).empty()) present.push_back(f);
  if (present.empty()) return;
  clientFacing = present[static_cast<size_t>(world().random().Range(0, static_cast<int>(present.size())))];
  // The new picture is the intact one, so the flag is lowered and ApplyDamagedLook can switch
  // again.
  clientDamagedLook = false;
  if (auto* looks = NpcLooks::Of(world())) looks->ShowMonsterPicture(*this, FacingPath(*this, clientFacing, false));
}

void MonsterIdentityOnline::ApplyDamagedLook(int hp) {
  // The switch goes one way: once shown, the damaged picture stays, even if hit points rise, until
  // ChooseFacing runs again.
  if (clientDamagedLook || clientFacing < 0) return;
  // A maximum below 1 counts as full health, which avoids a division by zero. With damagedHpRatio
  // 0.5 and a maximum of 1000, the picture changes at 500 hit points but not at 501.
  const float ratio = maxHp < 1 ? 1.0f : static_cast<float>(hp) / static_cast<float>(maxHp.Value());
  if (!(damagedHpRatio >= ratio)) return;
  const std::string& twin = FacingPath(*this, clientFacing, true);
  // Without a damaged twin the intact picture stays and the flag isn't set.
  if (twin.empty()) return;
  clientDamagedLook = true;
  if (auto* looks = NpcLooks::Of(world())) looks->ShowMonsterPicture(*this, twin);
}

void MonsterIdentityOnline::OnHpChanged(const int32_t&, const int32_t& now) {
  RefreshVisual();
  ApplyDamagedLook(now);
  if (isClient()) ViewEvent<CombatPanelRefresh>::Raise(world(), {netId()});
}

void MonsterIdentityOnline::OnMaxHpChanged(const int32_t&, const int32_t&) {
  RefreshVisual();
  // A new maximum shifts the ratio even when the hit points stay the same: 400 is 0.8 of 500 but
  // 0.4 of 1000.
  ApplyDamagedLook(currentHp);
  if (isClient()) ViewEvent<CombatPanelRefresh>::Raise(world(), {netId()});
}

void MonsterIdentityOnline::OnPendingDamageChanged(const int32_t&, const int32_t&) {
  // Only the bar is refreshed, since the damaged look depends on real hit points and not on
  // pending damage.
  RefreshVisual();
  if (isClient()) ViewEvent<CombatPanelRefresh>::Raise(world(), {netId()});
}

}  // namespace tdw
