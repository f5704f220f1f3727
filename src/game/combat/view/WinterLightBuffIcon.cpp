/*
 * Turns the winter light's end time into show and hide events for the buff display. Each Update of
 * the local player's object computes the whole seconds left and compares them with the last value
 * handled; only a change raises an event. The item and its icon are looked up at the first showing
 * and kept from then on.
 */
#include "game/combat/view/WinterLightBuffIcon.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/view/SpriteFrames.h"
#include "game/common/ServerGuard.h"
#include "game/common/ViewEvent.h"
#include "game/data/ItemDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/loadout/BuffViewEvents.h"
#include "net/NetworkIdentity.h"
#include "util/CompositeFormat.h"
#include "util/Rounding.h"

namespace tdw {

// Rounding up keeps the slot visible through the last fraction: 0.2 s left gives 1, and 0 comes
// only once the time is up.
int64_t WinterLightBuffIcon::SecondsShown(double remaining) {
  return static_cast<int64_t>(std::ceil(std::max(0.0, remaining)));
}

// Minutes are not split into hours: 3600 gives 60:00.
std::string WinterLightBuffIcon::TimeText(int64_t seconds) {
  const int64_t s = seconds % 60;
  return std::to_string(seconds / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

std::string WinterLightBuffIcon::Body(float bonusPercent, const std::string& timeText) {
  const std::string pattern =
      LocalizationManager::Text("WINTER_LIGHT_BODY", "Kazanılan elit puan %{0} artar.\nKalan süre: {1}");
  // As a whole number the percent prints without decimals; 12.5 becomes 12.
  const auto percent = static_cast<int64_t>(util::RoundHalfEven(static_cast<double>(bonusPercent)));
  return util::Format(pattern, percent, timeText);
}

void WinterLightBuffIcon::Awake() { inventory_ = GetComponent<PlayerItemInventoryOnline>(); }

void WinterLightBuffIcon::Update() {
  auto* inventory = inventory_.Get();
  auto* id = GetComponent<net::NetworkIdentity>();
  if (!inventory || !id || !id->isLocalPlayer()) return;
  if (!ViewEvent<BuffSlotShown>::HasSubscribers(world())) {
    // Forgets the last value while nobody listens, so a display that subscribes later gets the
    // current state on the next Update, even within the same second.
    lastShown_ = std::numeric_limits<int64_t>::min();
    return;
  }
  const int64_t secs = SecondsShown(inventory->winterLightEndTime.Value() - NetworkTimeNow());
  if (secs == lastShown_) return;
  lastShown_ = secs;
  // The 0 is already remembered, so the hide event goes out once and not on every frame after the
  // end.
  if (secs < 1) {
    ViewEvent<BuffSlotHidden>::Raise(world(), {Key});
    return;
  }
  if (!itemLooked_) {
    // Set before the search, so a missing database or item is not searched for again; the title,
    // icon and bonus then use their fallbacks.
    itemLooked_ = true;
    if (const ItemDatabase* items = ItemDatabase::Instance())
      for (const auto& def : items->items)
        if (def.isWinterLightItem) {
          item_ = &def;
          break;
        }
  }
  if (!iconLooked_) {
    iconLooked_ = true;
    icon_ = CombatPicture(IconPath);
    if (!icon_ && item_) icon_ = CombatPicture(item_->icon);
  }
  const std::string time = TimeText(secs);
  std::string title;
  if (item_ && !item_->nameKey.empty())
    title = LocalizationManager::Text(item_->nameKey, item_->displayName);
  else if (item_ && !item_->displayName.empty())
    title = item_->displayName;
  else
    title = LocalizationManager::Text("WINTER_LIGHT_NAME", "Kış Işığı");
  ViewEvent<BuffSlotShown>::Raise(world(), {Key, icon_, time, title, Body(item_ ? item_->winterLightEliteBonusPercent : 100, time)});
}

void WinterLightBuffIcon::OnDestroy() {
  auto* id = GetComponent<net::NetworkIdentity>();
  // No Update follows to hide the slot. Other players' objects must not do it, as they share the
  // same Key.
  if (id && id->isLocalPlayer() && ViewEvent<BuffSlotHidden>::HasSubscribers(world()))
    ViewEvent<BuffSlotHidden>::Raise(world(), {Key});
}

}  // namespace tdw
