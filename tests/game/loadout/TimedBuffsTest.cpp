// Timed buffs, supports and winter buffs: the rules as tables, and the component on a server
// world of the real template with a pinned UTC clock the tests move.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "game/castles/PlayerCastleOnline.h"
#include "game/market/BlackMarketDatabase.h"
#include "game/loadout/LoadoutFixture.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/PlayerWorld.h"
#include "game/loadout/TimedBuffRules.h"
#include "render/Sprite.h"
#include "render/Texture.h"

namespace tdw {
namespace {

using test::PlayerWorld;
// Buff ends are Unix seconds, written here as offsets from the moment the PlayerWorld's clock
// starts at, so rules and component share the same expected values. The rule tests pass times
// straight in. The component tests bind a ship to an account with MakeShip, grant buffs, and read
// back the ends, the saved values and the effects on hit points, speed and cannon slots. Moving
// the UTC clock is enough for values computed from an end, but bonuses already added to the ship
// are checked after a further 0.6 s of steps, when the component has taken them back.
constexpr int64_t kNow = PlayerWorld::kStartUnix;
constexpr int64_t kDay = SecondsPerDay;

TEST(TimedBuffRules, ExtensionStartsFromTheLaterOfNowAndTheEnd) {
  struct Case {
    const char* what;
    int64_t end;
    int days;
    int64_t expect;
  };
  // The days are added to the later of now and the old end: an end in the past gives now + 2 days,
  // while 3 days left plus 2 give 5. With zero or negative days the end comes back untouched, even
  // one already past.
  const Case cases[] = {
      {"ended yesterday", kNow - kDay, 2, kNow + 2 * kDay},
      {"never granted", 0, 1, kNow + kDay},
      {"3 days left", kNow + 3 * kDay, 2, kNow + 5 * kDay},
      {"no days", kNow + 3 * kDay, 0, kNow + 3 * kDay},
      {"negative days", kNow - kDay, -5, kNow - kDay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ExtendTimedEnd(c.end, kNow, c.days), c.expect);
  }
  // The end passed 5 s ago, so the 30 minutes count from now: 30 x 60 = 1800 s.
  EXPECT_EQ(ExtendTimedEndMinutes(kNow - 5, kNow, 30), kNow + 1800);
  EXPECT_EQ(ExtendTimedEndMinutes(kNow + 60, kNow, 0), kNow + 60);
}

TEST(TimedBuffRules, RepairmanJohnIsNeverShortenedByPremium) {
  struct Case {
    const char* what;
    int64_t john, premium;
    bool premiumActive;
    int days;
    int64_t expect;
  };
  // John is extended from his own end first, and the result is then raised to the premium end if
  // that is later: 1 + 7 = 8 days against 40 gives 40, not 47. A purchase of no days returns
  // before the comparison, so there premium raises nothing.
  const Case cases[] = {
      {"30 days of John, 2 of premium, buys 7", kNow + 30 * kDay, kNow + 2 * kDay, true, 7, kNow + 37 * kDay},
      {"premium outlasts John and the purchase", kNow + kDay, kNow + 40 * kDay, true, 7, kNow + 40 * kDay},
      {"no premium: plain extension", kNow + kDay, 0, false, 7, kNow + 8 * kDay},
      {"no days", kNow + kDay, kNow + 40 * kDay, true, 0, kNow + kDay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RepairmanJohnEndAfterPurchase(c.john, c.premium, c.premiumActive, kNow, c.days), c.expect);
  }
}

TEST(TimedBuffRules, TextsAndTables) {
  EXPECT_EQ(FormatMultiplier(1.5f), "x1.5");
  EXPECT_EQ(FormatMultiplier(2.0f), "x2");
  // At most two decimals, with trailing zeros dropped, as "x2" above shows.
  EXPECT_EQ(FormatMultiplier(1.3333f), "x1.33");
  // The hour part appears from 3600 s on. Minutes are padded to two digits only behind an hour,
  // hence "1:05" for 65 s but "10:00:05" for 36005 s.
  EXPECT_EQ(FormatBoostClock(3599), "59:59");
  EXPECT_EQ(FormatBoostClock(3600), "1:00:00");
  EXPECT_EQ(FormatBoostClock(65), "1:05");
  EXPECT_EQ(FormatBoostClock(36005), "10:00:05");
  EXPECT_EQ(FormatGroupedAmount(20000), "20.000");
  struct Tier {
    const char* item;
    int tier;
    float cells;
  };
  for (const Tier& t : {Tier{"lookout_gold", 1, 1.5f}, Tier{"lookout_pearl", 2, 3.0f}, Tier{"lookout", 0, 0.0f},
                        Tier{"", 0, 0.0f}}) {
    SCOPED_TRACE(t.item);
    EXPECT_EQ(LookoutTierForItem(t.item), t.tier);
    EXPECT_FLOAT_EQ(LookoutCellsForTier(t.tier), t.cells);
  }
  // Tiers outside the table take the value of the nearest end: the top tier's 3 cells above it,
  // none below.
  EXPECT_FLOAT_EQ(LookoutCellsForTier(5), 3.0f);
  EXPECT_FLOAT_EQ(LookoutCellsForTier(-1), 0.0f);
}

TEST(TimedBuffRules, HitPointBonusKeepsTheShipWithinItsMaximum) {
  struct Case {
    const char* what;
    int max, hp;
    bool dead;
    int applied, bonus;
    int expectMax, expectHp;
  };
  // The bonus already applied comes off the maximum before the new one goes on: 11000 - 10000 + 0
  // = 1000. A ship that was full follows to the new maximum. Others keep their hit points, cut to
  // the maximum and raised to at least 1 unless the ship is dead. A base that would turn negative,
  // 1000 - 5000, gives a maximum of 1.
  const Case cases[] = {
      {"full stays full", 11000, 11000, false, 10000, 0, 1000, 1000},
      {"damaged keeps its hit points", 11000, 800, false, 10000, 0, 1000, 800},
      {"damaged above the new maximum is cut", 11000, 5000, false, 10000, 0, 1000, 1000},
      {"never below 1", 11000, 0, false, 10000, 0, 1000, 1},
      {"dead is unchanged", 11000, 0, true, 10000, 0, 1000, 0},
      {"adding fills a full ship", 1000, 1000, false, 0, 10000, 11000, 11000},
      {"maximum never below 1", 1000, 500, false, 5000, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HitPointBonusResult r = ApplyHitPointBonus(c.max, c.hp, c.dead, c.applied, c.bonus);
    EXPECT_EQ(r.maxHp, c.expectMax);
    EXPECT_EQ(r.currentHp, c.expectHp);
  }
}

TEST(WinterBuffRules, CapLockItemsAndTexts) {
  struct Days {
    const char* what;
    int64_t end, lock;
    int expect;
  };
  // Buyable days are 14 less the days left, rounded up: one second left already costs a day, and
  // 13 days and an hour count as 14. A running lock gives 0 whatever is left, here where 2 days
  // left would otherwise allow 12. A lock that has passed no longer counts.
  const Days days[] = {
      {"fresh", 0, 0, 14},
      {"5 days ahead", kNow + 5 * kDay, 0, 9},
      {"one second counts as a day", kNow + 1, 0, 13},
      {"13 days and an hour: full, not locked", kNow + 13 * kDay + 3600, 0, 0},
      {"locked", kNow + 2 * kDay, kNow + 2 * kDay, 0},
      {"lock over", kNow - 1, kNow - 1, 14},
  };
  for (const Days& d : days) {
    SCOPED_TRACE(d.what);
    EXPECT_EQ(WinterBuffBuyableDays(d.end, d.lock, kNow), d.expect);
  }
  struct Item {
    const char* id;
    WinterBuff buff;
  };
  // An item matches by the buff's bare id or by that id with a currency ending such as "_pearl" or
  // "_gold". A shorter id or an extra letter matches nothing.
  for (const Item& i : {Item{"fog_wall_pearl", WinterBuff::FogWall}, Item{"fog_wall", WinterBuff::FogWall},
                        Item{"fog", WinterBuff::None}, Item{"", WinterBuff::None},
                        Item{"fog_wallx", WinterBuff::None}, Item{"polished_muzzles", WinterBuff::PolishedMuzzles},
                        Item{"barricaded_deck_gold", WinterBuff::BarricadedDeck}}) {
    SCOPED_TRACE(i.id);
    EXPECT_EQ(WinterBuffForItem(i.id), i.buff);
  }
  const WinterTimeWords words;
  // The two texts round differently: for a day and one second the short one rounds up to 2 days,
  // while the long one cuts to 1 day and 0 hours.
  const WinterSlotTexts dayAndSecond = WinterSlotTextsFor(kDay + 1, words);
  EXPECT_EQ(dayAndSecond.shortText, "2 gün");
  EXPECT_EQ(dayAndSecond.time, "1g 0sa");
  // 10862 s is 3 h, 1 min and 2 s. Below a day both texts show the same clock.
  const WinterSlotTexts hours = WinterSlotTextsFor(3 * 3600 + 62, words);
  EXPECT_EQ(hours.shortText, "3:01:02");
  EXPECT_EQ(hours.time, "3:01:02");
}

// A server ship of the template, its wallet bound to the account (the login's first load).
struct BuffShip {
  engine::GameObject* go;
  PlayerTimedBuffOnline* buffs;
  PlayerStatsOnline* stats;
  PlayerWalletOnline* wallet;
};

// The wallet must be bound before any grant, because grants are refused without an account.
// Account id 0 leaves it unbound on purpose.
BuffShip MakeShip(PlayerWorld& w, int accountId) {
  auto* g = w.NewShip();
  w.Spawn(g, accountId);
  BuffShip s{g, test::Part<PlayerTimedBuffOnline>(g), test::Part<PlayerStatsOnline>(g),
             test::Part<PlayerWalletOnline>(g)};
  if (accountId > 0) s.wallet->ServerSetAccountIdAndLoad(accountId);
  return s;
}

// Saved values are kept per account id, so a grant made before the id is known must be refused as
// a whole: it returns false and leaves ends, flags, tier and hit points as they were.
TEST(PlayerTimedBuff, GrantsBeforeTheAccountIdChangeNothing) {
  PlayerWorld w;
  BuffShip s = MakeShip(w, 0);
  auto* b = s.buffs;
  EXPECT_FALSE(b->ServerAddCrystalBlessingDays(3));
  EXPECT_FALSE(b->ServerAddRepairmanJohnDays(3));
  EXPECT_FALSE(b->ServerAddFuseBoyDays(3));
  EXPECT_FALSE(b->ServerAddGunLoaderDays(3));
  EXPECT_FALSE(b->ServerAddMojoDeckDays(3));
  EXPECT_FALSE(b->ServerAddGainBoostMinutes(false, 30));
  EXPECT_FALSE(b->ServerUnlockGunnerSupport());
  EXPECT_FALSE(b->ServerGrantLookout(1));
  EXPECT_FALSE(b->ServerAddWinterBuffDays(WinterBuff::FogWall, 3));
  // One loop over the ends, so a grant that refuses but still writes its end is caught as well.
  for (int64_t end : {b->CrystalEndUnix(), b->RepairmanEndUnix(), b->FuseBoyEndUnix(), b->GunLoaderEndUnix(),
                      b->MojoDeckEndUnix(), b->XpBoostEndUnix(), b->fogWallEndUnix.Value()})
    EXPECT_EQ(end, 0);
  EXPECT_FALSE(b->hasGunnerSupport);
  EXPECT_EQ(b->lookoutTier, 0);
  EXPECT_EQ(s.stats->maxHp, 1000) << "no crystal hit points were added";
}

TEST(PlayerTimedBuff, ReloadSupportsExcludeEachOther) {
  PlayerWorld w;
  BuffShip s = MakeShip(w, 11);
  auto* b = s.buffs;
  EXPECT_FLOAT_EQ(b->GetReloadMultiplier(), 1.0f);
  ASSERT_TRUE(b->ServerAddFuseBoyDays(10));
  EXPECT_FLOAT_EQ(b->GetReloadMultiplier(), 0.8f);
  ASSERT_TRUE(b->ServerAddGunLoaderDays(1));
  EXPECT_EQ(b->FuseBoyEndUnix(), 0) << "Gun Loader ends Fuse Boy at once";
  // The default of -1 tells a saved 0 from an entry that was never written, so this proves the
  // ended buff was saved too.
  EXPECT_EQ(PlayerSaveUtility::LoadLong(11, "Buff_FuseBoy", -1), 0);
  EXPECT_FLOAT_EQ(b->GetReloadMultiplier(), 0.6f);
  // Older saved data with both in the future: Gun Loader wins.
  b->fuseBoyEndUnix = kNow + 5 * kDay;
  // The stronger support counts alone: 0.6, and not 0.8 x 0.6 = 0.48.
  EXPECT_FLOAT_EQ(b->GetReloadMultiplier(), 0.6f);
  // The days are checked before the other support is ended. In the opposite order a refused
  // purchase would cost the player the Gun Loader.
  EXPECT_FALSE(b->ServerAddFuseBoyDays(0));
  EXPECT_EQ(b->GunLoaderEndUnix(), kNow + kDay) << "a refused purchase ends nothing";
}

TEST(PlayerTimedBuff, RepairmanJohnBesidePremium) {
  PlayerWorld w;
  BuffShip s = MakeShip(w, 12);
  auto* premium = test::Part<PlayerPremiumOnline>(s.go);
  auto* b = s.buffs;
  ASSERT_TRUE(b->ServerAddRepairmanJohnDays(30));
  // Shorter than John's 30 days, so the purchase below has to build on John's own end: 30 + 7 = 37
  // days.
  premium->premiumExpireUnix = kNow + 2 * kDay;
  ASSERT_TRUE(b->ServerAddRepairmanJohnDays(7));
  EXPECT_EQ(b->RepairmanEndUnix(), kNow + 37 * kDay);
  EXPECT_EQ(PlayerSaveUtility::LoadLong(12, "Buff_RepairmanJohn", 0), kNow + 37 * kDay);
  // Premium longer than John: the sync raises John to the premium expiry, never lowers him.
  premium->premiumExpireUnix = kNow + 50 * kDay;
  b->ServerSyncRepairmanJohnToPremium();
  EXPECT_EQ(b->RepairmanEndUnix(), kNow + 50 * kDay);
  // An earlier premium end must leave the 50 days standing, since the sync only ever moves John
  // forward.
  premium->premiumExpireUnix = kNow + 3 * kDay;
  b->ServerSyncRepairmanJohnToPremium();
  EXPECT_EQ(b->RepairmanEndUnix(), kNow + 50 * kDay);
  // Premium alone counts as John.
  b->repairmanJohnEndUnix = 0;
  // John's own end is 0 at this point, so both the answer and the 3 days left come from the
  // premium expiry alone.
  EXPECT_TRUE(b->HasRepairmanJohn());
  EXPECT_EQ(b->GetRepairmanJohnRemainingSeconds(), 3 * kDay);
  premium->premiumExpireUnix = 0;
  EXPECT_FALSE(b->HasRepairmanJohn());
}

TEST(PlayerTimedBuff, GrantedPremiumCarriesRepairmanJohnAlong) {
  PlayerWorld w;
  BuffShip s = MakeShip(w, 13);
  auto* premium = test::Part<PlayerPremiumOnline>(s.go);
  auto* b = s.buffs;
  premium->ServerApplyLoadedExpiry(0);
  ASSERT_TRUE(b->ServerAddRepairmanJohnDays(30));
  const int64_t johnBefore = b->RepairmanEndUnix();
  // The premium grant reaches the timed buffs through the session's event, as the real
  // world wires it.
  premium->AddPremiumDays(60);
  const int64_t premiumEnd = premium->premiumExpireUnix;
  // A precondition for the check below: only if premium ends after John does the equality prove
  // that the grant raised him.
  ASSERT_GT(premiumEnd, johnBefore);
  EXPECT_EQ(b->RepairmanEndUnix(), premiumEnd);
  EXPECT_EQ(PlayerSaveUtility::LoadLong(13, "Buff_RepairmanJohn", 0), premiumEnd);
}

TEST(PlayerTimedBuff, CrystalBlessingAddsAndTakesBackItsBonuses) {
  PlayerWorld w;
  auto* g = w.NewShip();
  w.Spawn(g, 13);
  test::LoadoutShip ls = test::LoadoutOf(g);
  // Decks, cannons and wallet are loaded for the account before the first grant, so the slot count
  // read below is the one without buffs.
  ls.decks->ServerLoadNow(13);
  ls.cannons->ServerSetAccountIdAndLoad(13);
  auto* b = test::Part<PlayerTimedBuffOnline>(g);
  test::Part<PlayerWalletOnline>(g)->ServerSetAccountIdAndLoad(13);
  const int baseSlots = ls.cannons->CurrentMaxEquippedCannons();
  ASSERT_TRUE(b->ServerAddCrystalBlessingDays(1));
  // One day longer than the blessing, so the two bonuses of 10 slots each run out on different
  // days and the slots fall from +20 to +10 and then to +0.
  ASSERT_TRUE(b->ServerAddMojoDeckDays(2));
  // The ship's 1000 hit points plus the blessing's 10000.
  EXPECT_EQ(ls.stats->maxHp, 11000);
  EXPECT_EQ(ls.stats->currentHp, 11000) << "a full ship stays full";
  EXPECT_FLOAT_EQ(ls.mover->timedBuffSpeedMultiplier, 1.1f);
  EXPECT_EQ(ls.cannons->CurrentMaxEquippedCannons(), baseSlots + 20);
  // Fill every slot, then let the blessing run out.
  const std::string id = CannonDatabase::Instance()->cannons.front().cannonId;
  // The depot receives exactly as many cannons as there are slots, so any slot lost later must
  // push cannons out.
  ASSERT_TRUE(ls.cannons->ServerAddCannonToDepot(id, baseSlots + 20));
  ls.cannons->ServerEquipCannon(id, baseSlots + 20);
  ASSERT_EQ(ls.cannons->GetTotalEquipped(), baseSlots + 20);
  // Below the maximum of 11000 but above the coming 1000, so the loss of the bonus has to cut it.
  ls.stats->currentHp = 4000;
  w.world().utc().Advance(std::chrono::seconds(kDay));
  // Advancing the UTC clock alone does not run the component. These steps give it time to notice
  // the end and take its bonuses back.
  w.StepSeconds(0.6);
  EXPECT_EQ(ls.stats->maxHp, 1000);
  EXPECT_EQ(ls.stats->currentHp, 1000) << "a damaged ship keeps its hit points within the new maximum";
  EXPECT_FLOAT_EQ(ls.mover->timedBuffSpeedMultiplier, 1.0f);
  EXPECT_EQ(ls.cannons->CurrentMaxEquippedCannons(), baseSlots + 10);
  EXPECT_EQ(ls.cannons->GetTotalEquipped(), baseSlots + 10) << "the extra cannons went back to the depot";
  w.world().utc().Advance(std::chrono::seconds(kDay));
  w.StepSeconds(0.6);
  // With the second buff gone too, slots and equipped cannons are back at the count taken before
  // the grants.
  EXPECT_EQ(ls.cannons->CurrentMaxEquippedCannons(), baseSlots);
  EXPECT_EQ(ls.cannons->GetTotalEquipped(), baseSlots);
}

TEST(PlayerTimedBuff, SupportsLookoutAndClearAll) {
  PlayerWorld w;
  BuffShip s = MakeShip(w, 14);
  auto* b = s.buffs;
  struct Grant {
    int tier;
    bool ok;
  };
  // The order matters, as all grants go to one ship: 0 and 3 are no valid tiers, 2 is accepted,
  // and after that neither the same tier nor a lower one is granted.
  for (const Grant& g : {Grant{0, false}, Grant{3, false}, Grant{2, true}, Grant{2, false}, Grant{1, false}}) {
    SCOPED_TRACE(g.tier);
    EXPECT_EQ(b->ServerGrantLookout(g.tier), g.ok);
  }
  EXPECT_EQ(b->lookoutTier, 2);
  ASSERT_TRUE(b->ServerUnlockGunnerSupport());
  ASSERT_TRUE(b->ServerAddCrystalBlessingDays(2));
  ASSERT_TRUE(b->ServerAddWinterBuffDays(WinterBuff::BarricadedDeck, 3));
  ASSERT_TRUE(b->ServerAddGainBoostMinutes(true, 60));
  // 1000 from the ship, 10000 from the blessing and 20000 from the deck.
  EXPECT_EQ(s.stats->maxHp, 31000) << "crystal and barricade hit points add up";
  b->ServerClearAllBuffs();
  EXPECT_EQ(b->lookoutTier, 2) << "clear-all keeps the lookout";
  EXPECT_FALSE(b->hasGunnerSupport);
  EXPECT_EQ(s.stats->maxHp, 1000);
  EXPECT_EQ(b->EliteBoostEndUnix(), 0);
  EXPECT_EQ(b->barricadedDeckEndUnix, 0);
  // The buffs must be cleared in the saved data as well, or they would return at the next load.
  // The default of -1 shows that the 0 was really written.
  EXPECT_EQ(PlayerSaveUtility::LoadInt(14, "Support_Gunner", -1), 0);
  EXPECT_EQ(PlayerSaveUtility::LoadLong(14, "Buff_BarricadedDeck", -1), 0);
  EXPECT_EQ(PlayerSaveUtility::LoadInt(14, "Support_Lookout", -1), 2);

  // Saved tiers outside 0..2 load clamped.
  for (auto [saved, tier] : {std::pair{5, 2}, std::pair{-1, 0}, std::pair{1, 1}}) {
    SCOPED_TRACE(saved);
    PlayerSaveUtility::SaveInt(15, "Support_Lookout", saved);
    // Loads another account into the same component, which still holds tier 2 from before, so the
    // results -1 to 0 and 1 to 1 show that the load replaces the tier.
    b->ServerLoadWithAccountId(15);
    EXPECT_EQ(b->lookoutTier, tier);
  }
}

TEST(PlayerTimedBuff, WinterBuffsFillTheirCapAndLock) {
  PlayerWorld w;
  BuffShip s = MakeShip(w, 16);
  auto* b = s.buffs;
  const auto muzzles = WinterBuff::PolishedMuzzles, deck = WinterBuff::BarricadedDeck, fog = WinterBuff::FogWall;
  EXPECT_EQ(b->WinterBuffBuyableDays(fog), 14);
  // Buying all 14 days at once reaches the cap, so the lock is set to the same moment as the end
  // and saved with it.
  ASSERT_TRUE(b->ServerAddWinterBuffDays(fog, 14));
  EXPECT_EQ(b->fogWallEndUnix, kNow + 14 * kDay);
  EXPECT_EQ(b->fogWallLockUntil, kNow + 14 * kDay);
  EXPECT_EQ(PlayerSaveUtility::LoadLong(16, "Buff_FogWall_Lock", 0), kNow + 14 * kDay);
  EXPECT_FALSE(b->ServerAddWinterBuffDays(fog, 1)) << "locked";
  // 5 then 9 fills and locks; 5 then 3 leaves 6 and no lock.
  ASSERT_TRUE(b->ServerAddWinterBuffDays(muzzles, 5));
  // 14 - 5 leaves 9, so 10 are refused outright rather than shortened. The next purchase shows
  // that all 9 are still there.
  EXPECT_FALSE(b->ServerAddWinterBuffDays(muzzles, 10)) << "more than the buyable days";
  ASSERT_TRUE(b->ServerAddWinterBuffDays(muzzles, 9));
  EXPECT_EQ(b->polishedMuzzlesLockUntil, kNow + 14 * kDay);
  ASSERT_TRUE(b->ServerAddWinterBuffDays(deck, 5));
  ASSERT_TRUE(b->ServerAddWinterBuffDays(deck, 3));
  // 5 + 3 = 8 days held leave 14 - 8 = 6, and below the cap no lock is set.
  EXPECT_EQ(b->WinterBuffBuyableDays(deck), 6);
  EXPECT_EQ(b->barricadedDeckLockUntil, 0);
  EXPECT_FALSE(b->ServerAddWinterBuffDays(WinterBuff::None, 1));
  // Effects.
  EXPECT_FLOAT_EQ(PlayerTimedBuffOnline::WinterHitBonusPercent(s.go), 10.0f);
  EXPECT_FLOAT_EQ(PlayerTimedBuffOnline::WinterDodgeChance(s.go), 0.05f);
  // 250 percent would be a chance of 2.5, and the result is capped at 1.
  b->fogWallDodgePercent = 250;
  EXPECT_FLOAT_EQ(PlayerTimedBuffOnline::WinterDodgeChance(s.go), 1.0f);
  // Without an object there is no bonus, so this query needs no null check by its caller.
  EXPECT_FLOAT_EQ(PlayerTimedBuffOnline::WinterHitBonusPercent(nullptr), 0.0f);
  // The deck's 20000 on top of the ship's 1000.
  EXPECT_EQ(s.stats->maxHp, 21000);
  // After the end the lock no longer counts: 14 days are buyable again.
  w.world().utc().Advance(std::chrono::seconds(14 * kDay));
  // Read before any step: the buyable days and the hit bonus follow the clock directly, while the
  // deck's hit points below need the world to run.
  EXPECT_EQ(b->WinterBuffBuyableDays(fog), 14);
  EXPECT_FLOAT_EQ(PlayerTimedBuffOnline::WinterHitBonusPercent(s.go), 0.0f);
  w.StepSeconds(0.6);
  EXPECT_EQ(s.stats->maxHp, 1000) << "the barricade hit points go within 0.5 s of the end";
  EXPECT_TRUE(b->ServerAddWinterBuffDays(fog, 14));
}

TEST(PlayerTimedBuff, WinterIconsComeFromTheSettingTheResourceOrTheMarket) {
  PlayerWorld w;
  BuffShip s = MakeShip(w, 17);
  auto* b = s.buffs;
  auto pixel = render::Sprite::Create(render::Texture::White(), {0, 0, 1, 1});
  // Set on the component itself, which comes before any picture looked up by name.
  b->fogWallIcon = pixel;
  EXPECT_EQ(b->WinterBuffIcon(WinterBuff::FogWall), pixel) << "the setting first";
  EXPECT_EQ(b->WinterBuffIcon(WinterBuff::None), nullptr);
  // No "WinterBuffs/" picture in this world's data folder: the picture of the black market's
  // "_pearl" offer, once it has one there.
  EXPECT_EQ(b->WinterBuffIcon(WinterBuff::BarricadedDeck), nullptr);
  // A shipped picture serves as the source for both copies, so the two lookups can be told apart
  // only by the sprite's name.
  const auto src = test::ShippedDataDir() / "WinterBuffs" / "barricaded_deck_small.png";
  ASSERT_TRUE(std::filesystem::exists(src));
  std::filesystem::create_directories(w.world().dataPath() / "Market");
  std::filesystem::copy_file(src, w.world().dataPath() / "Market" / "offer_icon.png");
  auto* db = BlackMarketDatabase::Instance();
  ASSERT_NE(db, nullptr) << "installed by the module list";
  auto offer = std::find_if(db->items.begin(), db->items.end(),
                            [](const MarketItemDefinition& d) { return d.itemId == "barricaded_deck_pearl"; });
  ASSERT_NE(offer, db->items.end()) << "a shipped black-market default";
  // Until now the offer had no picture in this world's data folder. With this path the lookup can
  // end at the market.
  offer->icon = "Market/offer_icon.png";
  auto marketIcon = b->WinterBuffIcon(WinterBuff::BarricadedDeck);
  ASSERT_NE(marketIcon, nullptr);
  EXPECT_EQ(marketIcon->name, "Market/offer_icon.png");
  // A picture in the data folder wins over the market.
  std::filesystem::create_directories(w.world().dataPath() / "WinterBuffs");
  std::filesystem::copy_file(src, w.world().dataPath() / "WinterBuffs" / "barricaded_deck_small.png");
  // The market's icon returned above must not have been kept, or the picture added since could not
  // take its place.
  auto found = b->WinterBuffIcon(WinterBuff::BarricadedDeck);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->name, "WinterBuffs/barricaded_deck_small");
  // The same sprite again, so a picture from the data folder is looked up once and then reused.
  EXPECT_EQ(b->WinterBuffIcon(WinterBuff::BarricadedDeck), found) << "kept once found";
}

}  // namespace
}  // namespace tdw
