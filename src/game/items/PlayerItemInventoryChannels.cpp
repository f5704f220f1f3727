// The teleport channel of PlayerItemInventoryOnline: one 15-second countdown per player that
// ends in a teleport of the ship (talisman to the hunt map, leave back from a special map,
// entry into a bonus map, teleport book to a picked grid map). Nothing is taken when it
// starts, so a cancel owes nothing back.
#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/WaitCache.h"
#include "game/data/ItemDatabase.h"
#include "game/items/BonusMapItems.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/items/PlayerItemInventoryPresenter.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/MapTransitionOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "util/CompositeFormat.h"

namespace tdw {

namespace {
using PSU = PlayerSaveUtility;
using Action = PlayerItemInventoryOnline::TalismanChannelAction;
// Account keys of the return point. ServerCompleteTalismanTeleport writes them and
// ServerCompleteLeaveHuntMap reads them; renaming one would lose the points already saved under
// it.
constexpr const char* kPreHuntNumberKey = "PreHuntMapNumber";
constexpr const char* kPreHuntLayerKey = "PreHuntMapLayer";
// Four of these ticks make one second of the countdown. The division by 4 in the channel routine
// depends on this value, so the two must change together.
constexpr float kChannelTick = 0.25f;
// How far inside a map's edges a teleport lands.
constexpr float kArrivalInset = 5;

// Null for an empty id, a missing database or an id the database does not hold.
const UsableItemDefinition* FindDefinition(std::string_view id) {
  const ItemDatabase* db = ItemDatabase::Instance();
  return db && !id.empty() ? db->GetItem(id) : nullptr;
}
}  // namespace

// --- helpers ---

int PlayerItemInventoryOnline::AccountId() const {
  // 0 stands for no account. The completions test for a number above 0 before they read or write
  // saved values.
  auto* profile = GetComponent<PlayerShipProfileOnline>();
  return profile ? profile->accountId.Value() : 0;
}

// The mover's own base position comes first; the transform is used for a ship without a mover. The
// movement check compares two results of this method, so both come from the same kind of source.
engine::Vec2 PlayerItemInventoryOnline::ShipPosition2D() {
  if (auto* mover = Movement()) return mover->ServerBasePos();
  return transform().position().xy();
}

// With a mover the ship is placed through it, so that its course target is dealt with too;
// otherwise the transform is written directly.
void PlayerItemInventoryOnline::PlaceShip(engine::Vec3 at) {
  if (auto* mover = Movement()) mover->ServerClearTargetPosition(at);
  else transform().SetPosition(at);
}

// Common start of the four channels. Callers first make sure that no channel runs and fill in the
// fields their action needs, such as the talisman id or the bonus map index. Action and flag are
// written before the routine starts, because the routine reads the action in its first step.
void PlayerItemInventoryOnline::StartChannel(Action action) {
  pendingChannelAction = action;
  isChannelingTalisman = true;
  talismanChannelRoutine = 0;
  const uint64_t id = StartRoutine(ServerTalismanChannelRoutine());
  // The routine may have ended in its first step (it never does before its first wait).
  if (isChannelingTalisman) talismanChannelRoutine = id;
}

// --- starts ---

void PlayerItemInventoryOnline::ServerUseTeleportTalisman(std::string_view itemId, const UsableItemDefinition& def) {
  // Checks the talisman without taking it: the stack must hold one and the ship must not already
  // be on the target map. The same checks run again in ServerCompleteTalismanTeleport, since stack
  // and map may change during the countdown.
  if (!Server("ServerUseTeleportTalisman")) return;
  if (isChannelingTalisman) return;
  const std::string id = PSU::CleanKey(itemId);
  const int32_t* held = id.empty() ? nullptr : itemAmounts.Find(id);
  if (!held || *held < 1) return;
  auto* location = GetComponent<MapLocationOnline>();
  if (!location) return;
  if (location->mapNumber == def.talismanTargetMapNumber && location->mapLayer == def.talismanTargetMapLayer) return;
  channelingTalismanItemId = id;
  // The address is kept, so the definition has to outlive the channel. The routine looks the
  // definition up again by id when the countdown ends.
  channelingTalismanItem = &def;
  StartChannel(Action::EnterHuntMap);
}

// Starts the way back, which is open from special maps alone. The talisman fields are emptied
// because leaving uses up no item.
void PlayerItemInventoryOnline::CmdRequestLeaveHuntMapBody() {
  if (!CommandAllowed("CmdRequestLeaveHuntMap")) return;
  if (isChannelingTalisman) return;
  auto* location = GetComponent<MapLocationOnline>();
  if (!location || !MapRulesOnline::IsSpecialMap(location->mapNumber, location->mapLayer)) return;
  ++DebugLeaveRequests;
  channelingTalismanItemId.clear();
  channelingTalismanItem = nullptr;
  StartChannel(Action::LeaveHuntMap);
}

// --- the countdown ---

engine::Routine PlayerItemInventoryOnline::ServerTalismanChannelRoutine() {
  int remaining = TalismanChannelSeconds;
  // A local copy, so the end of the countdown acts on the action this channel was started with,
  // whatever the member holds by then.
  const Action action = pendingChannelAction;
  auto* location = GetComponent<MapLocationOnline>();
  // 1 while entering a bonus map, 2 while leaving one and 0 for other channels. The cancel texts
  // are chosen by this number, so it is set before the first wait.
  channelBonusMode =
      ItemInventoryRules::ChannelBonusMode(action, location && MapRulesOnline::IsBonusMap(location->mapNumber));
  const bool movementCancels = ChannelCancelledByMovement();
  if (action == Action::TeleportBook) teleportBookChanneling = true;
  // The ship is stopped before its start position is noted. A course still running from before the
  // channel would otherwise carry it past the tolerance and cancel the channel at once.
  if (movementCancels) {
    if (auto* mover = Movement()) mover->StopNow();
  }
  channelStartPos = ShipPosition2D();
  // The teleport book has its own opening message because it shows the target map and layer; the
  // other channels send the bonus mode and bonus map index instead. Later updates use the same
  // message for both.
  if (auto* conn = connectionToClient()) {
    if (action == Action::TeleportBook)
      TargetTeleportBookChannelShow(conn, remaining, teleportBookTargetMap, teleportBookTargetLayer);
    else
      TargetTalismanChannelShow(conn, remaining, channelBonusMode, channelingBonusMapIndex);
  }
  // One shared wait object for every tick of every channel.
  const auto tick = WaitCache::Seconds(kChannelTick);
  int waits = 0;
  while (remaining > 0) {
    co_await *tick;
    // Movement is tested at each quarter second and ahead of the countdown, so a move during the
    // last tick still cancels. The distance is measured from the start position, not from the
    // previous tick, so slow drift adds up.
    if (movementCancels && engine::Vec2::Distance(ShipPosition2D(), channelStartPos) > BonusChannelMoveTolerance) {
      std::string reason;
      // The reason is built before the cancel, because BonusChannelCancelMessage needs the running
      // flag and the bonus mode that the cancel resets.
      if (auto bonus = BonusChannelCancelMessage("BONUSMAP_CANCEL_MOVED", "Hareket ettin")) reason = *bonus;
      else if (action == Action::TeleportBook)
        reason = L("TELEPORT_BOOK_CANCEL_MOVED", "Hareket ettin — ışınlanma iptal edildi.");
      else
        reason = L("BONUSMAP_CANCEL_MOVED", "Hareket ettin") + " — " +
                 L("BONUSMAP_CANCEL_ENTER", "haritaya giriş iptal edildi.");
      ServerCancelTalismanChannel(reason);
      co_return;
    }
    // The seconds go down after four waits: 15 seconds take 60 waits, and the client gets 15
    // updates, the last one with 0.
    if (++waits % 4 == 0) {
      --remaining;
      if (auto* conn = connectionToClient()) TargetTalismanChannelUpdate(conn, remaining);
    }
  }
  // The channel is marked as over before the teleport runs, so the completion meets no running
  // channel. The talisman id and the bonus map index are left in place because the switch below
  // still reads them.
  isChannelingTalisman = false;
  talismanChannelRoutine = 0;
  channelBonusMode = 0;
  teleportBookChanneling = false;
  if (auto* conn = connectionToClient()) TargetTalismanChannelHide(conn);
  switch (action) {
    case Action::LeaveHuntMap:
      ServerCompleteLeaveHuntMap();
      break;
    case Action::EnterBonusMap:
      if (const BonusMapItems* bonus = BonusMapItems::In(world()); bonus && bonus->enter)
        bonus->enter(gameObject(), channelingBonusMapIndex);
      break;
    case Action::TeleportBook:
      ServerCompleteTeleportBook();
      break;
    case Action::EnterHuntMap:
      // The definition is looked up afresh. If it is gone by now, the null makes the completion
      // return without taking the talisman.
      ServerCompleteTalismanTeleport(channelingTalismanItemId, FindDefinition(channelingTalismanItemId));
      break;
  }
}

// --- completions ---

engine::Vec3 PlayerItemInventoryOnline::GetRandomPositionInMap(int mapNumber, int mapLayer) {
  // Draws a landing point inside a map. The ship's present position is the answer when the call is
  // not on the server, when no layout is installed or when the map has no width.
  const engine::Vec3 here = transform().position();
  if (!Server("GetRandomPositionInMap")) return here;
  const MapGridLayout* layout = MapGridLayout::Instance();
  if (!layout) return here;
  const MapBox box = layout->GetMapBounds(mapNumber, mapLayer);
  const engine::Vec3 c = box.center, e = box.extents;
  // A map 1 unit wide or less gives no room: the ship keeps its coordinates.
  if (!(2 * e.x > 1)) return here;
  auto& random = world().random();
  // Picks a coordinate between the two inset edges. Centre 100 with half size 50 gives 55 to 145.
  // With half size 3 the edges cross, 102 against 98, and the centre is used.
  auto draw = [&random](float centre, float half) {
    const float lo = centre - half + kArrivalInset, hi = centre + half - kArrivalInset;
    return lo <= hi ? random.Range(lo, hi) : centre;
  };
  // x is drawn before y; swapping them would change the points a seeded generator gives.
  const float x = draw(c.x, e.x), y = draw(c.y, e.y);
  // The drawn point may lie on land, so it is moved to the nearest water.
  const engine::Vec2 water = WorldBlocker::GetNearestWater({x, y});
  return {water.x, water.y, 0};
}

// Ends a talisman channel: checks again, saves the return point, takes the talisman, then moves
// the ship. A failed check returns before the stack is touched, so the talisman is kept.
void PlayerItemInventoryOnline::ServerCompleteTalismanTeleport(std::string_view itemId,
                                                               const UsableItemDefinition* def) {
  if (!Server("ServerCompleteTalismanTeleport")) return;
  const std::string id = PSU::CleanKey(itemId);
  if (id.empty() || !def) return;
  const int32_t* held = itemAmounts.Find(id);
  auto* location = GetComponent<MapLocationOnline>();
  if (!held || *held < 1 || !location) return;
  const int fromNumber = location->mapNumber, fromLayer = location->mapLayer;
  if (fromNumber == def->talismanTargetMapNumber && fromLayer == def->talismanTargetMapLayer) return;
  // The return point is where the ship was on the open sea: a talisman used on a special map
  // (a bonus map's private layer, the kraken map) keeps the one saved on the way in.
  if (const int acc = AccountId(); acc > 0 && !MapRulesOnline::IsSpecialMap(fromNumber, fromLayer)) {
    // Number and layer form one return point and are written together. They hold the map the ship
    // is leaving, which was read before ServerSetMap replaces it.
    PSU::SaveInt(acc, kPreHuntNumberKey, fromNumber);
    PSU::SaveInt(acc, kPreHuntLayerKey, fromLayer);
    PSU::Flush(acc);
  }
  TakeOneRemovingEmpty(id, *held);
  LogItemUsed(id);
  // The landing point is computed for the target map first; then the ship changes map, and then it
  // is placed.
  const engine::Vec3 at = GetRandomPositionInMap(def->talismanTargetMapNumber, def->talismanTargetMapLayer);
  location->ServerSetMap(def->talismanTargetMapNumber, def->talismanTargetMapLayer);
  PlaceShip(at);
  if (auto* conn = connectionToClient()) {
    TargetItemUsed(conn, id, 0);
    TargetTalismanUsed(conn);
  }
  SaveItemsNow();
}

// Brings the ship back to the saved return point. It checks the map again, because the ship may
// have left the special map while the countdown ran, and it is also called without a channel by
// ServerReturnFromSpecialMapNow.
void PlayerItemInventoryOnline::ServerCompleteLeaveHuntMap() {
  if (!Server("ServerCompleteLeaveHuntMap")) return;
  auto* location = GetComponent<MapLocationOnline>();
  if (!location || !MapRulesOnline::IsSpecialMap(location->mapNumber, location->mapLayer)) return;
  // Noted before ServerSetMap overwrites the map number; it decides below whether the owner gets
  // the hunt map's leave message.
  const bool fromBonus = MapRulesOnline::IsBonusMap(location->mapNumber);
  // Map 1, layer 1 is the return point for a ship without an account or without a saved one. Saved
  // numbers below 1 are raised to 1 as well.
  int number = 1, layer = 1;
  if (const int acc = AccountId(); acc > 0) {
    number = std::max(1, PSU::LoadInt(acc, kPreHuntNumberKey, 1));
    layer = std::max(1, PSU::LoadInt(acc, kPreHuntLayerKey, 1));
  }
  const engine::Vec3 at = GetRandomPositionInMap(number, layer);
  location->ServerSetMap(number, layer);
  PlaceShip(at);
  if (auto* conn = connectionToClient(); conn && !fromBonus) TargetLeftHuntMap(conn);
  SaveItemsNow();
}

// Returns the ship without a countdown. A running channel is cancelled first, with an empty
// reason, so that it cannot complete a second teleport afterwards.
void PlayerItemInventoryOnline::ServerReturnFromSpecialMapNow() {
  if (!Server("ServerReturnFromSpecialMapNow")) return;
  if (isChannelingTalisman) ServerCancelTalismanChannel("");
  ServerCompleteLeaveHuntMap();
}

// --- cancels ---

void PlayerItemInventoryOnline::ServerCancelTalismanChannel(const std::string& reason) {
  // Common end for the cancels. Without a running channel it returns quietly, so combat code may
  // call it for each hit. State is reset before the routine is stopped, and the owner is told
  // last. No item is given back, because the talisman is taken at completion and not at the start.
  if (!Server("ServerCancelTalismanChannel")) return;
  if (!isChannelingTalisman) return;
  isChannelingTalisman = false;
  channelingTalismanItemId.clear();
  channelingTalismanItem = nullptr;
  channelBonusMode = 0;
  teleportBookChanneling = false;
  if (talismanChannelRoutine) StopRoutine(talismanChannelRoutine);
  talismanChannelRoutine = 0;
  if (auto* conn = connectionToClient()) TargetTalismanChannelCancelled(conn, reason);
}

// Joins a cause and an outcome, for example "Hareket ettin — haritaya giriş iptal edildi." Outside
// a bonus map channel the result is empty and the caller picks its own text. It must be called
// before ServerCancelTalismanChannel, which clears both values tested here.
std::optional<std::string> PlayerItemInventoryOnline::BonusChannelCancelMessage(std::string_view reasonKey,
                                                                                std::string_view fallback) const {
  if (!isChannelingTalisman || channelBonusMode == 0) return std::nullopt;
  return L(reasonKey, fallback) + " — " +
         (channelBonusMode == 1 ? L("BONUSMAP_CANCEL_ENTER", "haritaya giriş iptal edildi.")
                                : L("BONUSMAP_CANCEL_LEAVE", "haritadan çıkış iptal edildi."));
}

// Passes the cancel on to the map transition component. The component is looked up on first use
// and again as long as none is cached.
void PlayerItemInventoryOnline::CancelHavenEntry(const std::string& reasonKey) {
  if (!Server("CancelHavenEntry")) return;
  if (!cachedTransition_) cachedTransition_ = GetComponent<MapTransitionOnline>();
  if (auto* transition = cachedTransition_.Get()) transition->ServerCancelHavenEntry(reasonKey);
}

namespace {
// Texts for one combat cause: the key for a cancelled haven entry, the cause named in a bonus map
// channel, and the whole message for other channels. The fallbacks are used when the localisation
// has no manager.
struct CombatCancel {
  const char* havenKey;
  const char* bonusKey;
  const char* bonusFallback;
  const char* plainKey;
  const char* plainFallback;
};
// Being hit by a player or by an enemy ship differs only in the plain message; the haven and bonus
// keys are the same.
constexpr CombatCancel kAttacked{"SAFEHAVEN_CANCEL_ATTACKED", "BONUSMAP_CANCEL_DAMAGED", "Hasar aldın",
                                 "TALISMAN_CANCEL_ATTACKED_BY_PLAYER",
                                 "Birisi sana saldırdığı için aksiyon iptal edildi."};
constexpr CombatCancel kNpcAttacked{"SAFEHAVEN_CANCEL_ATTACKED", "BONUSMAP_CANCEL_DAMAGED", "Hasar aldın",
                                    "TALISMAN_CANCEL_ATTACKED_BY_NPC",
                                    "Bir düşman sana saldırdığı için aksiyon iptal edildi."};
// The same split for the ship's own attacks: one haven key and one bonus key, with separate plain
// messages for players and enemies.
constexpr CombatCancel kAttacking{"SAFEHAVEN_CANCEL_ATTACKING", "BONUSMAP_CANCEL_DEALT", "Hasar verdin",
                                  "TALISMAN_CANCEL_ATTACKING_PLAYER",
                                  "Başka bir oyuncuya saldırdığın için aksiyon iptal edildi."};
constexpr CombatCancel kAttackingNpc{"SAFEHAVEN_CANCEL_ATTACKING", "BONUSMAP_CANCEL_DEALT", "Hasar verdin",
                                     "TALISMAN_CANCEL_ATTACKING_NPC",
                                     "Bir düşmana saldırdığın için aksiyon iptal edildi."};

// Cancels two independent things, a haven entry and a teleport channel. The haven part runs even
// when no channel does. A hit during a bonus map entry reports "Hasar aldın — haritaya giriş iptal
// edildi."; during a talisman channel it reports the plain message.
void RunCombatCancel(PlayerItemInventoryOnline& inv, const CombatCancel& c) {
  inv.CancelHavenEntry(c.havenKey);
  auto bonus = inv.BonusChannelCancelMessage(c.bonusKey, c.bonusFallback);
  inv.ServerCancelTalismanChannel(bonus ? *bonus : PlayerItemInventoryOnline::L(c.plainKey, c.plainFallback));
}
}  // namespace

void PlayerItemInventoryOnline::ServerCancelTalismanChannelByAttacked() {
  if (Server("ServerCancelTalismanChannelByAttacked")) RunCombatCancel(*this, kAttacked);
}
void PlayerItemInventoryOnline::ServerCancelTalismanChannelByNpcAttacked() {
  if (Server("ServerCancelTalismanChannelByNpcAttacked")) RunCombatCancel(*this, kNpcAttacked);
}
void PlayerItemInventoryOnline::ServerCancelTalismanChannelByAttacking() {
  if (Server("ServerCancelTalismanChannelByAttacking")) RunCombatCancel(*this, kAttacking);
}
void PlayerItemInventoryOnline::ServerCancelTalismanChannelByAttackingNpc() {
  if (Server("ServerCancelTalismanChannelByAttackingNpc")) RunCombatCancel(*this, kAttackingNpc);
}

// The owner's own cancel. The request counter goes up before the channel test, so it also counts
// requests that found nothing to cancel. The text is picked from the bonus mode first, because the
// cancel resets that mode.
void PlayerItemInventoryOnline::CmdCancelTalismanChannelBody() {
  if (!CommandAllowed("CmdCancelTalismanChannel")) return;
  ++DebugCancelRequests;
  if (!isChannelingTalisman) return;
  std::string reason;
  if (channelBonusMode == 1) reason = L("BONUSMAP_ENTER_CANCELLED", "Haritaya giriş iptal edildi.");
  else if (channelBonusMode == 2) reason = L("BONUSMAP_LEAVE_CANCELLED", "Haritadan çıkış iptal edildi.");
  else reason = L("TALISMAN_CANCELLED_BY_PLAYER", "Işınlanma iptal edildi.");
  ServerCancelTalismanChannel(reason);
}

// --- owner's client: handed to the world's presenter ---

void PlayerItemInventoryOnline::TargetTalismanChannelShowBody(net::NetworkConnection*, int32_t seconds,
                                                              int32_t bonusMode, int32_t bonusMapIndex) {
  if (auto* p = Presenter()) p->TalismanChannelShown(*this, seconds, bonusMode, bonusMapIndex);
}

void PlayerItemInventoryOnline::TargetTeleportBookChannelShowBody(net::NetworkConnection*, int32_t seconds,
                                                                  int32_t mapNumber, int32_t mapLayer) {
  if (auto* p = Presenter()) p->TeleportBookChannelShown(*this, seconds, mapNumber, mapLayer);
}

// Serves the teleport book's countdown as well; the server sends this one update for the four
// actions.
void PlayerItemInventoryOnline::TargetTalismanChannelUpdateBody(net::NetworkConnection*, int32_t seconds) {
  if (auto* p = Presenter()) p->ChannelUpdated(*this, seconds);
}

void PlayerItemInventoryOnline::TargetTalismanChannelHideBody(net::NetworkConnection*) {
  if (auto* p = Presenter()) p->ChannelHidden(*this);
}

// The reason arrives as finished text, already localised on the server. It is empty when the ship
// is returned at once without a countdown.
void PlayerItemInventoryOnline::TargetTalismanChannelCancelledBody(net::NetworkConnection*, std::string reason) {
  if (auto* p = Presenter()) p->ChannelCancelled(*this, reason);
}

void PlayerItemInventoryOnline::TargetTalismanUsedBody(net::NetworkConnection*) {
  if (auto* p = Presenter()) p->TalismanUsed(*this);
}

void PlayerItemInventoryOnline::TargetLeftHuntMapBody(net::NetworkConnection*) {
  if (auto* p = Presenter()) p->LeftHuntMap(*this);
}

}  // namespace tdw
