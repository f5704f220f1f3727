// The winter puzzle: its four pieces as the account's record holds them, the cookie trades
// with their rising price, the claim of the design the whole puzzle earns, the throttle the
// winter commands share, and the tuning of these and of the login calendar.
#include <algorithm>
#include <fmt/format.h>

#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/common/ServerGuard.h"
#include "game/common/ValueTransaction.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/data/TableReader.h"
#include "game/events/WinterEventManager.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/loadout/TimedBuffRules.h"
#include "net/NetworkConnection.h"
#include "net/NetworkIdentity.h"
#include "util/CompositeFormat.h"
#include "util/Text.h"

namespace tdw {
namespace {

constexpr const char* kClass = "WinterEventManager";

// Null when the sender is missing, has no identity, or its identity owns no object; the commands
// give up on a null player.
const engine::GameObject* SenderPlayer(const net::NetworkConnection* sender) {
  const net::NetworkIdentity* identity = sender ? sender->identity() : nullptr;
  return identity ? identity->Owner() : nullptr;
}

std::string PieceGotText(const WinterEventManager::PlayerState& s) {
  return util::Format(WinterEventManager::L("WINTER_PIECE_GOT", "Yapboz parçası kazandın! ({0}/{1})"), s.PieceTotal(),
                      WinterEventManager::PieceCount);
}

}  // namespace

// The price rises with the trades made, not with the pieces held. With a base of 100 and a step of
// 50, the third trade (trades = 2) costs 200. A negative trade count is treated as zero.
int64_t WinterEventManager::TradePrice(const PlayerState& state) const {
  return tradeBasePrice + tradePriceStep * std::max(0, state.trades);
}

// The preferred piece wins if it is in range and still missing, otherwise the lowest missing one.
// Holding pieces 0 and 2 with 2 preferred gives 1. The -1 for a full puzzle fails the range check
// in ServerGrantPiece.
int WinterEventManager::MissingPieceFor(const PlayerState& state, int preferred) {
  if (preferred >= 0 && preferred < PieceCount && !state.Has(preferred)) return preferred;
  for (int n = 0; n < PieceCount; ++n)
    if (!state.Has(n)) return n;
  return -1;
}

// Gives back the saved record only when the piece is new. A refusal and a duplicate both yield
// nullopt, which tells the caller there is nothing to announce. Whether the event runs is not
// checked here but in ServerGivePiece.
std::optional<WinterEventManager::PlayerState> WinterEventManager::ServerGrantPiece(int accountId, int piece) {
  if (!RequireServer(*this, kClass, "ServerGrantPiece")) return std::nullopt;
  if (accountId < 1 || piece < 0 || piece >= PieceCount) return std::nullopt;
  PlayerState s = LoadPlayer(accountId);
  if (s.Has(piece)) return std::nullopt;
  // Pieces are a bit mask: piece 2 sets the bit of value 4, turning a mask of 3 into 7. The range
  // check above keeps the shift valid.
  s.pieces |= 1 << piece;
  SavePlayer(accountId, s);
  return s;
}

void WinterEventManager::ServerGivePiece(const engine::GameObject* player, int piece, const std::string& why) {
  if (!RequireServer(*this, kClass, "ServerGivePiece")) return;
  const int account = AccountOf(player);
  if (account < 1 || !eventActive.Value()) return;
  const auto granted = ServerGrantPiece(account, piece);
  if (!granted) return;
  Message(player, why + " " + PieceGotText(*granted));
  SendState(player, *granted);
}

// True means the command must be dropped. The trade and the claim share one window per connection,
// so a claim right after a trade is refused as well. Unscaled time keeps the window independent of
// the game's time scale.
bool WinterEventManager::Throttled(const net::NetworkConnection& connection) {
  const double now = world().time().unscaledTime;
  // An existing entry is left untouched by try_emplace, so its time is still that of the last
  // accepted command.
  const auto [it, first] = lastCmd.try_emplace(connection.connectionId(), now);
  if (first) return false;
  // A refused command leaves the window where it was.
  if (now - it->second < CommandIntervalSeconds) return true;
  it->second = now;
  return false;
}

void WinterEventManager::CmdTradePieceBody(int32_t piece) {
  net::NetworkConnection* sender = commandSender();
  if (!sender || Throttled(*sender)) return;
  const engine::GameObject* player = SenderPlayer(sender);
  const int account = AccountOf(player);
  // The index comes from the client, so it must be checked before it reaches Has or the shift
  // below.
  if (!player || piece < 0 || piece >= PieceCount || account < 1) return;
  if (!eventActive.Value()) {
    Message(player, L("WINTER_NOT_ACTIVE", "Kış Etkinliği şu an aktif değil."));
    return;
  }
  PlayerState s = LoadPlayer(account);
  if (!s.Has(piece)) {
    // Taken before the trade count goes up, so this trade pays the price of the trades already
    // made, and the refusal text below quotes the same figure.
    const int64_t price = TradePrice(s);
    if (s.cookies >= price) {
      // Opened before the save, so that the player hears of the trade only once the saved record
      // is durable.
      ValueTransaction tx;
      s.cookies -= price;
      ++s.trades;
      s.pieces |= 1 << piece;
      SavePlayer(account, s);
      TellOnDurable(tx, player, s,
                    util::Format(L("WINTER_TRADE_DONE", "Yapboz parçası takas edildi! ({0}/{1})"), s.PieceTotal(), PieceCount));
      // No SendState here: the durable callback sends the new state itself.
      return;
    }
    Message(player, util::Format(L("WINTER_TRADE_NOT_ENOUGH", "Yeterli kurabiye adamın yok ({0} / {1})."),
                                 FormatGroupedAmount(s.cookies), FormatGroupedAmount(price)));
  }
  // Reached when the piece is already owned or the cookies fall short. Nothing was changed; the
  // record is sent again so the client shows what the server holds.
  SendState(player, s);
}

void WinterEventManager::CmdClaimPuzzleBody() {
  net::NetworkConnection* sender = commandSender();
  if (!sender || Throttled(*sender)) return;
  const engine::GameObject* player = SenderPlayer(sender);
  const int account = AccountOf(player);
  if (!player || account < 1) return;
  // The event need not run: the last run's record stays claimable after it ends.
  PlayerState s = LoadPlayer(account);
  // The claimed flag makes the reward a single one: a repeated claim falls through to the plain
  // state send at the end.
  if (s.PieceTotal() == PieceCount && !s.claimed) {
    if (puzzleRewardSkinId < 1) {
      // The pieces stay and the claim stays open until a design is configured.
      Message(player, L("WINTER_PUZZLE_NO_SKIN", "Tasarım ödülü yakında eklenecek — parçaların kayıtlı."));
      return;
    }
    auto* skins = player->GetComponent<PlayerShipSkinOnline>();
    // Leaves before anything is changed, so the claim stays open.
    if (!skins) return;
    ValueTransaction tx;  // the design and the claimed record together
    skins->ServerUnlockSpecialSkin(puzzleRewardSkinId);
    // Changes only the local copy; SavePlayer must follow, or the puzzle could be claimed again.
    s.claimed = true;
    SavePlayer(account, s);
    TellOnDurable(tx, player, s, L("WINTER_PUZZLE_DONE", "Yapboz tamamlandı — yeni gemi tasarımı kazandın!"));
    return;
  }
  SendState(player, s);
}

// Puts off the message and the state until the transaction is durable. Call it after the last
// change to the record, because the callback keeps its own copy of the state as it is now.
void WinterEventManager::TellOnDurable(ValueTransaction& tx, const engine::GameObject* player, PlayerState state,
                                       std::string message) {
  // The manager and the player may be gone by the time this runs, so both are held as handles and
  // tested first. An empty message sends the state alone.
  tx.OnDurable([self = engine::Handle<WinterEventManager>(this),
                who = engine::Handle<engine::GameObject>(const_cast<engine::GameObject*>(player)), state,
                message = std::move(message)] {
    if (!self || !who) return;
    if (!message.empty()) self->Message(who.Get(), message);
    self->SendState(who.Get(), state);
  });
}

// ---- tuning of the pieces and the calendar ----

void WinterEventManager::ApplyPuzzleTuning(std::string_view text, std::vector<std::string>& errors) {
  // Errors gather here first and join the caller's list at the end, so the early return below adds
  // none.
  TableErrors mine;
  TableReader reader(kTuningFile, mine,
                     [this](std::string_view path) { return engine::Resources::Exists(world(), path); });
  // A text that is no object was reported by the rest of the tuning already.
  const auto root = reader.Root(std::string(text));
  if (!root) return;
  TableReader::Record r(reader, *root, "winter");
  chestPieceChance = r.Float("chestPieceChance", chestPieceChance, 0);
  // Base and step are held at zero or more, so a trade can never pay cookies out and the price
  // never falls. A step of -5 becomes 0, which leaves the price flat.
  tradeBasePrice = std::max<int64_t>(0, r.Long("tradeBasePrice", tradeBasePrice));
  tradePriceStep = std::max<int64_t>(0, r.Long("tradePriceStep", tradePriceStep));
  puzzleRewardSkinId = r.Int("puzzleRewardSkinId", puzzleRewardSkinId, 0);
  loginOpensForPiece = r.Int("loginOpensForPiece", loginOpensForPiece, 1);
  if (const util::Json* list = reader.OptionalArray(*root, "calendarRewards", "winter")) {
    // A list replaces the whole calendar, and an empty one clears it. Without a list the present
    // calendar stands.
    calendarRewards.clear();
    // Either table may be null. Its ids then go unchecked, though an empty id is still reported
    // for items and ammo.
    const auto* items = ItemDatabase::Instance();
    const auto* ammo = AmmoDatabase::Instance();
    for (size_t i = 0; i < list->size(); ++i) {
      TableReader::Record e(reader, (*list)[i], fmt::format("winter.calendarRewards[{}]", i));
      Reward reward;
      const std::string type = e.Text("type", true);
      if (util::EqualsOrdinalIgnoreCase(type, "Pearl")) {
        reward.type = RewardType::Pearl;
      } else if (util::EqualsOrdinalIgnoreCase(type, "Gold")) {
        reward.type = RewardType::Gold;
      } else if (util::EqualsOrdinalIgnoreCase(type, "Item")) {
        reward.type = RewardType::Item;
      } else if (util::EqualsOrdinalIgnoreCase(type, "Ammo")) {
        reward.type = RewardType::Ammo;
      } else if (!type.empty()) {
        reader.Fail(e.label() + ".type", fmt::format("bilinmeyen ödül türü \"{}\"", type));
      }
      reward.id = e.Text("id", false);
      reward.amount = e.Long("amount", reward.amount);
      reward.icon = e.Picture("icon");
      // The ids are checked against the tables a world has loaded by now.
      if (reward.type == RewardType::Item && (reward.id.empty() || (items && !items->GetItem(reward.id))))
        reader.Fail(e.label() + ".id", fmt::format("bilinmeyen eşya \"{}\"", reward.id));
      if (reward.type == RewardType::Ammo && (reward.id.empty() || (ammo && !ammo->GetAmmo(reward.id))))
        reader.Fail(e.label() + ".id", fmt::format("bilinmeyen cephane \"{}\"", reward.id));
      e.OnlyMembers({"type", "id", "amount", "icon"});
      // An entry with errors is reported but still added, so positions in the calendar match the
      // indexes in the error labels.
      calendarRewards.push_back(std::move(reward));
    }
  }
  errors.insert(errors.end(), mine.begin(), mine.end());
}

}  // namespace tdw
