/*
 * Keeps a player's battle rank in step with the battle points and pays for newly reached ranks, on
 * the server. A repeating refresh finds the rank for the points, compares it with the highest rank
 * already paid in the account's save, and grants each one in between. It then publishes the rank's
 * id and name. GetCurrentRank and GetNextRank work from the points directly, so they can be ahead
 * of the published id until the next refresh.
 */
#include "game/ranking/PlayerBattleRankOnline.h"

#include "engine/World.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ShortNotice.h"
#include "game/common/ViewEvent.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {

namespace {

constexpr std::string_view kGrantCaller = "ServerGrantRankReward";

std::string L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }
std::string N0(int64_t v) { return util::ToText(v, "N0", LocalizationManager::CurrentNumberCulture()); }

}  // namespace

void PlayerBattleRankOnline::OnStartServer() {
  InvokeRepeating([this] { ServerRefreshBattleRank(); }, FirstRefreshSeconds, RefreshEverySeconds);
}

PlayerRankingStatsOnline* PlayerBattleRankOnline::Ranking() const {
  // Looked up again whenever the handle is empty, so a component that joins the ship later is
  // still found.
  if (!ranking_.Get()) ranking_ = GetComponent<PlayerRankingStatsOnline>();
  return ranking_.Get();
}

int64_t PlayerBattleRankOnline::Points() const {
  const auto* ranking = Ranking();
  // Missing stats count as 0 points, which reaches no rank.
  return ranking ? ranking->battlePoint.Value() : 0;
}

// The profile's id comes first and the wallet's is the fallback. 0 means no account is known yet,
// and the refresh then leaves the paid rank and the rewards alone.
int PlayerBattleRankOnline::GetAccountId() const {
  if (const auto* profile = GetComponent<PlayerShipProfileOnline>(); profile && profile->accountId > 0)
    return profile->accountId;
  if (const auto* wallet = GetComponent<PlayerWalletOnline>(); wallet && wallet->accountId > 0) return wallet->accountId;
  return 0;
}

const BattleRankDefinition* PlayerBattleRankOnline::GetCurrentRank() const {
  const auto* db = BattleRankDatabase::Instance();
  return db ? db->GetRankByPoint(Points()) : nullptr;
}

const BattleRankDefinition* PlayerBattleRankOnline::GetNextRank() const {
  const auto* db = BattleRankDatabase::Instance();
  return db ? db->GetNextRank(Points()) : nullptr;
}

void PlayerBattleRankOnline::ServerRefreshBattleRank() {
  if (!isServer()) return;
  const auto* ranking = Ranking();
  const auto* db = BattleRankDatabase::Instance();
  // Before the load the points are not the account's: the rank keeps its previous value.
  if (!ranking || !ranking->IsRankingLoaded() || !db) return;
  const BattleRankDefinition* rank = db->GetRankByPoint(ranking->battlePoint.Value());
  // 0 stands for no rank yet and is saved like any other value, so an account first seen below the
  // ladder is still paid for rank 1.
  const int32_t id = rank ? rank->rankId : 0;
  if (const int accountId = GetAccountId(); accountId > 0) {
    // The default of -1 tells an account never recorded from one recorded at rank 0. An account
    // first seen at rank 3 stores 3 and gets nothing; on reaching rank 5 it is paid for 4 and 5.
    // If its points fall back to rank 2, the stored 5 stays, so climbing again pays nothing twice.
    const int stored = PlayerSaveUtility::LoadInt(accountId, RewardedRankKey, -1);
    if (stored < 0) {
      // The first refresh of an account takes its current rank as already paid.
      PlayerSaveUtility::SaveInt(accountId, RewardedRankKey, id);
      PlayerSaveUtility::Flush(accountId);
    } else if (stored < id) {
      // Stored before the goods: a grant cut short is never paid twice.
      PlayerSaveUtility::SaveInt(accountId, RewardedRankKey, id);
      PlayerSaveUtility::Flush(accountId);
      // Several ranks can be passed between two refreshes; each is paid in rising order with its
      // own message. The walk relies on the table's ids having no gaps.
      for (int32_t next = stored + 1; next <= id; ++next)
        if (const auto* reached = db->GetRankById(next)) ServerGrantRankReward(reached);
    }
  }
  // Published even without an account id, since only the rewards depend on one.
  battleRankId = id;
  battleRankName = rank ? rank->rankName : std::string();
}

