// The game day and the shared reward granter: the day keys around the restart time, every
// reward kind routed to its component, the one-line labels in the game's cultures, and a
// refused reward kept for the account and paid once at its next login.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <locale>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/ServerAuditLog.h"
#include "game/data/CannonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/data/LoadoutTables.h"
#include "game/data/LocalizationManager.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/maps/WorldMapData.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"
#include "game/login_bonus/RewardUtil.h"
#include "game/ranking/ServerRestartManager.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/PlayerWorld.h"
#include "support/TempDir.h"
#include "util/DateFormat.h"

namespace tdw {
namespace {

using test::PlayerWorld;
using Clock = PlayerLoginBonusOnline::TimePoint;

// Tests the two static helpers that the calendar leans on: the game day, and the granting of
// rewards through RewardUtil. The day tests set a clock or a restart time in a bare world and read
// the keys. The granting tests build a ship, hand rewards to one of its components and look at the
// components that should have received them. The last two follow a refused reward through the
// account's save: GrantOrKeep writes it there, and ServerPayPending or the next login's load tries
// it again.
Clock At(const char* utc) {
  auto t = util::ParseUtc(utc);
  if (!t) throw std::runtime_error(std::string("bad time ") + utc);
  return *t;
}

TEST(GameDay, TheDayTurnsAtTheRestartTimeWhateverTheLocale) {
  // The machine's locale never reaches the keys.
  const std::locale before = std::locale::global(std::locale::classic());
  // A machine without the Turkish locale throws here; the test then goes on with the classic one.
  try {
    std::locale::global(std::locale("tr_TR.UTF-8"));
  } catch (const std::runtime_error&) {
  }
  std::setlocale(LC_ALL, "");
  engine::World w{engine::WorldOptions{}};
  engine::World::Scope s(w);
  struct Row {
    const char* utc;
    // Minute is read only when the hour is 0 or more.
    int hour, minute;  // -1: no restart service
    const char* day;
    const char* month;
  };
  // A moment before the restart time belongs to the previous date. Without the service the day
  // turns at 09:00. With 23:30, 23:29:59 on 1 November is still 31 October, and so still in
  // October's month. With 00:15, ten past midnight on New Year's Day falls in the old year.
  const Row rows[] = {
      {"2026-10-03 08:59:59", -1, 0, "2026-10-02", "2026-10"},
      {"2026-10-03 09:00:00", -1, 0, "2026-10-03", "2026-10"},
      {"2026-10-03 09:00:30", 9, 0, "2026-10-03", "2026-10"},
      {"2026-11-01 08:59:59", 9, 0, "2026-10-31", "2026-10"},
      {"2026-11-01 23:29:59", 23, 30, "2026-10-31", "2026-10"},
      {"2026-11-01 23:30:00", 23, 30, "2026-11-01", "2026-11"},
      {"2027-01-01 00:10:00", 0, 15, "2026-12-31", "2026-12"},
  };
  ServerRestartManager* restart = nullptr;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.utc);
    // Lets a row without the service follow one with it; the step gives the world a chance to
    // finish the removal.
    if (r.hour < 0 && restart) {
      w.DestroyImmediate(restart->Owner());
      w.Step(0.01);
      restart = nullptr;
    }
    if (r.hour >= 0) {
      // One service object serves all later rows: changing its fields is enough, as GameDate looks
      // at them on each call.
      if (!restart) restart = ServerRestartManager::EnsureSceneObject(w);
      restart->restartHourUtc = r.hour;
      restart->restartMinuteUtc = r.minute;
    }
    const Clock day = PlayerLoginBonusOnline::GameDate(At(r.utc));
    EXPECT_EQ(PlayerLoginBonusOnline::DayKey(day), r.day);
    EXPECT_EQ(PlayerLoginBonusOnline::MonthKey(day), r.month);
    // The result is midnight of the game day, not the moment passed in, so two logins of one day
    // compare equal.
    EXPECT_EQ(util::FormatUtc(day, "HH:mm:ss"), "00:00:00");
  }
  // Both locales are global to the process and would otherwise leak into the tests that follow.
  std::locale::global(before);
  std::setlocale(LC_ALL, "C");
}

