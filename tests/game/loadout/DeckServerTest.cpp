// The decks of server-side ships of the real "Player" template: the load with its one-time
// reset and its clamps, purchases and what they do to hit points and cannon slots, saves
// before the load, and the ebony deck's end on a pinned UTC clock, online and offline.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "game/player/PlayerPremiumOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "LoadoutFixture.h"

namespace tdw {
namespace {

using test::LoadoutShip;
using test::PlayerWorld;
using PSU = PlayerSaveUtility;

constexpr int kBaseHp = 1000;  // the template's maximum, before the decks and the skin add theirs

class DeckServer : public ::testing::Test {
 protected:
  DeckServer() {
    w.world().EnableLogCapture(true);
  }
  // Stored deck keys of an account that already went through the one-time reset.
  void StoreDecks(int account, int gold, int elite, bool ivory = false) {
    PSU::SaveInt(account, PlayerDeckOnline::DeckResetSaveKey, 1);
    PSU::SaveInt(account, PlayerDeckOnline::GoldSaveKey, gold);
    PSU::SaveInt(account, PlayerDeckOnline::EliteSaveKey, elite);
    if (ivory) PSU::SaveInt(account, PlayerDeckOnline::IvorySaveKey, 1);
  }
  bool Logged(std::string_view text) {
    for (const auto& e : w.world().CapturedLogs())
      if (e.message.find(text) != std::string::npos) return true;
    return false;
  }
  void SetUtc(int64_t unix) { w.world().utc().SetFixedUnixSeconds(unix); }
  int64_t Now() { return w.world().utc().UnixSeconds(); }
  PlayerPremiumOnline* Premium(const LoadoutShip& s) {
    auto* p = test::Part<PlayerPremiumOnline>(s.go);
    p->ServerReleasePremiumGuard();
    return p;
  }

  PlayerWorld w;
};

TEST_F(DeckServer, TheFirstLoadOfAnAccountResetsBoughtDecksOnce) {
  const int account = 610;
  PSU::SaveInt(account, PlayerDeckOnline::GoldSaveKey, 5);
  PSU::SaveInt(account, PlayerDeckOnline::EliteSaveKey, 2);
  PSU::SaveInt(account, PlayerDeckOnline::IvorySaveKey, 1);
  LoadoutShip s = test::MakeLoadoutShip(w, account);
  EXPECT_EQ(s.decks->ownedDeckCount, 0);
  EXPECT_EQ(s.decks->eliteDeckCount, 0);
  EXPECT_TRUE(s.decks->ivoryDeck) << "the special decks are not reset";
  EXPECT_EQ(PSU::LoadInt(account, PlayerDeckOnline::DeckResetSaveKey, 0), 1);
  EXPECT_TRUE(Logged("[Deck] Tek seferlik güverte sıfırlaması: accountId=610 gold=5 elite=2 -> 0"));

  // Decks bought after the reset stay through later loads.
  ASSERT_TRUE(s.decks->ServerTryBuyDeck(1));
  ASSERT_TRUE(s.decks->ServerTryBuyDeck(2));
  LoadoutShip again = test::MakeLoadoutShip(w, account);
  EXPECT_EQ(again.decks->ownedDeckCount, 2);
  EXPECT_EQ(again.decks->purchasedGoldDeckCount, 2);

  // A new account gets the marker on its first load, loses nothing and writes no line.
  w.world().ClearCapturedLogs();
  LoadoutShip fresh = test::MakeLoadoutShip(w, 611);
  EXPECT_EQ(PSU::LoadInt(611, PlayerDeckOnline::DeckResetSaveKey, 0), 1);
  EXPECT_EQ(fresh.decks->GetTotalActiveDeckCount(), 0);
  EXPECT_FALSE(Logged("Tek seferlik"));
}

TEST_F(DeckServer, StoredCountsLoadClampedToEightActiveDecks) {
  struct Case {
    int gold, elite;
    int ownedAfter, eliteAfter, purchasedAfter;
  };
  const Case cases[] = {{12, 0, 8, 0, 8}, {5, 5, 3, 5, 8}, {-4, 3, 0, 3, 3}, {2, 9, 0, 8, 8}};
  int account = 620;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.gold) + " gold, " + std::to_string(c.elite) + " elite");
    StoreDecks(++account, c.gold, c.elite);
    LoadoutShip s = test::MakeLoadoutShip(w, account);
    EXPECT_EQ(s.decks->ownedDeckCount, c.ownedAfter);
    EXPECT_EQ(s.decks->eliteDeckCount, c.eliteAfter);
    EXPECT_EQ(s.decks->purchasedGoldDeckCount, c.purchasedAfter);
  }
}

