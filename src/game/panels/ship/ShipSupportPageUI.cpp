/*
 * Rebuilds the list of active helpers by reading the local player's components and writing the
 * results into a reused set of row objects. Tick and the SupportPageRefresh event both lead to
 * Refresh, which asks NextRow for one row per entry and finally destroys the children it did not
 * need. The counter `used` carries the position in the list through the whole pass, so the order
 * of the calls in Refresh is the order on screen. Shown reads the finished rows back as text.
 */
#include "game/panels/ship/ShipSupportPageUI.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/bonus_maps/BonusMapDatabase.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/data/ItemDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/loadout/BuffViewEvents.h"
#include "game/loadout/PlayerDeckOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/panels/common/UiCopy.h"
#include "game/player/PlayerPremiumOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/PixelSprite.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Rounding.h"

namespace tdw {

using engine::GameObject;

namespace {

std::string L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

ShipSupportPageUI::SpritePtr sEbony, sIvory;
// Each flag turns true only once its picture has loaded, so a failed load is tried again at the
// next request.
bool sEbonyTried = false, sIvoryTried = false;

}  // namespace

// Only the largest unit is shown: 90000 s gives "~1d", 7199 s gives "~1h" and 59 s gives "~0m".
// Refresh passes -1 for helpers without a time limit to get the endless sign.
std::string SupportBuffSlotUI::FormatTime(int64_t s) {
  if (s < 1) return "∞";
  if (s >= 86400) return "~" + std::to_string(s / 86400) + "d";
  if (s >= 3600) return "~" + std::to_string(s / 3600) + "h";
  return "~" + std::to_string(s / 60) + "m";
}

void SupportBuffSlotUI::Setup(std::shared_ptr<render::Sprite> sprite, std::string_view name, int64_t remainingSeconds) {
  if (auto* i = icon.Get()) i->sprite = std::move(sprite);
  if (auto* t = nameText.Get()) t->text.assign(name);
  if (auto* t = timeText.Get()) t->text = L("SUPPORT_BUFF_TIME_REMAINING", "Kalan Süre:\n") + FormatTime(remainingSeconds);
}

void SupportBuffSlotUI::SetupWithCount(std::shared_ptr<render::Sprite> sprite, std::string_view name, int32_t count) {
  if (auto* i = icon.Get()) {
    // The test has to come before the move, which leaves `sprite` empty.
    i->SetEnabled(sprite != nullptr);
    i->sprite = std::move(sprite);
    i->preserveAspect = true;
  }
  if (auto* t = nameText.Get()) t->text.assign(name);
  if (auto* t = timeText.Get()) t->text = util::Format(L("SUPPORT_BUFF_COUNT_LABEL", "Adet: {0}"), count);
}

ShipSupportPageUI::SpritePtr ShipSupportPageUI::EbonySupportIcon() {
  if (!sEbonyTried) {
    sEbony = render::PixelSprite::LoadPicture("Decks/ebony_deck_support");
    sEbonyTried = sEbony != nullptr;
  }
  return sEbony;
}

ShipSupportPageUI::SpritePtr ShipSupportPageUI::IvorySupportIcon() {
  if (!sIvoryTried) {
    sIvory = render::PixelSprite::LoadPicture("Decks/ivory_deck_support");
    sIvoryTried = sIvory != nullptr;
  }
  return sIvory;
}

void ShipSupportPageUI::Awake() {
  // Subscribed here and released in OnDestroy, not in the enable and disable pair, so disabling
  // the page stops the ticking but not these refreshes.
  refresh_ = ViewEvent<SupportPageRefresh>::Subscribe(world(), [this](const SupportPageRefresh&) { Refresh(); });
}

void ShipSupportPageUI::OnEnable() {
  // Any earlier routine is stopped first, so two tickers never run side by side; 0 in tick_ means
  // none is running.
  if (tick_) StopRoutine(tick_);
  tick_ = StartRoutine(Tick());
}

void ShipSupportPageUI::OnDisable() {
  if (tick_) StopRoutine(tick_);
  tick_ = 0;
}

// Has no end of its own; StopRoutine in OnDisable is what finishes it.
engine::Routine ShipSupportPageUI::Tick() {
  co_await engine::WaitSeconds(FirstRefreshSeconds);
  for (;;) {
    Refresh();
    co_await engine::WaitSeconds(RefreshSeconds);
  }
}

// Returns the next row to write and moves `used` past it, or null if no copy could be made, in
// which case the caller drops that entry. `content` must be set, which Refresh checks first. With
// three old rows and five entries, the first three calls reuse rows and the last two copy the
// template, leaving `used` at 5.
SupportBuffSlotUI* ShipSupportPageUI::NextRow(size_t& used) {
  GameObject* list = &content.Get()->gameObject();
  std::vector<GameObject*> kids(list->children().begin(), list->children().end());
  while (used < kids.size()) {
    GameObject* k = kids[used++];
    // Destroyed objects can still be among the children and must not be written to. They and
    // children without a row component are passed over, yet still count in `used`, which is an
    // index into the child list.
    if (k->Destroyed()) continue;
    if (auto* row = k->GetComponent<SupportBuffSlotUI>()) return row;
  }
  GameObject* g = UiCopy::Copy(slotTemplate.Get(), list, "SupportRow");
  if (!g) return nullptr;
  g->SetActive(true);
  // Counts the new child too, so that the clean-up at the end of Refresh does not take it for a
  // leftover.
  ++used;
  auto* row = g->AddComponent<SupportBuffSlotUI>();
  auto text = [&](const char* name) {
    GameObject* c = g->FindInChildren(name);
    return engine::Handle<ui::Text>(c ? c->GetComponent<ui::Text>() : nullptr);
  };
  if (GameObject* i = g->FindInChildren("Icon")) row->icon = engine::Handle<ui::Image>(i->GetComponent<ui::Image>());
  row->nameText = text("NameText");
  row->timeText = text("TimeText");
  return row;
}

// Works on the existing objects instead of clearing the list, so a refresh with unchanged entries
// creates and destroys nothing.
void ShipSupportPageUI::Refresh() {
  ++refreshCount;
  if (!content.Get()) return;
  // The rows of the last refresh are written over in order; the ones left over go.
  size_t used = 0;
  auto timed = [&](SpritePtr sprite, const std::string& name, int64_t seconds) {
    if (auto* row = NextRow(used)) row->Setup(std::move(sprite), name, seconds);
  };
  auto counted = [&](SpritePtr sprite, const std::string& name, int32_t count) {
    if (auto* row = NextRow(used)) row->SetupWithCount(std::move(sprite), name, count);
  };
  auto* lp = net::NetworkClient::For(world()).localPlayer();
  // Without a local player, its timed-buff component or the row template, no entry is written,
  // `used` stays 0 and the clean-up empties the list.
  GameObject* ship = lp ? lp->Owner() : nullptr;
  auto* buffs = ship ? ship->GetComponent<PlayerTimedBuffOnline>() : nullptr;
  if (buffs && slotTemplate.Get()) {
    if (auto* premium = ship->GetComponent<PlayerPremiumOnline>(); premium && premium->IsPremium())
      timed(premiumIcon, "Premium", static_cast<int64_t>(premium->RemainingSeconds()));
    if (int64_t s = buffs->GetCrystalBlessingRemainingSeconds(); s > 0)
      timed(crystalBlessingIcon, L("SUPPORT_BUFF_CRYSTAL_BLESSING", "Kristal Nimeti"), s);
    if (buffs->hasGunnerSupport) timed(gunnerSupportIcon, L("SUPPORT_BUFF_GUNNER", "Topçu"), -1);
    if (int64_t s = buffs->GetRepairmanJohnRemainingSeconds(); s > 0)
      timed(repairmanJohnIcon, L("SUPPORT_BUFF_REPAIRMAN_JOHN", "Tamirci John"), s);
    if (int64_t s = buffs->GetMojoDeckRemainingSeconds(); s > 0)
      timed(mojoDeckIcon, L("SUPPORT_BUFF_MOJO_DECK", "Mojo Güvertesi"), s);
    if (auto* deck = ship->GetComponent<PlayerDeckOnline>()) {
      // The ebony deck needs both its flag and time left, while the ivory deck has no time limit
      // and goes by its flag alone.
      if (int64_t s = deck->EbonyRemainingSeconds(); deck->ebonyDeck && s > 0)
        timed(EbonySupportIcon(), L("SUPPORT_BUFF_EBONY_DECK", "Abanoz Güverte"), s);
      if (deck->ivoryDeck) timed(IvorySupportIcon(), L("SUPPORT_BUFF_IVORY_DECK", "Fildişi Güverte"), -1);
    }
    if (int64_t s = buffs->GetFuseBoyRemainingSeconds(); s > 0) timed(fuseBoyIcon, L("SUPPORT_BUFF_FUSE_BOY", "Fuse Boy"), s);
    if (int64_t s = buffs->GetGunLoaderRemainingSeconds(); s > 0)
      timed(gunLoaderIcon, L("SUPPORT_BUFF_GUN_LOADER", "Gun Loader"), s);
    const BonusMapDatabase* maps = BonusMapDatabase::Load();
    if (auto* bonus = ship->GetComponent<PlayerBonusMapOnline>(); bonus && maps) {
      const int64_t now = PlayerBonusMapOnline::UnixNow();
      // Looks at the first four maps at most; each can add a damage row and a hull row.
      for (int i = 0; i < std::min(maps->Count(), 4); ++i) {
        const auto* def = maps->Get(i);
        if (!def) continue;
        // Prize ends are points in Unix time, so the time left is the difference from now: an end
        // 600 s ahead shows "~10m", and one that is past or never set gives no row.
        if (int64_t left = bonus->GetDamageEnd(i) - now; left > 0) {
          const float v = PlayerBonusMapOnline::PrizeValue(def, BonusMapDatabase::PrizeType::Damage);
          // The damage picture is shared by all maps, while the hull picture below comes from the
          // map's own definition. An empty path gives a row without a sprite instead of a load
          // attempt.
          timed(maps->damageIcon.empty() ? nullptr : render::PixelSprite::LoadPicture(maps->damageIcon),
                PlayerBonusMapOnline::MapName(i) + " %" + util::ToText(v, "0.#") + " " +
                    L("SUPPORT_BUFF_DAMAGE_SUFFIX", "Hasar"),
                left);
        }
        if (int64_t left = bonus->GetHullEnd(i) - now; left > 0) {
          const float v = PlayerBonusMapOnline::PrizeValue(def, BonusMapDatabase::PrizeType::HullHp);
          const std::string hp = LocalizationManager::Amount(util::RoundToLong(static_cast<double>(v)));
          timed(def->hullIcon.empty() ? nullptr : render::PixelSprite::LoadPicture(def->hullIcon),
                PlayerBonusMapOnline::MapName(i) + " +" + hp + " " + L("SUPPORT_BUFF_HULL_SUFFIX", "Can"), left);
        }
      }
    }
    if (auto* bag = ship->GetComponent<PlayerItemInventoryOnline>()) {
      const ItemDatabase* items = ItemDatabase::Instance();
      if (int32_t n = bag->GetItemAmount("chest_key"); n > 0) {
        SpritePtr icon = chestKeyIcon;
        // The page's own icon wins; the item database is asked only when that is not set, and the
        // row appears even if neither has a picture.
        if (!icon && items)
          if (const auto* d = items->GetItem("chest_key"); d && !d->GetMainIcon().empty())
            icon = render::PixelSprite::LoadPicture(d->GetMainIcon());
        counted(icon, L("SUPPORT_BUFF_CHEST_KEY", "Sandık Anahtarı"), n);
      }
      if (items)
        for (const auto& d : items->items) {
          // The plain key already has its row above, so it is skipped here. The other keys follow
          // in database order, and only those the player holds: an id such as "gold_chest_key"
          // would pass the test.
          if (d.itemId == "chest_key" || !IsChestKey(d.itemId)) continue;
          if (int32_t n = bag->GetItemAmount(d.itemId); n > 0)
            counted(d.icon.empty() ? nullptr : render::PixelSprite::LoadPicture(d.icon), d.displayName, n);
        }
    }
  }
  GameObject* list = &content.Get()->gameObject();
  // Walks a copy of the child list, so destroying objects cannot disturb the loop. Everything from
  // `used` on is left over from an earlier, longer list.
  std::vector<GameObject*> kids(list->children().begin(), list->children().end());
  for (; used < kids.size(); ++used) world().Destroy(kids[used]);
}

std::vector<ShipSupportPageUI::ShownRow> ShipSupportPageUI::Shown() const {
  std::vector<ShownRow> out;
  if (!content.Get()) return out;
  for (auto* g : content.Get()->gameObject().children()) {
    // Leftover rows that Refresh has just destroyed may still be listed, and must not be reported
    // as shown.
    if (g->Destroyed()) continue;
    if (auto* row = g->GetComponent<SupportBuffSlotUI>())
      out.push_back({row->nameText.Get() ? row->nameText.Get()->text : "", row->timeText.Get() ? row->timeText.Get()->text : ""});
  }
  return out;
}

}  // namespace tdw