TEST(GameDay, TheLoginBonusClockIsTheWorldsUtcClockUnlessReplaced) {
  engine::World w{engine::WorldOptions{}};
  engine::World::Scope s(w);
  w.utc().SetFixed(At("2026-10-03 08:00:00"));
  EXPECT_EQ(PlayerLoginBonusOnline::UtcNow(), At("2026-10-03 08:00:00"));
  // The replacement wins over the world's fixed clock. Noon lies after the restart time, so the
  // day key has the same date.
  PlayerLoginBonusOnline::SetUtcNow(w, [] { return At("2030-01-01 12:00:00"); });
  EXPECT_EQ(PlayerLoginBonusOnline::DayKey(PlayerLoginBonusOnline::GameDate(PlayerLoginBonusOnline::UtcNow())),
            "2030-01-01");
}

// ---- granting ----

struct GrantRig {
  PlayerWorld w;
  engine::GameObject* ship = nullptr;
  explicit GrantRig(int accountId) {
    // cannon_iron is the only cannon this world knows, which is what makes cannon_paper an unknown
    // id below.
    CannonDatabase::Install(w.world(), CannonDatabase::FromDefinitions({{"cannon_iron", "Demir Top", 0, 0}}));
    ship = w.NewShip();
    w.Spawn(ship, accountId);
    // Loads the wallet and the cannon depot by hand, without the session load. The item stacks
    // stay unrestored, and the item inventory refuses additions.
    test::Part<PlayerWalletOnline>(ship)->ServerSetAccountIdAndLoad(accountId);
    test::Part<PlayerCannonInventoryOnline>(ship)->ServerSetAccountIdAndLoad(accountId);
  }
};

