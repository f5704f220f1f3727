// The admin's grants on the real server: currencies and counters given and taken online, the
// NPC-damage total moved online and offline, grants queued for offline accounts and applied
// after their next login (refusals written back or dropped, a crash between the save and the
// file's rewrite applying nothing twice), and the inventory, design, pack and buff grants.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "game/common/AtomicFileUtility.h"
#include "game/admin/AdminPendingGrants.h"
#include "game/admin/AdminRig.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/data/CannonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/PlayerShipInventoryOnline.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "util/NumberFormat.h"

namespace tdw {
namespace {

using test::AdminRig;
using test::Part;
using Lines = std::vector<std::string>;
constexpr int64_t kDay = 86400;
// Four accounts with fixed roles. kNever is neither saved nor logged in anywhere here, so commands
// aimed at it take the path for an account that does not exist.
constexpr int kAdmin = 601, kSailor = 602, kAway = 650, kNever = 777;

// An admin (default admin) and a sailor online; account 650 played here once and is offline.
class Grants : public ::testing::Test {
 protected:
  // The offline account only needs a saved name: that is enough for the commands to find it and to
  // call it "Uzakta" in their replies.
  Grants() {
    Played(kAway, "Uzakta");
    admin = r.Add(kAdmin, "Amiral");
    sailor = r.Add(kSailor, "Tayfa");
  }
  // Writes the name as a past session would have left it and waits for the writer, so the account
  // is on disk before a command looks for it.
  void Played(int account, const char* name) {
    r.OnServer([&] {
      PlayerSaveUtility::SaveString(account, "PlayerName", name);
      PlayerSaveUtility::FlushNow(account);
      return PlayerSaveUtility::FlushAllAndWait(15000);
    });
  }
  // Clears the admin's notices and nothing else. What the sailor or a later login has received
  // stays in r.seen, so a test can still check it after further commands.
  Lines Replies(const std::function<void(AdminSystem&)>& send) {
    r.seen[admin].notices.clear();
    r.Send(admin, send);
    return r.seen[admin].notices;
  }
  // Amounts as the server groups them.
  std::string N0(int64_t v) {
    // The number culture is read inside the server's world, because the replies are built there.
    // Formatting outside could group the digits differently and break the comparison.
    return r.OnServer([&] { return util::ToText(v, "N0", LocalizationManager::CurrentNumberCulture()); });
  }
  engine::GameObject* Sailor() { return r.Ship(sailor); }
  std::filesystem::path PendingFile(int account) {
    return r.pw.dir().path() / "data" / "admin_pending" / (std::to_string(account) + ".txt");
  }
  // The account's queue of grants on disk, once what waits for the background writer landed.
  std::string Pending(int account) {
    // Queue files are written in the background. Without this flush a test could read the file as
    // it was before the command.
    AtomicFileUtility::FlushPendingWrites(15000);
    return OnDisk(account);
  }
  std::string OnDisk(int account) {
    return std::filesystem::exists(PendingFile(account)) ? test::ReadText(PendingFile(account)) : "<none>";
  }
  // Unix time stands still at the start value while the tests step the world. That is why end
  // times and queue stamps can be compared exactly, even after many stepped seconds.
  int64_t Now() { return test::PlayerWorld::kStartUnix; }

