// The item bag (with its maps copy) and the ammunition, buff and harpoon bags of the game
// scene's HUD, on a client world with the stores as plain state.
#include <gtest/gtest.h>

#include "ClientDriver.h"
#include "game/panels/HudRigs.h"
#include "engine/GameObject.h"
#include "game/bonus_maps/BonusMapDatabase.h"
#include "game/bonus_maps/BonusMapViewEvents.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/ServerGuard.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/items/ItemViewEvents.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/panels/items/AmmoPanelUI.h"
#include "game/panels/items/BuffPanelUI.h"
#include "game/panels/items/HarpoonPanelUI.h"
#include "game/panels/hud/HotbarPanelUI.h"
#include "game/panels/items/ItemPanelUI.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "ui/Button.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using engine::GameObject;
using ui::RectTransform;

// Fills in id, name and a shared icon; flags, durations and multipliers keep their defaults, so a
// test sets the ones it cares about on the returned copy.
UsableItemDefinition Item(const std::string& id, const std::string& name) {
  UsableItemDefinition d;
  d.itemId = id;
  d.displayName = name;
  d.icon = "Items/Icons/healing_potion.png";
  return d;
}

// The member w is a reference bound from hud, so hud has to stay declared above it. The ship
// carries the four stores that the tests write to directly and then show through the bags.
struct BagRig {
  test::HudWorld hud;
  engine::World& w = hud.w();
  GameObject* ship = nullptr;
  PlayerItemInventoryOnline* items = nullptr;
  PlayerAmmoInventoryOnline* ammo = nullptr;
  PlayerHarpoonOnline* harpoon = nullptr;
  PlayerBonusMapOnline* bonus = nullptr;

  explicit BagRig(bool graphics = false) : hud(graphics) {
    // This scope ends with the constructor, which is why the tests open a scope of their own on
    // r.w before they install tables or touch the panels.
    engine::World::Scope s(w);
    LocalizationManager::Boot(w);
    hud.Build();
    ship = w.CreateObject("Ship");
    items = ship->AddComponent<PlayerItemInventoryOnline>();
    ammo = ship->AddComponent<PlayerAmmoInventoryOnline>();
    harpoon = ship->AddComponent<PlayerHarpoonOnline>();
    bonus = ship->AddComponent<PlayerBonusMapOnline>();
    // One step after the components are added, so a test starts from a world that has already run
    // a frame with the ship in it.
    hud.Step();
  }
  // The maps bag is an ItemPanelUI as well, so the type alone does not identify the item bag; the
  // mode does. Returns nullptr if no panel is in Items mode.
  ItemPanelUI* ItemBag() {
    for (auto* b : w.FindObjectsOfType<ItemPanelUI>(true))
      if (b->mode == ItemPanelUI::PanelMode::Items) return b;
    return nullptr;
  }
  // Collects the visible rows in child order, passing over inactive children and children that are
  // not rows. The result is a snapshot of raw pointers: call it again after anything that may
  // relist the bag, as the search test does after each query.
  std::vector<ItemPanelRow*> Rows(ItemPanelUI* bag) {
    std::vector<ItemPanelRow*> out;
    for (GameObject* c : bag->content->gameObject().children())
      if (c->activeSelf())
        if (auto* r = c->GetComponent<ItemPanelRow>()) out.push_back(r);
    return out;
  }
  // The same walk as Rows for the bags whose row type differs. It takes the content transform
  // directly because those panels share no common type here.
  template <typename Row>
  std::vector<Row*> RowsUnder(ui::RectTransform* content) {
    std::vector<Row*> out;
    for (GameObject* c : content->gameObject().children())
      if (c->activeSelf())
        if (auto* r = c->GetComponent<Row>()) out.push_back(r);
    return out;
  }
};