TEST(RewardUtil, EveryKindGoesToItsComponent) {
  GrantRig r(11);
  auto* wallet = test::Part<PlayerWalletOnline>(r.ship);
  auto* level = test::Part<PlayerLevelOnline>(r.ship);
  auto* items = test::Part<PlayerItemInventoryOnline>(r.ship);
  auto* cannons = test::Part<PlayerCannonInventoryOnline>(r.ship);
  struct Row {
    const char* what;
    QuestReward reward;
    bool paid;
  };
  // Five billion does not fit in 32 bits, so a narrowed amount anywhere on the way would show in
  // the wallet. The rows from amount 0 on can never be paid, whatever the state of the ship; 9 is
  // a value outside the known kinds.
  const Row rows[] = {
      {"gold", {QuestRewardType::Gold, 5000000000LL, "", ""}, true},
      {"pearl", {QuestRewardType::Pearl, 7, "", ""}, true},
      {"quest xp", {QuestRewardType::QuestXp, 900, "", ""}, true},
      // The stacks are not restored yet (this world has no sea maps for the session):
      // the item inventory refuses; the login test below pays an item.
      {"item before the session load", {QuestRewardType::Item, 3, "", "chest_key"}, false},
      {"cannon", {QuestRewardType::Cannon, 2, "", "cannon_iron"}, true},
      {"unknown cannon", {QuestRewardType::Cannon, 2, "", "cannon_paper"}, false},
      {"ammo", {QuestRewardType::Ammo, 50, "", "ball"}, true},
      {"harpoon", {QuestRewardType::Harpoon, 1, "", "harpoon_iron"}, true},
      {"amount 0", {QuestRewardType::Gold, 0, "", ""}, false},
      {"negative amount", {QuestRewardType::Pearl, -3, "", ""}, false},
      {"empty item id", {QuestRewardType::Item, 3, "", ""}, false},
      {"empty cannon id", {QuestRewardType::Cannon, 1, "", ""}, false},
      {"unknown kind", {static_cast<QuestRewardType>(9), 1, "", "x"}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The wallet is only the way in: from it Grant finds the level, item and cannon components on
    // the same ship.
    EXPECT_EQ(RewardUtil::Grant(wallet, row.reward), row.paid);
  }
  EXPECT_EQ(wallet->gold, 5000000000LL);
  // Still 7 after the row of -3: a negative amount is refused, not subtracted.
  EXPECT_EQ(wallet->pearl, 7);
  EXPECT_EQ(level->questXp, 900);
  EXPECT_EQ(items->GetItemAmount("chest_key"), 0);
  EXPECT_EQ(cannons->depotCannons.CountOf("cannon_iron"), 2);
  EXPECT_FALSE(RewardUtil::Grant(nullptr, QuestReward{QuestRewardType::Gold, 1, "", ""}));
  // The cast gives the null a type, so that the overload taking a pointer is the one called.
  EXPECT_FALSE(RewardUtil::Grant(wallet, static_cast<const QuestReward*>(nullptr)));
  // A missing component gives false; a harpoon component takes its kind.
  engine::GameObject* bare = r.w.world().CreateObject("Bare");
  auto* harpoons = bare->AddComponent<PlayerHarpoonOnline>();
  // The bare object has neither a wallet nor a level component, so there is nothing to receive
  // these rewards.
  EXPECT_FALSE(RewardUtil::Grant(harpoons, QuestReward{QuestRewardType::Gold, 1, "", ""}));
  EXPECT_FALSE(RewardUtil::Grant(harpoons, QuestReward{QuestRewardType::QuestXp, 1, "", ""}));
  // Gold is journalled under the granter.
  ServerAuditLog::Filter f;
  f.kind = "money.gold";
  auto money = ServerAuditLog::Latest(5, &f);
  ASSERT_FALSE(money.empty());
  // Asks only that the entry says something in one of its three fields, without fixing the
  // wording.
  EXPECT_NE(money[0].actor.value_or("") + money[0].message.value_or("") + money[0].dataJson.value_or(""), "");
}

TEST(RewardUtil, LabelsAndIconsInTheGamesCultures) {
  test::TempDir dir;
  engine::WorldOptions o;
  o.dataPath = engine::SourceDataDir();
  o.persistentDataPath = dir.path();
  engine::World w(o);
  engine::World::Scope s(w);
  ASSERT_TRUE(EnsureItemTable(w));
  // Gold amounts are written without group separators and item amounts with them, as the labels
  // below show.
  const QuestReward gold{QuestRewardType::Gold, 1234567, "", ""};
  const QuestReward potion{QuestRewardType::Item, 1250, "", "healing_potion"};
  const QuestReward pearls{QuestRewardType::Pearl, 3, "", ""};
  struct Row {
    QuestReward reward;
    std::string label;
  };
  // No language is loaded yet, so the kinds have built-in names. An item missing from the table,
  // ammunition and an unknown kind all fall back to the raw id.
  const Row plain[] = {
      {gold, "+1234567 Altin"},
      {pearls, "+3 Inci"},
      {{QuestRewardType::QuestXp, 15000, "", ""}, "+15000 XP"},
      {{QuestRewardType::Item, 5, "", "mystery_id"}, "+5 mystery_id"},
      {{QuestRewardType::Ammo, 5, "", "ammo_chain"}, "+5 ammo_chain"},
      {{static_cast<QuestRewardType>(42), 2, "", "odd"}, "+2 odd"},
      {potion, "+1,250 Tamir İksiri"},  // invariant groups without a language
  };
  for (const Row& r : plain) EXPECT_EQ(RewardUtil::Label(&r.reward), r.label);
  EXPECT_EQ(RewardUtil::Label(nullptr), "");

  ASSERT_TRUE(LocalizationManager::Boot(w));
  // From here on the language chooses both the words and the separator: the same 1250 reads 1,250
  // in English and 1.250 in Turkish.
  LocalizationManager::Instance()->SetLanguage(GameLanguage::English);
  EXPECT_EQ(RewardUtil::Label(&gold), "+1234567 Gold");
  EXPECT_EQ(RewardUtil::Label(&potion), "+1,250 Repair Potion");
  LocalizationManager::Instance()->SetLanguage(GameLanguage::Turkish);
  EXPECT_EQ(RewardUtil::Label(&gold), "+1234567 Altın") << "the table's spelling, the fallback's separator trimmed";
  EXPECT_EQ(RewardUtil::Label(&pearls), "+3 İnci");
  EXPECT_EQ(RewardUtil::Label(&potion), "+1.250 Tamir İksiri");
  LocalizationManager::Instance()->SetLanguage(GameLanguage::French);
  // French groups with a narrow no-break space, written as its UTF-8 bytes. The literal is split
  // because a hex escape swallows every hex digit after it, and 250 would become part of the last
  // byte.
  EXPECT_EQ(RewardUtil::Label(&potion), "+1\xE2\x80\xAF" "250 Tamir İksiri");

  // Pictures: the reward's own, the item's, none for gold without a quest panel.
  QuestReward own = gold;
  // The reward's own picture goes before every other source.
  own.icon = "Icons/gold_pile.png";
  EXPECT_EQ(RewardUtil::Icon(&own), "Icons/gold_pile.png");
  EXPECT_EQ(RewardUtil::Icon(&gold), "");
  EXPECT_EQ(RewardUtil::Icon(&potion), ItemDatabase::Instance()->GetItem("healing_potion")->GetMainIcon());
  // A cannon reward shows the cannon's own picture, not the generic crate.
  ASSERT_TRUE(EnsureLoadoutTables(w));
  const QuestReward bronze{QuestRewardType::Cannon, 10, "", "cannon_bronze"};
  EXPECT_EQ(RewardUtil::Icon(&bronze), "Combat/Cannons/cannon_bronze.png");
  const QuestReward unknown{QuestRewardType::Cannon, 1, "", "no_such_cannon"};
  // An unknown cannon gives no picture at all.
  EXPECT_EQ(RewardUtil::Icon(&unknown), "");
  // The service supplies the default picture that was missing above, and the same gold reward now
  // finds it.
  w.Service<RewardDefaultIcons>().gold = "Quest/gold.png";
  EXPECT_EQ(RewardUtil::Icon(&gold), "Quest/gold.png");
  EXPECT_EQ(RewardUtil::Icon(nullptr), "");
}

// The server's item table and sea maps from the shipped data: the session restores the
// item stacks only against them.
void ShippedItemsAndMaps(PlayerWorld& w) {
  std::error_code ec;
  // The helper runs again after each restart on the same directory, so the link is made only the
  // first time.
  if (!std::filesystem::exists(w.dir() / "res"))
    std::filesystem::create_directory_symlink(engine::SourceDataDir(), w.dir() / "res", ec);
  ASSERT_TRUE(EnsureItemTable(w.world()));
  ASSERT_TRUE(EnsureWorldMaps(w.world()));
}

TEST(RewardUtil, ARefusedRewardIsKeptSurvivesARestartAndIsPaidOnceAtTheNextLogin) {
  PlayerWorld w;
  // Must come before the client joins, because the stacks are restored during its session load.
  ShippedItemsAndMaps(w);
  auto& c = w.AddClient(93);
  auto* ship = w.ServerShipOf(c);
  auto* items = test::Part<PlayerItemInventoryOnline>(ship);
  // The limit is lowered on this ship's component only. The ship built after the restart has its
  // own limit, which leaves room for the kept keys.
  items->maxItemPerType = 5;
  ASSERT_TRUE(items->ServerAddItem("chest_key", 5));
  const QuestReward keys{QuestRewardType::Item, 3, "", "chest_key"};
  // A full stack refuses: kept, not paid.
  EXPECT_EQ(RewardUtil::GrantOrKeep(items, keys, "quest:l01_test"), RewardUtil::Outcome::Pending);
  EXPECT_EQ(items->GetItemAmount("chest_key"), 5);
  auto kept = RewardUtil::LoadPending(93);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].reward.rewardId, "chest_key");
  EXPECT_EQ(kept[0].source, "quest:l01_test");
  // Paid at once when it can be, and never kept when it can never be paid.
  EXPECT_EQ(RewardUtil::GrantOrKeep(items, {QuestRewardType::Gold, 10, "", ""}, "daily"), RewardUtil::Outcome::Paid);
  // An amount of 0 can never be paid, so keeping it would only leave a dead entry; the answer is
  // Refused instead of Pending.
  EXPECT_EQ(RewardUtil::GrantOrKeep(items, {QuestRewardType::Gold, 0, "", ""}, "daily"), RewardUtil::Outcome::Refused);
  EXPECT_EQ(RewardUtil::LoadPending(93).size(), 1u);
  ServerAuditLog::Filter f;
  f.kind = "reward.pending";
  auto entries = ServerAuditLog::Latest(5, &f);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_NE(entries[0].message.value_or("").find("pending"), std::string::npos);

  w.Restart();  // the kept reward is in the account's file
  ShippedItemsAndMaps(w);
  auto& again = w.AddClient(93);
  auto* items2 = test::Part<PlayerItemInventoryOnline>(w.ServerShipOf(again));
  // The 5 saved keys plus the 3 kept ones. The load itself pays them; the test makes no call for
  // it.
  EXPECT_EQ(items2->GetItemAmount("chest_key"), 8);
  EXPECT_TRUE(RewardUtil::LoadPending(93).empty());
  f.kind = "reward.pending_paid";
  EXPECT_EQ(ServerAuditLog::Latest(5, &f).size(), 1u);

  // A second restart shows that the payment was saved along with the emptied list: had the entry
  // survived, the count would be 11.
  w.Restart();
  ShippedItemsAndMaps(w);
  auto& third = w.AddClient(93);
  EXPECT_EQ(test::Part<PlayerItemInventoryOnline>(w.ServerShipOf(third))->GetItemAmount("chest_key"), 8);
}

