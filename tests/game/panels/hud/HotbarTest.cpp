// The hotbar of the game scene's HUD: nine cells, keys, counts and cooldowns, dragging slots
// off, the extra bar with its lock and round button, and what survives a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/panels/HudRigs.h"
#include "engine/GameObject.h"
#include "game/common/ServerGuard.h"
#include "game/data/ItemDatabase.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/panels/hud/HotbarExtraManager.h"
#include "game/panels/hud/HotbarPanelUI.h"
#include "game/panels/hud/HudConfigManager.h"
#include "game/panels/settings/SettingsControlsUI.h"
#include "game/shell/InputBlocker.h"
#include "render/Input.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "ui/RectTransformUtility.h"

namespace tdw {
namespace {

using engine::GameObject;
using engine::Vec2;
using Type = HotbarSlot::ActionType;
using ui::RectTransform;

// A HUD world with its main bar looked up. The order of the members matters: `w` is bound from
// `hud.w()`, and members are initialised in the order they are declared, so `hud` has to stay
// above `w`.
struct HotbarRig {
  test::HudWorld hud;
  HotbarPanelUI* bar = nullptr;
  engine::World& w = hud.w();

  // Two rigs given the same folder see the same preferences, which is how a restart is played: the
  // first rig goes away, the second reads what it left. The shared pointer keeps the folder alive
  // between them. `bar` is looked up only after the HUD has been built and has run one frame.
  explicit HotbarRig(std::shared_ptr<test::TempDir> dir = std::make_shared<test::TempDir>(), bool graphics = false)
      : hud(graphics, std::move(dir)) {
    hud.Build();
    hud.Step();
    bar = w.FindObjectOfType<HotbarPanelUI>(true);
  }
  // Without `of` the slot comes from the main bar. `at` throws on an index past the end, so a bar
  // that came out too short fails the test instead of reading stray memory.
  HotbarSlot* Slot(size_t i, HotbarPanelUI* of = nullptr) { return (of ? of : bar)->slots.at(i).Get(); }
  // Opens its own scope, so callers may use it with or without one. A rectangle at x 40 that is
  // 100 wide gives 90.
  Vec2 Centre(GameObject* go) {
    engine::World::Scope s(w);
    const render::Rect r = ui::RectTransformUtility::ScreenRect(RectTransform::Of(go), nullptr);
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  // Drags a slot from its cell and lets it go at `to`.
  void DragSlot(HotbarSlot* s, Vec2 to) {
    // The three handlers are called directly, in the order a real drag has, with one event whose
    // position alone changes. No frame runs, so whatever the drag changes must be there as soon as
    // this returns.
    engine::World::Scope scope(w);
    ui::PointerEventData e;
    e.position = Centre(&s->gameObject());
    s->OnBeginDrag(e);
    e.position = to;
    s->OnDrag(e);
    s->OnEndDrag(e);
  }
  // Down in one frame and up in the next. The release matters too: without it the key would still
  // be held when the following case presses it again.
  void Press(render::Key k) {
    render::Input::Of(w).QueueKey(k, true);
    hud.Step();
    render::Input::Of(w).QueueKey(k, false);
    hud.Step();
  }
  engine::Preferences& prefs() { return w.prefs(); }
};

TEST(Hotbar, TheSceneBarOfEightGrowsToNineCells) {
  HotbarRig r;
  ASSERT_EQ(r.bar->slots.size(), 9u);
  auto* rt = RectTransform::Of(r.bar->Owner());
  // One unit of the bar's picture at the current height: the picture is 239 units high and 1962
  // wide, so a bar 119.5 high has u = 0.5 and must be 981 wide.
  const float u = rt->sizeDelta.y / 239.0f;
  EXPECT_NEAR(rt->sizeDelta.x, u * 1962, 1e-3);
  EXPECT_EQ(r.Slot(8)->gameObject().name(), "HotBar9");
  // The added cell has to follow the eighth directly among the children, not merely come last
  // after whatever else the bar holds.
  EXPECT_EQ(r.Slot(8)->gameObject().GetSiblingIndex(), r.Slot(7)->gameObject().GetSiblingIndex() + 1);
  for (size_t i = 0; i < 9; ++i) {
    // Cells lie 213.9 units apart, the first centre 124.5 from the left edge; 981 is half of 1962
    // and moves the origin to the bar's centre. So cell 0 sits at -856.5 u, cell 4 at -0.9 u and
    // cell 8 at 854.7 u.
    EXPECT_NEAR(RectTransform::Of(r.Slot(i)->Owner())->anchoredPosition.x, (i * 213.9f + 124.5f - 981) * u, 1e-3) << i;
    EXPECT_EQ(r.Slot(i)->keyLabelText->text, std::to_string(i + 1));
    EXPECT_EQ(r.Slot(i)->keyLabelText->gameObject().parent()->name(), HotbarSlot::KeyBadgeName) << i;
  }
  EXPECT_TRUE(r.Slot(8)->countText.Alive()) << "the copy has its own parts";
  // If the ninth cell still pointed at the eighth's text, its counts would be written into the
  // wrong cell.
  EXPECT_NE(r.Slot(8)->countText.Get(), r.Slot(7)->countText.Get());
  ASSERT_NE(r.bar->GetComponent<ui::Image>()->sprite, nullptr);
  EXPECT_EQ(r.bar->GetComponent<ui::Image>()->sprite->name, HotbarPanelUI::NineBgPath);
  // The tab took its picture's proportions and kept its right edge.
  auto* slider = RectTransform::Of(r.bar->Owner()->FindChild(HotbarPanelUI::SliderName));
  EXPECT_EQ(slider->GetComponent<ui::Image>()->sprite->name, HotbarPanelUI::ToggleSpritePath);
  // Evaluated from the left in floating point, so this is half the height. Grouping 48 / 96 first
  // would be an integer division and give 0.
  EXPECT_NEAR(slider->sizeDelta.x, slider->sizeDelta.y * 48 / 96, 1e-3);

  // A bar that already has nine slots is left alone.
  engine::World::Scope s(r.w);
  auto* other = ui::CreateUiObject(r.w, "Other", r.bar->Owner()->parent());
  // A size that the nine-cell layout would not produce: from a height of 50 it would make the
  // width about 410, so a width still at 300 shows that nothing was resized.
  RectTransform::Of(other)->sizeDelta = {300, 50};
  auto* nine = other->AddComponent<HotbarPanelUI>();
  for (int i = 0; i < 9; ++i)
    nine->slots.push_back(ui::CreateUiObject(r.w, "S" + std::to_string(i), other)->AddComponent<HotbarSlot>());
  nine->EnsureNineSlots();
  EXPECT_EQ(nine->slots.size(), 9u);
  EXPECT_FLOAT_EQ(RectTransform::Of(other)->sizeDelta.x, 300);
}

// A slot's use is observed through `selectRequests` of a harpoon component placed in the same
// world, so no server is needed. Slot index 2 belongs to the binding "Hotbar3": bindings count
// from one, slots from zero.
TEST(Hotbar, DigitKeysAlwaysFireKeypadKeysFollowTheBinding) {
  HotbarRig r;
  PlayerHarpoonOnline* harpoon = nullptr;
  {
    engine::World::Scope s(r.w);
    harpoon = r.w.CreateObject("Ship")->AddComponent<PlayerHarpoonOnline>();
    r.bar->harpoonInventory = harpoon;
    r.Slot(2)->AssignFromDrag(Type::Harpoon, "iron", nullptr);
  }
  // One key press under one binding; `fires` is how much the request counter must grow by it, not
  // its total.
  struct Case {
    const char* binding;  // of "Hotbar3"; null: the default
    render::Key key;
    bool typing;
    int fires;
  };
  // Six of these rows fire once and the rest not at all. The check after the loop counts on that
  // sum, so a new row that fires must raise its number as well.
  const Case cases[] = {
      {nullptr, render::Key::Alpha3, false, 1}, {nullptr, render::Key::Keypad3, false, 1},
      {"K", render::Key::Alpha3, false, 1},     {"K", render::Key::Keypad3, false, 0},
      {"K", render::Key::K, false, 1},          {"Keypad3", render::Key::Keypad3, false, 1},
      {"nonsense", render::Key::Keypad3, false, 1},  // not a key name: the default holds
      {nullptr, render::Key::Alpha3, true, 0},  {nullptr, render::Key::Keypad3, true, 0},
      {nullptr, render::Key::Alpha4, false, 0},  // an empty slot
  };
  for (const Case& c : cases) {
    // The default is tested by removing the key, which also clears what the row before it has
    // stored.
    if (c.binding)
      r.prefs().SetString("KeyBind_Hotbar3", c.binding);
    else
      r.prefs().DeleteKey("KeyBind_Hotbar3");
    {
      engine::World::Scope s(r.w);
      // The bindings are cached, so a changed preference alone could leave the previous row's key
      // in force.
      SettingsControlsUI::ClearKeyCache();  // as the settings window does after rebinding
    }
    InputBlocker::SetTypingIn(r.w, c.typing);
    // Only the difference is compared, so a row does not depend on how many requests the earlier
    // ones made.
    const int before = harpoon->selectRequests;
    r.Press(c.key);
    EXPECT_EQ(harpoon->selectRequests - before, c.fires)
        << (c.binding ? c.binding : "default") << " " << render::KeyName(c.key) << " typing " << c.typing;
  }
  // While typing, a click on the slot still fires it.
  InputBlocker::SetTypingIn(r.w, true);
  engine::World::Scope s(r.w);
  ui::PointerEventData e;
  r.Slot(2)->OnPointerClick(e);
  // Six from the table and one from this click.
  EXPECT_EQ(harpoon->selectRequests, 7);
}

TEST(Hotbar, CountsTintsAndCooldowns) {
  struct Format {
    int32_t amount;
    const char* text;
  };
  // The dot separates thousands. 999999 is the last amount written out; from 1000000 on the text
  // is the infinity sign, however large the amount.
  for (const Format& f : {Format{0, "0"}, Format{7, "7"}, Format{12345, "12.345"}, Format{999999, "999.999"},
                          Format{1000000, "∞"}, Format{2000000000, "∞"}})
    EXPECT_EQ(HotbarSlot::FormatAmount(f.amount), f.text) << f.amount;

  HotbarRig r;
  engine::World::Scope s(r.w);
  // The two cooldowns differ on purpose: with 4 s left the fill is 0.4 when measured against 10
  // and about 0.13 against 30, so the result tells which one was used.
  UsableItemDefinition heal;
  heal.itemId = "potion";
  heal.isHealItem = true;
  heal.healCooldown = 10;
  heal.cooldownSeconds = 30;
  UsableItemDefinition plain;
  plain.itemId = "stone";
  plain.cooldownSeconds = 20;
  // A cooldown of zero length, though a next use time is set for it below: the fill must come out
  // as 0 and not as a division by zero.
  UsableItemDefinition none;
  none.itemId = "pebble";
  none.cooldownSeconds = 0;
  ItemDatabase::Install(r.w, ItemDatabase::Build({heal, plain, none}, {}));
  auto* items = r.w.CreateObject("Ship")->AddComponent<PlayerItemInventoryOnline>();
  // The slots take amounts and use times from the inventory set on their bar, so this has to be in
  // place before anything is assigned.
  r.bar->itemInventory = items;
  items->itemAmounts.Set("potion", 999999);
  items->itemAmounts.Set("stone", 3);
  // Read once, so that all three end times are counted from the same moment.
  const double now = NetworkTimeNow();
  items->nextUseTimes.Set("potion", now + 4);
  items->nextUseTimes.Set("stone", now + 5);
  items->nextUseTimes.Set("pebble", now + 5);

  HotbarSlot* potion = r.Slot(0);
  potion->AssignFromDrag(Type::Item, "potion", nullptr);
  EXPECT_EQ(potion->countText->text, "999.999");
  EXPECT_EQ(potion->background->color, potion->filledColor);
  HotbarSlot* missing = r.Slot(1);
  // An id that is neither in the item table nor in the inventory can still be assigned; it just
  // counts as none held.
  missing->AssignFromDrag(Type::Item, "gone", nullptr);
  EXPECT_EQ(missing->countText->text, "0");
  EXPECT_EQ(missing->background->color, missing->emptyColor) << "held no more: 0 on the empty tint";
  // Changed after the slot was filled, so the new text can only come from the refresh in the next
  // frame. One more than the 999999 before crosses over to the infinity sign.
  items->itemAmounts.Set("potion", 1000000);
  r.Slot(3)->AssignFromDrag(Type::BuffItem, "potion", nullptr);

  r.hud.Step();
  EXPECT_EQ(potion->countText->text, "∞");
  // The heal cooldown counts for a heal item: 4 of 10 s left.
  EXPECT_NEAR(potion->cooldownImage->fillAmount, 0.4f, 0.002) << "one frame has passed";
  EXPECT_TRUE(potion->cooldownImage->enabled());
  ASSERT_TRUE(potion->cooldownText.Alive());
  // Slightly less than 4 s is left by now, so cutting off the fraction would show 3.
  EXPECT_EQ(potion->cooldownText->text, "4");
  struct Cooldown {
    Type type;
    const char* id;
    float fill;
  };
  // Only the stone is cooling down: 5 of 20 s is 0.25. The pebble has no cooldown length, the
  // potion is asked for under types that have none, and "gone" is not known at all.
  for (const Cooldown& c : {Cooldown{Type::Item, "stone", 0.25f}, Cooldown{Type::Item, "pebble", 0},
                            Cooldown{Type::BuffItem, "potion", 0}, Cooldown{Type::Ammo, "potion", 0},
                            Cooldown{Type::Item, "gone", 0}}) {
    const auto [fill, left] = r.bar->GetCooldownFor(c.type, c.id);
    EXPECT_NEAR(fill, c.fill, 0.002) << c.id;
    // A fill of 0 goes with 0 seconds left, even for the pebble, whose next use time is still 5 s
    // away.
    EXPECT_NEAR(left, c.fill > 0 ? 5 : 0, 0.02) << c.id;
  }
  EXPECT_FALSE(r.Slot(3)->cooldownImage->enabled()) << "a buff slot never shows a cooldown";
}

TEST(Hotbar, DraggingSlotsOffTheBarAndTheLock) {
  HotbarRig r;
  HotbarSlot* a = r.Slot(0);
  HotbarSlot* b = r.Slot(1);
  {
    engine::World::Scope s(r.w);
    a->AssignFromDrag(Type::Ammo, "chain_shot", nullptr);
    b->AssignFromDrag(Type::Item, "candle", nullptr);
  }
  // The type is saved as a number, 2 for Ammo. Renumbering the enum would therefore change what
  // bars already saved contain.
  EXPECT_EQ(r.prefs().GetInt("HotbarSlot_0_Type"), 2);
  EXPECT_EQ(r.prefs().GetString("HotbarSlot_0_Id"), "chain_shot");
  const Vec2 sea{20, 540};

  // The drop point decides: a slot let go over another slot stays where it was, and only one let
  // go off the bar can be emptied.
  r.DragSlot(a, r.Centre(&b->gameObject()));
  EXPECT_EQ(a->assignedId, "chain_shot") << "dropped on a slot: no move, no swap";
  EXPECT_EQ(b->assignedId, "candle");

  r.bar->SetLocked(true);
  r.DragSlot(a, sea);
  EXPECT_EQ(a->assignedId, "chain_shot") << "a locked bar keeps its slots";
  // The lock is written as soon as it is set, under the bar's panel id, which is "hotbar" for the
  // main bar.
  EXPECT_EQ(r.prefs().GetInt("HotbarLock_hotbar"), 1);

  // A bag row dropped on the locked bar still assigns.
  {
    engine::World::Scope s(r.w);
    auto* row = ui::CreateUiObject(r.w, "Row", r.bar->Owner()->parent());
    // The button and the drag source sit on the same object, because the source switches off its
    // own row's button for the length of the drag.
    auto* button = row->AddComponent<ui::Button>();
    auto* source = row->AddComponent<HotbarDragSource>();
    source->Configure(Type::BuffItem, "powder", nullptr);
    ui::PointerEventData e;
    e.position = sea;
    source->OnBeginDrag(e);
    EXPECT_TRUE(HotbarDragSource::IsDragging(r.w));
    EXPECT_FALSE(button->interactable) << "the drag does not click the row";
    e.position = r.Centre(&r.Slot(4)->gameObject());
    // There was no `OnDrag` in between: the position at the end of the drag is enough to find the
    // slot. The same call ends the dragging state and gives the button back.
    source->OnEndDrag(e);
    EXPECT_FALSE(HotbarDragSource::IsDragging(r.w));
    EXPECT_TRUE(button->interactable);
  }
  EXPECT_EQ(r.Slot(4)->assignedType, Type::BuffItem);
  EXPECT_EQ(r.prefs().GetString("HotbarSlot_4_Id"), "powder");

  // The same drag to the same point as before, so the lock is the only difference between the slot
  // that stayed and the one that is emptied.
  r.bar->SetLocked(false);
  r.DragSlot(a, sea);
  EXPECT_FALSE(a->HasAssignment()) << "dragged onto the sea: emptied";
  // An emptied slot loses both of its keys; it is not stored as an empty value.
  EXPECT_FALSE(r.prefs().HasKey("HotbarSlot_0_Type"));
  EXPECT_FALSE(r.prefs().HasKey("HotbarSlot_0_Id"));
  EXPECT_EQ(b->assignedId, "candle");
}

TEST(Hotbar, TheExtraBarItsButtonsAndARestart) {
  // Declared outside both blocks, so the folder outlives the first world. The block around the
  // first rig makes sure that world is gone before the second opens the same folder.
  auto dir = std::make_shared<test::TempDir>();
  {
    HotbarRig r(dir);
    HotbarExtraManager* m = nullptr;
    {
      // `Instance()` takes no world, so the open scope says whose manager is meant.
      engine::World::Scope s(r.w);
      m = HotbarExtraManager::Instance();
    }
    ASSERT_NE(m, nullptr);
    const auto* c = m->ControlsOf(r.bar);
    ASSERT_NE(c, nullptr);
    ui::Button* round = c->roundButton.Get();
    ASSERT_NE(round, nullptr);
    EXPECT_TRUE(round->interactable);
    EXPECT_EQ(c->roundImage->sprite, m->addSprite);
    EXPECT_EQ(c->lockImage->sprite, m->lockOpen);
    {
      engine::World::Scope s(r.w);
      // Both presses come before any frame has run, so the limit of one extra bar must hold at
      // once and may not wait for a refresh of the button.
      round->Press();
      round->Press();  // a second bar at most
    }
    r.hud.Step();
    ASSERT_EQ(m->extras.size(), 1u);
    EXPECT_EQ(r.prefs().GetInt("HotbarExtraCount"), 1);
    EXPECT_FALSE(round->interactable);
    HotbarPanelUI* extra = m->extras[0].Get();
    EXPECT_EQ(extra->gameObject().name(), "HotbarPanel_2");
    EXPECT_EQ(extra->panelId, "hotbar_2");
    // The digit keys belong to the main bar; if the extra bar listened too, one key would fire a
    // slot on each.
    EXPECT_FALSE(extra->listenToHotkeys);
    ASSERT_EQ(extra->slots.size(), 9u);
    EXPECT_FALSE(extra->gameObject().FindChild("HotbarPanelSlider") == nullptr);
    {
      engine::World::Scope s(r.w);
      extra->slots[0]->AssignFromDrag(Type::Item, "candle", nullptr);
      extra->SetLocked(true);
      r.Slot(2)->AssignFromDrag(Type::Harpoon, "iron", nullptr);
    }
    r.hud.Step();
    // The extra bar's keys carry its number before the slot index: "HotbarSlot_2_0_Id" is its
    // first slot, while "HotbarSlot_2_Id" is the main bar's third.
    EXPECT_EQ(r.prefs().GetString("HotbarSlot_2_0_Id"), "candle");
    EXPECT_EQ(r.prefs().GetInt("HotbarLock_hotbar_2"), 1);
    EXPECT_EQ(m->ControlsOf(extra)->lockImage->sprite, m->lockClosed);
    EXPECT_EQ(m->ControlsOf(extra)->roundButton.Get(), nullptr) << "only the main bar has the round button";
  }
  // A restart of the client world on the same folder keeps assignments, locks and the bar.
  {
    // No `AddExtra` here: the bar has to come back from the stored count while the rig builds its
    // HUD.
    HotbarRig r(dir);
    engine::World::Scope s(r.w);
    auto* m = HotbarExtraManager::Instance();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->extras.size(), 1u);
    HotbarPanelUI* extra = m->extras[0].Get();
    r.hud.Step();
    EXPECT_EQ(r.Slot(2)->assignedId, "iron");
    EXPECT_EQ(r.Slot(2)->assignedType, Type::Harpoon);
    EXPECT_EQ(extra->slots[0]->assignedId, "candle");
    // Each bar has its own lock: the extra bar was locked before the restart, the main one was
    // not.
    EXPECT_TRUE(extra->IsLocked);
    EXPECT_FALSE(r.bar->IsLocked);

    // In the layout editor the round button removes the extra bar with everything it saved.
    auto* layout = HudConfigManager::Instance();
    ASSERT_NE(layout, nullptr);
    ASSERT_NE(layout->FindEntry("hotbar_2"), nullptr);
    // Configuring turns the round button from adding to removing. The picture is checked without a
    // frame in between, so the change has to be immediate.
    layout->StartConfiguring();
    ui::Button* round = m->ControlsOf(r.bar)->roundButton.Get();
    EXPECT_EQ(m->ControlsOf(r.bar)->roundImage->sprite, m->removeSprite);
    EXPECT_TRUE(round->interactable);
    // Planted so that the removal has a saved position to delete; the `HasKey` check below would
    // otherwise pass without proving it.
    r.prefs().SetInt("HudPanelPos_hotbar_2_x", 5);
    round->Press();
    EXPECT_TRUE(m->extras.empty());
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(r.prefs().GetInt("HotbarExtraCount", -1), 0);
    EXPECT_FALSE(r.prefs().HasKey("HotbarSlot_2_0_Id"));
    EXPECT_FALSE(r.prefs().HasKey("HotbarSlot_2_0_Type"));
    EXPECT_FALSE(r.prefs().HasKey("HotbarLock_hotbar_2"));
    EXPECT_FALSE(r.prefs().HasKey("HudPanelPos_hotbar_2_x"));
    EXPECT_EQ(layout->FindEntry("hotbar_2"), nullptr);
    EXPECT_FALSE(round->interactable) << "nothing left to remove";
    // The main bar's third slot has a key that starts like the extra bar's. Deleting everything
    // under "HotbarSlot_2_" would take it along.
    EXPECT_EQ(r.prefs().GetString("HotbarSlot_2_Id"), "iron") << "the main bar keeps its own";
  }
}

TEST(Hotbar, TheLockAndAddButtonsClearTheFoldTabUprightToo) {
  HotbarRig r;
  engine::World::Scope s(r.w);
  HotbarExtraManager* m = HotbarExtraManager::Instance();
  ASSERT_NE(m, nullptr);
  m->AddExtra();
  ASSERT_EQ(m->extras.size(), 1u);
  auto screen = [](GameObject* go) { return ui::RectTransformUtility::ScreenRect(RectTransform::Of(go), nullptr); };
  auto overlap = [](const render::Rect& a, const render::Rect& b) { return !render::Rect::Intersect(a, b).Empty(); };
  // `ToggleOrientation` flips the bar and does not set a direction, so the flat round must come
  // first and each bar is turned just once.
  for (bool upright : {false, true}) {
    for (HotbarPanelUI* bar : {r.bar, m->extras[0].Get()}) {
      SCOPED_TRACE(bar->panelId + (upright ? " upright" : " flat"));
      if (upright) HudConfigManager::Instance()->ToggleOrientation(bar->panelId);
      GameObject* tab = bar->gameObject().FindChild(HotbarPanelUI::SliderName);
      ASSERT_NE(tab, nullptr);
      const render::Rect tabRect = screen(tab), barRect = screen(bar->Owner());
      EXPECT_FALSE(overlap(tabRect, barRect));
      const auto* c = m->ControlsOf(bar);
      ASSERT_NE(c, nullptr);
      std::vector<GameObject*> buttons{c->lockImage->Owner()};
      // The extra bar has no round button, so following that pointer is only allowed for the main
      // bar.
      if (bar == r.bar) buttons.push_back(c->roundButton->Owner());
      for (GameObject* b : buttons) {
        SCOPED_TRACE(b->name());
        const render::Rect br = screen(b);
        EXPECT_FALSE(overlap(br, tabRect));
        EXPECT_FALSE(overlap(br, barRect));
        // An empty rectangle overlaps nothing, so without this a button of no size would pass the
        // checks above.
        EXPECT_GT(br.width, 0);
      }
    }
  }
}

// Stacked above the main bar, the extra bar would lie on the battle, elite, experience and
// hit-point bars; by default it stands clear of every panel of the layout.
TEST(Hotbar, TheExtraBarsDefaultPlaceCoversNoOtherPanel) {
  HotbarRig r;
  engine::World::Scope s(r.w);
  HotbarExtraManager* m = HotbarExtraManager::Instance();
  HudConfigManager* layout = HudConfigManager::Instance();
  ASSERT_TRUE(m && layout);
  m->AddExtra();
  ASSERT_EQ(m->extras.size(), 1u);
  r.hud.Step();
  HotbarPanelUI* extra = m->extras[0].Get();
  auto screen = [](RectTransform* rt) { return ui::RectTransformUtility::ScreenRect(rt, nullptr); };
  auto covers = [](const render::Rect& a, const render::Rect& b) { return !render::Rect::Intersect(a, b).Empty(); };
  const render::Rect mine = screen(RectTransform::Of(extra->Owner()));
  std::vector<std::string> seen;
  for (const auto& e : layout->panels) {
    // The extra bar is itself an entry of the layout and would cover itself.
    if (!e || e->id == extra->panelId || !e->panelRoot) continue;
    seen.push_back(e->id);
    EXPECT_FALSE(covers(mine, screen(e->panelRoot.Get()))) << e->id;
  }
  // Entries without a root are passed over silently in the loop, so this makes sure that the
  // panels which matter here really were compared.
  for (const char* id : {"hotbar", "bottom_action_panel", "bp_bar", "elp_bar", "xp_bar", "hp_bar"})
    EXPECT_NE(std::find(seen.begin(), seen.end(), id), seen.end()) << id;
  const render::Rect main = screen(RectTransform::Of(r.bar->Owner()));
  // Screen y grows upwards, so the greater centre is the higher bar.
  EXPECT_GT(mine.y + mine.height / 2, main.y + main.height / 2) << "above the main bar";
  EXPECT_NEAR(mine.x + mine.width / 2, main.x + main.width / 2, 0.5f) << "centred over the main bar";
}

TEST(Hotbar, AStoredCountOfFiveGivesOneExtraBar) {
  auto dir = std::make_shared<test::TempDir>();
  {
    HotbarRig r(dir);
    // Written by hand, as the button would never store more than 1. It must be saved before this
    // rig goes away, so that the next one reads it.
    r.prefs().SetInt("HotbarExtraCount", 5);
    r.prefs().Save();
  }
  HotbarRig r(dir);
  engine::World::Scope s(r.w);
  ASSERT_NE(HotbarExtraManager::Instance(), nullptr);
  EXPECT_EQ(HotbarExtraManager::Instance()->extras.size(), 1u);
  // The main bar and the one extra, so no surplus bar was created outside the manager's list.
  EXPECT_EQ(r.w.FindObjectsOfType<HotbarPanelUI>(true).size(), 2u);
}

TEST(HotbarPicture, NineSlotsWithCountsBadgesACooldownAndTheExtraBar) {
  HotbarRig r(std::make_shared<test::TempDir>(), true);
  {
    engine::World::Scope s(r.w);
    ItemDatabase table;
    UsableItemDefinition heal;
    heal.itemId = "healing_potion";
    heal.isHealItem = true;
    heal.healCooldown = 10;
    heal.icon = "Items/Icons/healing_potion.png";
    UsableItemDefinition powder;
    powder.itemId = "powder";
    powder.isToggleBuffItem = true;
    powder.icon = "Items/Icons/powder.png";
    UsableItemDefinition fire;
    fire.itemId = "hell_fire";
    fire.isProjectileItem = true;
    fire.icon = "Items/Icons/hell_fire.png";
    ItemDatabase::Install(r.w, ItemDatabase::Build({heal, powder, fire}, {}));
    auto* items = r.w.CreateObject("Ship")->AddComponent<PlayerItemInventoryOnline>();
    r.bar->itemInventory = items;
    // The three amounts give three different looks: "12.500", the infinity sign, and 0 on the
    // empty tint. The potion also has 6 of its 10 s left, so its cell shows a cooldown.
    items->itemAmounts.Set("healing_potion", 12500);
    items->itemAmounts.Set("powder", 1500000);
    items->itemAmounts.Set("hell_fire", 0);
    items->nextUseTimes.Set("healing_potion", NetworkTimeNow() + 6);
    // The icon is passed in by the caller, as a bag row does when it is dragged, so the item table
    // has to be installed before this.
    r.Slot(0)->AssignFromDrag(Type::Item, "healing_potion", HotbarPanelUI::GetIconFor(Type::Item, "healing_potion"));
    r.Slot(1)->AssignFromDrag(Type::BuffItem, "powder", HotbarPanelUI::GetIconFor(Type::BuffItem, "powder"));
    r.Slot(4)->AssignFromDrag(Type::Item, "hell_fire", HotbarPanelUI::GetIconFor(Type::Item, "hell_fire"));
    HotbarExtraManager::Instance()->AddExtra();  // its lock beside the fold tab of its own
  }
  r.hud.Step(2);
  // The picture would also be taken with an empty cell, so the icon is checked by itself.
  EXPECT_NE(r.Slot(0)->icon->sprite, nullptr);
  ASSERT_TRUE(r.hud.Picture("hotbar_nine_slots.png"));
}

}  // namespace
}  // namespace tdw
