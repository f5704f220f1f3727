// The hotbar, the bags and the action keys with a server and the owner's client: what the
// owner does on the client reaches the server, and what the server decides comes back.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "game/combat/CombatRig.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/items/ItemRig.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/maps/PlayerTargeting.h"
#include "game/npc/MonsterIdentityOnline.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/panels/items/AmmoPanelUI.h"
#include "game/panels/items/BuffPanelUI.h"
#include "game/panels/items/HarpoonPanelUI.h"
#include "game/panels/hud/HotbarPanelUI.h"
#include "game/panels/items/ItemPanelUI.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/panels/settings/SettingsControlsUI.h"
#include "game/loadout/PlayerRepairOnline.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/Input.h"
#include "render/Screen.h"
#include "ui/Button.h"
#include "ui/RectTransformUtility.h"

namespace tdw {
namespace {

using engine::GameObject;
using engine::Vec2;
using Type = HotbarSlot::ActionType;

// One server world and two client worlds. `ship` is the owner's ship on the server, `Local()` the
// same ship in the owner's client: two separate objects, so a change to one shows on the other
// only after the worlds have been stepped or synced.
struct HotbarWorld : ::testing::Test {
  test::CombatRig rig;
  test::PlayerWorld::Client* owner = nullptr;
  test::PlayerWorld::Client* other = nullptr;
  GameObject* ship = nullptr;

  HotbarWorld() {
    {
      engine::World::Scope s(rig.w.world());
      ItemDatabase::Install(rig.w.world(), test::ShippedItemTable());
    }
    // Run for each client on its own world, because tables and screen size belong to a world. They
    // are set before the HUD is built on them; the fixed size also gives the drags below known
    // screen positions.
    auto scene = [](engine::World& cw) {
      ItemDatabase::Install(cw, test::ShippedItemTable());
      render::Screen::Of(cw).width = 1920;
      render::Screen::Of(cw).height = 1080;
      test::InstallShippedCombatTables(cw);
      BuildGameHud(cw);
    };
    owner = &rig.w.AddClient(401, scene);
    other = &rig.w.AddClient(402, scene);
    ship = rig.w.ServerShipOf(*owner);
    auto* session = test::Part<PlayerSessionSaveOnline>(ship);
    // The tests change health and stock directly, so they start only once the saved session is in.
    // This is an EXPECT because gtest's fatal checks cannot be used in a constructor; a failure
    // here does not stop the test body.
    EXPECT_TRUE(rig.w.StepUntil([&] { return session->IsSessionLoaded(); }));
    rig.w.Sync();
  }