// Checks the normalising function alone first, then the same rule through the search box. The
// expectations follow SetText with no frame stepped in between, so filtering has to happen at
// once.
TEST(ItemBag, SearchNormalisesTurkishLetters) {
  struct Case {
    const char* text;
    const char* normal;
  };
  for (const Case& c : {Case{"ALTIN", "altin"}, Case{"altin", "altin"}, Case{"  Altın ", "altin"},
                        Case{"İksir", "iksir"}, Case{"   ", ""}, Case{"", ""}})
    EXPECT_EQ(ItemPanelUI::NormalizeSearch(c.text), c.normal) << c.text;

  BagRig r;
  engine::World::Scope s(r.w);
  // The id "gold" does not contain "altin", so a hit for that query has to come from the display
  // name "Altın", normalised in the same way as the query.
  ItemDatabase::Install(r.w, ItemDatabase::Build({Item("gold", "Altın"), Item("potion", "Tamir İksiri")}, {}));
  r.items->itemAmounts.Set("gold", 3);
  r.items->itemAmounts.Set("potion", 1);
  ItemPanelUI* bag = r.ItemBag();
  ASSERT_NE(bag, nullptr);
  bag->Show(r.items);
  ASSERT_TRUE(bag->searchInput.Alive());
  EXPECT_EQ(bag->searchInput->gameObject().name(), ItemPanelUI::SearchInputName);
  for (const char* query : {"ALTIN", "altin"}) {
    bag->searchInput->SetText(query);
    ASSERT_EQ(r.Rows(bag).size(), 1u) << query;
    EXPECT_EQ(r.Rows(bag)[0]->nameText->text, "Altın");
  }
  bag->searchInput->SetText("   ");
  EXPECT_EQ(r.Rows(bag).size(), 2u) << "a blank search lists everything";
  // Leaves a real query in place so that Hide has something to clear. The stored query and the
  // text in the field are separate state, and both have to be emptied.
  bag->searchInput->SetText("iksir");
  bag->Hide();
  EXPECT_EQ(bag->searchQuery, "");
  EXPECT_EQ(bag->searchInput->text(), "") << "hiding clears the search";
}

