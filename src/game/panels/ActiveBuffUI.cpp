/*
 * Keeps the state of the active-buff display as plain data, driven by view events. Awake
 * subscribes to the events, and each handler stores or erases an entry in the premium fields, the
 * keyed slot maps or the two optional slots. Most show calls also raise the entry's update
 * counter, so repeated updates with equal values can still be told apart. OnDestroy drops the
 * subscriptions, whose handlers hold a pointer to this object.
 */
#include "game/panels/ActiveBuffUI.h"

#include <cmath>

#include <fmt/format.h>

#include "game/items/ItemViewEvents.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/MapViewEvents.h"
#include "game/player/BuffViewEvents.h"
#include "game/player/PlayerTimedBuffOnline.h"
#include "game/player/PlayerViewEvents.h"

namespace tdw {

void ActiveBuffUI::Awake() {
  premium_ = ViewEvent<PremiumShown>::Subscribe(world(), [this](const PremiumShown& e) {
    if (e.premium) ShowPremium(e.remainingSeconds);
    else HidePremium();
  });
  // Off a hunt, bonus or kraken map its slots have nothing to show.
  map_ = ViewEvent<LocalMapShown>::Subscribe(world(), [this](const LocalMapShown& e) {
    // Only leaving matters here: arriving on a special map changes nothing, as the slots are
    // filled by their own events.
    if (!MapRulesOnline::IsSpecialMap(e.mapNumber, e.mapLayer)) HideHunt();
  });
  slotShown_ = ViewEvent<BuffSlotShown>::Subscribe(
      world(), [this](const BuffSlotShown& e) { ShowEventBoost(e.key, e.icon, e.shortText, e.title, e.body); });
  slotHidden_ = ViewEvent<BuffSlotHidden>::Subscribe(world(), [this](const BuffSlotHidden& e) { HideEventBoost(e.key); });
  frostShown_ = ViewEvent<FrostShown>::Subscribe(world(), [this](const FrostShown& e) { ShowFrost(e.icon, e.secondsLeft); });
  frostHidden_ = ViewEvent<FrostHidden>::Subscribe(world(), [this](const FrostHidden&) { HideFrost(); });
  specialShown_ = ViewEvent<SpecialSlotShown>::Subscribe(
      world(), [this](const SpecialSlotShown& e) { ShowSpecial(e.slot, e.count, e.title, e.body); });
  specialHidden_ =
      ViewEvent<SpecialSlotHidden>::Subscribe(world(), [this](const SpecialSlotHidden& e) { HideSpecial(e.slot); });
  // One event carries both directions; when shown is false only the item id is used.
  itemCountShown_ = ViewEvent<ActiveBuffItemCountShown>::Subscribe(world(), [this](const ActiveBuffItemCountShown& e) {
    if (e.shown) ShowItemCountSlot(e.itemId, e.icon, e.count, e.title, e.body);
    else HideItemCountSlot(e.itemId);
  });
  tortugaShown_ = ViewEvent<ActiveBuffTortugaShown>::Subscribe(world(), [this](const ActiveBuffTortugaShown& e) {
    if (e.shown) ShowTortuga(e.remainingSeconds);
    else HideTortuga();
  });
  itemBuffShown_ = ViewEvent<ActiveBuffItemBuffShown>::Subscribe(world(), [this](const ActiveBuffItemBuffShown& e) {
    ShowBuff(e.icon, e.durationSeconds, e.title, e.body);
  });
}

void ActiveBuffUI::OnDestroy() {
  // The handlers capture this, so a subscription that outlived the component would call into a
  // destroyed object. A new subscription member has to join this list.
  for (auto* s : {&premium_, &map_, &slotShown_, &slotHidden_, &frostShown_, &frostHidden_, &specialShown_,
                  &specialHidden_, &itemCountShown_, &tortugaShown_, &itemBuffShown_})
    s->Reset();
}

void ActiveBuffUI::HideHunt() {
  // These keys share dynamicSlots with the boosts and the frost, so they are erased one by one
  // instead of clearing the map. Erasing an absent key does nothing.
  for (const char* key : {"wave", "kraken_inside", "kraken_tentacles", "kraken_dead"}) dynamicSlots.erase(key);
}

void ActiveBuffUI::ShowEventBoost(const std::string& key, std::shared_ptr<render::Sprite> icon, std::string shortText,
                                  std::string title, std::string body) {
  // Creates the slot on first use and otherwise overwrites it in place, which keeps its update
  // count running.
  Slot& s = dynamicSlots[key];
  s.icon = std::move(icon);
  s.shortText = std::move(shortText);
  s.title = std::move(title);
  s.body = std::move(body);
  ++s.updates;
}

void ActiveBuffUI::ShowFrost(std::shared_ptr<render::Sprite> icon, double secondsLeft) {
  // Rounded up, so 2.1 seconds left reads "3s" and zero is not shown while time remains.
  const auto seconds = static_cast<int64_t>(std::ceil(secondsLeft));
  const std::string text = std::to_string(seconds);
  // Frost is an ordinary dynamic slot under a fixed key, the one HideFrost erases. The body's
  // pattern is looked up at run time, so fmt cannot check it at compile time and needs the runtime
  // wrapper.
  ShowEventBoost("frost", std::move(icon), text + "s", PlayerTimedBuffOnline::L("BUFF_TOOLTIP_FROST_TITLE", "Kırağı"),
                 fmt::format(fmt::runtime(PlayerTimedBuffOnline::L("BUFF_TOOLTIP_FROST_BODY", "Kalan süre: {0} sn")),
                             seconds));
}

void ActiveBuffUI::ShowSpecial(const std::string& slot, int count, std::string title, std::string body) {
  Slot& s = specialSlots[slot];
  // A negative count means the slot has no number and shows an empty text; zero is a real count
  // and shows "0".
  s.shortText = count >= 0 ? std::to_string(count) : std::string();
  s.title = std::move(title);
  s.body = std::move(body);
  ++s.updates;
}

void ActiveBuffUI::ShowItemCountSlot(const std::string& itemId, std::string icon, int count, std::string title,
                                     std::string body) {
  ItemSlot& s = itemCountSlots[itemId];
  s.icon = std::move(icon);
  s.count = count;
  s.title = std::move(title);
  s.body = std::move(body);
  ++s.updates;
}

void ActiveBuffUI::ShowTortuga(double remainingSeconds) {
  // Created only when absent, since a fresh slot would restart the update count at 0.
  if (!tortuga) tortuga.emplace();
  tortuga->seconds = remainingSeconds;
  ++tortuga->updates;
}

void ActiveBuffUI::ShowBuff(std::string icon, float durationSeconds, std::string title, std::string body) {
  // There is a single timed item slot, so a second buff replaces the first one's icon, time and
  // texts.
  if (!itemBuff) itemBuff.emplace();
  itemBuff->icon = std::move(icon);
  itemBuff->seconds = durationSeconds;
  itemBuff->title = std::move(title);
  itemBuff->body = std::move(body);
  ++itemBuff->updates;
}

}  // namespace tdw
