// The teleport book of PlayerItemInventoryOnline: the owner picks an open-sea grid map on the
// world map, the teleport channel runs, and on completion one book is taken and its cooldown
// starts. The cooldown's end is also kept per account in UTC Unix seconds, so it survives
// logouts and restarts (the start-up load reads it back).
#include <cmath>

#include "engine/World.h"
#include "game/data/ItemDatabase.h"
#include "game/items/ItemInventoryHooks.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/items/TeleportRules.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/items/PlayerItemInventoryPresenter.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerStatsOnline.h"
#include "util/CompositeFormat.h"

namespace tdw {

namespace {
using PSU = PlayerSaveUtility;
using Action = PlayerItemInventoryOnline::TalismanChannelAction;
}  // namespace

// Gives the cleaned key of the first teleport book in database order, or an empty string when
// there is no database or no book in it.
std::string PlayerItemInventoryOnline::TeleportBookItemId() {
  const ItemDatabase* db = ItemDatabase::Instance();
  if (!db) return {};
  for (const auto& d : db->items)
    if (d.isTeleportBook) return PSU::CleanKey(d.itemId);
  return {};
}

// The result has three meanings: nullopt lets the teleport go on, a text refuses it with a
// message, and an empty string refuses it without one, because both callers send only non-empty
// reasons.
std::optional<std::string> PlayerItemInventoryOnline::TeleportBookBlockReason() const {
  if (!isServer()) return std::nullopt;
  if (isChannelingTalisman) return L("TELEPORT_BOOK_BUSY", "Zaten bir ışınlanma sayacı sürüyor.");
  if (IsSunk()) return L("TELEPORT_BOOK_DEAD", "Batmışken ışınlanamazsın.");
  auto* location = GetComponent<MapLocationOnline>();
  // Without a location the map cannot be checked, so this refuses silently instead of letting the
  // teleport through.
  if (!location) return std::string();
  if (MapRulesOnline::IsSpecialMap(location->mapNumber, location->mapLayer))
    return L("TELEPORT_BOOK_NOT_HERE", "Bu haritada Işınlanma Kitabı kullanılamaz.");
  return std::nullopt;
}

// Compares the stored next-use time with Now(); an id that was never stored, or whose time has
// been reached, is free to use. With 124.2 s left the clock rounds up to 125 s and the message
// shows 2:05.
std::optional<std::string> PlayerItemInventoryOnline::TeleportBookCooldownReason(std::string_view itemId) const {
  if (!isServer()) return std::nullopt;
  const std::string id = PSU::CleanKey(itemId);
  const double* next = id.empty() ? nullptr : nextUseTimes.Find(id);
  if (!next) return std::nullopt;
  const double left = *next - Now();
  if (!(left > 0)) return std::nullopt;
  return util::Format(L("TELEPORT_BOOK_COOLDOWN", "Işınlanma Kitabı {0} sonra tekrar kullanılabilir."),
                      TeleportRules::CooldownClock(left));
}

// Opening the map takes no book and starts no cooldown. The checks here only decide whether the
// map opens; CmdTeleportBookToMapBody repeats them, since the player may sink, change maps or
// start a channel while choosing.
void PlayerItemInventoryOnline::ServerOpenTeleportBook(std::string_view itemId, const UsableItemDefinition&) {
  if (!Server("ServerOpenTeleportBook")) return;
  const std::string id = PSU::CleanKey(itemId);
  if (GetItemAmount(id) < 1) return;
  // The cooldown is asked first, so a player who is both on cooldown and blocked reads the time
  // left.
  std::optional<std::string> reason = TeleportBookCooldownReason(id);
  if (!reason) reason = TeleportBookBlockReason();
  auto* conn = connectionToClient();
  if (!reason) {
    if (conn) TargetOpenTeleportBookMap(conn, id);
    return;
  }
  if (conn && !reason->empty()) TargetTeleportBookMessage(conn, *reason);
}

// Runs on the server with an item, map and layer chosen by the client, so each of them is checked
// here before the channel starts.
void PlayerItemInventoryOnline::CmdTeleportBookToMapBody(std::string itemId, int32_t mapNumber, int32_t mapLayer) {
  if (!CommandAllowed("CmdTeleportBookToMap")) return;
  const std::string id = PSU::CleanKey(itemId);
  const ItemDatabase* db = ItemDatabase::Instance();
  const UsableItemDefinition* def = db && !id.empty() ? db->GetItem(id) : nullptr;
  // An unknown id, an item that is no teleport book or a book the player does not hold ends the
  // command without a message.
  if (!def || !def->isTeleportBook || GetItemAmount(id) < 1) return;
  std::optional<std::string> reason = TeleportBookCooldownReason(id);
  if (!reason) reason = TeleportBookBlockReason();
  if (!reason) {
    auto* location = GetComponent<MapLocationOnline>();
    // The order matters for the message and the hook: the layer must be 1 or 2 on a grid map, then
    // the target must differ from the current place, and only then is CanAccessMap asked.
    if ((mapLayer != 1 && mapLayer != 2) || !MapRulesOnline::IsGridMap(mapNumber))
      reason = L("TELEPORT_BOOK_INVALID", "Oraya ışınlanılamaz.");
    else if (location && location->mapNumber == mapNumber && location->mapLayer == mapLayer)
      reason = L("TELEPORT_BOOK_SAME_MAP", "Zaten bu haritadasın.");
    else if (!ItemInventoryHooks::CanAccessMap(gameObject(), mapNumber))
      reason = L("TELEPORT_BOOK_LEVEL", "Bu haritaya girmek için seviyen yetmiyor.");
  }
  if (!reason) {
    // ServerCompleteTeleportBook takes no arguments and reads the book and target from these
    // fields, so they must be set before the channel starts.
    teleportBookItemId = id;
    teleportBookTargetMap = mapNumber;
    teleportBookTargetLayer = mapLayer;
    // This channel belongs to a book, so the fields naming a talisman are emptied before it
    // starts.
    channelingTalismanItemId.clear();
    channelingTalismanItem = nullptr;
    StartChannel(Action::TeleportBook);
    return;
  }
  if (auto* conn = connectionToClient(); conn && !reason->empty()) TargetTeleportBookMessage(conn, *reason);
}

// The state may have changed during the channel, so the book, the hull and the current map are
// checked again. A return before the book is consumed costs nothing and starts no cooldown.
void PlayerItemInventoryOnline::ServerCompleteTeleportBook() {
  if (!Server("ServerCompleteTeleportBook")) return;
  const std::string id = teleportBookItemId;
  if (id.empty() || GetItemAmount(id) < 1 || IsSunk()) return;
  auto* location = GetComponent<MapLocationOnline>();
  if (!location || MapRulesOnline::IsSpecialMap(location->mapNumber, location->mapLayer)) return;
  // Consuming comes before the cooldown and the move: if the book cannot be taken, neither
  // happens.
  if (!ServerConsumeItem(id, 1, "ServerCompleteTeleportBook", __FILE__)) return;
  const ItemDatabase* db = ItemDatabase::Instance();
  const UsableItemDefinition* def = db ? db->GetItem(id) : nullptr;
  // A missing definition passes 0, which BookCooldownSeconds turns into the default of 900 s.
  const float cooldown = TeleportRules::BookCooldownSeconds(def ? def->cooldownSeconds : 0);
  // This entry uses Now(), the clock TeleportBookCooldownReason subtracts; the saved value below
  // uses UTC instead. The two must not be mixed.
  nextUseTimes.Set(id, Now() + cooldown);
  // Only an account id above 0 gets a saved cooldown. The fraction is rounded up for the
  // whole-second value, so 90.5 s is stored as 91 s from now.
  if (const int acc = AccountId(); acc > 0) {
    PSU::SaveLong(acc, TeleportBookCooldownKey,
                  world().utc().UnixSeconds() + static_cast<int64_t>(std::ceil(static_cast<double>(cooldown))));
    PSU::Flush(acc);
  }
  // The position is drawn for the target map and layer, not the current ones, so it can be picked
  // before the map changes.
  const engine::Vec3 at = GetRandomPositionInMap(teleportBookTargetMap, teleportBookTargetLayer);
  location->ServerSetMap(teleportBookTargetMap, teleportBookTargetLayer);
  PlaceShip(at);
  if (auto* conn = connectionToClient()) {
    TargetItemUsed(conn, id, cooldown);
    TargetTeleportBookMessage(conn, util::Format(L("TELEPORT_BOOK_DONE", "{0}/{1} haritasına ışınlandın!"),
                                                 teleportBookTargetMap, teleportBookTargetLayer));
  }
}

// --- owner's client: handed to the world's presenter ---

void PlayerItemInventoryOnline::TargetOpenTeleportBookMapBody(net::NetworkConnection*, std::string itemId) {
  if (auto* p = Presenter()) p->TeleportBookPick(*this, itemId);
}

void PlayerItemInventoryOnline::TargetTeleportBookMessageBody(net::NetworkConnection*, std::string message) {
  if (auto* p = Presenter()) p->Notice(*this, message);
}

}  // namespace tdw