// Builds 27 definitions of which 20 belong in the item bag, then uses the same stock to check
// amounts, column count, search and the maps copy.
TEST(ItemBag, WhatIsListedAndHowWide) {
  BagRig r;
  engine::World::Scope s(r.w);
  std::vector<UsableItemDefinition> defs;
  for (int i = 0; i < 20; ++i) defs.push_back(Item("item" + std::to_string(i), "Eşya " + std::to_string(i)));
  UsableItemDefinition powder = Item("powder", "Barut");
  // Two separate flags send an item to the buff bag: isToggleBuffItem here and showInBuffPanel on
  // the next definition. Either one is enough to keep it out of this list.
  powder.isToggleBuffItem = true;
  UsableItemDefinition flagged = Item("blessing", "Kutsama");
  flagged.showInBuffPanel = true;
  defs.push_back(powder);
  defs.push_back(flagged);
  // This item and the two chest keys carry no flag, so their ids are what keeps them out.
  defs.push_back(Item("tortuga_light", "Tortuga"));
  defs.push_back(Item("chest_key", "Anahtar"));
  defs.push_back(Item("gold_chest_key", "Altın Anahtar"));
  defs.push_back(Item("piece_red", "Parça"));
  defs.push_back(Item("map_red", "Kırmızı Harita"));
  ItemDatabase::Install(r.w, ItemDatabase::Build(defs, {}));
  BonusMapDatabase maps;
  BonusMapDatabase::MapDef red;
  red.mapItemId = "map_red";
  red.pieceItemId = "piece_red";
  // The number of waves is the second figure in the row's description, the 5 of "3/5".
  red.waves.resize(5);
  maps.maps.push_back(red);
  BonusMapDatabase::Install(r.w, maps);
  // Gives everything a stock of 2 first, so an item missing from the bag is missing by rule and
  // not for lack of stock. The special amounts have to be set after this loop or it would
  // overwrite them.
  for (const auto& d : defs) r.items->itemAmounts.Set(d.itemId, 2);
  // The next two amounts lie on either side of the point where the bag stops writing numbers:
  // 12500 is shown as "12.500", 1500000 as ∞.
  r.items->itemAmounts.Set("item0", 1500000);
  r.items->itemAmounts.Set("item1", 12500);
  r.items->itemAmounts.Set("map_red", 0);
  // Index 0 is the red map, the first entry in the table installed above, and 3 is the wave it is
  // paused at.
  r.bonus->SetPausedWave(0, 3);

  ItemPanelUI* bag = r.ItemBag();
  bag->Show(r.items);
  EXPECT_EQ(bag->lastTotal, 20) << "buff-bag items, disabled items, pieces, map items and chest keys stay out";
  // Presence is tested with count before the lookups by [] below, since [] on a standard map adds
  // an empty entry for a key it lacks.
  EXPECT_EQ(bag->rowMap.count("item0"), 1u);
  for (const char* id : {"powder", "blessing", "tortuga_light", "chest_key", "gold_chest_key", "piece_red", "map_red"})
    EXPECT_EQ(bag->rowMap.count(id), 0u) << id;
  EXPECT_EQ(bag->rowMap["item0"]->amountText->text, "Atış: ∞");
  EXPECT_EQ(bag->rowMap["item1"]->amountText->text, "Atış: 12.500");
  auto* rt = RectTransform::Of(bag->Owner());
  EXPECT_FLOAT_EQ(rt->sizeDelta.x, 868) << "20 items: 3 columns";
  // The match is by substring: "Eşya 1" itself plus "Eşya 10" to "Eşya 19" makes 1 + 10 = 11. Were
  // the width taken from the matches, it could change while the player types.
  bag->SetSearch("Eşya 1");  // 11 of 20 match: the columns follow the unfiltered total
  EXPECT_EQ(bag->lastVisible, 11);
  EXPECT_FLOAT_EQ(rt->sizeDelta.x, 868);

  // The maps bag: the paused map with no map item left, amount 0 and clickable.
  ItemPanelUI* mapsBag = ItemPanelUI::GetOrCreateMapsPanel(bag);
  ASSERT_NE(mapsBag, nullptr);
  EXPECT_EQ(ItemPanelUI::GetOrCreateMapsPanel(bag), mapsBag) << "made once";
  EXPECT_EQ(mapsBag->gameObject().name(), "MapsPanel");
  EXPECT_FALSE(mapsBag->IsOpen());
  mapsBag->Show(r.items);
  ASSERT_EQ(mapsBag->rowMap.size(), 1u);
  // Valid until the bag is next refreshed; after the Refresh below the row is looked up again by
  // id.
  ItemPanelRow* row = mapsBag->rowMap["map_red"].Get();
  EXPECT_EQ(row->currentAmount, 0);
  EXPECT_TRUE(row->button->interactable);
  // An amount of 0 must not grey out this row: the paused run can still be resumed without a map
  // item.
  EXPECT_EQ(row->background->color, row->normalColor);
  EXPECT_EQ(row->descriptionText->text, "Seni dalgaya ışınlar: 3/5");
  r.items->itemAmounts.Set("map_red", 1);
  mapsBag->Refresh(r.items);
  EXPECT_EQ(mapsBag->rowMap.count("map_red"), 1u) << "held: listed from the stacks";
  EXPECT_EQ(mapsBag->rowMap["map_red"]->currentAmount, 1);
  EXPECT_EQ(bag->rowMap.count("map_red"), 0u);

  // Three items: one column at the minimum width.
  r.items->itemAmounts.Clear();
  for (int i = 0; i < 3; ++i) r.items->itemAmounts.Set("item" + std::to_string(i), 1);
  // Drops the "Eşya 1" filter. No Refresh is called after the stock change, so the new width is
  // expected directly from this call.
  bag->SetSearch("");
  EXPECT_FLOAT_EQ(rt->sizeDelta.x, 330);
}

