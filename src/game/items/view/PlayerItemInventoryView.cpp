/*
 * Turns the item inventory's client calls into view events and worded notices. Install puts one
 * view in a world, and the inventory then calls its methods with itself as the argument. The view
 * keeps no state: a method reads what it needs from the inventory and the item table, builds the
 * text from a language key with a Turkish fallback, and raises an event on the inventory's world.
 * The one thing remembered between calls is the pending bag redraw, which sits in a component on
 * the ship.
 */
#include "game/items/view/PlayerItemInventoryView.h"

#include <algorithm>
#include <memory>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/World.h"
#include "game/combat/CombatViewEvents.h"
#include "game/common/ChannelCountdown.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/data/ItemDatabase.h"
#include "game/items/BonusMapItems.h"
#include "game/items/ItemInventoryRules.h"
#include "game/items/ItemViewEvents.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/loadout/BuffViewEvents.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Rounding.h"

namespace tdw {

namespace {
using Inventory = PlayerItemInventoryOnline;

std::string L(std::string_view key, std::string_view fallback) { return Inventory::L(key, fallback); }

// Gives null without an item table, so callers test the result before they read it.
const UsableItemDefinition* FindItem(std::string_view id) {
  const ItemDatabase* db = ItemDatabase::Instance();
  return db ? db->GetItem(id) : nullptr;
}

// Fills the first {0} only. A translation without the placeholder comes back unchanged: the value
// is missing from the text, but nothing fails.
std::string Fill(std::string_view pattern, const std::string& a) {
  std::string out(pattern);
  if (auto p = out.find("{0}"); p != std::string::npos) out.replace(p, 3, a);
  return out;
}

void Tell(engine::World& world, std::string text) { ViewEvent<ShortNotice>::Raise(world, {std::move(text)}); }
}  // namespace

void PlayerItemInventoryView::Install(engine::World& world) {
  // A view already in place is kept, so a repeated call changes nothing. A presenter of another
  // type casts to null here and is replaced.
  if (dynamic_cast<PlayerItemInventoryView*>(PlayerItemInventoryPresenter::Of(world))) return;
  PlayerItemInventoryPresenter::Install(world, std::make_unique<PlayerItemInventoryView>());
}

// --- texts ---

std::string PlayerItemInventoryView::SpeedBuffBody(float speedMultiplier, float durationSeconds) {
  // The multiplier becomes a gain in percent: 1.25 gives 25. Rounding absorbs the float error of
  // the subtraction, and the seconds below go up to the next whole one, so 4.2 shows as 5.
  const int percent = util::RoundToInt((speedMultiplier - 1.0f) * 100.0f);
  const int seconds = util::CeilToInt(durationSeconds);
  // A multiplier of 1 or less, or a gain that rounds to 0, gets the text with the time alone. The
  // seconds are {0} in that pattern but {1} in the boost pattern.
  if (percent <= 0) return Fill(L("SPEED_BUFF_REMAINING", "Kalan süre: {0}s"), std::to_string(seconds));
  std::string body = L("SPEED_BUFF_BODY", "%{0} hız artışı\nKalan süre: {1}s");
  if (auto p = body.find("{0}"); p != std::string::npos) body.replace(p, 3, std::to_string(percent));
  if (auto p = body.find("{1}"); p != std::string::npos) body.replace(p, 3, std::to_string(seconds));
  return body;
}

std::string PlayerItemInventoryView::SalvoItemBody(std::string_view body, int64_t count) {
  std::string grouped = util::ToText(count, "N0");
  // Grouping arrives with commas and is shown with dots: 12500 goes from 12,500 to 12.500.
  std::replace(grouped.begin(), grouped.end(), ',', '.');
  return std::string(body) + "\n" + Fill(L("SALVO_ITEM_REMAINING", "Kalan: {0}"), grouped);
}

// --- stacks, toggles and the active-buff display ---

void PlayerItemInventoryView::StackChanged(Inventory& inv, const std::string& key) {
  const std::string id = PlayerSaveUtility::CleanKey(key);
  // The two checks are independent: an id that passes both refreshes the active-buff display at
  // once and queues a bag redraw.
  if (ItemInventoryRules::IsUncappedItem(id)) RefreshActiveBuffIcons(inv);
  if (const UsableItemDefinition* def = FindItem(id); def && def->IsBuffPanelItem()) QueueBuffPanelRefresh(inv);
}

void PlayerItemInventoryView::QueueBuffPanelRefresh(Inventory& inv) {
  auto* queue = inv.GetComponent<ItemBuffBagRefresh>();
  // The component is added on the first request and then reused. Its flag makes later requests
  // return early while a redraw is pending.
  if (!queue) queue = inv.gameObject().AddComponent<ItemBuffBagRefresh>();
  if (queue->queued) return;
  queue->queued = true;
  queue->Invoke(
      [queue, ship = engine::Handle<Inventory>(&inv)] {
        // Cleared before the event goes out, so a change that a listener makes can queue a new
        // redraw instead of being swallowed by the old flag.
        queue->queued = false;
        // The inventory is held by handle because it may be gone by the time this runs; then the
        // redraw is skipped.
        if (Inventory* i = ship.Get()) ViewEvent<BuffBagRefreshRequested>::Raise(i->world(), {*i});
      },
      0);
}

void PlayerItemInventoryView::RefreshActiveBuffIcons(Inventory& inv) {
  engine::World& w = inv.world();
  // Empty texts: the slot's default tooltip.
  auto special = [&w](const char* slot, bool on, int32_t count) {
    // An item switched on with none left counts as off, so its slot disappears when the last one
    // is spent.
    if (on && count > 0) ViewEvent<SpecialSlotShown>::Raise(w, {slot, count, {}, {}});
    else ViewEvent<SpecialSlotHidden>::Raise(w, {slot});
  };
  special(Inventory::PowderItemId, inv.powderEnabled, inv.GetItemAmount(Inventory::PowderItemId));
  special(Inventory::ShieldItemId, inv.shieldEnabled, inv.GetItemAmount(Inventory::ShieldItemId));
  RefreshSalvoItemIcon(inv, Inventory::ShrapnelRainItemId, inv.IsShrapnelActive(),
                       L("ITEM_SHRAPNEL_RAIN", "Şarapnel Yağmuru"),
                       L("BUFF_TOOLTIP_SHRAPNEL_BODY", "Top menzili %25 kısa, her salvo %10 daha fazla hasar."));
  RefreshSalvoItemIcon(inv, Inventory::EagleEyeItemId, inv.IsEagleEyeActive(), L("ITEM_EAGLE_EYE", "Kartal Gözü"),
                       L("BUFF_TOOLTIP_EAGLE_EYE_BODY", "Top menzili %25 uzun, her salvo %10 daha az hasar."));
  // The end time is compared on the network clock. The flag alone does not keep the slot up: once
  // the end has passed, the slot is hidden even if `invisibleActive` is still set, and the time
  // sent is 0 rather than negative.
  const double remaining = inv.invisibleEndTime.Value() - NetworkTimeNow();
  const bool invisible = inv.invisibleActive && remaining > 0;
  ViewEvent<ActiveBuffTortugaShown>::Raise(w, {invisible, invisible ? remaining : 0});
}

void PlayerItemInventoryView::RefreshSalvoItemIcon(Inventory& inv, std::string_view itemId, bool active,
                                                   std::string_view title, std::string_view body) {
  if (!active) {
    // Hiding uses the same event as showing, with the item id and a false flag; the other fields
    // stay empty.
    ViewEvent<ActiveBuffItemCountShown>::Raise(inv.world(), {std::string(itemId), false, {}, 0, {}, {}});
    return;
  }
  const UsableItemDefinition* def = FindItem(itemId);
  const int32_t count = inv.GetItemAmount(itemId);
  // An item that the table lacks is still shown with its count and texts, only with an empty icon
  // name.
  ViewEvent<ActiveBuffItemCountShown>::Raise(inv.world(), {std::string(itemId), true,
                                                           def ? def->GetMainIcon() : std::string(), count,
                                                           std::string(title), SalvoItemBody(body, count)});
}

// --- item use ---

void PlayerItemInventoryView::ItemUsed(Inventory& inv, const std::string& itemId, float cooldownSeconds) {
  // Raised before the checks below, so items without a timed slot still start their bag cooldown.
  ViewEvent<ItemBagCooldownStarted>::Raise(inv.world(), {inv, itemId, cooldownSeconds});
  // A plain item's timed slot (the speed stones); the items with looks of their own have none.
  const UsableItemDefinition* def = FindItem(itemId);
  if (!def || def->isProjectileItem || def->isRangeScoutItem || def->isCandleItem || def->isBloodlustItem ||
      def->isSnowmanItem || def->isWinterLightItem || def->isTeleportBook)
    return;
  // With a name key the display name serves as the fallback of the lookup; without one it is used
  // as it is.
  std::string title = def->nameKey.empty() ? def->displayName : L(def->nameKey, def->displayName);
  // The duration goes out as a number and also inside the text: a multiplier of 1.5 for 10 seconds
  // reads 50 percent and 10 seconds.
  ViewEvent<ActiveBuffItemBuffShown>::Raise(inv.world(), {def->itemId, def->GetMainIcon(), def->durationSeconds,
                                                          std::move(title),
                                                          SpeedBuffBody(def->speedMultiplier, def->durationSeconds)});
}

void PlayerItemInventoryView::CandleMessage(Inventory& inv, bool lit) {
  Tell(inv.world(), lit ? L("CANDLE_LIT", "Bir mumu yaktın.")
                        : L("CANDLE_NOT_ALLOWED_HERE", "Aksiyon haritalarında bu itemi kullanamazsın."));
}

void PlayerItemInventoryView::WinterLightBusy(Inventory& inv) {
  Tell(inv.world(),
       L("WINTER_LIGHT_ALREADY_ACTIVE", "Kış Işığı zaten aktif. Süresi bitince tekrar kullanabilirsin."));
}

void PlayerItemInventoryView::HealPopup(Inventory& inv, engine::Vec3 position, int32_t amount) {
  ViewEvent<HealNumberShown>::Raise(inv.world(), {position, amount});
}

void PlayerItemInventoryView::Notice(Inventory& inv, const std::string& message) { Tell(inv.world(), message); }

// --- teleport channels ---

void PlayerItemInventoryView::TalismanChannelShown(Inventory& inv, int32_t seconds, int32_t bonusMode,
                                                   int32_t bonusMapIndex) {
  // Mode 2 words a departure, mode 1 an arrival with the map's name in front, and other modes send
  // an empty format. The {0} stays unfilled here, because the seconds travel beside the format.
  std::string format;
  if (bonusMode == 2) format = L("BONUSMAP_CHANNEL_LEAVE", "HARİTADAN ÇIKILIYOR: {0} SANİYE");
  else if (bonusMode == 1)
    format = BonusMapItems::MapName(inv.world(), bonusMapIndex) + ": " +
             L("BONUSMAP_CHANNEL_ENTER", "IŞINLANMA {0} SANİYE");
  ViewEvent<ChannelCountdownShown>::Raise(inv.world(), {seconds, std::move(format), true});
}

void PlayerItemInventoryView::TeleportBookChannelShown(Inventory& inv, int32_t seconds, int32_t mapNumber,
                                                       int32_t mapLayer) {
  // Map 3 and layer 2 put "3/2 " in front of the text. As with the talisman, {0} is left in the
  // format.
  std::string format = std::to_string(mapNumber) + "/" + std::to_string(mapLayer) + " " +
                       L("TELEPORT_BOOK_CHANNEL", "HARİTASINA IŞINLANIYOR: {0} SANİYE");
  ViewEvent<ChannelCountdownShown>::Raise(inv.world(), {seconds, std::move(format), true});
}

void PlayerItemInventoryView::ChannelUpdated(Inventory& inv, int32_t seconds) {
  // Sends only the seconds; the wording went out with the event that showed the countdown.
  ViewEvent<ChannelCountdownUpdated>::Raise(inv.world(), {seconds});
}

void PlayerItemInventoryView::ChannelHidden(Inventory& inv) { ViewEvent<ChannelCountdownHidden>::Raise(inv.world(), {}); }

void PlayerItemInventoryView::ChannelCancelled(Inventory& inv, const std::string& reason) {
  // The countdown is hidden for every cancellation, while an empty reason adds no notice.
  ViewEvent<ChannelCountdownHidden>::Raise(inv.world(), {});
  if (!reason.empty()) Tell(inv.world(), reason);
}

void PlayerItemInventoryView::TalismanUsed(Inventory& inv) {
  Tell(inv.world(), L("HUNT_MAP_TELEPORTED", "Av Haritasına ışınlandın!"));
}

void PlayerItemInventoryView::LeftHuntMap(Inventory& inv) {
  // Leaving also takes down the hunt buff display, which the notice alone would not do.
  ViewEvent<HuntBuffHidden>::Raise(inv.world(), {});
  Tell(inv.world(), L("HUNT_MAP_LEFT", "Av Haritasından ayrıldın!"));
}

void PlayerItemInventoryView::TeleportBookPick(Inventory& inv, const std::string& itemId) {
  ViewEvent<TeleportBookPickRequested>::Raise(inv.world(), {inv, itemId});
}

// --- bonus-map pieces ---

void PlayerItemInventoryView::BonusMapCombined(Inventory& inv, int32_t mapIndex, int32_t made) {
  // Map name and amount are numbered placeholders, so a translation can put them in either order.
  Tell(inv.world(), util::Format(L("BONUSMAP_COMBINED", "Parçalar birleşti: {0} x{1}! (Eşya panelinden kullan)"),
                                 BonusMapItems::MapName(inv.world(), mapIndex), made));
}

void PlayerItemInventoryView::BonusPieceInfo(Inventory& inv, int32_t mapIndex) {
  const std::optional<BonusMapItems::Map> def = BonusMapItems::MapAt(inv.world(), mapIndex);
  // An index without a map shows nothing. Otherwise the count held stands against the count
  // needed: 3 pieces of 5 read 3/5.
  if (!def) return;
  Tell(inv.world(), util::Format(L("BONUSMAP_PIECE_INFO", "{0}: {1}/{2} parça — tamamlanınca harita olur."),
                                 BonusMapItems::MapName(inv.world(), mapIndex), inv.GetItemAmount(def->pieceItemId),
                                 def->piecesRequired));
}

void PlayerItemInventoryView::BonusMapMessage(Inventory& inv, const std::string& key) {
  Tell(inv.world(), BonusMapItems::Message(inv.world(), key));
}

// --- thrown items ---

void PlayerItemInventoryView::ProjectileFlight(Inventory& inv, engine::Vec3 from, uint32_t targetNetId,
                                               engine::Vec3 fallback, const std::string& itemId, float duration) {
  // Only whether the item exists matters here: an unknown id raises no flight, and a known one
  // travels as an id, not as its definition.
  if (!FindItem(itemId)) return;
  // The scene's combat visual spawner plays the sound and flies the item's visual.
  ViewEvent<ProjectileItemFlightShown>::Raise(inv.world(),
                                              {from, targetNetId, fallback, itemId, duration, inv.isLocalPlayer()});
}

void PlayerItemInventoryView::DamagePopup(Inventory& inv, engine::Vec3 position, int32_t damage, bool shield) {
  ViewEvent<DamageNumberShown>::Raise(inv.world(), {position, damage, false, shield, false});
}

}  // namespace tdw