  AdminRig r{"601\n"};
  size_t admin = 0, sailor = 0;
};

TEST_F(Grants, CurrenciesAndCountersGivenAndTakenOnline) {
  auto* wallet = Part<PlayerWalletOnline>(Sailor());
  auto* stats = Part<PlayerStatsOnline>(Sailor());
  auto* level = Part<PlayerLevelOnline>(Sailor());
  auto* ranking = Part<PlayerRankingStatsOnline>(Sailor());
  // What the account starts with is not assumed; the checks compare against this reading.
  const int64_t gold0 = wallet->gold.Value();
  // The currency is given by its Turkish name with blanks around it, and gold is what arrives:
  // names are trimmed and matched in either language.
  EXPECT_EQ(Replies([](AdminSystem& a) { a.CmdAdminGiveCurrency(kSailor, " Altın ", 1'000'000); }),
            Lines{"Tayfa oyuncusuna " + N0(1'000'000) + " Altın verildi."});
  EXPECT_EQ(wallet->gold.Value(), gold0 + 1'000'000);
  const auto money = r.Audit("money.gold");
  ASSERT_FALSE(money.empty());
  EXPECT_EQ(money.back().actor, "staff:Amiral") << "the change is journalled under the staff context";
  EXPECT_NE(money.back().dataJson->find(R"("src":"staff")"), std::string::npos) << *money.back().dataJson;

  // Both records have to be loaded before the next block writes to them, or a load that finishes
  // later could replace the values the table relies on.
  ASSERT_TRUE(r.pw.StepUntil([&] { return stats->IsStatsLoaded() && level->IsLevelDataLoaded(); }));
  // Starting values for the table: 300 gold, 8000 total experience and 6000 quest experience.
  r.OnServer([&] {
    wallet->ServerSetCurrencies(300, wallet->pearl.Value(), "test", __FILE__);
    stats->ServerSetTotalXp(8000);
    level->ServerSetQuestXp(6000);
    return 0;
  });
  const int levelBefore = level->currentLevel.Value();
  struct Case {
    const char* what;
    std::function<void(AdminSystem&)> send;
    std::string reply;
  };
  // The rows share one account and run in order. Takes differ by type: gold is refused whole when
  // 500 is asked from 300, while experience is taken as far as it goes. Of 10,000 asked, 6000 are
  // taken, the smaller of 8000 and 6000. Elite points report a take of 0, and battle points have a
  // text of their own for nothing to take.
  const std::vector<Case> cases = {
      {"500 gold from 300", [](AdminSystem& a) { a.CmdAdminTakeCurrency(kSailor, "gold", 500); },
       "Tayfa oyuncusunun yeterli Altını yok (istenen: 500)."},
      {"10,000 experience from 8,000 and 6,000 quest experience",
       [](AdminSystem& a) { a.CmdAdminTakeCurrency(kSailor, "XP", 10'000); },
       "Tayfa oyuncusundan " + N0(6000) + " XP alındı. (Seviye düşürülmez.)"},
      {"elite points from none", [](AdminSystem& a) { a.CmdAdminTakeCurrency(kSailor, "ep", 50); },
       "Tayfa oyuncusundan 0 Elite Point alındı."},
      {"quest experience is never taken", [](AdminSystem& a) { a.CmdAdminTakeCurrency(kSailor, "questxp", 5); },
       "Bilinmeyen ekonomi tipi: questxp"},
      {"an unknown name, echoed without its direction mark",
       [](AdminSystem& a) { a.CmdAdminGiveCurrency(kSailor, "ge\u202Ems", 5); }, "Bilinmeyen ekonomi tipi: gems"},
      {"battle points from none", [](AdminSystem& a) { a.CmdAdminTakeCurrency(kSailor, "bp", 5); },
       "Tayfa oyuncusunun alınacak BP'si yok."},
      {"5,000,000,000 experience", [](AdminSystem& a) { a.CmdAdminGiveCurrency(kSailor, "exp", 5'000'000'000); },
       "Tayfa oyuncusuna " + N0(5'000'000'000) + " XP verildi."},
      {"NPC damage online", [](AdminSystem& a) { a.CmdAdminGiveCurrency(kSailor, "npc damage", 700); },
       "Tayfa oyuncusunun NPC Damage değeri 700 artırıldı (yeni: 700)."},
      {"an offline take", [](AdminSystem& a) { a.CmdAdminTakeCurrency(kAway, "gold", 5); },
       "Oyuncu online değil veya bulunamadı."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Replies(c.send), Lines{c.reply});
  }
  EXPECT_EQ(wallet->gold.Value(), 300);
  // After the take 8000 - 6000 = 2000 were left. The gift of 5,000,000,000 adds 2,147,483,647, so
  // the total reads 2,147,485,647.
  EXPECT_EQ(stats->totalXp.Value(), int64_t{2000} + std::numeric_limits<int32_t>::max()) << "capped at 32 bits";
  EXPECT_EQ(stats->elitePoint.Value(), 0);
  EXPECT_EQ(level->currentLevel.Value(), levelBefore) << "the level is not lowered";
  EXPECT_EQ(ranking->npcDamageTotal.Value(), 700);
  // A sender without the Admin role, a target below 1 or an amount below 1: no answer.
  for (auto send : std::vector<std::function<void(AdminSystem&)>>{
           [](AdminSystem& a) { a.CmdAdminGiveCurrency(kSailor, "gold", 0); },
           [](AdminSystem& a) { a.CmdAdminGiveCurrency(0, "gold", 5); }})
    EXPECT_TRUE(Replies(send).empty());
  EXPECT_EQ(wallet->gold.Value(), 300);
}

TEST_F(Grants, NpcDamageOfAnOfflineAccountIsSavedAtOnceAndSaturates) {
  // The starting total is written straight into the save of the account, which is offline, and
  // flushed before the command reads it.
  r.OnServer([] {
    PlayerSaveUtility::SaveLong(kAway, "RankNpcDamage", 300);
    PlayerSaveUtility::FlushNow(kAway);
    return PlayerSaveUtility::FlushAllAndWait(15000);
  });
  // An offline account can lose NPC damage, unlike gold, which is refused in the test above. 1000
  // are asked from 300, so 300 go and the total stops at 0; the reply names the amount that really
  // moved.
  EXPECT_EQ(Replies([](AdminSystem& a) { a.CmdAdminTakeCurrency(kAway, "NPC_Hasarı", 1000); }),
            Lines{"Uzakta oyuncusunun NPC Damage değeri 300 düşürüldü (yeni: 0)."});
  // The change loads the account's save, writes it and lets it go. A save left in memory would
  // still count as loaded here.
  EXPECT_FALSE(r.OnServer([] { return PlayerSaveUtility::IsLoaded(kAway); })) << "released again";
  EXPECT_EQ(r.Long(kAway, "RankNpcDamage"), 0);
  EXPECT_EQ(Replies([](AdminSystem& a) { a.CmdAdminTakeCurrency(kAway, "npcdamage", 5); }),
            Lines{"Uzakta oyuncusunun düşürülecek NPC Damage değeri yok."});
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  // Leaves room for 5 more below the top of the 64-bit range. The gift of 1000 that follows must
  // therefore report 5 and not wrap round to a negative total.
  r.OnServer([] {
    PlayerSaveUtility::SaveLong(kAway, "RankNpcDamage", kMax - 5);
    PlayerSaveUtility::FlushNow(kAway);
    return 0;
  });
  EXPECT_EQ(Replies([](AdminSystem& a) { a.CmdAdminGiveCurrency(kAway, "npc hasari", 1000); }),
            Lines{"Uzakta oyuncusunun NPC Damage değeri 5 artırıldı (yeni: " + N0(kMax) + ")."});
  EXPECT_EQ(r.Long(kAway, "RankNpcDamage"), kMax);
  // Online the same: the total stops at the range and the change reported is what it moved.
  auto* ranking = Part<PlayerRankingStatsOnline>(Sailor());
  // The total is overwritten below, so the ranking record has to be loaded first; a later load
  // would put the saved value back.
  ASSERT_TRUE(r.pw.StepUntil([&] { return ranking->rankingLoaded; }));
  r.OnServer([&] {
    ranking->npcDamageTotal = kMax - 10;
    return 0;
  });
  // The plain sum of the two numbers would overflow. Only the 10 that still fit are added, and the
  // reply names those 10.
  EXPECT_EQ(Replies([](AdminSystem& a) { a.CmdAdminGiveCurrency(kSailor, "npcdamage", std::numeric_limits<int64_t>::max()); }),
            Lines{"Tayfa oyuncusunun NPC Damage değeri 10 artırıldı (yeni: " + N0(kMax) + ")."});
  EXPECT_EQ(ranking->npcDamageTotal.Value(), kMax);
  EXPECT_EQ(Replies([](AdminSystem& a) { a.CmdAdminGiveCurrency(kNever, "npcdamage", 5); }),
            Lines{"Hesap bulunamadı: #777"});
}

TEST_F(Grants, GoldForAnOfflineAccountWaitsForItsNextLogin) {
  EXPECT_EQ(Replies([](AdminSystem& a) { a.CmdAdminGiveCurrency(kAway, "Gold", 1000); }),
            Lines{"Uzakta çevrimdışı — " + N0(1000) + " Altın oyuncu girince verilecek. (Bekleyen: 1)"});
  // A queue line holds kind, id, amount, the admin's name and the unix time, parted by bars.
  // "Gold" was sent and "gold" is stored: the id is brought to its own form when it is queued, not
  // when it is applied.
  EXPECT_EQ(Pending(kAway), "currency|gold|1000|Amiral|" + std::to_string(Now()) + "\n");
  const auto queued = r.Audit("admin.pending_grant");
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(*queued[0].dataJson, R"({"kind":"currency","id":"gold","amount":1000})");
  EXPECT_EQ(queued[0].actor, "staff:Amiral");
  EXPECT_EQ(Replies([](AdminSystem& a) { a.CmdAdminGiveCurrency(kNever, "gold", 1000); }),
            Lines{"Hesap bulunamadı: #777"});
  // A refused account must not leave a queue file behind, or a later account with that number
  // would find a gift waiting.
  EXPECT_EQ(Pending(kNever), "<none>");

  // The login: nothing before the routine's wait, then the gold and the notice.
  const size_t away = r.Add(kAway, "Uzakta");
  auto* wallet = Part<PlayerWalletOnline>(r.Ship(away));
  // Read right after the login, before the waiting grant is due, so the later difference is the
  // grant alone.
  const int64_t gold0 = wallet->gold.Value();
  r.pw.StepSeconds(10);
  EXPECT_EQ(wallet->gold.Value(), gold0);
  // Waits for the notice instead of a fixed time, since the notice is what tells the player that
  // the grants have been applied.
  ASSERT_TRUE(r.pw.StepUntil([&] { return !r.seen[away].notices.empty(); }));
  EXPECT_EQ(r.seen[away].notices, Lines{"Yöneticiden hediye: " + N0(1000) + " Altın"});
  EXPECT_EQ(wallet->gold.Value(), gold0 + 1000);
  EXPECT_EQ(Pending(kAway), "");
  const auto applied = r.Audit("admin.pending_grant_applied");
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(*applied[0].message,
            "Girişte verildi (Amiral): currency gold x1000 → Uzakta oyuncusuna " + N0(1000) + " Altın verildi.");
  // A grant applied at login is journalled under "staff:pending", because the admin need not be
  // online then. The name from the queue line appears in the applied entry above.
  const auto money = r.Audit("money.gold");
  ASSERT_FALSE(money.empty());
  EXPECT_EQ(money.back().actor, "staff:pending");
}

// Grants written by hand into the file: what a later login may still apply goes back, what can
// never apply is dropped with its reason, an unknown kind vanishes unmentioned.
TEST_F(Grants, ARefusedGrantIsWrittenBackOrDroppedAndOnlyTheAppliedAreTold) {
  std::filesystem::create_directories(PendingFile(kAway).parent_path());
  // The seven lines traced: gold is given; the hull buff waits for the map record; gems is an
  // unknown currency and is dropped; "Item" is no known kind; 14 days fill the fog wall, so the
  // next 2 are refused; an amount of 0 counts as no grant. The file must be there before the
  // login, which is what reads it.
  test::WriteText(PendingFile(kAway),
                  "currency|gold|250|Amiral|5\n"
                  "buff|map_hull_0|3|Amiral|6\n"
                  "currency|gems|5|Amiral|7\n"
                  "Item|powder|2|Amiral|8\n"
                  "buff|fog_wall|14|Amiral|9\n"
                  "buff|fog_wall|2|Amiral|10\n"
                  "item|powder|0|Amiral|11\n");
  const size_t away = r.Add(kAway, "Uzakta");
  auto* bonus = Part<PlayerBonusMapOnline>(r.Ship(away));
  // Two lines name powder and neither may change it, so the amount before the grants is kept for
  // comparison.
  const int powder0 = Part<PlayerItemInventoryOnline>(r.Ship(away))->GetItemAmount("powder");
  // Its map record is not loaded when the grants come.
  r.pw.StepSeconds(5);
  // Five seconds lie after the login's own loading and before the grants are due. Clearing the
  // flag earlier could be undone by the load; clearing it later would miss the grants.
  bonus->loaded = false;
  ASSERT_TRUE(r.pw.StepUntil([&] { return !r.seen[away].notices.empty(); }));
  bonus->loaded = true;
  // Only two of the seven lines are told to the player. The refused fog wall days and the waiting
  // hull buff stay out of the notice.
  EXPECT_EQ(r.seen[away].notices,
            Lines{"Yöneticiden hediye: " + N0(250) + " Altın, Sis Duvarı 14 gün"});
  EXPECT_EQ(Pending(kAway), "buff|map_hull_0|3|Amiral|6\n") << "kept for a later login";
  EXPECT_EQ(Part<PlayerItemInventoryOnline>(r.Ship(away))->GetItemAmount("powder"), powder0)
      << "a kind in another letter case is no grant";
  const auto applied = r.Audit("admin.pending_grant_applied");
  // Final refusals are logged under this action too, each with its reason. By index: 0 gold, 1
  // gems, 2 fog wall for 14 days, 3 fog wall for 2. The hull buff has the kept entry, and the
  // unknown kind and the amount of 0 have none.
  ASSERT_EQ(applied.size(), 4u) << "gold, gems, and both winter buffs";
  EXPECT_EQ(*applied[1].message, "Girişte verildi (Amiral): currency gems x5 → Bilinmeyen ekonomi tipi: gems");
  EXPECT_EQ(*applied[3].message,
            "Girişte verildi (Amiral): buff fog_wall x2 → Bu buff en fazla 14 gün olabilir; oyuncuda zaten dolu.");
  EXPECT_EQ(r.Audit("admin.pending_grant_kept").size(), 1u);
  EXPECT_EQ(r.Str(kAway, AdminSystem::PendingAppliedKey), "") << "the record is emptied after the rewrite";
}

// The save with the record reached the disk, the rewrite of the file did not (its temporary
// file cannot be made), then the server went down: the next login applies nothing twice.
TEST_F(Grants, ACrashBetweenTheSaveAndTheFilesRewriteAppliesNothingTwice) {
  // Two kinds that would show a second application in different ways: pearls would add up, and the
  // premium end would move further out.
  Replies([](AdminSystem& a) { a.CmdAdminGiveCurrency(kAway, "pearl", 40); });
  Replies([](AdminSystem& a) { a.CmdAdminGiveInventory(kAway, "premium_7", 2); });
  const std::string queued = Pending(kAway);
  // A directory now sits on the path of the temporary file, so that file cannot be created and the
  // rewrite fails, while the account's save goes through as usual.
  std::filesystem::create_directories(PendingFile(kAway).string() + ".tmp");
  const size_t away = r.Add(kAway, "Uzakta");
  const int64_t pearls0 = Part<PlayerWalletOnline>(r.Ship(away))->pearl.Value();
  ASSERT_TRUE(r.pw.StepUntil([&] { return !r.seen[away].notices.empty(); }));
  const int64_t pearls = Part<PlayerWalletOnline>(r.Ship(away))->pearl.Value();
  const int64_t premiumEnd = Part<PlayerPremiumOnline>(r.Ship(away))->premiumExpireUnix.Value();
  EXPECT_EQ(pearls, pearls0 + 40);
  // OnDisk reads the file as it lies, without flushing first. Both lines are still in it although
  // both grants have been given, which is the state the crash leaves behind.
  EXPECT_EQ(OnDisk(kAway), queued) << "the rewrite failed";

  // Ships and indices from before belong to the old server, so everything needed later was copied
  // into plain numbers, and the account is added again under a new index.
  r.Restart();
  // With the obstacle gone the rewrite can succeed at the next login. Otherwise the queue would
  // never empty and the wait below would run out.
  std::filesystem::remove(PendingFile(kAway).string() + ".tmp");
  const size_t again = r.Add(kAway, "Uzakta");
  // Longer than the wait before grants are applied, so the unchanged pearls and premium end are
  // read after the grants had their turn, not before it.
  r.pw.StepSeconds(15);
  ASSERT_TRUE(r.pw.StepUntil([&] { return Pending(kAway).empty(); }));
  EXPECT_EQ(Part<PlayerWalletOnline>(r.Ship(again))->pearl.Value(), pearls);
  EXPECT_EQ(Part<PlayerPremiumOnline>(r.Ship(again))->premiumExpireUnix.Value(), premiumEnd);
  EXPECT_TRUE(r.seen[again].notices.empty()) << "nothing was given at this login";
  EXPECT_TRUE(r.Audit("admin.pending_grant_applied").empty());
}

TEST_F(Grants, InventoryDesignsAndPacks) {
  // One id in the cannon table and the item table.
  r.OnServer([&] {
    // The item table is copied, extended by an item with the id of an iron cannon and installed
    // again. An id found in two tables then shows which one the command asks first.
    ItemDatabase items = *ItemDatabase::Instance();
    std::vector<UsableItemDefinition> list = items.items;
    UsableItemDefinition twin;
    twin.itemId = "cannon_iron";
    twin.displayName = "Demir Top Eşyası";
    list.push_back(twin);
    ItemDatabase::Install(r.pw.world(), ItemDatabase::Build(list, {}));
    return 0;
  });
  auto* cannons = Part<PlayerCannonInventoryOnline>(Sailor());
  auto* sails = Part<PlayerShipInventoryOnline>(Sailor());
  auto* items = Part<PlayerItemInventoryOnline>(Sailor());
  auto* premium = Part<PlayerPremiumOnline>(Sailor());
  auto* skins = Part<PlayerShipSkinOnline>(Sailor());
  r.pw.StepSeconds(PlayerPremiumOnline::LoadGuardSeconds + 1);  // past the login's premium guard
  // Premium is extended from its present end, or from now when that end has passed, so the later
  // of the two is the base. Five times 30 days then add 150.
  const int64_t premium0 = std::max(premium->premiumExpireUnix.Value(), Now());
  const int iron0 = cannons->depotCannons.CountOf("cannon_iron");
  const int bronze0 = cannons->depotCannons.CountOf("cannon_bronze");
  // Six sails go in and two are fitted, which leaves four in the depot for the take further down
  // to find.
  r.OnServer([&] {
    sails->ServerAddSail("sail_linen", 6, "test", __FILE__);
    sails->ServerEquipSail("sail_linen", 2);
    return 0;
  });
  const int linenDepot = sails->depotSails.CountOf("sail_linen");
  ASSERT_EQ(sails->equippedSails.CountOf("sail_linen"), 2);

  struct Case {
    const char* what;
    std::function<void(AdminSystem&)> send;
    std::string reply;
  };
  // An amount is cut to 1,000,000, so the 3,000,000 cannons arrive as one million, and the reply
  // names the cut amount.
  const std::vector<Case> first = {
      {"five 30-day premiums", [](AdminSystem& a) { a.CmdAdminGiveInventory(kSailor, "PREMIUM_30", 5); },
       "Tayfa oyuncusuna 150 gün Premium verildi."},
      {"3,000,000 cannons", [](AdminSystem& a) { a.CmdAdminGiveInventory(kSailor, "cannon_bronze", 3'000'000); },
       "Tayfa oyuncusuna cannon_bronze x1000000 top verildi."},
      {"a cannon that is an item too", [](AdminSystem& a) { a.CmdAdminGiveInventory(kSailor, "cannon_iron", 2); },
       "Tayfa oyuncusuna cannon_iron x2 top verildi."},
  };
  for (const Case& c : first) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Replies(c.send), Lines{c.reply});
  }
  EXPECT_EQ(premium->premiumExpireUnix.Value(), premium0 + 150 * kDay);
  EXPECT_EQ(cannons->depotCannons.CountOf("cannon_bronze"), bronze0 + 1'000'000);
  EXPECT_EQ(cannons->depotCannons.CountOf("cannon_iron"), iron0 + 2);
  // The cannon table wins for an id that stands in both; the item of the same name is not given on
  // top.
  EXPECT_EQ(items->GetItemAmount("cannon_iron"), 0);

  // The order matters, as the second pack and the second design are refused because of the first.
  // The amount of 3 does not multiply a pack. For the offline account designs and ids are checked
  // before queueing: "Barut" is turned away as a display name, while "powder" is taken and cut
  // from 2,000,000 to 1,000,000. A take is looser and also accepts the name "keten yelken".
  const std::vector<Case> cases = {
      {"a pack", [](AdminSystem& a) { a.CmdAdminGiveInventory(kSailor, "starter_pack_captain", 3); },
       "Tayfa oyuncusuna 'Kaptan Paketi' starter pack verildi."},
      {"the pack again", [](AdminSystem& a) { a.CmdAdminGiveInventory(kSailor, "starter_pack_captain", 1); },
       "Tayfa bu paketi ('Kaptan Paketi') zaten almış, tekrar verilmedi."},
      {"an Elite design", [](AdminSystem& a) { a.CmdAdminGiveInventory(kSailor, "ship_skin_1", 1); },
       "'Kalyon' bir Elite tasarımı — elit seviyesiyle açılır, admin panelinden verilemez."},
      {"an Elite design offline", [](AdminSystem& a) { a.CmdAdminGiveInventory(kAway, "ship_skin_1", 1); },
       "'Kalyon' bir Elite tasarımı — elit seviyesiyle açılır, admin panelinden verilemez."},
      {"no such design offline", [](AdminSystem& a) { a.CmdAdminGiveInventory(kAway, "ship_skin_999", 1); },
       "'ship_skin_999' adında bir gemi tasarımı yok."},
      {"a Special design", [](AdminSystem& a) { a.CmdAdminGiveInventory(kSailor, "ship_skin_50", 1); },
       "Tayfa oyuncusuna 'Altın Kalyon' gemi tasarımı verildi."},
      {"the design again", [](AdminSystem& a) { a.CmdAdminGiveInventory(kSailor, "ship_skin_50", 1); },
       "Tayfa oyuncusunda 'Altın Kalyon' tasarımı zaten var."},
      {"an unknown id", [](AdminSystem& a) { a.CmdAdminGiveInventory(kSailor, "gizli_hazine", 1); },
       "Böyle bir eşya / top / gülle / yelken / zıpkın / paket / tasarım yok: gizli_hazine"},
      {"a display name offline", [](AdminSystem& a) { a.CmdAdminGiveInventory(kAway, "Barut", 1); },
       "Böyle bir eşya / top / gülle / yelken / zıpkın / paket / tasarım yok: Barut"},
      {"an exact id offline", [](AdminSystem& a) { a.CmdAdminGiveInventory(kAway, "powder", 2'000'000); },
       "Uzakta çevrimdışı — Barut x" + N0(1'000'000) + " oyuncu girince verilecek. (Bekleyen: 1)"},
      {"ten sails, four in the depot", [](AdminSystem& a) { a.CmdAdminTakeInventory(kSailor, "keten yelken", 10); },
       "Tayfa oyuncusundan Keten Yelken (sail_linen, yelken) x" + N0(linenDepot) + " silindi. Kalan: 0."},
      {"an item not held", [](AdminSystem& a) { a.CmdAdminTakeInventory(kSailor, "shrapnel_rain", 3); },
       "Tayfa oyuncusunda Şarapnel Yağmuru (shrapnel_rain, eşya) yok — hiçbir şey silinmedi."},
      {"a name the resolver cannot place", [](AdminSystem& a) { a.CmdAdminTakeInventory(kSailor, "qqqq", 3); },
       "'qqqq' adında bir eşya / top / gülle / yelken / zıpkın bulunamadı."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Replies(c.send), Lines{c.reply});
  }
  EXPECT_TRUE(skins->HasSpecialSkin(50));
  EXPECT_EQ(sails->depotSails.CountOf("sail_linen"), 0);
  EXPECT_EQ(sails->equippedSails.CountOf("sail_linen"), 2) << "fitted sails stay";
  // No flush is asked for here, and the take has already reached the saved dictionary. The count
  // of 0 means that the entry is gone, not that it is kept with an amount of zero.
  EXPECT_EQ(r.OnServer([] { return PlayerSaveUtility::LoadIntDictionary(kSailor, PlayerShipInventoryOnline::DepotSaveCategory)
                                        .count("sail_linen"); }),
            0u)
      << "the ship state saved at once";
  EXPECT_EQ(Pending(kAway), "item|powder|1000000|Amiral|" + std::to_string(Now()) + "\n")
      << "the refused designs were never queued";
}

TEST_F(Grants, BuffsByAnySpellingWithTheirLimitsAndTheClear) {
  auto* buffs = Part<PlayerTimedBuffOnline>(Sailor());
  auto* bonus = Part<PlayerBonusMapOnline>(Sailor());
  struct Case {
    const char* what;
    std::function<void(AdminSystem&)> send;
    std::string reply;
  };
  // The rows build on each other. A winter buff holds at most 14 days: the fog wall is filled by
  // one row and refused in the next, and the deck at 10 days takes only 4 of the 7 given, which
  // the reply names. Other buffs are held between 1 and 3650 days. The replies repeat the spelling
  // that was sent.
  const std::vector<Case> cases = {
      {"a Turkish spelling", [](AdminSystem& a) { a.CmdAdminApplyBuff(kSailor, "TAMİRCİ-JOHN", 2); },
       "Tayfa oyuncusuna TAMİRCİ-JOHN 2 gün uygulandı."},
      {"0 days are one", [](AdminSystem& a) { a.CmdAdminApplyBuff(kSailor, "xp_boost", 0); },
       "Tayfa oyuncusuna xp_boost 1 gün uygulandı."},
      {"10,000 days are 3650", [](AdminSystem& a) { a.CmdAdminApplyBuff(kSailor, "Kristal Nimeti", 10'000); },
       "Tayfa oyuncusuna Kristal Nimeti 3650 gün uygulandı."},
      {"a winter buff filled", [](AdminSystem& a) { a.CmdAdminApplyBuff(kSailor, "fog_wall", 14); },
       "Tayfa oyuncusuna fog_wall 14 gün uygulandı."},
      {"a winter buff at 14 days", [](AdminSystem& a) { a.CmdAdminApplyBuff(kSailor, "Sis Duvarı", 3); },
       "Bu buff en fazla 14 gün olabilir; oyuncuda zaten dolu."},
      {"a winter buff at 10 days", [](AdminSystem& a) { a.CmdAdminApplyBuff(kSailor, "barricaded_deck", 10); },
       "Tayfa oyuncusuna barricaded_deck 10 gün uygulandı."},
      {"given 7 more", [](AdminSystem& a) { a.CmdAdminApplyBuff(kSailor, "barricaded_deck", 7); },
       "Tayfa oyuncusuna barricaded_deck 4 gün uygulandı."},
      {"both prizes of the blue map", [](AdminSystem& a) { a.CmdAdminApplyBuff(kSailor, "map_both_2", 3); },
       "Tayfa oyuncusuna map_both_2 3 gün uygulandı."},
      {"the same id offline", [](AdminSystem& a) { a.CmdAdminApplyBuff(kAway, "map_both_2", 3); },
       "Bilinmeyen buff: map_both_2"},
      {"an unknown buff", [](AdminSystem& a) { a.CmdAdminApplyBuff(kSailor, "sihirli kalkan", 3); },
       "Bilinmeyen buff: sihirli kalkan"},
      {"a buff offline", [](AdminSystem& a) { a.CmdAdminApplyBuff(kAway, "Topçu", 20'000); },
       "Uzakta çevrimdışı — Topçu 3650 gün oyuncu girince verilecek. (Bekleyen: 1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Replies(c.send), Lines{c.reply});
  }
  EXPECT_EQ(buffs->RepairmanEndUnix(), Now() + 2 * kDay);
  EXPECT_EQ(buffs->XpBoostEndUnix(), Now() + kDay);
  EXPECT_EQ(buffs->CrystalEndUnix(), Now() + 3650 * kDay);
  EXPECT_EQ(buffs->WinterEnd(static_cast<int>(WinterBuff::FogWall)), Now() + 14 * kDay);
  EXPECT_EQ(buffs->WinterEnd(static_cast<int>(WinterBuff::BarricadedDeck)), Now() + 14 * kDay);
  // One id covering both prizes sets the hull and the damage end of map 2 to the same time.
  EXPECT_EQ(bonus->GetHullEnd(2), Now() + 3 * kDay);
  EXPECT_EQ(bonus->GetDamageEnd(2), Now() + 3 * kDay);
  // 20,000 days were cut to 3650 before queueing, and "Topçu" is stored under its id, so the later
  // login does not depend on the admin's spelling. The refused map_both_2 left no line.
  EXPECT_EQ(Pending(kAway), "buff|gunner_support|3650|Amiral|" + std::to_string(Now()) + "\n");

  // One command clears both holders: the timed buffs, winter ones included, and the map prizes. An
  // end of 0 means that none is running.
  EXPECT_EQ(Replies([](AdminSystem& a) { a.CmdAdminClearBuffs(kSailor); }), Lines{"Tayfa buffları temizlendi."});
  EXPECT_EQ(buffs->XpBoostEndUnix(), 0);
  EXPECT_EQ(buffs->CrystalEndUnix(), 0);
  EXPECT_EQ(buffs->WinterEnd(static_cast<int>(WinterBuff::FogWall)), 0);
  EXPECT_EQ(bonus->GetHullEnd(2), 0);
  // Clearing needs the player online; unlike a gift it is refused and not queued.
  EXPECT_EQ(Replies([](AdminSystem& a) { a.CmdAdminClearBuffs(kAway); }), Lines{"Oyuncu bulunamadı."});
}

}  // namespace
}  // namespace tdw