TEST_F(DeckServer, TheLoadAppliesTheDeckBonusesToHitPointsAndCannonSlots) {
  const int account = 630;
  StoreDecks(account, 3, 0, /*ivory=*/true);
  LoadoutShip s = test::MakeLoadoutShip(w, account, /*load=*/false);
  // Three gold decks whose definitions keep the defaults.
  s.decks->deckDefinitions = std::vector<DeckDefinition>(3);
  s.decks->ServerLoadNow(account);
  EXPECT_EQ(s.decks->GetTotalBonusCannons(), 28);
  EXPECT_EQ(s.decks->GetTotalBonusHp(), 25000);
  EXPECT_EQ(s.cannons->bonusCannonSlots, 28);
  EXPECT_EQ(s.stats->maxHp, kBaseHp + 25000);
  EXPECT_EQ(s.stats->currentHp, kBaseHp) << "more maximum hit points do not heal";
  // A second load takes its own bonus off before adding it again.
  s.decks->ServerLoadNow(account);
  EXPECT_EQ(s.stats->maxHp, kBaseHp + 25000);
}

TEST_F(DeckServer, PurchasesRaiseTheShipAndSaveAtOnce) {
  const int account = 640;
  LoadoutShip s = test::MakeLoadoutShip(w, account);
  const auto& gold = DeckDatabase::Instance()->gold;
  const auto& elite = DeckDatabase::Instance()->elite;
  ASSERT_FALSE(s.decks->ServerTryBuyDeck(2)) << "gold deck 1 comes first";
  ASSERT_TRUE(s.decks->ServerTryBuyDeck(1));
  EXPECT_EQ(s.stats->maxHp, kBaseHp + gold[0].bonusHp);
  EXPECT_EQ(s.cannons->bonusCannonSlots, gold[0].bonusCannons);
  EXPECT_EQ(s.cannons->CurrentMaxEquippedCannons(), 105 + gold[0].bonusCannons);
  EXPECT_EQ(PSU::LoadInt(account, PlayerDeckOnline::GoldSaveKey, -1), 1);
  EXPECT_TRUE(PSU::IsQueued(account)) << "a purchase asks for the account file to be written";

  // Up to 8 active decks, then an elite deck replaces a gold one.
  for (int n = 2; n <= 6; ++n) ASSERT_TRUE(s.decks->ServerTryBuyDeck(n));
  ASSERT_TRUE(s.decks->ServerTryBuyEliteDeck(1));
  ASSERT_TRUE(s.decks->ServerTryBuyEliteDeck(2));
  EXPECT_EQ(s.decks->GetNextDeckIndex(), 9);
  bool replaced = false;
  ASSERT_TRUE(s.decks->ServerTryBuyEliteDeck(3, replaced));
  EXPECT_TRUE(replaced);
  EXPECT_EQ(s.decks->ownedDeckCount, 5);
  EXPECT_EQ(s.decks->eliteDeckCount, 3);
  int hp = 0, cannons = 0;
  for (int i = 0; i < 5; ++i) hp += gold[i].bonusHp, cannons += gold[i].bonusCannons;
  for (int i = 0; i < 3; ++i) hp += elite[i].bonusHp, cannons += elite[i].bonusCannons;
  EXPECT_EQ(s.stats->maxHp, kBaseHp + hp);
  EXPECT_EQ(s.cannons->bonusCannonSlots, cannons);
  EXPECT_EQ(PSU::LoadInt(account, PlayerDeckOnline::EliteSaveKey, -1), 3);
  EXPECT_FALSE(s.decks->ServerGrantSpecialDeck("gold_deck_7")) << "only ivory and ebony are special";
  EXPECT_TRUE(s.decks->ServerGrantSpecialDeck("ivory_deck"));
  EXPECT_FALSE(s.decks->ServerGrantSpecialDeck("ivory_deck")) << "owned already";
}