void PlayerBattleRankOnline::ServerGrantRankReward(const BattleRankDefinition* rank) {
  if (!rank || !isServer()) return;
  // Watchers hear of the grant before any goods are handed over.
  if (const auto* watch = world().FindService<BattleRankRewardWatch>(); watch && watch->granted) watch->granted(*this, *rank);
  const std::string_view file = __FILE__;
  // The message starts with the headline and gains a line for each reward as it is handed over; a
  // reward whose component the ship lacks is left out of the text as well.
  std::string text = util::Format(L("RANK_REWARD_HEADLINE", "{0} rütbesine ulaştın!"), rank->rankName);
  if (rank->rewardGold > 0 || rank->rewardPearl > 0 || rank->rewardMojo > 0) {
    if (auto* wallet = GetComponent<PlayerWalletOnline>()) {
      if (rank->rewardGold > 0) {
        wallet->ServerAddGold(rank->rewardGold, kGrantCaller, file);
        text += util::Format(L("RANK_REWARD_GOLD_LINE", "\n+{0} Altın"), N0(rank->rewardGold));
      }
      if (rank->rewardPearl > 0) {
        wallet->ServerAddPearl(rank->rewardPearl, kGrantCaller, file);
        text += util::Format(L("RANK_REWARD_PEARL_LINE", "\n+{0} İnci"), N0(rank->rewardPearl));
      }
      if (rank->rewardMojo > 0) {
        wallet->ServerAddMojo(rank->rewardMojo, kGrantCaller, file);
        text += "\n+" + N0(rank->rewardMojo) + " Mojo";
      }
    }
  }
  if (rank->rewardSpecialSkinId > 0) {
    if (auto* skins = GetComponent<PlayerShipSkinOnline>()) {
      skins->ServerUnlockSpecialSkin(rank->rewardSpecialSkinId);
      text += L("RANK_REWARD_SPECIAL_SKIN_LINE", "\nÖzel Gemi Tasarımı");
    }
  }
  for (const auto& r : rank->extraRewards) {
    // An extra with a blank id or no positive amount is skipped, and the rest of the list still
    // goes through.
    if (util::IsNullOrWhiteSpace(r.itemId) || r.amount <= 0) continue;
    // Stays false when the ship lacks the inventory for this kind, so the message does not promise
    // goods that were not added.
    bool granted = false;
    switch (r.kind) {
      case StarterPackRewardKind::Item:
        if (auto* items = GetComponent<PlayerItemInventoryOnline>()) {
          items->ServerAddItem(r.itemId, r.amount, kGrantCaller, file);
          granted = true;
        }
        break;
      case StarterPackRewardKind::Cannon:
        if (auto* cannons = GetComponent<PlayerCannonInventoryOnline>()) {
          cannons->ServerAddCannonToDepot(r.itemId, r.amount, kGrantCaller, file);
          granted = true;
        }
        break;
      case StarterPackRewardKind::Harpoon:
        if (auto* harpoons = GetComponent<PlayerHarpoonOnline>()) {
          harpoons->ServerAddHarpoon(r.itemId, r.amount, kGrantCaller, file);
          granted = true;
        }
        break;
      case StarterPackRewardKind::Ammo:
        if (auto* ammo = GetComponent<PlayerAmmoInventoryOnline>()) {
          ammo->ServerAddAmmo(r.itemId, r.amount, kGrantCaller, file);
          granted = true;
        }
        break;
    }
    // An amount of 50 adds a line with "+50 " and the reward's name.
    if (granted) text += "\n+" + std::to_string(r.amount) + " " + ExtraRewardName(r);
  }
  // The goods are already given at this point; without a client connection only the message is
  // dropped.
  if (auto* conn = connectionToClient()) TargetShowRankReward(conn, std::move(text));
}

void PlayerBattleRankOnline::TargetShowRankRewardBody(net::NetworkConnection*, std::string message) {
  // Runs on the player's client and passes the finished text on as a notice, so this class needs
  // no knowledge of how it is drawn.
  ViewEvent<ShortNotice>::Raise(world(), {std::move(message)});
}

void PlayerBattleRankOnline::OnBattleRankChanged(const int32_t&, const int32_t&) {
  // The event names the ship and not the old or new rank; where no client runs there is nothing to
  // redraw.
  if (isClient()) ViewEvent<BattleRankShown>::Raise(world(), {&gameObject()});
}

}  // namespace tdw
