/*
 * Checks how a player's session is stored and brought back, by running ships in an in-process
 * server world and comparing their parts with the keys in the per-account store. One fixture
 * spawns bare ships and calls the load itself, so a test writes an account's keys, spawns the
 * ship, loads, changes the ship, saves and reads the keys back. The other logs in through a client
 * and compares the whole stored file with a recorded one. The order matters throughout: keys must
 * be in the store before the load, and a save writes nothing until the load has finished. Several
 * tests also step the clock around the 0.25 s save throttle, the 30 s timer and the 8 s fallback
 * load.
 */
#include "game/player/PlayerSessionSaveOnline.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "support/PlayerWorld.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/data/CannonDatabase.h"
#include "game/invite/PlayerInviteOnline.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/daily_missions/PlayerDailyMissionsOnline.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/player/PlayerOfflineKeeper.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkConnection.h"
#include "net/NetworkIdentity.h"

using namespace tdw;
using PSU = PlayerSaveUtility;

namespace {

// GoogleTest builds a new fixture object for each test, so each one starts with its own world and
// no accounts carried over from another test.
class SessionSaveTest : public ::testing::Test {
 protected:
  static constexpr int kAcc = 4242;
  // Re-points session_ at the new ship, so Load and the save calls act on the ship spawned last.
  // Spawning does not load the session; the test calls Load or lets time pass. Account 0 stands
  // for a ship without an account.
  engine::GameObject* Ship(int accountId) {
    auto* g = w_.NewShip();
    session_ = test::Part<PlayerSessionSaveOnline>(g);
    w_.Spawn(g, accountId);
    return g;
  }
  // Ships move through their mover, which keeps them on the lattice: where the ship is now.
  engine::Vec3 Place(engine::GameObject* ship, engine::Vec3 p) {
    test::Part<ShipMovement>(ship)->ServerClearTargetPosition(p);
    // The lattice point can differ from p, so tests compare stored keys with this return value and
    // not with the point they asked for.
    return ship->transform().position();
  }
  MapBox Bounds(int n, int l) { return MapGridLayout::Instance()->GetMapBounds(n, l); }
  // A failed ASSERT in a helper leaves only the helper, so the calling test still runs on after
  // it.
  void Load() {
    session_->ServerLoadSession();
    ASSERT_TRUE(session_->IsSessionLoaded());
  }

