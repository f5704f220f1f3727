// The guild bank and the daily tax: donations, payments, spending, the tax rate, the tax
// amounts and day, online and offline members, and a collection run twice on one day.
#include <gtest/gtest.h>

#include <limits>

#include "game/common/PlayerSaveUtility.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/login_bonus/LoginBonusTestKit.h"
#include "game/player/PlayerWalletOnline.h"
#include "util/DateFormat.h"
#include "GuildWorld.h"

using namespace tdw;
using test::GuildWorld;

TEST(GuildBank, DonationsPaymentsSpendingAndTheTaxRate) {
  GuildWorld t;
  auto& s = t.store();
  GuildData* g = t.Found(1, "Harbor", "HB", "Ann");
  t.Join(g, 2, "Bo");
  std::string e;
  // Gold is logged before pearls; a donation of nothing still saves.
  ASSERT_TRUE(s.ServerDonate(2, 1234567, 8, e)) << e;
  EXPECT_EQ(test::Actions(*g), "Bo=+8 İnci|Bo=+1.234.567 Altın");
  EXPECT_TRUE(s.ServerDonate(2, 0, 0, e));
  EXPECT_FALSE(s.ServerDonate(9, 5, 0, e));
  EXPECT_EQ(e, "Filo yok.");
  // The bank stops at the 64-bit maximum instead of wrapping.
  g->bankGold = std::numeric_limits<int64_t>::max() - 1;
  ASSERT_TRUE(s.ServerDonate(2, 10, 0, e));
  EXPECT_EQ(g->bankGold, std::numeric_limits<int64_t>::max());
  g->bankGold = 100;

  struct Pay {
    int payer, target;
    int64_t gold;
    const char* error;
  };
  const Pay pays[] = {{9, 2, 5, "Filo yok."},
                      {2, 1, 5, "Yetki yok."},
                      {1, 9, 5, "Hedef filo üyesi değil."},
                      {1, 2, 101, "Banka yetersiz."},
                      {1, 1, 40, ""}};
  for (const auto& p : pays) {
    EXPECT_EQ(s.ServerPayMember(p.payer, p.target, p.gold, e), *p.error == '\0') << p.payer << "->" << p.target;
    EXPECT_EQ(e, p.error);
  }
  EXPECT_EQ(g->bankGold, 60);
  EXPECT_EQ(g->logs.front().action, "Üyeye ödeme: 40 Altın (ID:1)");

  // Spending: negative amounts count as 0; gold is checked before pearls; nothing moves on refusal.
  g->bankGold = 100;
  g->bankPearl = 2;
  struct Spend {
    int guild;
    int64_t gold, pearl;
    const char* error;
  };
  const Spend spends[] = {{0, 1, 0, "Filo bulunamadı."},
                          {99, 1, 0, "Filo bulunamadı."},
                          {g->guildId, 101, 5, "Filo bankasında yeterli altın yok."},
                          {g->guildId, 10, 3, "Filo bankasında yeterli inci yok."},
                          {g->guildId, 100, -5, ""}};
  for (const auto& sp : spends) {
    EXPECT_EQ(s.ServerSpendGuildBank(sp.guild, sp.gold, sp.pearl, "Kule", e), *sp.error == '\0') << sp.gold;
    EXPECT_EQ(e, sp.error);
  }
  EXPECT_EQ(g->bankGold, 0);
  EXPECT_EQ(g->bankPearl, 2);
  EXPECT_EQ(g->logs.front().memberName, "Filo Bankası");

  // Tax rate: officers and the leader only; below 2 becomes 1, above 15 becomes 15.
  const std::pair<int, int> rates[] = {{0, 1}, {-4, 1}, {1, 1}, {2, 2}, {20, 15}, {15, 15}};
  for (auto [asked, stored] : rates) {
    ASSERT_TRUE(s.ServerSetTax(1, asked, e)) << asked;
    EXPECT_EQ(g->taxPercent, stored) << asked;
    EXPECT_EQ(t.prefs().GetInt(GuildWorld::Key(g->guildId, "Tax")), stored);
  }
  EXPECT_FALSE(s.ServerSetTax(2, 3, e));
  EXPECT_EQ(e, "Yetki yok.");
  EXPECT_FALSE(s.ServerSetTax(9, 3, e));
  EXPECT_EQ(e, "Filo yok.");
}

