// The item inventory in play: a server world with the real "Player" template and the shipped
// item table, an owner's client and an observer's client logged in through the scripted
// website. Grants, a use and a toggle reaching the owner's stacks, cooldowns, flags and
// displays and the observer's synchronised flags and looks; the refusals of other senders
// and of bad ids; the buff bag's one redraw per frame; the account file after the saver's
// trailing save; and a restart that brings the stacks and the scouting back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ItemRig.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/items/ItemViewEvents.h"
#include "game/panels/hud/ActiveBuffUI.h"
#include "game/panels/hud/GameHud.h"
#include "game/panels/common/TooltipUI.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "game/panels/items/BuffPanelUI.h"
#include "game/common/PlayerSaveUtility.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"

namespace tdw {
namespace {

using test::ItemRig;
using test::PlayerWorld;
using PSU = PlayerSaveUtility;
using Client = PlayerWorld::Client;
constexpr int kOwner = 52, kObserver = 53;

// What a client's views heard from the item inventory.
struct Heard {
  std::vector<ShipSpeedEffectShown> speed;
  std::vector<HealNumberShown> heals;
  std::vector<std::string> notices;
  std::vector<ActiveBuffItemBuffShown> buffs;
  int bagCooldowns = 0;
  BuffPanelUI* bag = nullptr;
  ActiveBuffUI* display = nullptr;
  std::vector<ViewSubscription> subs;
  std::function<void(engine::World&)> Scene() {
    return [this](engine::World& cw) {
      bag = cw.CreateObject("BuffBag")->AddComponent<BuffPanelUI>();
      BuildGameHud(cw);
      display = ActiveBuffUI::Instance();
      subs.push_back(ViewEvent<ShipSpeedEffectShown>::Subscribe(cw, [this](const auto& e) { speed.push_back(e); }));
      subs.push_back(ViewEvent<HealNumberShown>::Subscribe(cw, [this](const auto& e) { heals.push_back(e); }));
      subs.push_back(ViewEvent<ShortNotice>::Subscribe(cw, [this](const auto& e) { notices.push_back(e.text); }));
      subs.push_back(ViewEvent<ActiveBuffItemBuffShown>::Subscribe(cw, [this](const auto& e) { buffs.push_back(e); }));
      subs.push_back(ViewEvent<ItemBagCooldownStarted>::Subscribe(cw, [this](const auto&) { ++bagCooldowns; }));
    };
  }
};

class ItemWorld : public ::testing::Test {
 protected:
  Client& Join(int account, Heard& heard) {
    Client& c = w.AddClient(account, heard.Scene());
    auto* session = test::Part<PlayerSessionSaveOnline>(w.ServerShipOf(c));
    EXPECT_TRUE(w.StepUntil([&] { return session->IsSessionLoaded(); }));
    w.Sync();
    return c;
  }
  template <typename T>
  T* On(const Client& c, engine::GameObject* ship) {
    auto* id = ship->GetComponent<net::NetworkIdentity>();
    auto* there = net::NetworkClient::For(*c.world).FindSpawned(id->netId());
    return there ? there->Owner()->GetComponent<T>() : nullptr;
  }
  // Runs `fn` on a client's own copy of its ship, as its input would.
  template <typename Fn>
  void AsClient(const Client& c, Fn fn) {
    engine::World::Scope scope(*c.world);
    fn(c.localPlayer()->GetComponent<PlayerItemInventoryOnline>());
  }
  int SavedCount(int account, const std::string& id) {
    PSU::FlushAllAndWait(15000);
    AtomicFileUtility::FlushPendingWrites(15000);
    const std::string text = w.ReadData("players/player_" + std::to_string(account) + ".dat");
    const std::string key = "\nItem_" + id + "\t";
    auto at = text.find(key);
    return at == std::string::npos ? -1 : std::stoi(text.substr(at + key.size()));
  }