  test::PlayerWorld w_;
  // Not owned: it belongs to a ship in w_ and must not be used after that ship is destroyed until
  // Ship() sets it again.
  PlayerSessionSaveOnline* session_ = nullptr;
};

// No keys are written beforehand, so each load here takes the path of a brand-new account: map 1,
// layer 1, and a drawn starting point.
TEST_F(SessionSaveTest, NewAccountStartsInOpenWaterClearOfTheEdges) {
  // A few more accounts first: each draws its own point from the world's generator.
  for (int acc = kAcc + 1; acc <= kAcc + 6; ++acc) {
    auto* other = Ship(acc);
    Load();
    auto q = other->transform().position();
    MapBox b = Bounds(1, 1);
    EXPECT_TRUE(WorldBlocker::IsWater(engine::Vec2{q.x, q.y})) << acc;
    // The smallest of the four side distances is the distance to the nearest edge, so one check
    // covers all sides. It may fall up to 1.5 units short of the margin.
    EXPECT_GE(std::min({q.x - b.min().x, b.max().x - q.x, q.y - b.min().y, b.max().y - q.y}),
              PlayerSessionSaveOnline::NewShipEdgeMargin - 1.5f)
        << acc << " at " << q.x << "," << q.y;
  }
  auto* ship = Ship(kAcc);
  Load();
  auto* loc = ship->GetComponent<MapLocationOnline>();
  EXPECT_EQ(loc->mapNumber, 1);
  EXPECT_EQ(loc->mapLayer, 1);
  auto p = ship->transform().position();
  MapBox b = Bounds(1, 1);
  EXPECT_GE(p.x, b.min().x + 1);
  EXPECT_LE(p.x, b.max().x - 1);
  EXPECT_GE(p.y, b.min().y + 1);
  EXPECT_LE(p.y, b.max().y - 1);
  EXPECT_TRUE(PSU::HasKey(kAcc, "Invite_NewAt")) << "a first session marks the account new for the invites";
  // The save leaves HasSave at 1, the key the other tests set to make an account count as an
  // existing one.
  session_->ServerSaveNow();
  EXPECT_EQ(PSU::LoadInt(kAcc, "HasSave", 0), 1);
  EXPECT_EQ(PSU::LoadFloat(kAcc, "PosX", 0), p.x);
}

TEST_F(SessionSaveTest, ExistingAccountReturnsClampedIntoItsMapWithItsPremium) {
  // The stored position has to be built from map 3's box before any ship is spawned.
  MapBox b3 = MapGridLayout::Instance() ? Bounds(3, 1) : MapBox{};
  PSU::SaveInt(kAcc, "HasSave", 1);
  // 500 units past the right edge, so the ship can only end up inside the map if the load clamps
  // X. Y is the centre and needs no clamping.
  PSU::SaveFloat(kAcc, "PosX", b3.max().x + 500);
  PSU::SaveFloat(kAcc, "PosY", b3.center.y);
  PSU::SaveInt(kAcc, "MapNumber", 3);
  PSU::SaveInt(kAcc, "MapLayer", 1);
  PSU::SaveLong(kAcc, "PremiumExpire", test::PlayerWorld::kStartUnix + 3600);
  auto* ship = Ship(kAcc);
  Load();
  EXPECT_EQ(ship->GetComponent<MapLocationOnline>()->mapNumber, 3);
  auto p = ship->transform().position();
  // Half a unit inside the map's edge, on the lattice point there.
  const engine::Vec3 inside = ShipMovement::SnapToLattice({b3.max().x - 0.5f, b3.center.y, 0});
  EXPECT_FLOAT_EQ(p.x, inside.x);
  EXPECT_FLOAT_EQ(p.y, inside.y);
  // Snapping to the lattice may round a point outward, so the edge itself is checked as well as
  // the expected point.
  EXPECT_LE(p.x, b3.max().x);
  EXPECT_EQ(ship->GetComponent<PlayerPremiumOnline>()->premiumExpireUnix, test::PlayerWorld::kStartUnix + 3600);
  EXPECT_FALSE(ship->GetComponent<PlayerPremiumOnline>()->premiumLoadGuardActive);
}

TEST_F(SessionSaveTest, HitPointsComeBackAfloatAndASunkShipSavesATenth) {
  // The first field has two uses: the stored Hp in the first loop and the ship's maximum in the
  // second. The other field is the Hp expected on the ship after the load, then in the store after
  // the save.
  struct Case {
    int saved;
    int restored;
  };
  for (const Case c : {Case{250, 250}, Case{0, 1}, Case{-5, 1}}) {
    // Destroying a ship saves its session again, so each pass writes its own Hp before it loads. A
    // stored 0 or -5 comes back as 1, since a restored ship must be afloat.
    PSU::SaveInt(kAcc, "HasSave", 1);
    PSU::SaveInt(kAcc, "Hp", c.saved);
    auto* ship = Ship(kAcc);
    auto* stats = ship->GetComponent<PlayerStatsOnline>();
    // Set before the load to show that the load itself clears it.
    stats->isDead = true;
    auto* skin = ship->GetComponent<PlayerShipSkinOnline>();
    // Counted just before the load, so refreshes made while spawning do not hide a missing or
    // doubled one.
    const int refreshes = skin->damageStateRefreshes;
    Load();
    EXPECT_EQ(stats->currentHp, c.restored) << c.saved;
    EXPECT_FALSE(stats->isDead);
    EXPECT_EQ(skin->damageStateRefreshes, refreshes + 1) << "the skin shows the restored damage";
    engine::World::Scope s(w_.world());
    w_.world().Destroy(ship);
    // The step lets the destruction finish before the next pass spawns a ship for the same
    // account.
    w_.Step();
  }
  // Sunk at the save: a tenth of the maximum, halves to even.
  for (const Case c : {Case{1005, 100}, Case{1015, 102}, Case{5, 1}}) {
    // 1005 gives 100.5, which rounds to the even 100, and 1015 gives 101.5, which rounds to the
    // even 102. For 5 the tenth is 0.5, which would round to 0, so the stored value is raised to
    // 1.
    auto* ship = Ship(kAcc);
    Load();
    auto* stats = ship->GetComponent<PlayerStatsOnline>();
    stats->maxHp = c.saved;
    stats->currentHp = 0;
    stats->isDead = true;
    session_->ServerSaveNow();
    EXPECT_EQ(PSU::LoadInt(kAcc, "Hp", -1), c.restored) << c.saved;
    engine::World::Scope s(w_.world());
    w_.world().Destroy(ship);
    w_.Step();
  }
}

// A login restores the saved hit points once the bonuses (crystal blessing, decks) have
// raised the maximum: a damaged ship is not healed, a full one is not left short, and a new
// ship starts full.
TEST_F(SessionSaveTest, ALoginRestoresHitPointsAgainstTheWholeMaximum) {
  constexpr int64_t kDay = 86400;
  // The function writes the account's stored keys before the login; the two numbers are the hit
  // points and the maximum expected after it.
  struct Case {
    const char* what;
    std::function<void(int)> keys;
    int current, max;
  };
  // Returns a function for a given Hp, so that a case can combine it with a bonus for the same
  // account.
  const auto saved = [](int hp) {
    return [hp](int acc) {
      PSU::SaveInt(acc, "HasSave", 1);
      PSU::SaveInt(acc, "Hp", hp);
    };
  };
  const auto crystal = [](int acc) { PSU::SaveLong(acc, "Buff_Crystal", test::PlayerWorld::kStartUnix + kDay); };
  const auto ivory = [](int acc) {
    PSU::SaveInt(acc, "DeckPriceFixReset_v1", 1);
    PSU::SaveInt(acc, "IvoryDeckOwned", 1);
  };
  // The template's ship with its default design (skin 1, +250); the crystal and the ivory deck
  // add 10000 each.
  constexpr int kBase = 1250, kRaised = kBase + 10000;
  // The first case shows why the order matters: clamping the stored 5000 against the bare maximum
  // of 1250 would leave 1250, whereas after the blessing it fits into 11250. In the third case
  // 11250 is stored but no bonus applies, so the ship gets 1250. The last case has no HasSave key
  // and starts at the raised maximum.
  const Case cases[] = {
      {"damaged, with the crystal blessing", [&](int acc) { saved(5000)(acc), crystal(acc); }, 5000, kRaised},
      {"full, with the ivory deck", [&](int acc) { saved(kRaised)(acc), ivory(acc); }, kRaised, kRaised},
      {"saved above a maximum that has since shrunk", saved(kRaised), kBase, kBase},
      {"a new account", [&](int acc) { ivory(acc); }, kRaised, kRaised},
  };
  int acc = kAcc;
  for (const Case& c : cases) {
    // Accounts are numbered from kAcc + 1 in the order of the cases. The code after the loop
    // relies on this: kAcc + 1 is the damaged ship and kAcc + 2 the full one, so moving a case
    // changes what those parts test.
    ++acc;
    c.keys(acc);
    auto* stats = test::Part<PlayerStatsOnline>(w_.ServerShipOf(w_.AddClient(acc)));
    EXPECT_EQ(stats->maxHp.Value(), c.max) << c.what;
    EXPECT_EQ(stats->currentHp.Value(), c.current) << c.what;
    // By the end of the login the restore must no longer be pending.
    EXPECT_FALSE(stats->HpRestoreHeld()) << c.what;
  }

  // A reconnect continues on the ship still waiting offline: full stays full.
  const int full = kAcc + 2;
  auto* left = w_.ServerShipOf(w_.AddClient(full));
  ASSERT_EQ(test::Part<PlayerStatsOnline>(left)->currentHp.Value(), kRaised);
  {
    engine::World::Scope s(w_.world());
    test::Part<net::NetworkIdentity>(left)->connectionToClient()->Disconnect();
  }
  // The ship reaches the offline keeper only some steps after the disconnect, and a reconnect
  // before that would not test the takeover.
  ASSERT_TRUE(w_.StepUntil([&] { return PlayerOfflineKeeper::ServerFindOfflineShip(full) != nullptr; }));
  auto* taken = test::Part<PlayerStatsOnline>(w_.ServerShipOf(w_.AddClient(full)));
  ASSERT_EQ(PlayerOfflineKeeper::ServerFindOfflineShip(full), nullptr) << "the offline ship was taken over";
  EXPECT_EQ(taken->maxHp.Value(), kRaised);
  EXPECT_EQ(taken->currentHp.Value(), kRaised);

  // Damaged after the login, saved as a disconnect does, and back after a restart.
  const int back = kAcc + 1;
  auto* ship = w_.ServerShipOf(w_.AddClient(back));
  ASSERT_EQ(test::Part<PlayerStatsOnline>(ship)->ServerTakeDamage(1234, nullptr, true), 1234);
  // Longer than the 0.25 s throttle window, so the next save is written at once and not put off
  // past the restart.
  w_.StepSeconds(0.3);
  test::Part<PlayerSessionSaveOnline>(ship)->ServerSaveNow();
  // After the restart no ship is left waiting to be taken over, so the next login has to come from
  // the stored keys. The stored 3766 is far above the bare maximum of 1250, so it survives only if
  // the blessing counts first.
  w_.Restart();
  auto* again = test::Part<PlayerStatsOnline>(w_.ServerShipOf(w_.AddClient(back)));
  EXPECT_EQ(again->maxHp.Value(), kRaised);
  EXPECT_EQ(again->currentHp.Value(), 5000 - 1234);
}

TEST_F(SessionSaveTest, SpecialMapsReturnToTheMapBeforeTheHunt) {
  struct Case {
    int n, l, preN, preL, wantN, wantL;
  };
  // Maps 0, 41 and 22 are not returned to; the stored pre-hunt map is used in their place. When
  // that one is invalid too, as with 0 and layer -3, the ship goes to map 1, layer 1. Map 4, layer
  // 2 is an ordinary map, so its pre-hunt values of 9 and 1 are ignored.
  const Case cases[] = {{0, 0, 5, 2, 5, 2}, {0, 0, 0, -3, 1, 1}, {41, 1, 7, 1, 7, 1}, {22, 1, 2, 2, 2, 2}, {4, 2, 9, 1, 4, 2}};
  int acc = 500;
  for (const Case& c : cases) {
    // A new account for each case, so no key of an earlier case is read.
    ++acc;
    PSU::SaveInt(acc, "HasSave", 1);
    PSU::SaveInt(acc, "MapNumber", c.n);
    PSU::SaveInt(acc, "MapLayer", c.l);
    PSU::SaveInt(acc, "PreHuntMapNumber", c.preN);
    PSU::SaveInt(acc, "PreHuntMapLayer", c.preL);
    auto* ship = Ship(acc);
    Load();
    EXPECT_EQ(ship->GetComponent<MapLocationOnline>()->mapNumber, c.wantN) << c.n << "/" << c.l;
    EXPECT_EQ(ship->GetComponent<MapLocationOnline>()->mapLayer, c.wantL) << c.n << "/" << c.l;
  }
}

TEST_F(SessionSaveTest, SaveInsideTheThrottleIsMadeWhenTheWindowEnds) {
  auto* ship = Ship(kAcc);
  Load();
  const engine::Vec3 first = Place(ship, {10, 20, 0});
  session_->ServerSaveNow();
  EXPECT_EQ(PSU::LoadFloat(kAcc, "PosX", 0), first.x);
  w_.Step(6, 0.1 / 6);  // 0.1 s later
  const engine::Vec3 second = Place(ship, {11, 21, 0});
  // If both places snapped to the same lattice point, the checks below could not tell the old save
  // from the new one.
  ASSERT_NE(second.x, first.x);
  ASSERT_NE(second.y, first.y);
  // Both calls fall 0.1 s after the first save, so neither writes; together they leave one save
  // due when the window ends.
  session_->ServerSaveNow();
  session_->ServerSaveNow();
  EXPECT_EQ(PSU::LoadFloat(kAcc, "PosX", 0), first.x) << "inside the 0.25 s window";
  // Brings the time since the first save to about 0.3 s, just past the window.
  w_.StepSeconds(0.2, 0.02);
  EXPECT_EQ(PSU::LoadFloat(kAcc, "PosX", 0), second.x) << "one trailing save with the newest state";
  EXPECT_EQ(PSU::LoadFloat(kAcc, "PosY", 0), second.y);
}

TEST_F(SessionSaveTest, NothingIsWrittenBeforeTheLoadOrWithoutAnAccount) {
  PSU::SaveInt(kAcc, "HasSave", 1);
  PSU::SaveFloat(kAcc, "PosX", 77);
  PSU::SaveInt(kAcc, "MapNumber", 6);
  PSU::FlushAllAndWait(10000);
  auto* noAccount = Ship(0);
  Place(noAccount, {1, 2, 0});
  session_->ServerSaveNow();
  EXPECT_FALSE(session_->IsSessionLoaded());

  // The map layout is missing: the load waits, and a save meanwhile must not write the
  // ship's not-yet-restored state over the stored session.
  {
    // Destroyed at once, so the layout is already gone when the ship below tries to load.
    engine::World::Scope s(w_.world());
    w_.world().DestroyImmediate(w_.world().Find("MapGridLayout"));
  }
  auto* ship = Ship(kAcc);
  // Called directly because Load() asserts success, and here the load must stay unfinished.
  session_->ServerLoadSession();
  EXPECT_FALSE(session_->IsSessionLoaded());
  Place(ship, {3, 4, 0});
  session_->ServerSaveNow();
  // The keys still hold the values written at the top, not the place the ship was moved to.
  EXPECT_EQ(PSU::LoadFloat(kAcc, "PosX", 0), 77.0f);
  EXPECT_EQ(PSU::LoadInt(kAcc, "MapNumber", 0), 6);
}

TEST_F(SessionSaveTest, TimerAndStopSaveAndAReloginRestores) {
  auto* ship = Ship(kAcc);
  Load();
  const auto c = Bounds(2, 1).center;
  // The map is set before the position, and the position lies inside that map. A load clamps the
  // ship into its stored map, so a point outside it would not come back unchanged.
  ship->GetComponent<MapLocationOnline>()->ServerSetMap(2, 1);
  const engine::Vec3 first = Place(ship, {c.x + 12.5f, c.y - 7.25f, 0});
  w_.StepSeconds(30.2, 0.5);
  EXPECT_EQ(PSU::LoadFloat(kAcc, "PosX", 0), first.x) << "the 30 s timer saved";
  EXPECT_EQ(PSU::LoadInt(kAcc, "MapNumber", 0), 2);
  // Opens a fresh throttle window right before the ship is destroyed, so the save made on stopping
  // falls inside it and must still be written.
  session_->ServerSaveNow();
  const engine::Vec3 last = Place(ship, {c.x + 14.5f, c.y - 9.25f, 0});
  ASSERT_NE(last.x, first.x);
  {
    engine::World::Scope s(w_.world());
    w_.world().Destroy(ship);
  }
  w_.Step();
  EXPECT_EQ(PSU::LoadFloat(kAcc, "PosX", 0), last.x) << "the stop save is never throttled away";
  w_.Restart();
  auto* again = Ship(kAcc);
  Load();
  EXPECT_FLOAT_EQ(again->transform().position().x, last.x);
  EXPECT_FLOAT_EQ(again->transform().position().y, last.y);
  EXPECT_EQ(again->GetComponent<MapLocationOnline>()->mapNumber, 2);
}

TEST_F(SessionSaveTest, FallbackLoadsAfterEightSeconds) {
  // No explicit load here. The session is still unloaded after 7.5 s and loaded by 8.5 s, which
  // brackets the 8 s fallback.
  Ship(kAcc);
  w_.StepSeconds(7.5, 0.5);
  EXPECT_FALSE(session_->IsSessionLoaded());
  w_.StepSeconds(1.0, 0.5);
  EXPECT_TRUE(session_->IsSessionLoaded());
}

// A fully loaded account's session, every section filled: the saved file is byte for byte the
// fixture (keys in the order they first entered the store), and a login over that file gets
// every section back.
class FullSessionFile : public ::testing::Test {
 protected:
  static constexpr int kAcc = 7310;
  static constexpr int64_t kPremiumUntil = test::PlayerWorld::kStartUnix + 3 * 86400;
  static std::filesystem::path Fixture() {
    return engine::SourceDataDir().parent_path() / "tests" / "game" / "player" / "golden" / "FullSession.dat";
  }
  // Binary mode keeps line ends untouched for the byte comparison. A file that cannot be opened
  // gives an empty string, not an error.
  static std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static std::string Cannon(size_t i) { return CannonDatabase::Instance()->cannons.at(i).cannonId; }
  // Shared by both tests, so the place saved and the place expected are the same lattice point. It
  // reads the map layout of the current world, so call it inside a Scope.
  static engine::Vec3 Target() {
    const auto c = MapGridLayout::Instance()->GetMapBounds(2, 1).center;
    return ShipMovement::SnapToLattice({c.x + 12.5f, c.y - 7.25f, 0});
  }
};

// Keys are stored in the order they first appear, so moving the steps below can change the file
// even when the values stay the same.
TEST_F(FullSessionFile, SavesTheFixtureBytes) {
  test::PlayerWorld w;
  auto* ship = w.ServerShipOf(w.AddClient(kAcc));
  {
    engine::World::Scope s(w.world());
    test::Part<MapLocationOnline>(ship)->ServerSetMap(2, 1);
    test::Part<ShipMovement>(ship)->ServerClearTargetPosition(Target());
    auto* ammo = test::Part<PlayerAmmoInventoryOnline>(ship);
    ASSERT_TRUE(ammo->ServerAddAmmo("ice", 40));
    ASSERT_TRUE(ammo->ServerAddAmmo("burning_ice", 7));
    ammo->selectedAmmoId = "burning_ice";
    auto* harpoons = test::Part<PlayerHarpoonOnline>(ship);
    ASSERT_TRUE(harpoons->ServerAddHarpoon("harpoon_steel", 3));
    harpoons->selectedHarpoonId = "harpoon_steel";
    auto* items = test::Part<PlayerItemInventoryOnline>(ship);
    // Two keys beside the one the first calendar day pays.
    ASSERT_TRUE(items->ServerAddItem("chest_key", 2));
    ASSERT_TRUE(items->ServerAddItem("healing_potion", 5));
    auto* cannons = test::Part<PlayerCannonInventoryOnline>(ship);
    ASSERT_TRUE(cannons->ServerAddCannonToDepot(Cannon(0), 4));
    ASSERT_TRUE(cannons->ServerAddCannonToDepot(Cannon(1), 1));
    // Takes two of the four cannons out of the depot. With the six from the calendar the depot
    // then holds 4 - 2 + 6 = 8, the count the login test expects.
    cannons->ServerEquipCannon(Cannon(0), 2);
    test::Part<PlayerPremiumOnline>(ship)->premiumExpireUnix = kPremiumUntil;
    ASSERT_EQ(test::Part<PlayerStatsOnline>(ship)->ServerTakeDamage(321, nullptr, true), 321);
  }
  w.StepSeconds(0.3);
  // The daily missions load once the account's level is in, on a poll of their own; their
  // keys belong to the fixture.
  ASSERT_TRUE(w.StepUntil([&] { return test::Part<PlayerDailyMissionsOnline>(ship)->Loaded(); }));
  // So does the login calendar, which counts the day's login (and pays it) after its own wait.
  ASSERT_TRUE(w.StepUntil([&] { return test::Part<PlayerLoginBonusOnline>(ship)->totalLogins.Value() == 1; }));
  {
    engine::World::Scope s(w.world());
    test::Part<PlayerSessionSaveOnline>(ship)->ServerSaveNow();
    // The file is read straight from disk below, so pending writes have to be finished first.
    ASSERT_TRUE(PSU::FlushAllAndWait(10000));
  }
  const std::string saved = ReadBytes(w.dir().path() / "data" / "players" / ("player_" + std::to_string(kAcc) + ".dat"));
  const std::string golden = ReadBytes(Fixture());
  // Reports a missing fixture as such, since it would otherwise show up as a large byte
  // difference.
  ASSERT_FALSE(golden.empty()) << "fixture missing: " << Fixture();
  EXPECT_EQ(saved, golden);
}

TEST_F(FullSessionFile, ALoginOverTheFixtureGetsEverySectionBack) {
  test::PlayerWorld w;
  const auto players = w.dir().path() / "data" / "players";
  std::filesystem::create_directories(players);
  // The copy has to be in place before the client joins, because the login reads the account's
  // file.
  std::filesystem::copy_file(Fixture(), players / ("player_" + std::to_string(kAcc) + ".dat"));
  auto* ship = w.ServerShipOf(w.AddClient(kAcc));
  engine::World::Scope s(w.world());
  EXPECT_EQ(test::Part<MapLocationOnline>(ship)->mapNumber, 2);
  EXPECT_EQ(test::Part<MapLocationOnline>(ship)->mapLayer, 1);
  EXPECT_FLOAT_EQ(ship->transform().position().x, Target().x);
  EXPECT_FLOAT_EQ(ship->transform().position().y, Target().y);
  auto* stats = test::Part<PlayerStatsOnline>(ship);
  // Measured from the maximum, so the check holds whatever bonuses make up that maximum.
  EXPECT_EQ(stats->currentHp.Value(), stats->maxHp.Value() - 321);
  auto* ammo = test::Part<PlayerAmmoInventoryOnline>(ship);
  EXPECT_EQ(ammo->GetAmmoAmount("ice"), 40);
  EXPECT_EQ(ammo->GetAmmoAmount("burning_ice"), 7);
  EXPECT_EQ(ammo->selectedAmmoId.Value(), "burning_ice");
  auto* harpoons = test::Part<PlayerHarpoonOnline>(ship);
  EXPECT_EQ(harpoons->GetCount("harpoon_steel"), 3);
  EXPECT_EQ(harpoons->selectedHarpoonId.Value(), "harpoon_steel");
  auto* items = test::Part<PlayerItemInventoryOnline>(ship);
  // The two the fixture added and the first calendar day's key.
  EXPECT_EQ(items->GetItemAmount("chest_key"), 3);
  EXPECT_EQ(items->GetItemAmount("healing_potion"), 5);
  auto* cannons = test::Part<PlayerCannonInventoryOnline>(ship);
  // The fixture's two bronze cannons and the six of the calendar's first day.
  EXPECT_EQ(cannons->depotCannons.CountOf(Cannon(0)), 8);
  EXPECT_EQ(cannons->equippedCannons.CountOf(Cannon(0)), 2);
  EXPECT_EQ(cannons->depotCannons.CountOf(Cannon(1)), 1);
  EXPECT_EQ(test::Part<PlayerPremiumOnline>(ship)->premiumExpireUnix.Value(), kPremiumUntil);
}

}  // namespace