// The owner's bonus-map state changing refreshes an open maps bag: a map paused on the way
// out is listed at once, with no map item held.
TEST(ItemBag, AnOpenMapsBagFollowsTheBonusMapState) {
  BagRig r;
  engine::World::Scope s(r.w);
  ItemDatabase::Install(r.w, ItemDatabase::Build({Item("piece_red", "Parça"), Item("map_red", "Kırmızı Harita")}, {}));
  BonusMapDatabase maps;
  BonusMapDatabase::MapDef red;
  red.mapItemId = "map_red";
  red.pieceItemId = "piece_red";
  red.waves.resize(5);
  maps.maps.push_back(red);
  BonusMapDatabase::Install(r.w, maps);
  ItemPanelUI* mapsBag = ItemPanelUI::GetOrCreateMapsPanel(r.ItemBag());
  ASSERT_NE(mapsBag, nullptr);
  // Neither item has an amount and no wave is paused, so the bag opens empty and the row that
  // appears later can be put down to the event.
  mapsBag->Show(r.items);
  EXPECT_TRUE(mapsBag->rowMap.empty()) << "no map held, none paused";
  r.bonus->SetPausedWave(0, 2);
  ViewEvent<BonusMapStateChanged>::Raise(r.w, {*r.bonus});  // as the owner's copy raises it
  // Stops the test if the row is missing, because the lines below reach through the handle that []
  // returns.
  ASSERT_EQ(mapsBag->rowMap.count("map_red"), 1u);
  EXPECT_EQ(mapsBag->rowMap["map_red"]->currentAmount, 0);
  EXPECT_TRUE(mapsBag->rowMap["map_red"]->button->interactable);
  // With the paused wave back at 0 and no map held, a refresh would drop the row. That it survives
  // the second event shows that the closed bag did not refresh.
  r.bonus->SetPausedWave(0, 0);
  mapsBag->Hide();
  ViewEvent<BonusMapStateChanged>::Raise(r.w, {*r.bonus});
  EXPECT_EQ(mapsBag->rowMap.count("map_red"), 1u) << "a closed bag is left alone";
}

TEST(ItemBag, DescriptionsUseAndCooldown) {
  struct Case {
    UsableItemDefinition def;
    const char* text;
  };
  UsableItemDefinition speed = Item("stone", "Taş");
  // An increase of 0.4% rounds to 0, so the speed part is left out and only "30s" remains. The
  // next item's 1.25 gives (1.25 - 1) * 100 = 25, written "%25 hız".
  speed.speedMultiplier = 1.004f;
  speed.durationSeconds = 30;
  UsableItemDefinition fast = Item("fast", "Hızlı");
  fast.speedMultiplier = 1.25f;
  fast.durationSeconds = 10;
  UsableItemDefinition scout = Item("scout", "Gözcü");
  scout.isRangeScoutItem = true;
  // A scout item with no duration of its own is described with 180 seconds.
  scout.durationSeconds = 0;
  UsableItemDefinition slow = Item("net", "Ağ");
  slow.isProjectileItem = true;
  // A slowing multiplier is described by what it takes away: 1 - 0.75 = 0.25, written "%25
  // yavaşlatma". The "5s" beside it is slowDuration.
  slow.slowMultiplier = 0.75f;
  slow.slowDuration = 5;
  BagRig r;
  engine::World::Scope s(r.w);
  for (const Case& c : {Case{speed, "30s"}, Case{fast, "10s  %25 hız"}, Case{scout, "180s  menzil"},
                        Case{slow, "5s  %25 yavaşlatma"}})
    EXPECT_EQ(ItemPanelRow::Description(c.def, r.items), c.text) << c.def.itemId;

  ItemDatabase::Install(r.w, ItemDatabase::Build({speed, slow}, {}));
  r.items->itemAmounts.Set("stone", 2);
  r.items->itemAmounts.Set("net", 1);
  ItemPanelUI* bag = r.ItemBag();
  bag->Show(r.items);
  // A projectile item without a target: the notice, and no command.
  auto* notice = r.w.FindObjectOfType<RewardMessageUI>();
  ASSERT_NE(notice, nullptr);
  bag->rowMap["net"]->button->Press();
  // Has to be an ASSERT: back() on an empty container is undefined.
  ASSERT_FALSE(notice->shown.empty());
  EXPECT_EQ(notice->shown.back(), "Önce bir hedef seçin!");

  // A confirmed use: the row cools down, then the bag lists afresh.
  ViewEvent<ItemBagCooldownStarted>::Raise(r.w, {*r.items, "stone", 1.0f});
  // The handle is kept for the comparison at the end, when the row may be gone. The raw pointer
  // next to it is used only while the row is still cooling down.
  engine::Handle<ItemPanelRow> coolingRow = bag->rowMap["stone"];
  ItemPanelRow* cooling = coolingRow.Get();
  // Three steps use up a small part of the 1.0 second cooldown, so the image is still more than
  // half full. The label reads "1" with less than a second left, which means it rounds up.
  r.hud.Step(3);
  EXPECT_GT(cooling->cooldownImage->fillAmount, 0.5f);
  EXPECT_FALSE(cooling->button->interactable);
  ASSERT_TRUE(cooling->cooldownLabel.Alive());
  EXPECT_EQ(cooling->cooldownLabel->text, "1");
  // Enough steps to outlast the cooldown. The bag then lists anew, so "stone" has a different row
  // object, clickable again.
  r.hud.Step(70);
  EXPECT_FALSE(bag->rowMap["stone"] == coolingRow) << "refreshed after the cooldown";
  EXPECT_TRUE(bag->rowMap["stone"]->button->interactable);
}