TEST_F(DeckServer, ASunkShipStaysSunkWhileItsDecksChange) {
  LoadoutShip s = test::MakeLoadoutShip(w, 650);
  ASSERT_TRUE(s.decks->ServerGrantSpecialDeck("ivory_deck"));
  s.stats->currentHp = 0;
  s.stats->isDead = true;
  ASSERT_TRUE(s.decks->ServerTryBuyDeck(1));
  EXPECT_EQ(s.stats->currentHp, 0);
  EXPECT_TRUE(s.stats->isDead);
  EXPECT_EQ(s.stats->maxHp, kBaseHp + 10000 + DeckDatabase::Instance()->gold[0].bonusHp);
}

TEST_F(DeckServer, ASaveBeforeTheLoadKeepsTheStoredDecks) {
  const int account = 660;
  StoreDecks(account, 4, 1, /*ivory=*/true);
  {
    LoadoutShip s = test::MakeLoadoutShip(w, account, /*load=*/false);
    s.decks->ServerSave();
    w.world().Destroy(s.go);  // the save when the component stops on the server
    w.Step();
  }
  EXPECT_EQ(PSU::LoadInt(account, PlayerDeckOnline::GoldSaveKey, -1), 4);
  EXPECT_EQ(PSU::LoadInt(account, PlayerDeckOnline::EliteSaveKey, -1), 1);
  EXPECT_EQ(PSU::LoadInt(account, PlayerDeckOnline::IvorySaveKey, -1), 1);
  LoadoutShip s = test::MakeLoadoutShip(w, account);
  EXPECT_EQ(s.decks->ownedDeckCount, 4);
  EXPECT_EQ(s.decks->eliteDeckCount, 1);
}

TEST_F(DeckServer, AnEbonyDeckBoughtDuringPremiumEndsWithThePremium) {
  LoadoutShip s = test::MakeLoadoutShip(w, 670);
  // The account's skin, which the login loads before the decks, comes on while the test
  // steps: here it is on from the start, with the default skin's 250 hit points.
  test::Part<PlayerShipSkinOnline>(s.go)->ServerLoadSkinNow();
  const int shipHp = kBaseHp + 250;
  ASSERT_EQ(s.stats->maxHp, shipHp);
  PlayerPremiumOnline* premium = Premium(s);
  premium->AddPremiumDays(1);
  const int64_t premiumEnd = premium->premiumExpireUnix;
  ASSERT_TRUE(s.decks->IsVip());
  ASSERT_TRUE(s.decks->ServerGrantSpecialDeck("ebony_deck"));
  EXPECT_EQ(s.decks->ebonyOwnEndUnix, 0);
  EXPECT_EQ(s.decks->EbonyRemainingSeconds(), premiumEnd - Now());
  EXPECT_EQ(s.stats->maxHp, shipHp + 10000);
  ASSERT_EQ(s.cannons->CurrentMaxEquippedCannons(), 115);
  const std::string id = CannonDatabase::Instance()->cannons.front().cannonId;
  ASSERT_TRUE(s.cannons->ServerAddCannonToDepot(id, 120));
  s.cannons->ServerAutoEquipStrongestCannons();
  ASSERT_EQ(s.cannons->GetTotalEquipped(), 115);

  // The checks run while the premium lasts and keep the deck.
  SetUtc(premiumEnd - 1);
  w.StepSeconds(30);
  EXPECT_TRUE(s.decks->ebonyDeck);
  // Within 10 s after the premium ended the deck is gone, and what it added with it.
  SetUtc(premiumEnd);
  w.StepSeconds(10.05);
  EXPECT_FALSE(s.decks->ebonyDeck);
  EXPECT_EQ(s.stats->maxHp, shipHp);
  EXPECT_EQ(s.cannons->CurrentMaxEquippedCannons(), 105);
  EXPECT_EQ(s.cannons->GetTotalEquipped(), 105);
  EXPECT_EQ(s.cannons->depotCannons.CountOf(id), 15) << "the 10 extra cannons went back to the depot";
  EXPECT_EQ(PSU::LoadInt(670, PlayerDeckOnline::EbonySaveKey, -1), 0);
  EXPECT_TRUE(Logged("[Deck] Süre bitti, Abanoz güverte kaldırıldı: accountId=670"));
}

