// The loadout in play: a server world running the game's network manager with the real
// "Player" template and the shipped tables, an owner's client and an observer's client
// logged in through the scripted website. The login's staggered loads, grants and the
// owner's commands reaching the owner (and only the owner), the observer watching the ship
// sail faster, a restart of the server, saves in the login's window, the activity log, and
// the deck marks and panels on the clients.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/common/ServerAuditLog.h"
#include "game/common/SavedComponent.h"
#include "game/panels/loadout/DeckVisualLock.h"
#include "game/panels/ship/DeckVisualUI.h"
#include "game/panels/market/MarketPanelUI.h"
#include "game/panels/ship/ShipDepotUI.h"
#include "game/panels/ship/ShipPanelUI.h"
#include "render/SpriteRenderer.h"
#include "ui/Dropdown.h"
#include "ui/Text.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "LoadoutFixture.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"

namespace tdw {
namespace {

using test::LoadoutShip;
using test::PlayerWorld;
using PSU = PlayerSaveUtility;
using Client = PlayerWorld::Client;

// A logged-in ship's maximum before its decks: the template's 1000 and the default skin's 250.
constexpr int kShipHp = 1250;

// The panels a client's scene holds.
struct Panels {
  // Both pointers stay null until the function returned by Scene() has run in a client's world, so
  // they are usable only after the client was added with it.
  ShipDepotUI* depot = nullptr;
  MarketPanelUI* market = nullptr;
  // The rows the depot page lists for a category (chosen in its dropdown, as a player does).
  ShipDepotUI::Rows Rows(int category, DepotSide side) {
    // The panel works in its client's world, so that world is made current for both calls below
    // and the previous one returns when the scope ends.
    engine::World::Scope scope(depot->world());
    // The choice outlives the call. Some tests call Rows only for this effect and then read the
    // page's title, ignoring the rows.
    depot->categoryDropdown.Get()->SetValue(category);
    return depot->Shown(side);
  }
  // The function keeps a pointer to this Panels, so the object has to stay in place until the
  // client's scene is built. The tests therefore declare their Panels before adding the client.
  std::function<void(engine::World&)> Scene() {
    return [this](engine::World& cw) {
      depot = BuildShipPanel(cw)->depotPage.Get()->GetComponent<ShipDepotUI>();
      market = BuildMarketPanel(cw);
    };
  }
};

// GoogleTest constructs this fixture anew for each test, so no world, client or spawned ship
// carries over from one case to the next.
class LoadoutWorld : public ::testing::Test {
 protected:
  // The world `w` is already constructed when this body runs, as members come first. The ids are
  // copied in table order, so CannonId(0) or SailId(3) names the same row as cannons[0] or
  // sails[3], which the bonus checks below depend on.
  LoadoutWorld() {
    for (const auto& d : CannonDatabase::Instance()->cannons) cannons_.push_back(d.cannonId);
    for (const auto& d : SailDatabase::Instance()->sails) sails_.push_back(d.sailId);
    for (const auto& d : PirateDatabase::Instance()->pirates) pirates_.push_back(d.pirateId);
  }

  // The copy of `ship` (a server object) in a client's world; null when that client has none.
  template <typename T>
  T* On(const Client& c, engine::GameObject* ship) {
    auto* id = ship->GetComponent<net::NetworkIdentity>();
    auto* there = net::NetworkClient::For(*c.world).FindSpawned(id->netId());
    return there ? there->Owner()->GetComponent<T>() : nullptr;
  }
  // Ids of the shipped tables (read on the server; clients hold no tables here).
  const std::string& CannonId(size_t i) const { return cannons_.at(i); }
  // at() throws on an index past the table, so a table too short for a case fails that test
  // instead of reading beyond its end. The highest sail index used here is 5, which needs six
  // sails.
  const std::string& SailId(size_t i) const { return sails_.at(i); }
  const std::string& PirateId(size_t i) const { return pirates_.at(i); }
  // A ship's stacks as id -> count, whatever their order.
  static std::map<std::string, int> Counts(const SyncItemCounts& s) {
    std::map<std::string, int> out;
    for (const auto& e : s) out[e.id] = e.count;
    return out;
  }

  PlayerWorld w;