// The panel counts its rebuilds, and the test compares against that count to tell a refresh that
// made rows from one that found nothing to do.
TEST(OtherBags, AmmunitionRowsAreMadeOnlyWhenSomethingChanged) {
  BagRig r;
  engine::World::Scope s(r.w);
  AmmoDefinition round;
  round.ammoId = "round";
  round.displayName = "Gülle";
  round.damagePerCannon = 40;
  round.icon = "Items/Icons/chain_shot_net.png";
  AmmoDefinition chain = round;
  chain.ammoId = "chain";
  chain.displayName = "Zincir";
  AmmoDatabase::Install(r.w, AmmoDatabase::FromDefinitions({round, chain}));
  // Larger than the amount the item bag shows as ∞, to pin down that ammunition is written out in
  // full.
  r.ammo->ammoAmounts.Set("round", 2000000);
  r.ammo->ammoAmounts.Set("chain", 5);
  r.ammo->ammoAmounts.Set("unknown", 5);
  r.ammo->selectedAmmoId = "chain";
  auto* bag = r.w.FindObjectOfType<AmmoPanelUI>(true);
  ASSERT_NE(bag, nullptr);
  bag->Show(r.ammo);
  auto rows = r.RowsUnder<AmmoPanelRow>(bag->content.Get());
  ASSERT_EQ(rows.size(), 2u) << "ids the table lacks are not listed";
  EXPECT_EQ(rows[0]->amountText->text, "Atış: 2.000.000") << "never ∞ for ammunition";
  EXPECT_EQ(rows[0]->damageText->text, "Hasar: 40");
  EXPECT_EQ(rows[0]->background->color, rows[0]->normalColor);
  EXPECT_EQ(rows[1]->background->color, rows[1]->highlightColor) << "the selected one";
  // A baseline, so the checks below do not depend on how many rebuilds opening the bag took.
  const int built = bag->rebuilds;
  bag->Refresh(r.ammo);
  EXPECT_EQ(bag->rebuilds, built) << "nothing changed";
  // Amounts and selection stay as they were; the row texts are localised, so a change of language
  // has to count as a change too.
  LocalizationManager::Instance()->SetLanguage(GameLanguage::English);
  bag->Refresh(r.ammo);
  EXPECT_EQ(bag->rebuilds, built + 1) << "the language alone";

  // A refresh during a drag to the hotbar changes nothing.
  auto* source = rows[1]->GetComponent<HotbarDragSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->actionType, HotbarSlot::ActionType::Ammo);
  EXPECT_EQ(source->actionId, "chain");
  ui::PointerEventData e;
  source->OnBeginDrag(e);
  // A real change, so that without the drag the next Refresh would rebuild. It is not lost either:
  // the first Refresh after OnEndDrag picks it up, giving built + 2.
  r.ammo->ammoAmounts.Set("chain", 6);
  bag->Refresh(r.ammo);
  EXPECT_EQ(bag->rebuilds, built + 1);
  source->OnEndDrag(e);
  bag->Refresh(r.ammo);
  EXPECT_EQ(bag->rebuilds, built + 2);
  bag->Hide();
  EXPECT_FALSE(bag->IsOpen());
}