TEST_F(DeckServer, AnEbonyDeckBoughtWithoutPremiumLastsUntilALaterPremiumEnds) {
  LoadoutShip s = test::MakeLoadoutShip(w, 680);
  const int64_t bought = Now();
  ASSERT_TRUE(s.decks->ServerGrantSpecialDeck("ebony_deck"));
  EXPECT_EQ(s.decks->ebonyOwnEndUnix, bought + 7 * 86400);
  PlayerPremiumOnline* premium = Premium(s);
  premium->AddPremiumDays(30);
  SetUtc(bought + 8 * 86400);
  w.StepSeconds(26);
  EXPECT_TRUE(s.decks->ebonyDeck) << "past its own 7 days, within the premium";
  SetUtc(premium->premiumExpireUnix);
  w.StepSeconds(10.05);
  EXPECT_FALSE(s.decks->ebonyDeck);
}

TEST_F(DeckServer, TheOfflineGrantStoresTheKeysAndAsksForTheWrite) {
  struct Case {
    const char* what;
    int account;
    const char* item;
    int64_t premiumEndFromNow;  // 0: no premium stored
    bool ebonyBefore;
    int ivory, ebony;
    int64_t ebonyEndFromNow;  // -1: the key is not written
  };
  const Case cases[] = {
      {"ivory", 690, "ivory_deck", 0, false, 1, -1, -1},
      {"ebony during premium", 691, "ebony_deck", 3600, false, -1, 1, 0},
      {"ebony without premium", 692, "ebony_deck", 0, false, -1, 1, 7 * 86400},
      {"ebony after the premium ended", 693, "ebony_deck", -5, false, -1, 1, 7 * 86400},
      {"ebony owned already", 694, "ebony_deck", 0, true, -1, 1, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.premiumEndFromNow != 0) PSU::SaveLong(c.account, "PremiumExpire", Now() + c.premiumEndFromNow);
    if (c.ebonyBefore) {
      PSU::SaveInt(c.account, PlayerDeckOnline::EbonySaveKey, 1);
      PSU::SaveLong(c.account, PlayerDeckOnline::EbonyEndSaveKey, Now() + 99);
    }
    PSU::PumpFlushes(true);
    PlayerDeckOnline::ServerGrantSpecialDeckOffline(c.account, c.item);
    EXPECT_EQ(PSU::LoadInt(c.account, PlayerDeckOnline::IvorySaveKey, -1), c.ivory);
    EXPECT_EQ(PSU::LoadInt(c.account, PlayerDeckOnline::EbonySaveKey, -1), c.ebony);
    const int64_t end = PSU::LoadLong(c.account, PlayerDeckOnline::EbonyEndSaveKey, -1);
    EXPECT_EQ(end, c.ebonyEndFromNow < 0 ? -1 : (c.ebonyEndFromNow == 0 ? 0 : Now() + c.ebonyEndFromNow));
    EXPECT_EQ(PSU::IsQueued(c.account), !c.ebonyBefore) << "a grant is written to the file soon";
  }
  // Nothing for another item or no account.
  PlayerDeckOnline::ServerGrantSpecialDeckOffline(695, "gold_deck_1");
  PlayerDeckOnline::ServerGrantSpecialDeckOffline(0, "ivory_deck");
  EXPECT_FALSE(PSU::HasKey(695, PlayerDeckOnline::IvorySaveKey));
  EXPECT_FALSE(PSU::IsQueued(695));

  // The write reaches the file, and the account's next load shows the deck.
  w.StepSeconds(1.0, 1.0 / 60);
  PSU::FlushAllAndWait(5000);
  EXPECT_NE(test::ReadText(PSU::FilePath(691)).find("EbonyDeckOwned\t1"), std::string::npos);
  LoadoutShip s = test::MakeLoadoutShip(w, 691);
  EXPECT_TRUE(s.decks->ebonyDeck);
  EXPECT_EQ(s.stats->maxHp, kBaseHp + 10000);
}

}  // namespace
}  // namespace tdw
