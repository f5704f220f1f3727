/*
 * Answers a player's request to locate another ship for a fee in pearls. CmdSpyTargetBody passes
 * the typed text to ServerSpyTarget, which checks the request, looks the ship up with FindTarget,
 * charges the wallet and builds the line from the target's name, map code and grid cell. Outcomes
 * of those checks go through Reply, which sends the text to the requester and also returns it to
 * the server caller. On the client the two Target bodies turn the calls into view events. The one
 * piece of state changed here is nextSpyAllowed, which spaces requests one second apart.
 */
#include "game/loadout/PlayerSpyOnline.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/data/LocalizationManager.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerViewEvents.h"
#include "game/player/PlayerWalletOnline.h"
#include "util/Text.h"

namespace tdw {
namespace {

constexpr std::string_view kClass = "PlayerSpyOnline";

// Gives a sea map's coordinate text the same space-separated form that GetCoordinateFromBounds
// produces.
std::string SpaceForSlash(std::string text) {
  std::replace(text.begin(), text.end(), '/', ' ');
  return text;
}

}  // namespace

std::string PlayerSpyOnline::L(std::string_view key, std::string_view fallback) {
  if (auto* loc = LocalizationManager::Instance()) return loc->Get(key, fallback);
  return std::string(fallback);
}

// --- request ---

void PlayerSpyOnline::CmdSpyTargetBody(std::string searchText) {
  // A ship whose identity has no player id above 0 yet gets no answer at all; the request is
  // simply dropped.
  if (!RequireServer(*this, kClass, "CmdSpyTarget")) return;
  if (auto* id = GetComponent<PlayerIdentityOnline>(); !id || id->playerId <= 0) return;
  ServerSpyTarget(searchText);
}

// The message is sent before it is moved into the returned answer; the other way round the client
// would get an emptied string. A ship without a connection still yields the answer to the caller.
PlayerSpyOnline::Answer PlayerSpyOnline::Reply(bool success, std::string message) {
  if (auto* conn = connectionToClient()) TargetSpyResult(conn, success, message);
  return {success, std::move(message)};
}

PlayerSpyOnline::Answer PlayerSpyOnline::ServerSpyTarget(std::string_view searchText) {
  if (!RequireServer(*this, kClass, "ServerSpyTarget")) return {};
  if (util::IsNullOrWhiteSpace(searchText)) return Reply(false, "ID veya nick yaz.");
  const double now = NetworkTimeNow();
  if (now < nextSpyAllowed) return Reply(false, L("SPY_TOO_FAST", "Çok hızlı. Biraz bekle."));
  // Set before the wallet and the target are looked at, so a failed search also uses up the
  // second. A request accepted at 10.0 blocks others until 11.0; blank texts and requests refused
  // as too fast do not move the limit.
  nextSpyAllowed = now + 1.0;
  auto* wallet = GetComponent<PlayerWalletOnline>();
  if (!wallet) return Reply(false, L("SPY_WALLET_NOT_FOUND", "Cüzdan bulunamadı."));
  if (spyPearlCost <= 0) return Reply(false, L("SPY_FEE_CANNOT_BE_ZERO", "Casus ücreti 0 olamaz."));
  if (wallet->pearl < spyPearlCost) return Reply(false, "Yetersiz inci.");
  // The search comes before the charge, so an unknown name or the player's own ship costs nothing.
  engine::GameObject* target = FindTarget(util::Trim(searchText));
  if (!target) return Reply(false, L("SPY_PLAYER_NOT_FOUND", "Oyuncu bulunamadı."));
  if (target == &gameObject()) return Reply(false, L("SPY_CANNOT_SPY_SELF", "Kendini casuslayamazsın."));
  // ServerSetCurrencies takes both balances, so the gold is passed back unchanged and just the
  // pearls drop by the fee.
  const int64_t gold = wallet->gold;
  wallet->ServerSetCurrencies(gold, wallet->pearl - spyPearlCost, "CmdSpyTarget", __FILE__);
  if (auto* conn = connectionToClient()) TargetForceCurrencyRefresh(conn, wallet->gold, wallet->pearl);
  auto* map = target->GetComponent<MapLocationOnline>();
  return Reply(true, GetTargetName(*target) + " konumu: " + MapCodeFor(map) + " " + GetTargetMapCoordinate(*target, map));
}

engine::GameObject* PlayerSpyOnline::FindTarget(std::string_view text) const {
  // Nothing longer than any name or id can match; a flood of text costs no walk.
  if (text.empty() || text.size() > MaxSearchTextBytes) return nullptr;
  // Dead ships are skipped, so a dead player reads as not found. The walk stops at the first
  // match.
  for (PlayerShipProfileOnline* profile : world().FindObjectsOfType<PlayerShipProfileOnline>()) {
    engine::GameObject& ship = profile->gameObject();
    if (auto* stats = ship.GetComponent<PlayerStatsOnline>(); stats && stats->isDead) continue;
    // Ids are compared as decimal text, not as numbers: "42" finds account 42, while "042" does
    // not.
    if (std::to_string(profile->VisibleAccountId()) == text) return &ship;
    const std::string& name = profile->playerName.Value();
    if (!util::IsNullOrWhiteSpace(name) && util::EqualsOrdinalIgnoreCase(name, text)) return &ship;
  }
  return nullptr;
}

// The answer line needs some name, so a missing profile or a blank name becomes the general word
// for a player.
std::string PlayerSpyOnline::GetTargetName(const engine::GameObject& target) {
  auto* profile = target.GetComponent<PlayerShipProfileOnline>();
  if (!profile || util::IsNullOrWhiteSpace(profile->playerName.Value())) return "Oyuncu";
  return profile->playerName;
}

std::string PlayerSpyOnline::MapCodeFor(const MapLocationOnline* map) {
  if (!map) return "1/1";
  const int n = map->mapNumber, l = map->mapLayer;
  if (n > 0 && l > 0) return MapRulesOnline::MapIdText(n, l);
  // The hunt map has its own code; only a ship without a map reads as the first map.
  if (MapRulesOnline::IsHuntMap(n, l)) return MapRulesOnline::MapIdText(n, l);
  return "1/1";
}

// Tries the most exact source first: the sea map of the target's own map, then that map's
// rectangle with the configured columns and rows, then the general sea map instance. Question
// marks stand for a position that none of them could place.
std::string PlayerSpyOnline::GetTargetMapCoordinate(const engine::GameObject& target,
                                                    const MapLocationOnline* map) const {
  const engine::Vec3 pos = target.transform().position();
  if (auto* layout = MapGridLayout::Instance(); map && layout) {
    if (OnlineSeaMap* sea = layout->GetMap(map->mapNumber, map->mapLayer)) return SpaceForSlash(sea->GetCoordText(pos));
    const MapBox box = layout->GetMapBounds(map->mapNumber, map->mapLayer);
    // A rectangle of one unit or less on either side cannot be divided into a useful grid, so the
    // code falls through to the general sea map.
    if (box.size().x > 1 && box.size().y > 1)
      return GetCoordinateFromBounds(pos, box, minColumn, maxColumn, minRow, maxRow);
  }
  if (OnlineSeaMap* sea = OnlineSeaMap::Instance()) return SpaceForSlash(sea->GetCoordText(pos));
  return "?? ??";
}

std::string PlayerSpyOnline::GetCoordinateFromBounds(engine::Vec3 position, const MapBox& bounds, int minCol,
                                                     int maxCol, std::string_view minRowCode,
                                                     std::string_view maxRowCode) {
  const engine::Vec3 lo = bounds.min(), hi = bounds.max();
  const float w = hi.x - lo.x, h = hi.y - lo.y;
  const float tx = w > 0 ? std::clamp((position.x - lo.x) / w, 0.0f, 1.0f) : 0.0f;
  // Rows count downwards, so the distance is measured from the top edge. A rectangle without
  // height puts the position in the first row instead of dividing by zero.
  const float ty = h > 0 ? std::clamp((hi.y - position.y) / h, 0.0f, 1.0f) : 0.0f;
  // With a width of 600 and columns 1 to 60, a ship 115 units from the left gives 11.5, floored to
  // 11, hence column 12. The right edge itself would give 61 and is clamped to 60. The inner max
  // keeps the clamp's bounds in order, which std::clamp requires, when maxCol is below minCol.
  const int col = std::clamp(minCol + static_cast<int>(std::floor(tx * static_cast<float>(maxCol - minCol + 1))),
                             minCol, std::max(minCol, maxCol));
  const int r0 = OnlineSeaMap::RowToIndex(minRowCode), r1 = OnlineSeaMap::RowToIndex(maxRowCode);
  const int row = std::clamp(r0 + static_cast<int>(std::floor(ty * static_cast<float>(r1 - r0 + 1))), r0,
                             std::max(r0, r1));
  return std::to_string(col) + " " + OnlineSeaMap::IndexToRow(row);
}

// --- client ---

void PlayerSpyOnline::TargetSpyResultBody(net::NetworkConnection*, bool success, std::string message) {
  // Raised twice on purpose: one event carries the success flag for the spy panel, the other shows
  // the same text as a short notice.
  ViewEvent<SpyResultShown>::Raise(world(), {message, success});
  ViewEvent<ShortNotice>::Raise(world(), {message});
}

// The call carries gold and pearls alone, so the coin amount comes from the client's own wallet,
// or 0 without one.
void PlayerSpyOnline::TargetForceCurrencyRefreshBody(net::NetworkConnection*, int64_t gold, int64_t pearl) {
  auto* wallet = GetComponent<PlayerWalletOnline>();
  ViewEvent<WalletShown>::Raise(world(), {gold, pearl, wallet ? wallet->coin.Value() : 0});
}

}  // namespace tdw