// Covers the two kinds of buff-bag item side by side: powder, a toggle that is highlighted while
// on, and blessing, which counts down to its next use.
TEST(OtherBags, BuffRowsHighlightTogglesAndCountDown) {
  BagRig r;
  engine::World::Scope s(r.w);
  UsableItemDefinition powder = Item("powder", "Barut");
  powder.isToggleBuffItem = true;
  powder.isPowderBuff = true;
  UsableItemDefinition blessing = Item("blessing", "Kutsama");
  blessing.showInBuffPanel = true;
  UsableItemDefinition plain = Item("stone", "Taş");
  ItemDatabase::Install(r.w, ItemDatabase::Build({powder, blessing, plain}, {}));
  r.items->itemAmounts.Set("powder", 1500000);
  r.items->itemAmounts.Set("blessing", 2);
  r.items->itemAmounts.Set("stone", 2);
  r.items->nextUseTimes.Set("blessing", NetworkTimeNow() + 75);
  // Powder gets the same waiting time as blessing on purpose: its timer must stay blank and its
  // button clickable because it is a toggle, not because no time was set.
  r.items->nextUseTimes.Set("powder", NetworkTimeNow() + 75);
  auto* bag = r.w.FindObjectOfType<BuffPanelUI>(true);
  ASSERT_NE(bag, nullptr);
  bag->inventory = r.items;  // the local player's (no network in this rig)
  bag->root->SetActive(true);
  bag->Refresh();
  auto rows = r.RowsUnder<BuffPanelRow>(bag->content.Get());
  ASSERT_EQ(rows.size(), 2u) << "only buff-bag items";
  // Picks the rows by item id, so the test does not depend on the order in which the bag lists
  // them.
  BuffPanelRow* p = rows[0]->item->itemId == "powder" ? rows[0] : rows[1];
  BuffPanelRow* b = p == rows[0] ? rows[1] : rows[0];
  EXPECT_EQ(p->background->color, p->normalColor);
  EXPECT_EQ(p->amountText->text, "Atış: ∞");
  r.items->powderEnabled = true;
  bag->Refresh();
  // Rows are collected again after the refresh, since the earlier pointers may belong to rows that
  // it replaced.
  rows = r.RowsUnder<BuffPanelRow>(bag->content.Get());
  p = rows[0]->item->itemId == "powder" ? rows[0] : rows[1];
  b = p == rows[0] ? rows[1] : rows[0];
  EXPECT_EQ(p->background->color, p->highlightColor) << "powder on";
  // The countdown is brought up to date by the frame step. A little less than 75 seconds is left
  // by then, and rounding up still gives "01:15".
  r.hud.Step();
  EXPECT_EQ(b->timerText->text, "01:15");
  EXPECT_FALSE(b->button->interactable);
  EXPECT_EQ(p->timerText->text, "") << "a toggle never shows a timer";
  EXPECT_TRUE(p->button->interactable);
  struct Timer {
    double seconds;
    const char* text;
  };
  // Seconds are rounded up before they are split: 74.2 becomes 75, which is 1 * 60 + 15. Minutes
  // and seconds are padded to two digits.
  for (const Timer& t : {Timer{75, "01:15"}, Timer{74.2, "01:15"}, Timer{5, "00:05"}, Timer{600, "10:00"}})
    EXPECT_EQ(BuffPanelRow::FormatTimer(t.seconds), t.text) << t.seconds;
  // A next-use time in the past ends the wait. One step clears the timer and frees the button,
  // with no Refresh of the bag.
  r.items->nextUseTimes.Set("blessing", NetworkTimeNow() - 1);
  r.hud.Step();
  EXPECT_EQ(b->timerText->text, "");
  EXPECT_TRUE(b->button->interactable);
}

