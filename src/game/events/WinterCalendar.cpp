// The winter login calendar: during the first 14 days of a run one box a day, opened on its
// own event day only, pays that day's reward; the tenth box opened earns the login piece.
#include <algorithm>
#include <climits>

#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/ServerGuard.h"
#include "game/common/ValueTransaction.h"
#include "game/data/ItemDatabase.h"
#include "game/events/WinterEventManager.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/loadout/TimedBuffRules.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/NetworkConnection.h"
#include "net/NetworkIdentity.h"
#include "util/CompositeFormat.h"

namespace tdw {
namespace {

constexpr const char* kClass = "WinterEventManager";

// Reward amounts are 64-bit, but an item or ammo grant takes a 32-bit count, so 3,000,000,000 is
// handed over as 2,147,483,647 instead of wrapping negative. The lower end needs no clamp because
// GiveReward turns away amounts below 1 first.
int32_t AsCount(int64_t amount) { return static_cast<int32_t>(std::min<int64_t>(amount, INT32_MAX)); }

}  // namespace

// Checks run from cheapest to dearest, and the player's record is loaded only once the request is
// known to be for today's box. The day number comes from the client, so it is compared with the
// server's own currentDay.
void WinterEventManager::CmdOpenCalendarDayBody(int32_t day) {
  net::NetworkConnection* sender = commandSender();
  if (!sender || Throttled(*sender)) return;
  const net::NetworkIdentity* identity = sender->identity();
  const engine::GameObject* player = identity ? identity->Owner() : nullptr;
  const int account = AccountOf(player);
  if (!player || account < 1) return;
  if (!eventActive.Value()) {
    Message(player, L("WINTER_NOT_ACTIVE", "Kış Etkinliği şu an aktif değil."));
    return;
  }
  // The range test is needed besides the comparison: once the calendar is over, currentDay itself
  // passes CalendarDays and a matching request must still fail. It also keeps the shift below
  // within the bits of loginMask.
  if (day < 0 || day >= CalendarDays || day != currentDay.Value()) {
    Message(player, L("WINTER_CAL_NOT_TODAY", "Sadece bugünün kutusunu açabilirsin."));
    return;
  }
  PlayerState s = LoadPlayer(account);
  // A repeated request pays nothing; the record is sent again so that a stale window catches up.
  if (s.DayOpened(day)) {
    SendState(player, s);
    return;
  }
  // The opened day and its reward reach the disk together; the player hears of it once they have.
  ValueTransaction tx;
  // One bit per day, day 0 being the lowest: opening day 3 sets the bit worth 8.
  s.loginMask |= 1 << day;
  ++s.loginCount;
  // The box is opened on the record before it pays: a failed grant keeps the day opened.
  SavePlayer(account, s);
  const auto index = static_cast<size_t>(day);
  // A day beyond the reward list passes null, which GiveReward answers with "-"; the day still
  // counts as opened.
  GiveReward(player, index < calendarRewards.size() ? &calendarRewards[index] : nullptr);
  // The count may already lie above the threshold, so the test is ">=", and Has stops a second
  // grant. This branch returns early because `s` was copied before the piece and does not hold it.
  if (s.loginCount >= loginOpensForPiece && !s.Has(PieceLogin)) {
    ServerGivePiece(player, PieceLogin,
                    util::Format(L("WINTER_PIECE_LOGIN", "Giriş takvimini {0} kez açtın!"), loginOpensForPiece));
    return;
  }
  TellOnDurable(tx, player, s, "");
}

// Returns the text that names the reward, or "-" when there is nothing to give: off the server, a
// null reward or an amount below 1.
std::string WinterEventManager::GiveReward(const engine::GameObject* player, const Reward* reward) {
  if (!RequireServer(*this, kClass, "GiveReward")) return "-";
  if (!reward || reward->amount < 1) return "-";
  switch (reward->type) {
    case RewardType::Pearl:
    case RewardType::Gold: {
      const bool pearl = reward->type == RewardType::Pearl;
      if (auto* wallet = player ? player->GetComponent<PlayerWalletOnline>() : nullptr) {
        if (pearl) {
          wallet->ServerAddPearl(reward->amount, "GiveReward", __FILE__);
        } else {
          wallet->ServerAddGold(reward->amount, "GiveReward", __FILE__);
        }
      }
      return FormatGroupedAmount(reward->amount) + " " + RewardName(reward);
    }
    case RewardType::Item:
      if (auto* items = player ? player->GetComponent<PlayerItemInventoryOnline>() : nullptr)
        items->ServerAddItem(reward->id, AsCount(reward->amount), "GiveReward", __FILE__);
      return RewardName(reward) + " x" + std::to_string(reward->amount);
    case RewardType::Ammo:
      if (auto* ammo = player ? player->GetComponent<PlayerAmmoInventoryOnline>() : nullptr)
        ammo->ServerAddAmmo(reward->id, AsCount(reward->amount), "GiveReward", __FILE__);
      return RewardName(reward) + " x" + std::to_string(reward->amount);
  }
  return "-";
}

// An item without a definition shows its raw id; one with a definition shows its translated name,
// with displayName as the fallback. Ammo has no lookup and falls through to the id.
std::string WinterEventManager::RewardName(const Reward* reward) {
  if (!reward) return {};
  switch (reward->type) {
    case RewardType::Item: {
      const auto* items = ItemDatabase::Instance();
      const UsableItemDefinition* def = items ? items->GetItem(reward->id) : nullptr;
      if (!def) return reward->id;
      return def->nameKey.empty() ? def->displayName : L(def->nameKey, def->displayName);
    }
    case RewardType::Gold:
      return L("CURRENCY_GOLD", "Altın");
    case RewardType::Pearl:
      return L("CURRENCY_PEARL", "İnci");
    case RewardType::Ammo:
      break;
  }
  return reward->id;
}

}  // namespace tdw