  PlayerWorld w;
};

TEST_F(ItemWorld, GrantsAUseAndAToggleReachTheOwnerAndTheObserver) {
  Heard ownerHeard, observerHeard;
  Client& owner = Join(kOwner, ownerHeard);
  Client& observer = Join(kObserver, observerHeard);
  auto* ship = w.ServerShipOf(owner);
  w.BringInSight(observer, ship);
  auto* inv = ItemRig::Items(ship);
  auto* stats = test::Part<PlayerStatsOnline>(ship);

  ASSERT_TRUE(inv->ServerAddItem("powder", 5));
  ASSERT_TRUE(inv->ServerAddItem("sea_breeze", 2));
  ASSERT_TRUE(inv->ServerAddItem("healing_potion", 1));
  w.Sync();
  auto* mine = On<PlayerItemInventoryOnline>(owner, ship);
  auto* seen = On<PlayerItemInventoryOnline>(observer, ship);
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(mine->GetItemAmount("powder"), 5);
  EXPECT_EQ(mine->GetItemAmount("sea_breeze"), 2);

  // The toggle: the owner's flag and its buff slot; the observer's synchronised flag.
  AsClient(owner, [](auto* items) { items->CmdToggleBuffItem("powder"); });
  w.Sync();
  EXPECT_TRUE(inv->powderEnabled);
  EXPECT_TRUE(mine->powderEnabled);
  EXPECT_TRUE(seen->powderEnabled);
  ASSERT_NE(ownerHeard.display, nullptr);
  EXPECT_TRUE(ownerHeard.display->powderIcon->activeSelf());
  EXPECT_EQ(ownerHeard.display->powderIcon->GetComponentInChildren<ui::Text>(true)->text, "5");
  EXPECT_FALSE(ownerHeard.display->shieldIcon->activeSelf());
  // The buff slots are the owner's alone: the observer's display hears only its own ship.
  EXPECT_FALSE(observerHeard.display->powderIcon->activeSelf());
  // A salvo item's count slot, its count grouped.
  ASSERT_TRUE(inv->ServerAddItem("eagle_eye", 1234));
  AsClient(owner, [](auto* items) { items->CmdToggleBuffItem("eagle_eye"); });
  w.Sync();
  ASSERT_TRUE(ownerHeard.display->dynSlots.count("item_eagle_eye"));
  const auto& eagle = ownerHeard.display->dynSlots.at("item_eagle_eye");
  EXPECT_TRUE(eagle.root->activeSelf());
  EXPECT_EQ(eagle.text->text, "1.234");
  EXPECT_EQ(eagle.tooltip->body, "Top menzili %25 uzun, her salvo %10 daha az hasar.\nKalan: 1.234");
  EXPECT_EQ(eagle.image->sprite->name, "Items/Icons/eagle_eye.png");
  EXPECT_TRUE(seen->eagleEyeEnabled);

  // A plain item: one taken, its cooldown on the owner, its timed slot, the look everywhere.
  AsClient(owner, [](auto* items) { items->CmdUseItem("sea_breeze"); });
  w.Sync();
  EXPECT_EQ(mine->GetItemAmount("sea_breeze"), 1);
  EXPECT_NEAR(mine->GetNextUseTime("sea_breeze"), NetworkTimeNow() + 60, 1.0);
  EXPECT_TRUE(seen->speedBoostActive);
  ASSERT_EQ(ownerHeard.buffs.size(), 1u);
  EXPECT_EQ(ownerHeard.buffs[0].body, "%10 hız artışı\nKalan süre: 30s");
  EXPECT_EQ(ownerHeard.buffs[0].title, "Deniz Meltemi");
  EXPECT_TRUE(ownerHeard.display->root->activeSelf());
  EXPECT_EQ(ownerHeard.display->timerText->text, "30s");
  EXPECT_EQ(ownerHeard.display->timedBuffTooltip->body, "%10 hız artışı\nKalan süre: 30s");
  EXPECT_FALSE(observerHeard.display->root->activeSelf());
  // The timed slot counts down on its own.
  w.StepSeconds(3, 0.5);  // the text of the last frame was written 2.5 s in
  EXPECT_EQ(ownerHeard.display->timerText->text, "28s");
  EXPECT_EQ(ownerHeard.bagCooldowns, 1);
  EXPECT_EQ(observerHeard.bagCooldowns, 0);
  ASSERT_FALSE(observerHeard.speed.empty());
  EXPECT_TRUE(observerHeard.speed.back().on);
  EXPECT_EQ(observerHeard.speed.back().itemId, "sea_breeze");
  // A second use within the cooldown is refused.
  AsClient(owner, [](auto* items) { items->CmdUseItem("sea_breeze"); });
  w.Sync();
  EXPECT_EQ(inv->GetItemAmount("sea_breeze"), 1);

  // The heal number reaches every client that sees the ship.
  const int full = stats->maxHp;
  ASSERT_EQ(full, 1250) << "the template's 1000 and the default skin's 250";
  stats->currentHp = full - 10;
  AsClient(owner, [](auto* items) { items->CmdUseItem("healing_potion"); });
  w.Sync();
  EXPECT_EQ(stats->currentHp, full);
  ASSERT_EQ(observerHeard.heals.size(), 1u);
  EXPECT_EQ(observerHeard.heals[0].amount, 10);
  EXPECT_EQ(ownerHeard.heals.size(), 1u);

  // The boost ends after its 30 s on every side.
  w.StepSeconds(30.5, 0.5);
  w.Sync();
  EXPECT_FALSE(ownerHeard.display->root->activeSelf()) << "the timed slot hides when its countdown ends";
  EXPECT_FALSE(seen->speedBoostActive);
  EXPECT_FALSE(observerHeard.speed.back().on);
}

// A candle whose template cannot be made costs nothing and is not reported lit; the shipped
// candle is spent and lit.
TEST_F(ItemWorld, ACandleIsSpentAndReportedLitOnlyWhenItsObjectIsMade) {
  auto broken = test::MadeItem("broken_candle");
  broken.isCandleItem = true;
  broken.candlePrefab = "NoSuchCandle";
  broken.durationSeconds = 60;
  {
    engine::World::Scope s(w.world());
    ItemDatabase::Install(w.world(), ItemDatabase::Build(test::ShippedItemTable().items, {broken}));
  }
  Heard ownerHeard;
  Client& owner = Join(kOwner, ownerHeard);
  auto* inv = ItemRig::Items(w.ServerShipOf(owner));
  ASSERT_TRUE(inv->ServerAddItem("broken_candle", 1));
  ASSERT_TRUE(inv->ServerAddItem("candle", 1));
  w.world().ClearCapturedLogs();
  AsClient(owner, [](auto* items) { items->CmdUseItem("broken_candle"); });
  w.Sync();
  EXPECT_EQ(inv->GetItemAmount("broken_candle"), 1);
  EXPECT_EQ(inv->GetNextUseTime("broken_candle"), 0);
  EXPECT_TRUE(ownerHeard.notices.empty());
  EXPECT_TRUE(w.world().LogContains("NoSuchCandle"));

  AsClient(owner, [](auto* items) { items->CmdUseItem("candle"); });
  w.Sync();
  EXPECT_EQ(inv->GetItemAmount("candle"), 0);
  EXPECT_EQ(ownerHeard.notices, std::vector<std::string>{"Bir mumu yaktın."});
}

TEST_F(ItemWorld, OtherSendersAndBadIdsChangeNothing) {
  Heard ownerHeard, observerHeard;
  Client& owner = Join(kOwner, ownerHeard);
  Client& observer = Join(kObserver, observerHeard);
  auto* ship = w.ServerShipOf(owner);
  w.BringInSight(observer, ship);
  auto* inv = ItemRig::Items(ship);
  ASSERT_TRUE(inv->ServerAddItem("powder", 5));
  ASSERT_TRUE(inv->ServerAddItem("sea_breeze", 2));
  w.Sync();
  // The observer's copy of the owner's ship sends commands the server refuses.
  {
    engine::World::Scope scope(*observer.world);
    auto* theirs = On<PlayerItemInventoryOnline>(observer, ship);
    ASSERT_NE(theirs, nullptr);
    theirs->CmdToggleBuffItem("powder");
    theirs->CmdUseItem("sea_breeze");
  }
  AsClient(owner, [](auto* items) {
    items->CmdUseItem(std::string(100 * 1024, 's'));
    items->CmdUseItem(std::string("\x01sea_breeze\x02", 12));
    items->CmdToggleBuffItem(std::string(100 * 1024, '\x07'));
    items->CmdUseItem("tortuga_light");
    items->CmdUseItem("bonus_piece_red");
  });
  w.Sync();
  EXPECT_FALSE(inv->powderEnabled);
  EXPECT_FALSE(inv->speedBoostActive);
  EXPECT_EQ(inv->GetItemAmount("sea_breeze"), 2);
  EXPECT_EQ(inv->GetItemAmount("powder"), 5);
  EXPECT_TRUE(ownerHeard.buffs.empty());
  EXPECT_EQ(ownerHeard.bagCooldowns, 0);
  EXPECT_TRUE(observerHeard.speed.empty());
}

TEST_F(ItemWorld, NoticesOfTheWinterLightAndSpecialMaps) {
  Heard heard;
  Client& owner = Join(kOwner, heard);
  auto* ship = w.ServerShipOf(owner);
  auto* inv = ItemRig::Items(ship);
  ASSERT_TRUE(inv->ServerAddItem("winter_light", 3));
  ASSERT_TRUE(inv->ServerAddItem("candle", 1));
  AsClient(owner, [](auto* items) { items->CmdUseItem("winter_light"); });
  w.Sync();
  AsClient(owner, [](auto* items) { items->CmdUseItem("winter_light"); });
  w.Sync();
  EXPECT_EQ(inv->GetItemAmount("winter_light"), 2);
  ASSERT_EQ(heard.notices.size(), 1u);
  EXPECT_EQ(heard.notices[0], "Kış Işığı zaten aktif. Süresi bitince tekrar kullanabilirsin.");
  ItemRig::SetMap(ship, 22, 1);
  AsClient(owner, [](auto* items) { items->CmdUseItem("candle"); });
  w.Sync();
  ASSERT_EQ(heard.notices.size(), 2u);
  EXPECT_EQ(heard.notices[1], "Aksiyon haritalarında bu itemi kullanamazsın.");
  EXPECT_EQ(inv->GetItemAmount("candle"), 1);
}

TEST_F(ItemWorld, BuffBagStackChangesInOneFrameRedrawAnOpenBagOnce) {
  Heard heard;
  Client& owner = Join(kOwner, heard);
  auto* inv = ItemRig::Items(w.ServerShipOf(owner));
  const int before = heard.bag->refreshCount;
  ASSERT_TRUE(inv->ServerAddItem("powder", 5));
  ASSERT_TRUE(inv->ServerAddItem("shield", 5));
  ASSERT_TRUE(inv->ServerAddItem("speed_stone", 1));
  ASSERT_TRUE(inv->ServerAddItem("chest_key", 1));  // not a buff-bag item
  w.Sync();
  EXPECT_EQ(heard.bag->refreshCount, before + 1);
  heard.bag->gameObject().SetActive(false);
  ASSERT_TRUE(inv->ServerAddItem("powder", 1));
  ASSERT_TRUE(inv->ServerAddItem("eagle_eye", 1));
  w.Sync();
  EXPECT_EQ(heard.bag->refreshCount, before + 1);
}

TEST_F(ItemWorld, StacksReachTheFileAndComeBackAfterARestart) {
  {
    Heard heard;
    Client& owner = Join(kOwner, heard);
    auto* inv = ItemRig::Items(w.ServerShipOf(owner));
    // Two grants 0.1 s apart: the second falls in the saver's window and lands with its
    // trailing save.
    ASSERT_TRUE(inv->ServerAddItem("chest_key", 4));
    w.StepSeconds(0.1, 0.05);
    ASSERT_TRUE(inv->ServerAddItem("healing_potion", 3));
    w.StepSeconds(0.5, 0.05);
    EXPECT_EQ(SavedCount(kOwner, "chest_key"), 4);
    EXPECT_EQ(SavedCount(kOwner, "healing_potion"), 3);
  }
  w.Restart();
  // What an earlier session left besides: a disabled item and 100 s of scouting.
  PSU::SaveInt(kOwner, "Item_tortuga_light", 2);
  PSU::SaveLong(kOwner, PlayerItemInventoryOnline::ScoutEndKey, PlayerWorld::kStartUnix + 100);
  PSU::FlushNow(kOwner);
  Heard heard;
  Client& owner = Join(kOwner, heard);
  auto* inv = ItemRig::Items(w.ServerShipOf(owner));
  EXPECT_TRUE(w.StepUntil([&] { return inv->scoutEndTime > 0; }));
  EXPECT_EQ(inv->GetItemAmount("chest_key"), 4);
  EXPECT_EQ(inv->GetItemAmount("healing_potion"), 3);
  EXPECT_FALSE(inv->itemAmounts.Contains("tortuga_light"));
  EXPECT_TRUE(w.world().LogContains("[PlayerSessionSave] Kapalı eşya silindi: tortuga_light x2 (hesap 52)"));
  EXPECT_EQ(PSU::LoadInt(kOwner, "Item_tortuga_light", -1), 0);
  EXPECT_NEAR(inv->scoutEndTime - NetworkTimeNow(), 100, 3);
  w.Sync();
  EXPECT_EQ(On<PlayerItemInventoryOnline>(owner, w.ServerShipOf(owner))->GetItemAmount("chest_key"), 4);
}

}  // namespace
}  // namespace tdw