// The rig gives the ship no harpoons, so the one valid definition is listed but shown in
// emptyColor.
TEST(OtherBags, HarpoonsWithoutStockAreGreyAndNotClickable) {
  BagRig r;
  engine::World::Scope s(r.w);
  HarpoonDatabase table;
  HarpoonDefinition iron;
  iron.harpoonId = "iron";
  iron.displayName = "Demir Zıpkın";
  iron.damage = 40;
  iron.icon = "Items/Icons/hell_fire.png";
  table.harpoons.push_back(iron);
  table.harpoons.push_back(HarpoonDefinition{});  // an empty record is skipped
  HarpoonDatabase::Install(r.w, table);
  auto* bag = r.w.FindObjectOfType<HarpoonPanelUI>(true);
  ASSERT_NE(bag, nullptr);
  // The store is assigned before the panel is toggled open, so that the rows are built against it.
  bag->harpoon = r.harpoon;
  bag->TogglePanel();
  ASSERT_TRUE(bag->panelRoot->activeSelf());
  ASSERT_EQ(bag->rows.size(), 1u);
  HarpoonRowUI* row = bag->rows[0].Get();
  EXPECT_EQ(row->nameText->text, "Demir Zıpkın");
  EXPECT_EQ(row->damageText->text, "Hasar: 40");
  EXPECT_EQ(row->background->color, row->emptyColor);
  EXPECT_FALSE(row->button->interactable);
  // Pressing the disabled button must have no effect, which the request counter in the store
  // confirms.
  row->button->Press();
  EXPECT_EQ(r.harpoon->selectRequests, 0);
  bag->TogglePanel();
  EXPECT_FALSE(bag->panelRoot->activeSelf());
}

// Opens the four bags together with mixed stock and takes a picture. It makes no check on single
// rows; the tests above do that.
TEST(BagPictures, ItemBagWithASearchAndTheOtherBags) {
  BagRig r(true);
  {
    engine::World::Scope s(r.w);
    UsableItemDefinition heal = Item("healing_potion", "Tamir İksiri");
    heal.isHealItem = true;
    UsableItemDefinition gold = Item("gold", "Altın Sandık");
    gold.icon = "Items/Icons/chest_key.png";
    UsableItemDefinition breeze = Item("sea_breeze", "Deniz Meltemi");
    breeze.icon = "Items/Icons/sea_breeze.png";
    UsableItemDefinition powder = Item("powder", "Barut");
    powder.isToggleBuffItem = true;
    powder.isPowderBuff = true;
    powder.icon = "Items/Icons/powder.png";
    UsableItemDefinition shield = Item("shield", "Kalkan");
    shield.isToggleBuffItem = true;
    shield.icon = "Items/Icons/shield.png";
    UsableItemDefinition eagle = Item("eagle_eye", "Kartal Gözü");
    eagle.showInBuffPanel = true;
    eagle.icon = "Items/Icons/eagle_eye.png";
    ItemDatabase::Install(r.w, ItemDatabase::Build({heal, gold, breeze, powder, shield, eagle}, {}));
    for (const char* id : {"healing_potion", "gold", "sea_breeze"}) r.items->itemAmounts.Set(id, 12500);
    r.items->itemAmounts.Set("powder", 1500000);
    r.items->itemAmounts.Set("shield", 40);
    r.items->itemAmounts.Set("eagle_eye", 3);
    // Puts both special looks of the buff bag in the picture: powder highlighted as switched on,
    // eagle_eye with a running timer.
    r.items->powderEnabled = true;
    r.items->nextUseTimes.Set("eagle_eye", NetworkTimeNow() + 75);
    AmmoDefinition round;
    round.ammoId = "round";
    round.displayName = "Gülle";
    round.damagePerCannon = 40;
    round.icon = "Items/Icons/chain_shot_net.png";
    AmmoDatabase::Install(r.w, AmmoDatabase::FromDefinitions({round}));
    r.ammo->ammoAmounts.Set("round", 2000000);
    r.ammo->selectedAmmoId = "round";
    HarpoonDatabase harpoons;
    HarpoonDefinition iron;
    iron.harpoonId = "iron";
    iron.displayName = "Demir Zıpkın";
    iron.damage = 40;
    iron.icon = "Items/Icons/hell_fire.png";
    harpoons.harpoons.push_back(iron);
    HarpoonDatabase::Install(r.w, harpoons);

    ItemPanelUI* items = r.ItemBag();
    items->Show(r.items);
    items->searchInput->SetText("a");
    auto* ammoBag = r.w.FindObjectOfType<AmmoPanelUI>(true);
    ammoBag->Show(r.ammo);
    auto* buffBag = r.w.FindObjectOfType<BuffPanelUI>(true);
    buffBag->inventory = r.items;
    buffBag->root->SetActive(true);
    buffBag->Refresh();
    auto* harpoonBag = r.w.FindObjectOfType<HarpoonPanelUI>(true);
    harpoonBag->harpoon = r.harpoon;
    harpoonBag->TogglePanel();
  }
  // Lets the opened bags run a few frames before the picture is taken.
  r.hud.Step(3);
  ASSERT_TRUE(r.hud.Picture("bags.png"));
}

