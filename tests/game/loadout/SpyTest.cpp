// The spy service on a server world of the real template: the request's refusals and fee,
// the search by id and name, and the answer's map code and grid cell.
#include <gtest/gtest.h>

#include <string>

#include "game/combat/CombatRig.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/loadout/PlayerSpyOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "util/Text.h"

namespace tdw {
namespace {

// Spying is tested through ships that Make prepares with an account id, a loaded session, a name
// and a balance, and through Ask, which sends one request in the ship's name. The wait after a
// request carries over to the ship's next one, so a test calls Later wherever the next answer
// should not be about speed. Components are touched inside a world scope, while the world is
// stepped outside one. The search is also called directly, past the wait and the fee, and the cell
// arithmetic is checked without a world.
struct SpyShip {
  engine::GameObject* go = nullptr;
  PlayerSpyOnline* spy = nullptr;
  PlayerWalletOnline* wallet = nullptr;
  PlayerShipProfileOnline* profile = nullptr;
};

// gtest builds a new fixture for each TEST_F, so a test starts with its own rig and none of
// another test's ships.
class SpyServer : public ::testing::Test {
 protected:
  SpyShip Make(int account, const std::string& name, int64_t pearls = 0) {
    engine::GameObject* g = rig.w.NewShip();
    rig.w.Spawn(g, account);
    engine::World::Scope scope(rig.w.world());
    test::Part<PlayerIdentityOnline>(g)->playerId = account;
    test::Part<PlayerSessionSaveOnline>(g)->sessionLoaded = true;
    SpyShip s{g, test::Part<PlayerSpyOnline>(g), test::Part<PlayerWalletOnline>(g),
              test::Part<PlayerShipProfileOnline>(g)};
    s.wallet->ServerSetAccountIdAndLoad(account);
    // Set after the wallet's load, so these amounts are the last ones written. The fixed 50 gold
    // lets the fee test show that only pearls are taken.
    s.wallet->ServerSetCurrencies(50, pearls, "Make", __FILE__);
    s.profile->playerName = name;
    return s;
  }
  PlayerSpyOnline::Answer Ask(const SpyShip& s, std::string_view text) {
    engine::World::Scope scope(rig.w.world());
    return s.spy->ServerSpyTarget(text);
  }
  // 1.1 s in steps of 0.1 s, which outlasts the wait between two requests.
  void Later(double seconds = 1.1) { rig.w.StepSeconds(seconds, 0.1); }