 private:
  std::vector<std::string> cannons_, sails_, pirates_;
};

TEST_F(LoadoutWorld, TheLoginLoadsDecksCannonsPiratesAndSailsInConsecutiveFrames) {
  const int account = 42;
  // The saves are written before the client connects, because the login's loads are what must find
  // them.
  PSU::SaveInt(account, PlayerDeckOnline::DeckResetSaveKey, 1);
  PSU::SaveInt(account, PlayerDeckOnline::GoldSaveKey, 2);
  PSU::SaveIntDictionary(account, "CannonEquipped", {{CannonId(0), 3}});
  PSU::SaveIntDictionary(account, "PirateDepot", {{PirateId(0), 5}});
  PSU::SaveIntDictionary(account, "SailEquipped", {{SailId(0), 1}});
  // Connect returns with the login still under way, which leaves the stepping to this test so that
  // it can see in which frame each load lands.
  Client& c = w.Connect("good-42");
  LoadoutShip s = test::LoadoutOf(w.ServerShipOf(c));
  const auto& gold = DeckDatabase::Instance()->gold;
  // Two gold decks are saved, so the slots expected are the sum of the table's first two gold
  // rows.
  const int deckSlots = gold[0].bonusCannons + gold[1].bonusCannons;

  std::map<std::string, int> frameOf;
  int slotsWhenCannonsLoaded = -1;
  // The limit of 600 frames turns a load that never happens into a failed size check below instead
  // of an endless loop.
  for (int frame = 0; frame < 600 && frameOf.size() < 4; ++frame) {
    w.Step();
    // Only the first frame in which a load is seen done is kept. The flags stay true afterwards,
    // and without the count check each later frame would overwrite the number.
    auto mark = [&](const char* what, bool done) {
      if (done && !frameOf.count(what)) frameOf[what] = frame;
    };
    mark("decks", s.decks->loadedAccountId() == account);
    // This has to come before the mark for the cannons. Once that mark is set the condition is
    // false, and the slot count of the very frame in which the cannons loaded would be missed,
    // leaving -1.
    if (!frameOf.count("cannons") && s.cannons->loadedForAccount()) slotsWhenCannonsLoaded = s.cannons->bonusCannonSlots;
    mark("cannons", s.cannons->loadedForAccount());
    mark("pirates", s.pirates->loadedForAccount());
    mark("sails", s.sails->loadedForAccount());
  }
  // The check must stop the test here, since operator[] below would insert a missing name with
  // frame 0 and the comparisons would run on invented numbers.
  ASSERT_EQ(frameOf.size(), 4u);
  // The frames are relative to the deck load: if the decks land in frame 12, the cannons are due
  // in 13, the pirates in 14 and the sails in 15.
  EXPECT_EQ(frameOf["cannons"], frameOf["decks"] + 1);
  EXPECT_EQ(frameOf["pirates"], frameOf["decks"] + 2);
  EXPECT_EQ(frameOf["sails"], frameOf["decks"] + 3);
  EXPECT_EQ(slotsWhenCannonsLoaded, deckSlots) << "the deck's slots stand before the cannons load";
  EXPECT_EQ(s.cannons->equippedCannons.CountOf(CannonId(0)), 3);
  EXPECT_EQ(s.pirates->depotPirates.CountOf(PirateId(0)), 5);
  EXPECT_FLOAT_EQ(s.mover->flatSpeedBonus, SailDatabase::Instance()->sails[0].flatSpeedBonus);
  // The two gold decks' hit points are added to the base of 1250, each from its own table row.
  EXPECT_EQ(s.stats->maxHp, kShipHp + gold[0].bonusHp + gold[1].bonusHp);
}

// Follows one loadout through grant, equip and unequip, comparing the server's stacks with the
// owner's copy and panel at each stage, while the observer's panel must stay still throughout.
TEST_F(LoadoutWorld, GrantsAndCommandsReachTheOwnersStacksAndTheOwnersPanelOnly) {
  Panels ownerPanels, observerPanels;
  Client& owner = w.AddClient(42, ownerPanels.Scene());
  Client& observer = w.AddClient(43, observerPanels.Scene());
  LoadoutShip s = test::LoadoutOf(w.ServerShipOf(owner));
  // The observer needs its own copy of the ship, or the lookups further down would return null and
  // prove nothing about what is withheld from it.
  w.BringInSight(observer, s.go);
  // Taken after login and sighting, so that redraws caused by those do not count and a later
  // difference can come only from the owner's loadout.
  const int observerRedraws = observerPanels.depot->redraws;

  ASSERT_TRUE(s.cannons->ServerAddCannonToDepot(CannonId(0), 6));
  ASSERT_TRUE(s.cannons->ServerAddCannonToDepot(CannonId(1), 2));
  ASSERT_TRUE(s.sails->ServerAddSail(SailId(0), 2));
  ASSERT_TRUE(s.sails->ServerAddSail(SailId(1), 1));
  ASSERT_TRUE(s.pirates->ServerAddPirateToDepot(PirateId(0), 30));
  w.Sync();

  auto* myCannons = owner.localPlayer()->GetComponent<PlayerCannonInventoryOnline>();
  auto* mySails = owner.localPlayer()->GetComponent<PlayerShipInventoryOnline>();
  auto* myPirates = owner.localPlayer()->GetComponent<PlayerPirateInventoryOnline>();
  EXPECT_EQ(Counts(myCannons->depotCannons), Counts(s.cannons->depotCannons));
  // The category numbers follow the dropdown: 0 lists cannons, 1 sails and 2 pirates.
  EXPECT_EQ(ownerPanels.Rows(0, DepotSide::Depot), (ShipDepotUI::Rows{{CannonId(0), 6}, {CannonId(1), 2}}));
  EXPECT_EQ(ownerPanels.Rows(1, DepotSide::Depot), (ShipDepotUI::Rows{{SailId(0), 2}, {SailId(1), 1}}));
  EXPECT_EQ(ownerPanels.Rows(2, DepotSide::Depot), (ShipDepotUI::Rows{{PirateId(0), 30}}));
  // The observer's copy of the ship holds no stacks, and its panel did not move.
  auto* seen = On<PlayerCannonInventoryOnline>(observer, s.go);
  ASSERT_NE(seen, nullptr);
  EXPECT_TRUE(seen->depotCannons.empty());
  EXPECT_TRUE(On<PlayerShipInventoryOnline>(observer, s.go)->depotSails.empty());
  EXPECT_TRUE(On<PlayerPirateInventoryOnline>(observer, s.go)->depotPirates.empty());
  EXPECT_EQ(observerPanels.depot->redraws, observerRedraws);

  // The owner's four commands per inventory.
  {
    // The commands are called on the client's own components, so the owner's world has to be
    // current while they are sent. The server's state is read only after the sync.
    engine::World::Scope scope(*owner.world);
    myCannons->CmdEquipCannon(CannonId(0), 4);
    myCannons->CmdAutoEquipStrongestCannons();
    mySails->CmdEquipSail(SailId(0), 1);
    mySails->CmdAutoEquipStrongestSails();
    myPirates->CmdEquipPirate(PirateId(0), 10);
  }
  w.Sync();
  // The auto command takes what the single one left: 4 cannons are equipped by hand, then the rest
  // of the 6 + 2, giving 8. The sails go the same way from 1 to 2 + 1 = 3. Pirates get no auto
  // command yet and stay at 10.
  EXPECT_EQ(s.cannons->GetTotalEquipped(), 8);
  EXPECT_EQ(s.sails->GetTotalEquippedSails(), 3);
  EXPECT_EQ(s.pirates->GetTotalEquippedPirates(), 10);
  EXPECT_EQ(Counts(myCannons->equippedCannons), Counts(s.cannons->equippedCannons));
  EXPECT_EQ(Counts(mySails->equippedSails), Counts(s.sails->equippedSails));
  // Called only to switch the page to cannons, so that the title read next belongs to that
  // category.
  ownerPanels.Rows(0, DepotSide::Equipped);
  EXPECT_EQ(ownerPanels.depot->equippedTitleText.Get()->text,
            "Hasar veren toplar (8/" + std::to_string(s.cannons->CurrentMaxEquippedCannons()) + ")");
  ownerPanels.Rows(1, DepotSide::Equipped);
  EXPECT_EQ(ownerPanels.depot->equippedTitleText.Get()->text, "Yelkenler (3)");
  EXPECT_EQ(ownerPanels.Rows(2, DepotSide::Equipped), (ShipDepotUI::Rows{{PirateId(0), 10}}));
  {
    engine::World::Scope scope(*owner.world);
    // A single unequip runs before the one for all, so both commands have something to take off.
    // The pirates go the other way: from 10 the auto command fills up to all 30, and taking 5 off
    // leaves the 25 checked below.
    myCannons->CmdUnequipCannon(CannonId(0), 1);
    myCannons->CmdUnequipAllCannons();
    mySails->CmdUnequipSail(SailId(1), 1);
    mySails->CmdUnequipAllSails();
    myPirates->CmdAutoEquipStrongestPirates();
    myPirates->CmdUnequipPirate(PirateId(0), 5);
  }
  w.Sync();
  EXPECT_EQ(s.cannons->GetTotalEquipped(), 0);
  EXPECT_EQ(s.sails->GetTotalEquippedSails(), 0);
  // The speed bonus belongs to the mounted sails, so it must fall back to zero with the last of
  // them and not linger on the mover.
  EXPECT_FLOAT_EQ(s.mover->flatSpeedBonus, 0);
  EXPECT_EQ(s.pirates->GetTotalEquippedPirates(), 25);
  {
    engine::World::Scope scope(*owner.world);
    myPirates->CmdUnequipAllPirates();
  }
  w.Sync();
  EXPECT_TRUE(myPirates->equippedPirates.empty());
  // The depot is whole again: the 5 taken off earlier and the 25 taken off now make the 30
  // granted, with none lost or doubled on the way.
  EXPECT_EQ(ownerPanels.Rows(2, DepotSide::Depot), (ShipDepotUI::Rows{{PirateId(0), 30}}));
  EXPECT_EQ(observerPanels.depot->redraws, observerRedraws);
}

// Each refusal is tried with stock in the depots, so a command let through by mistake would show
// up as an equipped item.
TEST_F(LoadoutWorld, CommandsRefuseOtherShipsUnfinishedLoginsAndBadInput) {
  Client& owner = w.AddClient(42);
  Client& observer = w.AddClient(43);
  LoadoutShip s = test::LoadoutOf(w.ServerShipOf(owner));
  w.BringInSight(observer, s.go);
  ASSERT_TRUE(s.cannons->ServerAddCannonToDepot(CannonId(0), 5));
  ASSERT_TRUE(s.sails->ServerAddSail(SailId(0), 2));
  ASSERT_TRUE(s.pirates->ServerAddPirateToDepot(PirateId(0), 5));
  w.Sync();
  // Looks at the equipped stacks only. The depot is checked separately once the bad amounts have
  // been sent.
  auto unchanged = [&] {
    return s.cannons->equippedCannons.empty() && s.sails->equippedSails.empty() && s.pirates->equippedPirates.empty();
  };

  // The observer's copy of the owner's ship.
  {
    engine::World::Scope scope(*observer.world);
    On<PlayerCannonInventoryOnline>(observer, s.go)->CmdEquipCannon(CannonId(0), 2);
    On<PlayerCannonInventoryOnline>(observer, s.go)->CmdAutoEquipStrongestCannons();
    On<PlayerShipInventoryOnline>(observer, s.go)->CmdAutoEquipStrongestSails();
    On<PlayerPirateInventoryOnline>(observer, s.go)->CmdAutoEquipStrongestPirates();
  }
  w.Sync();
  EXPECT_TRUE(unchanged());

  // Bad input from the owner.
  const std::string long60k(60 * 1024, 'x');
  const std::string long100k(100 * 1024, 'x');
  {
    engine::World::Scope scope(*owner.world);
    auto* c = owner.localPlayer()->GetComponent<PlayerCannonInventoryOnline>();
    auto* sl = owner.localPlayer()->GetComponent<PlayerShipInventoryOnline>();
    auto* p = owner.localPlayer()->GetComponent<PlayerPirateInventoryOnline>();
    // None of the three ids is in the tables: one is empty and two are far longer than any real
    // id, to send very large strings through the same commands.
    for (const std::string& id : {std::string(), long60k, long100k}) {
      c->CmdEquipCannon(id, 1);
      sl->CmdEquipSail(id, 1);
      p->CmdEquipPirate(id, 1);
    }
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, so its
    // negation would not be an int literal. Zero, a plain negative and that extreme must all be
    // turned down.
    for (int amount : {0, -1, -2147483647 - 1}) {
      c->CmdEquipCannon(CannonId(0), amount);
      sl->CmdEquipSail(SailId(0), amount);
      p->CmdEquipPirate(PirateId(0), amount);
    }
  }
  w.Sync();
  EXPECT_TRUE(unchanged());
  // A negative amount treated as a reverse transfer would change the depot, so its count is
  // checked as well as the equipped stacks.
  EXPECT_EQ(s.cannons->depotCannons.CountOf(CannonId(0)), 5);

  // A ship whose login has not finished: the website holds its answer.
  Client& late = w.Connect("slow-44");
  LoadoutShip l = test::LoadoutOf(w.ServerShipOf(late));
  {
    // The player object already exists on the client while the login is pending, so the client is
    // able to send a command this early.
    engine::World::Scope scope(*late.world);
    late.localPlayer()->GetComponent<PlayerCannonInventoryOnline>()->CmdAutoEquipStrongestCannons();
  }
  // A few frames are enough for the command to arrive, and the login cannot finish meanwhile
  // because its answer is still held.
  w.Step(3);
  EXPECT_TRUE(w.world().LogContains("PlayerCannonInventoryOnline::CmdAutoEquipStrongestCannons reddedildi"));
  // Past the login command, an inventory still waiting for its own load refuses as well.
  l.cannons->CmdEquipCannonBody(CannonId(0), 1);
  l.sails->CmdUnequipAllSailsBody();
  l.pirates->CmdUnequipAllPiratesBody();
  EXPECT_TRUE(w.world().LogContains("[PlayerCannonInventoryOnline] CmdEquipCannon: giriş tamamlanmadı"));
  EXPECT_TRUE(w.world().LogContains("[PlayerShipInventoryOnline] CmdUnequipAllSails: giriş tamamlanmadı"));
  EXPECT_TRUE(w.world().LogContains("[PlayerPirateInventoryOnline] CmdUnequipAllPirates: giriş tamamlanmadı"));
  // The answer is released only after the last refusal is checked. Let go earlier, the login could
  // complete and the same calls would no longer be refused for that reason.
  w.site().ReleaseSlow();
}

TEST_F(LoadoutWorld, ClientsEnumerateTheStacksInTheServersInsertionOrder) {
  using Order = std::vector<std::string>;
  auto order = [](const SyncItemCounts& stack) {
    Order ids;
    for (const auto& e : stack) ids.push_back(e.id);
    return ids;
  };
  // A ship whose cannons reach every observer, filled before any client connects.
  engine::GameObject* g = w.NewShip();
  // Stacks normally go to the owner alone, as the grants test shows. The mode is changed before
  // the spawn so that this ship's cannons reach other clients from the start.
  test::Part<PlayerCannonInventoryOnline>(g)->syncMode = net::SyncMode::Observers;
  w.Spawn(g, 77);
  // Its session loads now, as a login's would: the ship stands on 1/1 from here on, not at
  // whichever later frame the load's fallback would have put it there.
  test::Part<PlayerSessionSaveOnline>(g)->ServerLoadSession();
  ASSERT_TRUE(test::Part<PlayerSessionSaveOnline>(g)->IsSessionLoaded());
  LoadoutShip s = test::LoadoutOf(g);
  s.cannons->ServerSetAccountIdAndLoad(77);
  const std::string a = CannonId(2), b = CannonId(1), c = CannonId(0), d = CannonId(3);
  ASSERT_TRUE(s.cannons->ServerAddCannonToDepot(a, 1));
  ASSERT_TRUE(s.cannons->ServerAddCannonToDepot(c, 1));
  ASSERT_TRUE(s.cannons->ServerAddCannonToDepot(b, 1));
  // Taking out the last one drops the entry, and adding it again puts it at the end: a, c, b
  // becomes a, b and then a, b, c. An order that merely followed the first grants would be a, c,
  // b.
  ASSERT_TRUE(s.cannons->ServerRemoveCannonFromDepot(c, 1));
  ASSERT_TRUE(s.cannons->ServerAddCannonToDepot(c, 2));
  ASSERT_EQ(order(s.cannons->depotCannons), (Order{a, b, c}));
  // If sorting the ids gave the same list, a client that kept its stack sorted would pass
  // unnoticed. This stops the test when the shipped ids make the case useless.
  ASSERT_NE(order(s.cannons->depotCannons), [&] {
    Order sorted = order(s.cannons->depotCannons);
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  }()) << "the case needs an order that is not the ids' own";

  // A client that arrives now gets the whole stack in that order ...
  Client& late = w.AddClient(50);
  w.BringInSight(late, g);
  auto* seen = On<PlayerCannonInventoryOnline>(late, g);
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(order(seen->depotCannons), (Order{a, b, c}));
  // ... and then each change in place.
  ASSERT_TRUE(s.cannons->ServerRemoveCannonFromDepot(b, 1));
  ASSERT_TRUE(s.cannons->ServerAddCannonToDepot(d, 1));
  ASSERT_TRUE(s.cannons->ServerAddCannonToDepot(b, 4));
  ASSERT_TRUE(s.cannons->ServerAddCannonToDepot(a, 1));
  w.Sync();
  EXPECT_EQ(order(s.cannons->depotCannons), (Order{a, c, d, b}));
  EXPECT_EQ(order(seen->depotCannons), (Order{a, c, d, b}));
  EXPECT_EQ(Counts(seen->depotCannons), Counts(s.cannons->depotCannons));
}

// Measures the same run twice in the observer's world, without and with sails, and compares the
// ratio of the distances with the bonus.
TEST_F(LoadoutWorld, TheObserverSeesTheShipSailFasterOnceSailsAreMounted) {
  Client& owner = w.AddClient(42);
  Client& observer = w.AddClient(43);
  LoadoutShip s = test::LoadoutOf(w.ServerShipOf(owner));
  w.BringInSight(observer, s.go);
  auto* seen = On<ShipMovement>(observer, s.go);
  ASSERT_NE(seen, nullptr);
  // Ground covered in the observer's view over two seconds of a straight run.
  auto run = [&] {
    const engine::Vec2 from = s.mover->basePos;
    // The target lies 400 units ahead of wherever the ship stands, so each run is equally long. It
    // must be too far to reach within the two seconds, or arriving would cap the faster run and
    // flatten the ratio.
    s.mover->SetNewPath({from + engine::Vec2{400, 0}});
    w.Sync();
    // The start is read from the observer's copy, like the end, so the distance contains no offset
    // between the server's position and the view.
    const engine::Vec2 start = seen->basePos;
    w.StepSeconds(2.0, 1.0 / 60);
    // Read where the ship stopped once the stop has reached the observer: a distant observer
    // takes the movement at a lower rate, so its copy mid-sail may lag by an update.
    s.mover->ServerForceStopMovement("yerleştirme");
    w.Sync();
    w.Sync();
    return (engine::Vec2(seen->basePos) - start).Magnitude();
  };
  const float plain = run();
  // The plain run is the divisor below. A ship that hardly moved would make the ratio meaningless,
  // so the test ends here.
  ASSERT_GT(plain, 0.5f);
  // Grants one each of the sails at rows 5, 4 and 3, so three different stacks are mounted.
  for (size_t i = 0; i < 3; ++i) ASSERT_TRUE(s.sails->ServerAddSail(SailId(5 - i), 1));
  s.sails->ServerAutoEquipStrongestSails();
  w.Sync();
  float bonus = 0;
  // Each entry is added once without its count, which is right only because one of each sail was
  // granted.
  for (const auto& e : s.sails->equippedSails) bonus += SailDatabase::Instance()->GetSail(e.id)->flatSpeedBonus;
  EXPECT_FLOAT_EQ(seen->flatSpeedBonus, bonus) << "the observer's copy of the mover has the sails' bonus";
  const float faster = run();
  const float expected = 1.0f + s.mover->sailSpeedBonusScale * bonus;
  // The tolerance is on the ratio, not the distance. With an expected ratio of 1.30, for example,
  // anything from 1.22 to 1.38 passes, which leaves room for the lag of network updates.
  EXPECT_NEAR(faster / plain, expected, 0.08f) << plain << " " << faster;
}

TEST_F(LoadoutWorld, AfterARestartEveryStackAndEveryDeckIsBack) {
  // The counts are copied out as plain maps because the ship and client from before the restart
  // cannot be used afterwards. The inner block ends their references for the same reason.
  std::map<std::string, int> cannonDepot, cannonsOn, sailDepot, sailsOn, crewDepot, crewOn;
  {
    Client& c = w.AddClient(42);
    LoadoutShip s = test::LoadoutOf(w.ServerShipOf(c));
    ASSERT_TRUE(s.cannons->ServerAddCannonToDepot(CannonId(2), 9));
    ASSERT_TRUE(s.cannons->ServerAddCannonToDepot(CannonId(0), 4));
    // Only part of each grant is equipped, 5 of 9 here, so the depot and the equipped stacks hold
    // different amounts and a mix-up of the two after loading would be seen.
    s.cannons->ServerEquipCannon(CannonId(2), 5);
    ASSERT_TRUE(s.sails->ServerAddSail(SailId(3), 2));
    s.sails->ServerEquipSail(SailId(3), 1);
    ASSERT_TRUE(s.pirates->ServerAddPirateToDepot(PirateId(1), 12));
    s.pirates->ServerEquipPirate(PirateId(1), 7);
    ASSERT_TRUE(s.decks->ServerTryBuyDeck(1));
    ASSERT_TRUE(s.decks->ServerTryBuyEliteDeck(1));
    ASSERT_TRUE(s.decks->ServerGrantSpecialDeck("ivory_deck"));
    cannonDepot = Counts(s.cannons->depotCannons);
    cannonsOn = Counts(s.cannons->equippedCannons);
    sailDepot = Counts(s.sails->depotSails);
    sailsOn = Counts(s.sails->equippedSails);
    crewDepot = Counts(s.pirates->depotPirates);
    crewOn = Counts(s.pirates->equippedPirates);
    w.Step();
  }
  w.Restart();
  Client& c = w.AddClient(42);
  LoadoutShip s = test::LoadoutOf(w.ServerShipOf(c));
  EXPECT_EQ(Counts(s.cannons->depotCannons), cannonDepot);
  EXPECT_EQ(Counts(s.cannons->equippedCannons), cannonsOn);
  EXPECT_EQ(Counts(s.sails->depotSails), sailDepot);
  EXPECT_EQ(Counts(s.sails->equippedSails), sailsOn);
  EXPECT_EQ(Counts(s.pirates->depotPirates), crewDepot);
  EXPECT_EQ(Counts(s.pirates->equippedPirates), crewOn);
  EXPECT_EQ(s.decks->ownedDeckCount, 1);
  EXPECT_EQ(s.decks->eliteDeckCount, 1);
  EXPECT_TRUE(s.decks->ivoryDeck);
  // One sail of row 3 was mounted, and its bonus must be applied again by the load itself, since
  // nothing equips it after the restart.
  EXPECT_FLOAT_EQ(s.mover->flatSpeedBonus, SailDatabase::Instance()->sails[3].flatSpeedBonus);
  const auto& d = *DeckDatabase::Instance();
  EXPECT_EQ(s.stats->maxHp, kShipHp + d.gold[0].bonusHp + d.elite[0].bonusHp + 10000);
}

// Between login and loading, the ship already has its account but its components still hold empty
// values. A save in that gap must not put those over the stored ones.
TEST_F(LoadoutWorld, SavesInTheLoginsWindowKeepTheStoredLoadout) {
  const int account = 42;
  PSU::SaveInt(account, PlayerDeckOnline::DeckResetSaveKey, 1);
  PSU::SaveInt(account, PlayerDeckOnline::GoldSaveKey, 3);
  PSU::SaveInt(account, PlayerDeckOnline::IvorySaveKey, 1);
  PSU::SaveIntDictionary(account, "CannonDepot", {{CannonId(0), 11}});
  PSU::SaveIntDictionary(account, "SailEquipped", {{SailId(0), 2}});
  PSU::SaveIntDictionary(account, "PirateDepot", {{PirateId(0), 8}});
  Client& c = w.Connect("good-42");
  LoadoutShip s = test::LoadoutOf(w.ServerShipOf(c));
  auto* identity = test::Part<PlayerIdentityOnline>(s.go);
  // Stops at the first frame in which the account is known. Stepping any further could let the
  // loads run and close the window under test.
  ASSERT_TRUE(w.StepUntil([&] { return identity->playerId.Value() == account; }));
  ASSERT_EQ(s.decks->loadedAccountId(), 0) << "the decks load two frames after the login";
  // Every occasion that writes a player out, before the loads ran.
  for (SaveReason r : {SaveReason::Takeover, SaveReason::Restart, SaveReason::OfflineRelease, SaveReason::Disconnect})
    ServerFlushSavedComponents(*s.go, r);
  // The inventory's own save is tried too, apart from the flush that goes through all saved
  // components.
  s.pirates->ServerSaveInventory();
  // The default of -1 tells a missing key from a stored number, so an erased value and one
  // overwritten with 0 both fail and can be told apart.
  EXPECT_EQ(PSU::LoadInt(account, PlayerDeckOnline::GoldSaveKey, -1), 3);
  EXPECT_EQ(PSU::LoadInt(account, PlayerDeckOnline::IvorySaveKey, -1), 1);
  EXPECT_EQ(PSU::LoadIntDictionary(account, "CannonDepot"), (std::map<std::string, int>{{CannonId(0), 11}}));
  EXPECT_EQ(PSU::LoadIntDictionary(account, "SailEquipped"), (std::map<std::string, int>{{SailId(0), 2}}));
  EXPECT_EQ(PSU::LoadIntDictionary(account, "PirateDepot"), (std::map<std::string, int>{{PirateId(0), 8}}));
  // Only now do the loads run, and they must still find what was stored before the flushes.
  w.WaitForLogin(c, account);
  EXPECT_EQ(s.decks->ownedDeckCount, 3);
  EXPECT_EQ(s.cannons->depotCannons.CountOf(CannonId(0)), 11);
  EXPECT_EQ(s.sails->equippedSails.CountOf(SailId(0)), 2);
}

TEST_F(LoadoutWorld, TheActivityLogHoldsOneItemLinePerGrantAndRemovalWithItsCaller) {
  Client& c = w.AddClient(42);
  LoadoutShip s = test::LoadoutOf(w.ServerShipOf(c));
  ASSERT_TRUE(s.cannons->ServerAddCannonToDepot(CannonId(0), 3));
  ASSERT_TRUE(s.cannons->ServerRemoveCannonFromDepot(CannonId(0), 1));
  ASSERT_TRUE(s.sails->ServerAddSail(SailId(0), 2));
  ASSERT_TRUE(s.sails->ServerRemoveSail(SailId(0), 2));
  ASSERT_TRUE(s.pirates->ServerAddPirateToDepot(PirateId(0), 4));
  // Refused ones write nothing.
  EXPECT_FALSE(s.cannons->ServerAddCannonToDepot("no_such_cannon", 3));
  // The two sails granted were both removed above, so there is none left to take.
  EXPECT_FALSE(s.sails->ServerRemoveSail(SailId(0), 1));
  // A caller that speaks for another names itself.
  ASSERT_TRUE(s.cannons->ServerAddCannonToDepot(CannonId(1), 1, "GiveOneReward", "src/game/npc/MonsterIdentityOnline.cpp"));

  std::vector<ServerAuditLog::Entry> lines;
  // The account's log also holds other kinds of entries, so only item gains and losses are kept
  // before counting.
  for (auto& e : ServerAuditLog::ForAccount(42, 1000))
    if (e.kind == "item.gain" || e.kind == "item.loss") lines.push_back(e);
  // Sorted by id to get the order of writing, which is the order of the expected table.
  std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  struct Want {
    const char* kind;
    const char* type;
    int64_t delta;
    const char* via;
  };
  // The caller is written as the source file's name without folder or extension, a dot and the
  // function. GoogleTest places a test's code in a method called TestBody, which explains the
  // first five; the last shows the name and path passed explicitly.
  const Want want[] = {
      {"item.gain", "cannon", 3, "LoadoutWorldTest.TestBody"},
      {"item.loss", "cannon", -1, "LoadoutWorldTest.TestBody"},
      {"item.gain", "sail", 2, "LoadoutWorldTest.TestBody"},
      {"item.loss", "sail", -2, "LoadoutWorldTest.TestBody"},
      {"item.gain", "pirate", 4, "LoadoutWorldTest.TestBody"},
      {"item.gain", "cannon", 1, "MonsterIdentityOnline.GiveOneReward"},
  };
  // The sizes must match before the loop, which uses one index for both lists.
  ASSERT_EQ(lines.size(), std::size(want));
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    // An entry without data becomes an empty string, so the searches below fail with a message
    // instead of throwing.
    const std::string data = lines[i].dataJson.value_or("");
    EXPECT_EQ(lines[i].kind, want[i].kind);
    EXPECT_EQ(lines[i].delta, want[i].delta);
    // The closing quote is part of the search text, so a type that merely begins with the wanted
    // word does not match.
    EXPECT_NE(data.find(std::string(R"("type":")") + want[i].type + "\""), std::string::npos) << data;
    EXPECT_NE(data.find(std::string(R"("via":")") + want[i].via + "\""), std::string::npos) << data;
  }
}

TEST_F(LoadoutWorld, DeckChangesRedrawTheMarksOnceAFrameAndAgainLater) {
  Panels ownerPanels, observerPanels;
  Client& owner = w.AddClient(42, ownerPanels.Scene());
  Client& observer = w.AddClient(43, observerPanels.Scene());
  LoadoutShip s = test::LoadoutOf(w.ServerShipOf(owner));
  w.BringInSight(observer, s.go);
  auto* marks = On<PlayerDeckOnline>(observer, s.go)->gameObject().GetComponentInChildren<DeckVisualUI>(true);
  ASSERT_NE(marks, nullptr);
  w.StepSeconds(1.0, 1.0 / 60);  // the start's delayed redraw is over
  const int before = marks->redraws;
  const int listingsBefore = ownerPanels.market->itemListings;
  const int observerListings = observerPanels.market->itemListings;

  // Three changes in one server frame reach the observer in one update.
  ASSERT_TRUE(s.decks->ServerTryBuyDeck(1));
  ASSERT_TRUE(s.decks->ServerTryBuyDeck(2));
  ASSERT_TRUE(s.decks->ServerGrantSpecialDeck("ivory_deck"));
  auto* seenDecks = On<PlayerDeckOnline>(observer, s.go);
  // Steps only until the change has arrived and the redraw is waiting, which is the single moment
  // when the old count can still be seen.
  ASSERT_TRUE(w.StepUntil([&] { return seenDecks->refreshQueued; }));
  EXPECT_EQ(marks->redraws, before) << "queued for the next frame";
  w.Step();
  EXPECT_EQ(marks->redraws, before + 1);
  EXPECT_EQ(marks->shownGold, 2);
  EXPECT_TRUE(marks->shownIvory);
  // What the observer draws over the ship: two gold marks from the left.
  ASSERT_EQ(marks->glyphs.size(), 8u);
  for (size_t k = 0; k < 8; ++k) {
    // leftToRight turns a place counted from the left into an index into glyphs. The loop
    // therefore checks places 0 and 1 as owned and 2 to 7 as empty, whatever order the glyphs are
    // stored in.
    auto* mark = marks->glyphs[static_cast<size_t>(marks->leftToRight[k])].Get();
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->Owner()->activeSelf());
    EXPECT_EQ(mark->color, k < 2 ? marks->ownedColor : marks->emptyColor) << k;
  }
  // 0.3 s is still short of the 0.35 s delay, and the further 0.1 s passes it. The full second
  // after that shows that no third redraw follows.
  w.StepSeconds(0.3, 1.0 / 60);
  EXPECT_EQ(marks->redraws, before + 1);
  w.StepSeconds(0.1, 1.0 / 60);
  EXPECT_EQ(marks->redraws, before + 2) << "the delayed redraw 0.35 s later";
  w.StepSeconds(1.0, 1.0 / 60);
  EXPECT_EQ(marks->redraws, before + 2);

