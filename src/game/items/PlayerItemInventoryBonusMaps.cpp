// The item side of the bonus maps in PlayerItemInventoryOnline: pieces combine by themselves
// into whole-map items as soon as enough are held, and a whole-map item starts the entry
// channel. The maps and their runs belong to the bonus-map subsystem.
#include <algorithm>

#include "engine/Log.h"
#include "game/bonus_maps/BonusMapDatabase.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/items/BonusMapCombination.h"
#include "game/common/ShortNotice.h"
#include "game/data/ItemDatabase.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "util/CompositeFormat.h"

namespace tdw {

namespace {
using PSU = PlayerSaveUtility;
constexpr const char* kCombineCaller = "BonusMapCombine";
}  // namespace

void PlayerItemInventoryOnline::ServerCombineBonusMapPieces(std::string_view itemId) {
  if (!Server("ServerCombineBonusMapPieces")) return;
  const BonusMapDatabase* maps = BonusMapDatabase::Load();
  if (!maps) return;
  const std::string id = PSU::CleanKey(itemId);
  const int index = maps->IndexOfPieceItem(id);
  const BonusMapDatabase::MapDef* def = maps->Get(index);
  if (!def) return;
  const int32_t* held = itemAmounts.Find(id);
  if (!held) return;
  const int need = std::max(1, def->piecesRequired);
  if (*held < need) return;
  if (const ItemDatabase* db = ItemDatabase::Instance(); db && !db->GetItem(def->mapItemId)) {
    engine::Log::Warning("[BonusMap] '{}' ItemDatabase'de yok — parçalar birleştirilmedi.", def->mapItemId);
    return;
  }
  const std::string mapId = PSU::CleanKey(def->mapItemId);
  const int32_t* mapsHeldPtr = itemAmounts.Find(mapId);
  const int32_t mapsHeld = mapsHeldPtr ? *mapsHeldPtr : 0;
  const BonusMapCombination c = BonusMapCombination::Of(*held, def->piecesRequired, mapsHeld, CapOf(mapId));
  if (c.made < 1) return;
  if (c.left < 1) itemAmounts.Remove(id);
  else itemAmounts.Set(id, static_cast<int32_t>(c.left));
  const int32_t mapsAfter = ClampItemAmount(mapId, static_cast<int64_t>(mapsHeld) + c.made);
  itemAmounts.Set(mapId, mapsAfter);
  if (!nextUseTimes.Contains(mapId)) nextUseTimes.Set(mapId, 0.0);
  SaveItemsNow();
  LogItemChange(id, -(static_cast<int64_t>(c.need) * c.made), c.left, kCombineCaller, __FILE__);
  LogItemChange(mapId, c.made, mapsAfter, kCombineCaller, __FILE__);
  if (auto* conn = connectionToClient()) TargetBonusMapCombined(conn, index, static_cast<int32_t>(c.made));
}

void PlayerItemInventoryOnline::ServerUseBonusMap(int mapIndex) {
  if (!Server("ServerUseBonusMap")) return;
  if (isChannelingTalisman) return;
  auto* bonus = GetComponent<PlayerBonusMapOnline>();
  if (!bonus) return;
  if (std::optional<std::string> refusal = bonus->ServerCanEnter(mapIndex)) {
    if (auto* conn = connectionToClient()) TargetBonusMapMessage(conn, *refusal);
    return;
  }
  channelingTalismanItemId.clear();
  channelingTalismanItem = nullptr;
  channelingBonusMapIndex = mapIndex;
  StartChannel(TalismanChannelAction::EnterBonusMap);
}

// --- owner's client ---

void PlayerItemInventoryOnline::TargetBonusMapCombinedBody(net::NetworkConnection*, int32_t mapIndex, int32_t made) {
  ViewEvent<ShortNotice>::Raise(
      world(), {util::Format(L("BONUSMAP_COMBINED", "Parçalar birleşti: {0} x{1}! (Eşya panelinden kullan)"),
                             PlayerBonusMapOnline::MapName(mapIndex), made)});
}

void PlayerItemInventoryOnline::TargetBonusPieceInfoBody(net::NetworkConnection*, int32_t mapIndex) {
  const BonusMapDatabase* maps = BonusMapDatabase::Load();
  const BonusMapDatabase::MapDef* def = maps ? maps->Get(mapIndex) : nullptr;
  if (!def) return;
  ViewEvent<ShortNotice>::Raise(
      world(), {util::Format(L("BONUSMAP_PIECE_INFO", "{0}: {1}/{2} parça — tamamlanınca harita olur."),
                             PlayerBonusMapOnline::MapName(mapIndex), GetItemAmount(def->pieceItemId),
                             def->piecesRequired)});
}

void PlayerItemInventoryOnline::TargetBonusMapMessageBody(net::NetworkConnection*, std::string key) {
  ViewEvent<ShortNotice>::Raise(world(), {PlayerBonusMapOnline::Message(key)});
}

}  // namespace tdw
