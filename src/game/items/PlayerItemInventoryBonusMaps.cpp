// The item side of the bonus maps in PlayerItemInventoryOnline: pieces combine by themselves
// into whole-map items as soon as enough are held, and a whole-map item starts the entry
// channel. The maps and their runs belong to the bonus-map subsystem.
#include <algorithm>

#include "engine/Log.h"
#include "game/items/BonusMapCombination.h"
#include "game/items/BonusMapItems.h"
#include "game/data/ItemDatabase.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/items/PlayerItemInventoryPresenter.h"
#include "game/common/PlayerSaveUtility.h"

namespace tdw {

namespace {
using PSU = PlayerSaveUtility;
constexpr const char* kCombineCaller = "BonusMapCombine";
}  // namespace

// Turns held pieces into whole maps in one pass, writing both stacks directly instead of through
// ServerAddItem, which itself calls this method after a grant. It returns without a change when
// the id is no piece, when too few pieces are held or when the combination makes no map.
void PlayerItemInventoryOnline::ServerCombineBonusMapPieces(std::string_view itemId) {
  if (!Server("ServerCombineBonusMapPieces")) return;
  const std::string id = PSU::CleanKey(itemId);
  const int index = BonusMapItems::IndexOfPieceItem(world(), id);
  const std::optional<BonusMapItems::Map> def = BonusMapItems::MapAt(world(), index);
  if (!def) return;
  const int32_t* held = itemAmounts.Find(id);
  if (!held) return;
  // A required count below 1 is treated as 1, so at least one piece is needed.
  const int need = std::max(1, def->piecesRequired);
  if (*held < need) return;
  // With a database installed, a map item it does not know leaves the pieces untouched. Without a
  // database this check is skipped.
  if (const ItemDatabase* db = ItemDatabase::Instance(); db && !db->GetItem(def->mapItemId)) {
    engine::Log::Warning("[BonusMap] '{}' ItemDatabase'de yok — parçalar birleştirilmedi.", def->mapItemId);
    return;
  }
  const std::string mapId = PSU::CleanKey(def->mapItemId);
  const int32_t* mapsHeldPtr = itemAmounts.Find(mapId);
  // Copied out as a number before the stacks are written, so the sum below does not depend on a
  // pointer into the dictionary.
  const int32_t mapsHeld = mapsHeldPtr ? *mapsHeldPtr : 0;
  const BonusMapCombination c = BonusMapCombination::Of(*held, def->piecesRequired, mapsHeld, CapOf(mapId));
  if (c.made < 1) return;
  if (c.left < 1) itemAmounts.Remove(id);
  else itemAmounts.Set(id, static_cast<int32_t>(c.left));
  const int32_t mapsAfter = ClampItemAmount(mapId, static_cast<int64_t>(mapsHeld) + c.made);
  itemAmounts.Set(mapId, mapsAfter);
  // A new map item starts ready to use; an entry that already exists keeps its running cooldown.
  if (!nextUseTimes.Contains(mapId)) nextUseTimes.Set(mapId, 0.0);
  SaveItemsNow();
  // Two journal lines, one per stack, share one caller name. With 10 pieces per map and 2 maps
  // made, the first line records -20 and the second +2.
  LogItemChange(id, -(static_cast<int64_t>(c.need) * c.made), c.left, kCombineCaller, __FILE__);
  LogItemChange(mapId, c.made, mapsAfter, kCombineCaller, __FILE__);
  if (auto* conn = connectionToClient()) TargetBonusMapCombined(conn, index, static_cast<int32_t>(c.made));
}

// The map starts no second channel while one is running. This step checks entry and starts the
// countdown; the entry itself is called by the channel routine at its end.
void PlayerItemInventoryOnline::ServerUseBonusMap(int mapIndex) {
  if (!Server("ServerUseBonusMap")) return;
  if (isChannelingTalisman) return;
  const BonusMapItems* bonus = BonusMapItems::In(world());
  // Two nested optionals carry three answers: an empty outer one means there is nothing to enter,
  // a filled outer one with an empty inner one allows the entry, and an inner string is the
  // refusal sent to the owner.
  const auto verdict = bonus && bonus->canEnter ? bonus->canEnter(gameObject(), mapIndex) : std::nullopt;
  if (!verdict) return;  // the ship has no bonus maps
  if (const std::optional<std::string>& refusal = *verdict) {
    if (auto* conn = connectionToClient()) TargetBonusMapMessage(conn, *refusal);
    return;
  }
  // This channel belongs to no talisman, so the talisman fields are emptied. The map index must be
  // set before StartChannel, because the routine sends it with the first countdown message and
  // uses it again for the entry.
  channelingTalismanItemId.clear();
  channelingTalismanItem = nullptr;
  channelingBonusMapIndex = mapIndex;
  StartChannel(TalismanChannelAction::EnterBonusMap);
}

// --- owner's client: handed to the world's presenter ---

void PlayerItemInventoryOnline::TargetBonusMapCombinedBody(net::NetworkConnection*, int32_t mapIndex, int32_t made) {
  if (auto* p = Presenter()) p->BonusMapCombined(*this, mapIndex, made);
}

void PlayerItemInventoryOnline::TargetBonusPieceInfoBody(net::NetworkConnection*, int32_t mapIndex) {
  if (auto* p = Presenter()) p->BonusPieceInfo(*this, mapIndex);
}

void PlayerItemInventoryOnline::TargetBonusMapMessageBody(net::NetworkConnection*, std::string key) {
  if (auto* p = Presenter()) p->BonusMapMessage(*this, key);
}

}  // namespace tdw