  engine::World& cw() { return *owner->world; }
  GameObject* Local() { return owner->localPlayer(); }
  // The server's inventory, which decides what is really held; what the client believes is read
  // from `Local()`.
  PlayerItemInventoryOnline* ServerItems() { return test::Part<PlayerItemInventoryOnline>(ship); }
  HotbarPanelUI* Bar() { return cw().FindObjectOfType<HotbarPanelUI>(true); }
  Vec2 Centre(GameObject* go) {
    engine::World::Scope s(cw());
    const render::Rect r = ui::RectTransformUtility::ScreenRect(ui::RectTransform::Of(go), nullptr);
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  // A mouse button goes down in one frame and comes up in the next.
  void Click(int button) {
    // The button number is the one in the binding names: 4 is "Mouse4".
    render::Input::Of(cw()).QueueMouseButton(button, true);
    rig.w.Step();
    render::Input::Of(cw()).QueueMouseButton(button, false);
    rig.w.Step();
  }
  // Keys go down together in one frame and come up in the next.
  void Press(std::initializer_list<render::Key> keys) {
    // All keys are queued before the one step, so the game sees them in the same frame. The order
    // in which actions are handled can only be tested this way.
    for (auto k : keys) render::Input::Of(cw()).QueueKey(k, true);
    rig.w.Step();
    for (auto k : keys) render::Input::Of(cw()).QueueKey(k, false);
    rig.w.Step();
  }
  // Finds the owner's copy of a server object through the net id, the one thing both sides share.
  // It returns null when that client has not spawned the object.
  GameObject* OnOwner(GameObject* serverObject) {
    engine::World::Scope s(cw());
    auto* id = net::NetworkClient::For(cw()).FindSpawned(serverObject->GetComponent<net::NetworkIdentity>()->netId());
    return id ? id->Owner() : nullptr;
  }
};

TEST_F(HotbarWorld, TheHealRowDraggedOntoSlotOneAndKeyOneUseTheItem) {
  {
    engine::World::Scope s(rig.w.world());
    ASSERT_TRUE(ServerItems()->ServerAddItem("healing_potion", 3));
    ASSERT_TRUE(ServerItems()->ServerAddItem("powder", 5));
    auto* stats = test::Part<PlayerStatsOnline>(ship);
    // Half health gives the potion something to heal.
    stats->currentHp = stats->maxHp.Value() / 2;
  }
  rig.w.Sync();
  auto* mine = Local()->GetComponent<PlayerItemInventoryOnline>();
  ItemPanelUI* bag = nullptr;
  {
    engine::World::Scope s(cw());
    // Several bags share this panel type, and only the mode tells the one for items from the
    // others.
    for (auto* b : cw().FindObjectsOfType<ItemPanelUI>(true))
      if (b->mode == ItemPanelUI::PanelMode::Items) bag = b;
    ASSERT_NE(bag, nullptr);
    bag->Show(mine);
  }
  rig.w.Step(2);
  HotbarSlot* slot = Bar()->slots[0].Get();
  {
    engine::World::Scope s(cw());
    // Checked before the lookups with `[]`, which would add an empty entry for a missing id and
    // then follow it.
    ASSERT_EQ(bag->rowMap.count("healing_potion"), 1u);
    auto* source = bag->rowMap["healing_potion"]->GetComponent<HotbarDragSource>();
    ASSERT_NE(source, nullptr);
    ui::PointerEventData e;
    e.position = Centre(&bag->rowMap["healing_potion"]->gameObject());
    // The drag runs from the row's centre to the cell's through the same handlers the UI calls,
    // and the assignment is checked before another frame has run.
    source->OnBeginDrag(e);
    e.position = Centre(&slot->gameObject());
    source->OnDrag(e);
    source->OnEndDrag(e);
  }
  EXPECT_EQ(slot->assignedId, "healing_potion");
  EXPECT_EQ(slot->assignedType, Type::Item);
  rig.w.Step();
  EXPECT_EQ(slot->countText->text, "3");
  // The server's clock just before the key, so that the next use time can be measured against it:
  // more than 50 s later means that the use has started a cooldown.
  const double before = rig.Now();
  // The key is read in the client's frame. The sync after it carries the request to the server and
  // the new amount and cooldown back to the slot.
  Press({render::Key::Alpha1});
  rig.w.Sync();
  EXPECT_EQ(ServerItems()->GetItemAmount("healing_potion"), 2) << "one taken on the server";
  EXPECT_GT(ServerItems()->GetNextUseTime("healing_potion"), before + 50);
  EXPECT_EQ(slot->countText->text, "2");
  // The potion has only just been used, so nearly the whole cooldown is still left.
  EXPECT_GT(slot->cooldownImage->fillAmount, 0.9f);
  EXPECT_TRUE(slot->cooldownImage->enabled());

  // Powder toggled from the buff bag: the server switches it on and the row lights up.
  auto* buffs = cw().FindObjectOfType<BuffPanelUI>(true);
  {
    engine::World::Scope s(cw());
    buffs->Show();
  }
  // Looked up afresh at every use and never kept, so the check after the toggle does not depend on
  // the old row still being the one shown. Inactive children are passed over.
  auto powderRow = [&]() -> BuffPanelRow* {
    for (GameObject* c : buffs->content->gameObject().children())
      if (auto* r = c->GetComponent<BuffPanelRow>(); r && c->activeSelf() && r->item->itemId == "powder") return r;
    return nullptr;
  };
  ASSERT_NE(powderRow(), nullptr);
  EXPECT_EQ(powderRow()->background->color, powderRow()->normalColor);
  {
    engine::World::Scope s(cw());
    powderRow()->button->Press();
  }
  rig.w.Sync();
  // Read from the server's inventory; the row's highlight below then shows that the state has come
  // back to the client.
  EXPECT_TRUE(ServerItems()->powderEnabled);
  ASSERT_NE(powderRow(), nullptr);
  EXPECT_EQ(powderRow()->background->color, powderRow()->highlightColor);
}

TEST_F(HotbarWorld, AmmunitionPickedInItsBagAndProjectileItemsFromASlot) {
  test::CombatShip mine = test::CombatOf(ship);
  {
    engine::World::Scope s(rig.w.world());
    ASSERT_TRUE(mine.ammo->ServerAddAmmo("hollow_shot", 50));
    ASSERT_TRUE(ServerItems()->ServerAddItem("hell_fire", 2));
  }
  rig.w.Sync();
  auto* bag = cw().FindObjectOfType<AmmoPanelUI>(true);
  auto* localAmmo = Local()->GetComponent<PlayerAmmoInventoryOnline>();
  {
    engine::World::Scope s(cw());
    // The bag is shown with the client's own copy of the ammunition, which has the 50 shots only
    // because of the sync above.
    bag->Show(localAmmo);
    AmmoPanelRow* chain = nullptr;
    for (GameObject* c : bag->content->gameObject().children())
      if (auto* r = c->GetComponent<AmmoPanelRow>(); r && c->activeSelf() && r->ammo->ammoId == "hollow_shot") chain = r;
    ASSERT_NE(chain, nullptr);
    chain->button->Press();
  }
  // Checked before the sync: the bag closes on the press itself and does not wait for the server's
  // answer.
  EXPECT_FALSE(bag->IsOpen()) << "picked: the bag closes";
  rig.w.Sync();
  EXPECT_EQ(mine.ammo->selectedAmmoId.Value(), "hollow_shot");

  // A projectile item from a slot: without a target a notice and nothing sent; with one, the
  // projectile command with that target.
  HotbarSlot* slot = Bar()->slots[3].Get();
  auto* notice = cw().FindObjectOfType<RewardMessageUI>();
  {
    engine::World::Scope s(cw());
    // Assigned and activated directly, without drag or key, as only the way from the slot to the
    // server matters here.
    slot->AssignFromDrag(Type::Item, "hell_fire", nullptr);
    slot->Activate();
  }
  rig.w.Sync();
  ASSERT_FALSE(notice->shown.empty());
  EXPECT_EQ(notice->shown.back(), "Önce bir hedef seçin!");
  EXPECT_EQ(ServerItems()->DebugLastProjectileItem, "");
  GameObject* theirs = rig.w.ServerShipOf(*other);
  // The client can only target objects of its own world, so the other ship is looked up there and
  // `theirs` is not used as the target.
  GameObject* seen = OnOwner(theirs);
  ASSERT_NE(seen, nullptr);
  {
    engine::World::Scope s(cw());
    Local()->GetComponent<PlayerTargeting>()->currentTarget = seen;
    slot->Activate();
  }
  rig.w.Sync();
  EXPECT_EQ(ServerItems()->DebugLastProjectileItem, "hell_fire");
  // The target is compared by net id, because `seen` and `theirs` are different objects for the
  // same ship.
  EXPECT_EQ(ServerItems()->DebugLastProjectileTarget, theirs->GetComponent<net::NetworkIdentity>()->netId());
}

TEST_F(HotbarWorld, AnOwnedHarpoonPickedInItsBagBecomesTheShipsHarpoon) {
  // Past the server's own default choice, which would replace the one picked below.
  rig.w.StepSeconds(PlayerHarpoonOnline::DefaultSelectDelaySeconds + 0.5, 1.0 / 60);
  auto* serverHarpoons = test::Part<PlayerHarpoonOnline>(ship);
  {
    engine::World::Scope s(rig.w.world());
    ASSERT_TRUE(serverHarpoons->ServerAddHarpoon("harpoon_steel", 5));
  }
  rig.w.Sync();
  // If steel were already selected, the checks at the end would pass without any pick.
  ASSERT_NE(serverHarpoons->selectedHarpoonId.Value(), "harpoon_steel");
  auto* bag = cw().FindObjectOfType<HarpoonPanelUI>(true);
  ASSERT_NE(bag, nullptr);
  // Rows whose object is gone or that have no harpoon yet are passed over, so the id is only read
  // where there is one.
  auto rowOf = [&](std::string_view id) -> HarpoonRowUI* {
    for (auto& h : bag->rows)
      if (HarpoonRowUI* row = h.Get(); row && row->currentDef && row->currentDef->harpoonId == id) return row;
    return nullptr;
  };
  {
    engine::World::Scope s(cw());
    bag->TogglePanel();
    ASSERT_TRUE(bag->panelRoot->activeSelf());
    HarpoonRowUI* gold = rowOf("harpoon_gold");
    ASSERT_NE(gold, nullptr);
    // The bag also lists harpoons of which none are held; they show a count of 0.
    EXPECT_EQ(gold->currentCount, 0);
    gold->button->Press();  // none held: nothing is asked
    HarpoonRowUI* steel = rowOf("harpoon_steel");
    ASSERT_NE(steel, nullptr);
    EXPECT_EQ(steel->currentCount, 5);
    ASSERT_TRUE(steel->button->interactable);
    steel->button->Press();
  }
  EXPECT_FALSE(bag->panelRoot->activeSelf()) << "picked: the bag closes";
  rig.w.Sync();
  EXPECT_EQ(serverHarpoons->selectedHarpoonId.Value(), "harpoon_steel");
  // The choice has gone round: picked on the client, stored on the server and sent back to the
  // owner.
  EXPECT_EQ(Local()->GetComponent<PlayerHarpoonOnline>()->selectedHarpoonId.Value(), "harpoon_steel");
}

TEST_F(HotbarWorld, TheActionKeys) {
  test::CombatShip mine = test::CombatOf(ship);
  auto* repair = test::Part<PlayerRepairOnline>(ship);
  {
    engine::World::Scope s(rig.w.world());
    // Half health, so that there is something to repair when the repair key is tried.
    mine.stats->currentHp = mine.stats->maxHp.Value() / 2;
  }
  rig.w.Sync();
  PlayerHarpoonOnline* harpoon = nullptr;
  GameObject* kraken = nullptr;
  {
    engine::World::Scope s(cw());
    harpoon = Local()->GetComponent<PlayerHarpoonOnline>();
    ASSERT_NE(harpoon, nullptr) << "the player template carries the harpoons";
    // Set on the client's copy, where the action key looks. The request counter is on the same
    // component, so the outcome can be read without the server.
    harpoon->autoFiring = true;
    // The monster exists in the client's world alone. That is enough, as the key chooses between
    // harpoon and cannons by what the target carries there.
    kraken = cw().CreateObject("Kraken");
    kraken->AddComponent<MonsterIdentityOnline>();
    kraken->transform().SetPosition(Local()->transform().position());  // in sight, so it stays selected
    Local()->GetComponent<PlayerTargeting>()->currentTarget = kraken;
  }
  // A sea monster with the harpoon already firing: nothing, and no other key in that frame.
  Press({render::Key::F, render::Key::Q});
  rig.w.Sync();
  EXPECT_EQ(harpoon->fireRequests, 0);
  EXPECT_FALSE(repair->isRepairing) << "the rest of the table was skipped";
  // With the harpoon idle the same key on the same target does fire, so the firing state was what
  // held it back.
  harpoon->autoFiring = false;
  Press({render::Key::F});
  EXPECT_EQ(harpoon->fireRequests, 1);
  EXPECT_FALSE(mine.combat->IsAutoAttacking()) << "the harpoon, not the cannons";

  // No target: nothing is sent. Another player's ship: the cannons start.
  {
    engine::World::Scope s(cw());
    Local()->GetComponent<PlayerTargeting>()->currentTarget = nullptr;
  }
  Press({render::Key::F});
  rig.w.Sync();
  EXPECT_FALSE(mine.combat->IsAutoAttacking());
  // The fight is prepared on the server: the ships three units apart, ours with two bronze
  // cannons. The sync then brings this to the client before the other ship is looked up there.
  rig.Place(mine, {0, 0});
  rig.Place(test::CombatOf(rig.w.ServerShipOf(*other)), {3, 0});
  rig.Veteran(ship);
  rig.Veteran(rig.w.ServerShipOf(*other));
  rig.Equip(mine, "cannon_bronze", 2);
  rig.w.Sync();
  GameObject* seen = OnOwner(rig.w.ServerShipOf(*other));
  {
    engine::World::Scope s(cw());
    Local()->GetComponent<PlayerTargeting>()->currentTarget = seen;
  }
  // Two frames for the targeting to drop the ship if it were out of reach. Had it done so, the F
  // below would only repeat the case without a target.
  rig.w.Step(2);
  ASSERT_EQ(Local()->GetComponent<PlayerTargeting>()->currentTarget.Get(), seen);
  Press({render::Key::F});
  rig.w.Sync();
  EXPECT_TRUE(mine.combat->IsAutoAttacking());
  Press({render::Key::PageUp});
  rig.w.Sync();
  EXPECT_FALSE(mine.combat->IsAutoAttacking()) << "stop attacking";

  // A rebound "Repair" moves the action: Q does nothing any more.
  {
    engine::World::Scope s(cw());
    // The preference holds the key's name. The cache has to be cleared after it, or the old key
    // could stay in force.
    cw().prefs().SetString(SettingsControlsUI::GetKeyName("Repair"), "K");
    SettingsControlsUI::ClearKeyCache();
  }
  // The old key is tried while nothing is being repaired, so a repair started by Q would show.
  Press({render::Key::Q});
  rig.w.Sync();
  EXPECT_FALSE(repair->isRepairing);
  Press({render::Key::K});
  rig.w.Sync();
  EXPECT_TRUE(repair->isRepairing);
  Press({render::Key::K});
  rig.w.Sync();
  EXPECT_FALSE(repair->isRepairing) << "a second press cancels";
}

// B opens the ammunition bag that starts closed, and closes it again.
TEST_F(HotbarWorld, TheAmmunitionKeyOpensAndClosesTheBag) {
  AmmoPanelUI* bag = cw().FindObjectOfType<AmmoPanelUI>(true);
  ASSERT_NE(bag, nullptr);
  ASSERT_FALSE(bag->IsOpen()) << "the bag starts closed";
  Press({render::Key::B});
  // No sync is needed: opening and closing the bag is the client's own affair.
  EXPECT_TRUE(bag->IsOpen());
  Press({render::Key::B});
  EXPECT_FALSE(bag->IsOpen());
}

// An action or a hotbar slot bound to a mouse button answers to that button, and no longer to
// its old key.
TEST_F(HotbarWorld, ActionsAndSlotsBoundToMouseButtons) {
  test::CombatShip mine = test::CombatOf(ship);
  auto* repair = test::Part<PlayerRepairOnline>(ship);
  {
    engine::World::Scope s(rig.w.world());
    // Damaged, so that both the repair and the potion have something to do.
    mine.stats->currentHp = mine.stats->maxHp.Value() / 2;
    ASSERT_TRUE(ServerItems()->ServerAddItem("healing_potion", 3));
  }
  rig.w.Sync();
  HotbarSlot* slot = Bar()->slots[0].Get();
  {
    engine::World::Scope s(cw());
    // Side buttons: the left and right ones also sail and select.
    cw().prefs().SetString(SettingsControlsUI::GetKeyName("Repair"), "Mouse4");
    // "Hotbar1" is the slot with index 0, which gets the potion below.
    cw().prefs().SetString(SettingsControlsUI::GetKeyName("Hotbar1"), "Mouse3");
    SettingsControlsUI::ClearKeyCache();
    slot->AssignFromDrag(Type::Item, "healing_potion", nullptr);
  }
  Press({render::Key::Q});
  rig.w.Sync();
  EXPECT_FALSE(repair->isRepairing) << "Q is no longer the repair key";
  Click(4);
  rig.w.Sync();
  EXPECT_TRUE(repair->isRepairing) << "the side button repairs";

  // The keypad key and not Alpha1: the digit above the letters fires its slot whatever the
  // binding, while the keypad key works only as long as the default holds.
  Press({render::Key::Keypad1});
  rig.w.Sync();
  EXPECT_EQ(ServerItems()->GetItemAmount("healing_potion"), 3) << "Keypad1 is no longer the slot's key";
  Click(3);
  rig.w.Sync();
  // Exactly one potion is gone, although the click spans two frames: holding the button does not
  // use the slot again.
  EXPECT_EQ(ServerItems()->GetItemAmount("healing_potion"), 2) << "the other side button uses slot one";
}

}  // namespace
}  // namespace tdw