TEST(GuildBank, TaxAmountsAndTheTaxDay) {
  struct Case {
    int64_t gold;
    int percent;
    int64_t tax;
  };
  const Case cases[] = {{19, 5, 0}, {20, 5, 1}, {99'999'999, 1, 1'000'000}, {33'333'333, 3, 1'000'000}, {1000, 10, 100}};
  for (const auto& c : cases) EXPECT_EQ(GuildManagerOnline::TaxAmount(c.gold, c.percent), c.tax) << c.gold;

  GuildWorld t;
  auto& clock = t.w.world().utc();
  const auto at = [&](const char* utc) {
    clock.SetFixed(*util::ParseUtc(utc));
    return GuildManagerOnline::GetTaxDayKey();
  };
  EXPECT_EQ(at("2026-05-02 08:59"), "2026-05-01");
  EXPECT_EQ(at("2026-05-02 09:00"), "2026-05-02");
}

TEST(GuildBank, DailyTaxOnlineThroughTheWalletOfflineFromTheStoreAndOncePerDay) {
  GuildWorld t;
  auto& s = t.store();
  GuildData* g = t.Found(1, "Harbor", "HB", "Ann");
  t.Join(g, 2, "Bo");
  t.Join(g, 3, "Cy");
  std::string e;
  ASSERT_TRUE(s.ServerSetTax(1, 10, e));
  // Account 1 sails (its wallet holds 500), accounts 2 and 3 are away with stored gold.
  auto* ship = t.w.NewShip();
  // Its login bonus was paid in an earlier session of the day, and the calendar keeps that day.
  test::CountedToday(t.w.world(), 1);
  const PlayerLoginBonusOnline::TimePoint firstDay = t.w.world().utc().Now();
  PlayerLoginBonusOnline::SetUtcNow(t.w.world(), [firstDay] { return firstDay; });
  t.w.Spawn(ship, 1);
  auto* wallet = ship->GetComponent<PlayerWalletOnline>();
  wallet->ServerAddGold(500, TDW_CALLER);
  ASSERT_EQ(GuildManagerOnline::ServerFindWallet(1), wallet);
  EXPECT_EQ(GuildManagerOnline::ServerFindWallet(2), nullptr);
  PlayerSaveUtility::SaveLong(2, "Wallet_Gold", 1000);
  PlayerSaveUtility::SaveLong(3, "Wallet_Gold", 9);

  // A collection that was never marked done (it stopped before the day was stored) ...
  s.ServerCollectTax();
  EXPECT_EQ(wallet->gold, 450);
  EXPECT_EQ(PlayerSaveUtility::LoadLong(2, "Wallet_Gold", 0), 900);
  EXPECT_EQ(PlayerSaveUtility::LoadLong(3, "Wallet_Gold", 0), 9) << "9 gold at 10 % pays nothing";
  EXPECT_EQ(g->bankGold, 150);
  EXPECT_EQ(test::Actions(*g), "Bo=Vergi: 100 Altın|Ann=Vergi: 50 Altın");
  // ... runs again in full at the next check: nobody pays twice, and the day is stored.
  t.prefs().DeleteKey(GuildManagerOnline::TaxLastDayKey);
  s.ServerCollectTaxIfNewDay();
  EXPECT_EQ(wallet->gold, 450);
  EXPECT_EQ(PlayerSaveUtility::LoadLong(2, "Wallet_Gold", 0), 900);
  EXPECT_EQ(g->bankGold, 150);
  EXPECT_EQ(t.prefs().GetString(GuildManagerOnline::TaxLastDayKey), GuildManagerOnline::GetTaxDayKey());
  // The online member's tax is journalled under the tax's source; the offline one's is not.
  ServerAuditLog::Filter money;
  money.kind = "money.gold";
  money.accountId = 1;
  auto journal = ServerAuditLog::Latest(10, &money);
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.front().delta, -50);
  EXPECT_NE(journal.front().dataJson.value_or("").find("guild_tax"), std::string::npos) << *journal.front().dataJson;
  money.accountId = 2;
  EXPECT_TRUE(ServerAuditLog::Latest(10, &money).empty());

  // The next game day taxes again, at the store's next check a minute later.
  t.w.world().utc().Advance(std::chrono::hours(24));
  t.w.StepSeconds(30);
  EXPECT_EQ(wallet->gold, 450);
  t.w.StepSeconds(31);
  EXPECT_EQ(wallet->gold, 405);
  EXPECT_EQ(PlayerSaveUtility::LoadLong(2, "Wallet_Gold", 0), 810);
}