  test::CombatRig rig;
};

// The 150 pearls pay for exactly one answer: 150 - 100 = 50, and 50 no longer covers the next. The
// balance is read after each kind of refusal, because only a found target may cost something.
TEST_F(SpyServer, RefusalsTheWaitAndTheFee) {
  SpyShip me = Make(1, "Gözcü", 150);
  SpyShip other = Make(2, "Hedef");
  // Level 5 here is what the answer further down reports as map 5/1.
  rig.Place(test::CombatOf(other.go), {0, 0}, 5);

  EXPECT_EQ(Ask(me, "   ").message, "ID veya nick yaz.");
  EXPECT_TRUE(Ask(me, "nobody").message == "Oyuncu bulunamadı.") << "a blank text starts no wait";
  EXPECT_EQ(Ask(me, "Hedef").message, "Çok hızlı. Biraz bekle.");
  EXPECT_EQ(me.wallet->pearl, 150) << "nobody found costs nothing";

  Later();
  EXPECT_EQ(Ask(me, "Gözcü").message, "Kendini casuslayamazsın.");
  EXPECT_EQ(me.wallet->pearl, 150);
  EXPECT_EQ(Ask(me, "Hedef").message, "Çok hızlı. Biraz bekle.") << "spying on oneself starts the wait too";

  Later();
  // Spaces around the text and its letter case are ignored, and the answer shows the name as the
  // profile spells it, not as it was typed.
  PlayerSpyOnline::Answer found = Ask(me, "  hEDEF ");
  EXPECT_TRUE(found.success);
  // rfind with position 0 tests for a prefix, so the cell after the map code is left open.
  EXPECT_EQ(found.message.rfind("Hedef konumu: 5/1 ", 0), 0u) << found.message;
  EXPECT_EQ(me.wallet->pearl, 50);
  EXPECT_EQ(me.wallet->gold, 50);

  Later();
  EXPECT_EQ(Ask(me, "Hedef").message, "Yetersiz inci.");
  EXPECT_EQ(Ask(me, "Hedef").message, "Çok hızlı. Biraz bekle.") << "a refusal for pearls also starts the wait";
  EXPECT_EQ(me.wallet->pearl, 50);
}

// The boundary of the fee check: a balance equal to the fee passes and ends at 0, and the next
// request is refused.
TEST_F(SpyServer, ExactlyTheFeeIsEnoughOnce) {
  SpyShip me = Make(1, "Gözcü", 100);
  Make(2, "Hedef");
  EXPECT_TRUE(Ask(me, "Hedef").success);
  EXPECT_EQ(me.wallet->pearl, 0);
  Later();
  EXPECT_EQ(Ask(me, "Hedef").message, "Yetersiz inci.");
}

TEST_F(SpyServer, FindsByVisibleIdOrNameAndSkipsTheDead) {
  SpyShip me = Make(1, "Gözcü");
  SpyShip a = Make(20, "İSKELE");
  SpyShip b = Make(30, "Marco");
  SpyShip dead = Make(40, "Batık");
  {
    // The id and the dead flag are written before the searches, so account 30 answers to 777 only,
    // and the dead ship must be missed by name and by id alike.
    engine::World::Scope scope(rig.w.world());
    b.profile->displayAccountId = 777;
    test::Part<PlayerStatsOnline>(dead.go)->isDead = true;
  }
  struct Case {
    std::string text;
    engine::GameObject* want;
  };
  // A match needs the whole text, so "Marc" does not find Marco. The 100 KB text and the control
  // characters must simply find nobody.
  const Case cases[] = {
      {"20", a.go},
      {"777", b.go},
      {"30", nullptr},  // the visible id replaces the account id
      {"marco", b.go},
      {"MARCO", b.go},
      {"Batık", nullptr},
      {"40", nullptr},
      {"Marc", nullptr},
      {std::string(100 * 1024, 'a'), nullptr},
      {std::string(40, '\x01'), nullptr},
  };
  for (const Case& c : cases) {
    // Cut to 12 characters, so a failure does not print the 100 KB text.
    SCOPED_TRACE(c.text.substr(0, 12));
    engine::World::Scope scope(rig.w.world());
    EXPECT_EQ(me.spy->FindTarget(c.text), c.want);
  }
  // Letter case goes by the util's ordinal rule, Turkish letters included.
  for (const char* name : {"iskele", "İskele", "ıskele", "İSKELE", "ISKELE"}) {
    SCOPED_TRACE(name);
    engine::World::Scope scope(rig.w.world());
    // Compares two outcomes instead of naming the matching spellings: the search must hit exactly
    // where the util calls the names equal, so both follow one rule.
    EXPECT_EQ(me.spy->FindTarget(name) == a.go, util::EqualsOrdinalIgnoreCase("İSKELE", name));
  }
}

TEST_F(SpyServer, TheAnswerNamesTheMapAndTheCell) {
  SpyShip me = Make(1, "Gözcü", 1000);
  SpyShip t = Make(2, "Hedef");
  {
    // A sea map for 5/2 in the layout: its grid gives the cell.
    engine::World::Scope scope(rig.w.world());
    auto* sea = rig.w.world().CreateObject("Sea_5_2")->AddComponent<OnlineSeaMap>();
    sea->mapNumber = 5;
    sea->mapLayer = 2;
    MapGridLayout::Instance()->maps[{5, 2}] = sea;
  }
  rig.w.Step();
  engine::Vec3 cell;
  {
    engine::World::Scope scope(rig.w.world());
    auto* sea = MapGridLayout::Instance()->GetMap(5, 2);
    ASSERT_NE(sea, nullptr);
    // The middle of column 12, row AC: half a cell right of the column's edge and half a cell
    // below the row's, since y falls as the row index grows. Rounding cannot push the point into a
    // neighbouring cell.
    cell = {sea->GetWorldXForColumn(12) + sea->grid.cellWidth / 2,
            sea->GetWorldYForRowIndex(OnlineSeaMap::RowToIndex("AC")) - sea->grid.cellHeight / 2, 0};
    test::Part<MapLocationOnline>(t.go)->ServerSetMap(5, 2);
    test::Part<ShipMovement>(t.go)->ServerClearTargetPosition(cell);
  }
  EXPECT_EQ(Ask(me, "hedef").message, "Hedef konumu: 5/2 12 AC");

  Later();
  {
    engine::World::Scope scope(rig.w.world());
    test::Part<MapLocationOnline>(t.go)->ServerSetMap(0, 0);
  }
  const std::string hunt = Ask(me, "hedef").message;
  EXPECT_EQ(hunt.rfind("Hedef konumu: 0/0 ", 0), 0u) << hunt;

  // Without an object the code falls back to 1/1, unlike the ship above, which really is on 0/0
  // and is reported so.
  EXPECT_EQ(PlayerSpyOnline::MapCodeFor(nullptr), "1/1");
}

TEST(SpyCells, CoordinateFromBounds) {
  // Columns 1 to 60 are 60 steps across the 120 width. Rows AA to CI are 61 steps down the 90
  // height, because CI has index 2 x 26 + 8 = 60.
  const MapBox box = MapBox::FromMinMax({0, 0, 0}, {120, 90, 0});
  struct Case {
    engine::Vec3 p;
    const char* want;
  };
  // At the bottom right both fractions are 1, which alone would give column 61 and row index 61,
  // so the result has to be capped at the last cell. Points outside the box are held to the
  // nearest edge in the same way.
  const Case cases[] = {
      {{0, 90, 0}, "1 AA"},        // top left
      {{120, 0, 0}, "60 CI"},      // bottom right: the last column and row
      {{-50, 200, 0}, "1 AA"},     // beyond the corner
      {{500, -40, 0}, "60 CI"},
      {{60, 45, 0}, "31 BE"},  // the middle: column 1 + 30, row index floor(0.5 x 61) = 30
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(PlayerSpyOnline::GetCoordinateFromBounds(c.p, box, 1, 60, "AA", "CI"), c.want);
  }
  // Width and height are 0 here, so there is no extent to divide the position by.
  EXPECT_EQ(PlayerSpyOnline::GetCoordinateFromBounds({5, 5, 0}, MapBox::FromMinMax({5, 5, 0}, {5, 5, 0}), 1, 60, "AA",
                                                     "CI"),
            "1 AA")
      << "a box without extent reads as its first cell";
}

}  // namespace
}  // namespace tdw