  // The owner's market listed its deck items again twice and refreshed its open page; the
  // observer's did not.
  EXPECT_EQ(ownerPanels.market->itemListings, listingsBefore + 2);
  EXPECT_GE(ownerPanels.market->openPageRefreshes, 1);
  EXPECT_EQ(observerPanels.market->itemListings, observerListings);
  ownerPanels.Rows(0, DepotSide::Equipped);
  EXPECT_EQ(ownerPanels.depot->equippedTitleText.Get()->text,
            "Hasar veren toplar (0/" + std::to_string(s.cannons->CurrentMaxEquippedCannons()) + ")")
      << "the decks' slots reach the depot's title";
}

TEST_F(LoadoutWorld, ASpecialDeckGrantedOfflineIsThereAtTheNextLogin) {
  // The expiry is set an hour after the world's starting time and before the grants, so premium is
  // running when the decks are given.
  PSU::SaveLong(45, "PremiumExpire", PlayerWorld::kStartUnix + 3600);
  PlayerDeckOnline::ServerGrantSpecialDeckOffline(45, "ebony_deck");
  PlayerDeckOnline::ServerGrantSpecialDeckOffline(45, "ivory_deck");
  // The grant is on disk before the player comes back, whatever happens to the server.
  w.StepSeconds(1.0, 1.0 / 60);
  // Waits for pending saves to be written, since the file is read directly on the next line.
  PSU::FlushAllAndWait(5000);
  const std::string file = test::ReadText(PSU::FilePath(45));
  EXPECT_NE(file.find("EbonyDeckOwned\t1"), std::string::npos);
  EXPECT_NE(file.find("IvoryDeckOwned\t1"), std::string::npos);
  Client& c = w.AddClient(45);
  w.Sync();
  LoadoutShip s = test::LoadoutOf(w.ServerShipOf(c));
  EXPECT_TRUE(s.decks->ebonyDeck);
  EXPECT_EQ(s.decks->ebonyOwnEndUnix, 0) << "granted during premium, it lasts as long as the premium";
  EXPECT_EQ(s.cannons->bonusCannonSlots, 20);
  auto* mine = c.localPlayer()->GetComponent<PlayerDeckOnline>();
  EXPECT_TRUE(mine->ebonyDeck);
  EXPECT_TRUE(mine->ivoryDeck);
  auto* marks = c.localPlayer()->GetComponentInChildren<DeckVisualUI>(true);
  ASSERT_NE(marks, nullptr);
  EXPECT_TRUE(marks->shownEbony);
  EXPECT_TRUE(marks->shownIvory);
}