// Three maps overflow the maps bag: the wheel over it brings the last row wholly into view, and
// a click there reaches that row's button.
TEST(BagPictures, TheMapsBagScrollsToItsLastRowAndTheRowTakesAClick) {
  BagRig r(true);
  clientdriver::ClientDriver d(r.w, {.width = 1920, .height = 1080});
  ASSERT_TRUE(d.ready());
  ItemPanelUI* mapsBag = nullptr;
  {
    engine::World::Scope s(r.w);
    BonusMapDatabase maps;
    std::vector<UsableItemDefinition> items;
    for (const char* colour : {"green", "blue", "red"}) {
      BonusMapDatabase::MapDef m;
      m.mapItemId = std::string("map_") + colour;
      m.pieceItemId = std::string("piece_") + colour;
      m.waves.resize(5);
      maps.maps.push_back(m);
      items.push_back(Item(m.mapItemId, std::string("Harita ") + colour));
      items.push_back(Item(m.pieceItemId, "Parça"));
      // One of each map is held, so the three rows come from the stacks and no paused wave is
      // needed.
      r.items->itemAmounts.Set(m.mapItemId, 1);
    }
    ItemDatabase::Install(r.w, ItemDatabase::Build(items, {}));
    BonusMapDatabase::Install(r.w, maps);
    mapsBag = ItemPanelUI::GetOrCreateMapsPanel(r.ItemBag());
    ASSERT_NE(mapsBag, nullptr);
    mapsBag->Show(r.items);
  }
  // Runs frames first so that the rows are laid out before their rectangles are read.
  d.Frames(3);
  ASSERT_EQ(mapsBag->rowMap.size(), 3u);
  ui::ScrollRect* scroll = mapsBag->grid ? mapsBag->grid->scroll.Get() : nullptr;
  ASSERT_NE(scroll, nullptr);
  const auto view = d.RectOf(&scroll->gameObject());
  ASSERT_TRUE(view);
  // The lowest row on the screen.
  ItemPanelRow* last = nullptr;
  // Screen y grows downwards, so the lowest row is the one with the largest top. Rows whose
  // rectangle cannot be read are passed over.
  float lastTop = -1;
  for (auto& [id, row] : mapsBag->rowMap)
    if (auto rr = d.RectOf(row->Owner()); rr && rr->y > lastTop) {
      lastTop = rr->y;
      last = row.Get();
    }
  ASSERT_NE(last, nullptr);
  // Measures again on each call, because scrolling moves the row. A row without a rectangle counts
  // as far below the view, so the check after scrolling fails for it.
  auto bottomOf = [&] {
    auto rr = d.RectOf(last->Owner());
    return rr ? rr->y + rr->height : 1e9f;
  };
  // Guards the premise: if the row were already in view, the scroll below would prove nothing.
  ASSERT_GT(bottomOf(), view->y + view->height + 1) << "the last row starts cut off at the bottom";
  // The wheel acts on what lies under the pointer, so the pointer is first put in the middle of
  // the scroll view.
  d.Move({view->x + view->width / 2, view->y + view->height / 2});
  d.Scroll(-3);
  d.Frames(2);
  EXPECT_LE(bottomOf(), view->y + view->height + 0.5f) << "scrolled wholly into view";
  // Read afresh after the scroll, both for the check of the top edge and as the place to click; a
  // rectangle from before would point at the old position.
  auto rr = d.RectOf(last->Owner());
  ASSERT_TRUE(rr);
  EXPECT_GE(rr->y, view->y - 0.5f);
  int clicks = 0;
  // Counts presses on this one button, so a click that lands on another row or is swallowed by
  // something on top leaves the count at 0.
  last->button->onClick.AddListener([&clicks] { ++clicks; });
  ASSERT_TRUE(d.ClickAt({rr->x + rr->width / 2, rr->y + rr->height / 2})) << d.lastError();
  d.Frames(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(d.Shot(std::filesystem::path(::testing::TempDir()) / "maps_bag_scrolled.png").empty());
}

}  // namespace
}  // namespace tdw