TEST(RewardUtil, AKeptRewardRefusedAgainStaysKept) {
  PlayerWorld w;
  engine::GameObject* ship = w.NewShip();
  w.Spawn(ship, 94);
  auto* wallet = test::Part<PlayerWalletOnline>(ship);
  // Loads the wallet alone, so gold and pearls can be paid while items are still refused.
  wallet->ServerSetAccountIdAndLoad(94);
  // The item stacks are not restored (no session load here): the reward waits for them.
  EXPECT_EQ(RewardUtil::GrantOrKeep(wallet, {QuestRewardType::Item, 2, "", "chest_key"}, "login_bonus"),
            RewardUtil::Outcome::Pending);
  EXPECT_EQ(RewardUtil::GrantOrKeep(wallet, {QuestRewardType::Pearl, 2, "", ""}, "quest"),
            RewardUtil::Outcome::Paid);
  // Replaces the kept list with two entries, an item (type 3) that is still refused and 40 gold
  // (type 0) that can be paid.
  PlayerSaveUtility::SaveString(94, RewardUtil::PendingKey,
                                R"([{"type":3,"amount":2,"id":"chest_key","source":"login_bonus"},)"
                                R"({"type":0,"amount":40,"id":"","source":"daily"}])");
  // Returns how many entries were paid. The refused item does not hold up the gold behind it, and
  // it alone stays in the list.
  EXPECT_EQ(RewardUtil::ServerPayPending(wallet, 94), 1);
  EXPECT_EQ(wallet->gold, 40);
  auto left = RewardUtil::LoadPending(94);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].reward.rewardType, QuestRewardType::Item);
  // A kept list that cannot be read is left as it is.
  PlayerSaveUtility::SaveString(94, RewardUtil::PendingKey, "[{broken");
  EXPECT_EQ(RewardUtil::ServerPayPending(wallet, 94), 0);
  EXPECT_EQ(PlayerSaveUtility::LoadString(94, RewardUtil::PendingKey, ""), "[{broken");
  // Adding to an unreadable list would mean overwriting it, so a reward that would otherwise be
  // kept is refused and the stored text stays untouched.
  EXPECT_EQ(RewardUtil::GrantOrKeep(wallet, {QuestRewardType::Item, 1, "", "chest_key"}, "quest"),
            RewardUtil::Outcome::Refused);
  EXPECT_EQ(PlayerSaveUtility::LoadString(94, RewardUtil::PendingKey, ""), "[{broken");
}

}  // namespace
}  // namespace tdw