TEST_F(LoadoutWorld, TheDeckMarksKeepTheirPlaceWhateverTheShipDoes) {
  Client& owner = w.AddClient(42);
  Client& observer = w.AddClient(43);
  w.BringInSight(observer, w.ServerShipOf(owner));
  // The marks are held by each client for itself, so the owner's view of its own ship and the
  // observer's copy are both disturbed and checked.
  for (Client* c : {&owner, &observer}) {
    auto* marks = On<PlayerDeckOnline>(*c, w.ServerShipOf(owner))->gameObject().FindChild("DeckMarks");
    ASSERT_NE(marks, nullptr);
    ASSERT_NE(marks->GetComponent<DeckVisualLock>(), nullptr);
    engine::GameObject* ship = marks->parent();
    // The ship turns and grows, and something pushes the marks around.
    ship->transform().SetRotationZ(135);
    ship->transform().localScale = {2, 3, 1};
    marks->transform().localPosition = {4, 5, 6};
    marks->transform().localEulerAngles = {0, 0, 90};
    marks->transform().localScale = {7, 7, 7};
    // One frame must be enough to undo the disturbance. The expected values are local ones and the
    // same for both clients: half a unit below the ship's centre, no turn and a scale of 0.01,
    // regardless of the ship's 135 degrees and its 2 by 3 scale.
    w.Step();
    EXPECT_FLOAT_EQ(marks->transform().localPosition.x, 0);
    EXPECT_FLOAT_EQ(marks->transform().localPosition.y, -0.5f);
    EXPECT_FLOAT_EQ(marks->transform().localPosition.z, 0);
    EXPECT_FLOAT_EQ(marks->transform().localEulerAngles.z, 0);
    EXPECT_FLOAT_EQ(marks->transform().localScale.x, 0.01f);
    EXPECT_FLOAT_EQ(marks->transform().localScale.y, 0.01f);
    EXPECT_FLOAT_EQ(marks->transform().localScale.z, 0.01f);
  }
  // The dedicated server's copy of the ship has no marks to hold.
  EXPECT_EQ(w.ServerShipOf(owner)->FindChild("DeckMarks"), nullptr);
}

}  // namespace
}  // namespace tdw
