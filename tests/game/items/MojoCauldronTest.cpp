// The mojo cauldron: its weighted draws and 64-bit amounts with a seeded generator, the reward
// lines, the table's checks and the shipped table; and on a server of the real template with a
// client, the purchase paid in mojo or pearls, the reward calls of each use, the refusal
// without pearls, a grant that fails and a cauldron without a table.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "AccountRecordAtCrash.h"
#include "ItemRig.h"
#include "engine/Random.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/ShortNotice.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/items/LootTables.h"
#include "game/items/MojoDataOnline.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/TempDir.h"
#include "support/WriterStall.h"

namespace tdw {
namespace {

using test::Part;

// Throws instead of using a gtest ASSERT, because ASSERT macros need a function that returns void
// and this one returns the table. The exception fails the test that called it.
AmmoDatabase ShippedAmmo() {
  TableErrors errors;
  auto t = AmmoDatabase::Parse(engine::ReadFileText(engine::SourceDataDir() / AmmoDatabase::kFile), errors);
  if (!t) throw std::runtime_error("the shipped ammunition table does not load");
  return std::move(*t);
}

// Sets just the type and the weight, so the other fields keep the struct's defaults. Entries made
// with the default weight of 100 are equally likely against each other.
MojoRewardEntry Entry(MojoRewardType type, int weight = 100) {
  MojoRewardEntry e;
  e.rewardType = type;
  e.weight = weight;
  return e;
}

// PickRewards returns pointers into the definition's own rewards vector, so picks are compared by
// address. The definition must outlive the picks, and its vector must not be resized while they
// are in use.
TEST(MojoCauldronDraw, WeightsPickInTableOrderWithReplacement) {
  engine::Random random(1234);
  MojoRewardDefinition zero;
  zero.rewards = {Entry(MojoRewardType::Gold, 0), Entry(MojoRewardType::Pearl, 0), Entry(MojoRewardType::Ammo, 0)};
  auto picks = zero.PickRewards(random);
  // No rewardsPerUse is set here, so 7 is the definition's default. Weights that add up to zero
  // still give a full set of picks, each one the first entry.
  ASSERT_EQ(picks.size(), 7u);
  for (auto* p : picks) EXPECT_EQ(p, &zero.rewards[0]);

  MojoRewardDefinition odds;
  // Drawing 20000 picks from two entries works only if an entry stays in the draw after it has
  // been picked.
  odds.rewardsPerUse = 20000;
  odds.rewards = {Entry(MojoRewardType::Gold, 1), Entry(MojoRewardType::Pearl, 3)};
  int second = 0;
  for (auto* p : odds.PickRewards(random)) second += p == &odds.rewards[1];
  // Weights 1 and 3 give the second entry 3/4 of the draws. The standard deviation of that share
  // over 20000 draws is about 0.003, so 0.02 leaves wide room while still catching a wrong
  // weighting.
  EXPECT_NEAR(second / 20000.0, 0.75, 0.02);

  // An empty reward list and a use count of zero both give an empty result, not a failure.
  MojoRewardDefinition none;
  EXPECT_TRUE(none.PickRewards(random).empty());
  odds.rewardsPerUse = 0;
  EXPECT_TRUE(odds.PickRewards(random).empty());
}

TEST(MojoCauldronDraw, AmountsAreDrawnInSixtyFourBits) {
  // Within the 32-bit range the draw is the loot's draw, value for value.
  struct Range { int32_t lo, hi; };
  // The ranges cover a single value, an ordinary span, one across zero and two up to the int32
  // limit. The last spans 2^32 values, so its width does not fit in 32 bits.
  for (Range r : {Range{0, 0}, Range{100, 1000}, Range{-50, 50}, Range{1, std::numeric_limits<int32_t>::max()},
                  Range{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}}) {
    // Two generators with the same seed run side by side. Beyond equal values, 200 matches in a
    // row need both functions to advance the generator alike, or the sequences would drift apart.
    engine::Random a(99), b(99);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(RollAmount64(a, r.lo, r.hi), RollAmount(b, r.lo, r.hi)) << r.lo << ".." << r.hi;
  }
  engine::Random random(7);
  // Both bounds lie above the int32 maximum of 2,147,483,647, so a result cut to 32 bits would
  // fall below lo and fail the bounds check.
  const int64_t lo = 5'000'000'000, hi = 9'000'000'000;
  bool aboveInt = false;
  for (int i = 0; i < 100; ++i) {
    int64_t v = RollAmount64(random, lo, hi);
    ASSERT_GE(v, lo);
    ASSERT_LE(v, hi);
    aboveInt |= v > std::numeric_limits<int32_t>::max();
  }
  EXPECT_TRUE(aboveInt);
  // The whole 64-bit range and reversed bounds.
  const int64_t any = RollAmount64(random, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
  (void)any;
  // With reversed bounds the first one is returned: 10 and 3 give 10.
  EXPECT_EQ(RollAmount64(random, 10, 3), 10);
}

TEST(MojoCauldronLines, NameBarAndValue) {
  test::TempDir dir;
  engine::WorldOptions o;
  o.persistentDataPath = dir.path();
  engine::World w(o);
  engine::World::Scope s(w);
  ItemDatabase::Install(w, test::ShippedItemTable());
  AmmoDatabase::Install(w, ShippedAmmo());
  MojoRewardEntry item = Entry(MojoRewardType::Item);
  item.itemAsset = "healing_potion";
  MojoRewardEntry ammo = Entry(MojoRewardType::Ammo);
  ammo.ammoAsset = "ice";
  MojoRewardEntry named = Entry(MojoRewardType::Gold);
  named.displayNameOverride = "Hazine";
  named.iconOverride = "Loot/glitter_gold_coin_1.png";
  // An id missing from the item table falls back to the id itself as the name, with an empty icon.
  MojoRewardEntry unknownItem = Entry(MojoRewardType::Item);
  unknownItem.itemAsset = "no_such_item";
  const std::string potion = ItemDatabase::Instance()->GetItem("healing_potion")->displayName;
  const std::string ice = AmmoDatabase::Instance()->GetAmmo("ice")->displayName;
  struct Case {
    MojoRewardEntry entry;
    int64_t amount;
    int32_t count;
    std::string line, icon;
  };
  // Gold and pearl lines show the amount with dots between thousands (1250 becomes 1.250), while
  // item, ammunition and harpoon lines show the count ungrouped (1500 becomes x1500). The amount
  // of 999 in some rows must not appear in the line. The deck shows the duration text passed by
  // the caller.
  const Case cases[] = {
      {Entry(MojoRewardType::Gold), 0, 1, "Gold|0", ""},
      {Entry(MojoRewardType::Pearl), 1250, 1, "Pearl|1.250", ""},
      {Entry(MojoRewardType::Gold), 12'345'678'901, 1, "Gold|12.345.678.901", ""},
      {item, 999, 3, potion + "|x3", ItemDatabase::Instance()->GetItem("healing_potion")->GetMainIcon()},
      {ammo, 999, 1500, ice + "|x1500", AmmoDatabase::Instance()->GetAmmo("ice")->icon},
      {Entry(MojoRewardType::MojoDeck), 999, 1, "MojoDeck|7 Gün", ""},
      {Entry(MojoRewardType::Harpoon), 1, 2, "Harpoon|x2", ""},
      {named, 42, 1, "Hazine|42", "Loot/glitter_gold_coin_1.png"},
      {unknownItem, 1, 1, "no_such_item|x1", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MojoRewardLine(&c.entry, c.amount, c.count, "7 Gün"), c.line);
    EXPECT_EQ(c.entry.GetIcon(), c.icon) << c.line;
  }
  EXPECT_EQ(MojoRewardLine(nullptr, 1, 1, "7 Gün"), "");

  MojoRewardDefinition def;
  // The same named entry stands at index 1 and index 3 to show that the first match wins. The
  // search uses the displayed name, so an item is found by its name from the item table, and
  // letter case matters.
  def.rewards = {Entry(MojoRewardType::Gold), named, item, named};
  EXPECT_EQ(def.FindByName("Hazine"), &def.rewards[1]);
  EXPECT_EQ(def.FindByName(potion), &def.rewards[2]);
  EXPECT_EQ(def.FindByName("hazine"), nullptr);
}

TEST(MojoCauldronTable, FaultyEntriesAreRefusedWithTheirPlace) {
  struct Case {
    std::string entry, error;
  };
  const Case cases[] = {
      {R"({"rewardType": "Gold", "minAmount": 10, "maxAmount": 5})", "rewards[0]: minAmount (10) maxAmount değerinden (5) büyük"},
      {R"({"rewardType": "Item", "itemAsset": "powder", "minCount": 3, "maxCount": 2})", "rewards[0]: minCount (3) maxCount değerinden (2) büyük"},
      {R"({"rewardType": "Gold", "weight": -1})", "rewards[0].weight: negatif olamaz"},
      {R"({"rewardType": "Ammo"})", "rewards[0].ammoAsset: bu ödül türü için gerekli"},
      {R"({"rewardType": "Item"})", "rewards[0].itemAsset: bu ödül türü için gerekli"},
      {R"({"rewardType": "Harpoon"})", "rewards[0].harpoonAsset: bu ödül türü için gerekli"},
      {R"({"rewardType": "Diamond"})", "bilinmeyen ödül türü \"Diamond\""},
      {R"({"rewardType": "Gold", "wieght": 5})", "wieght"},
      {R"({"rewardType": "Gold", "iconOverride": "Loot/none.png"})", "resim dosyası yok: Loot/none.png"},
  };
  // Icon paths in the table are relative to the data directory, so the callback joins them to it
  // before looking on disk.
  auto exists = [](std::string_view rel) { return std::filesystem::exists(engine::SourceDataDir() / rel); };
  for (const auto& c : cases) {
    TableErrors errors;
    // Wraps the single entry in the smallest table around it, which is why the expected messages
    // speak of rewards[0].
    const std::string text = R"({"cauldron": {"rewardTable": {"rewards": [)" + c.entry + "]}}}";
    EXPECT_FALSE(MojoCauldronTable::Parse("tables/mojo.json", text, errors, exists)) << c.entry;
    // This is an ASSERT because the next lines call front(), which is undefined on an empty
    // vector.
    ASSERT_FALSE(errors.empty()) << c.entry;
    EXPECT_NE(errors.front().find(c.error), std::string::npos) << errors.front();
    // rfind with position 0 matches at the very start only, so this checks that the message begins
    // with the file name.
    EXPECT_EQ(errors.front().rfind("tables/mojo.json: ", 0), 0u) << errors.front();
  }
  // A table without any text is refused as well, not replaced by defaults.
  TableErrors errors;
  EXPECT_FALSE(MojoCauldronTable::Parse("tables/mojo.json", std::nullopt, errors));
}

TEST(MojoCauldronTable, TheShippedTableLoadsWithEveryTypeAndKnownAssets) {
  test::TempDir dir;
  engine::WorldOptions o;
  o.persistentDataPath = dir.path();
  o.dataPath = engine::SourceDataDir();
  engine::World w(o);
  engine::World::Scope s(w);
  ItemDatabase::Install(w, test::ShippedItemTable());
  AmmoDatabase::Install(w, ShippedAmmo());
  TableErrors errors;
  auto t = MojoCauldronTable::Load(w, errors);
  ASSERT_TRUE(t) << (errors.empty() ? "" : errors.front());
  EXPECT_EQ(t->pearlCostPerUse, 100);
  EXPECT_EQ(t->maxQtyPerUse, 100);
  ASSERT_TRUE(t->rewardTable);
  EXPECT_EQ(t->rewardTable->cauldronName, "Aruba Kazanı");
  EXPECT_EQ(t->rewardTable->rewardsPerUse, 7);
  // A set counts repeated types once, so the size checked below is the number of distinct types in
  // the table and not the number of entries.
  std::set<MojoRewardType> types;
  bool pieces = false;
  for (const auto& e : t->rewardTable->rewards) {
    types.insert(e.rewardType);
    pieces |= e.itemAsset.rfind("bonus_piece_", 0) == 0;
  }
  EXPECT_EQ(types.size(), 6u);
  EXPECT_TRUE(pieces);
  // An asset the tables do not know is refused.
  MojoCauldronTable bad = *t;
  // Copying the table copies only the shared pointer to its definition. The definition is
  // therefore cloned before the edit, so that the loaded table keeps its own entries.
  auto def = std::make_shared<MojoRewardDefinition>(*t->rewardTable);
  // The index counts on the shipped table having at least four entries; keep that in mind when
  // shortening it.
  def->rewards[3].ammoAsset = "no_such_ammo";
  bad.rewardTable = def;
  MojoCauldronTable::CheckAssets(bad, "tables/mojo.json", w, errors);
  // CheckAssets appends to the same list that Load used, so a count of one also shows that the
  // successful load left no errors behind.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("bilinmeyen gülle \"no_such_ammo\""), std::string::npos) << errors[0];
}

// --- on a server with a client ---

MojoCauldronTable MadeCauldron() {
  // Equal minimum and maximum fix what each entry pays, while equal weights leave the choice of
  // entry random. Tests can then map each line back to an exact grant. The asset ids set below go
  // by position, so they must move along if the list is reordered.
  auto def = std::make_shared<MojoRewardDefinition>();
  auto fixed = [](MojoRewardType type, int64_t amount, int32_t count) {
    MojoRewardEntry e = Entry(type);
    e.minAmount = e.maxAmount = amount;
    e.minCount = e.maxCount = count;
    return e;
  };
  def->rewards = {fixed(MojoRewardType::Gold, 1250, 1), fixed(MojoRewardType::Pearl, 10, 1),
                  fixed(MojoRewardType::Ammo, 1, 2), fixed(MojoRewardType::Item, 1, 2),
                  fixed(MojoRewardType::MojoDeck, 1, 1), fixed(MojoRewardType::Harpoon, 1, 3)};
  def->rewards[2].ammoAsset = "ball";
  def->rewards[3].itemAsset = "healing_potion";
  def->rewards[5].harpoonAsset = "harpoon_iron";
  MojoCauldronTable t;
  t.rewardTable = def;
  return t;
}

// Joins a server world and one client for the cauldron tests. Call Connect before Use: it sets the
// client and wallet pointers that Use relies on, and it subscribes to the reward and notice events
// that fill calls and notices.
struct CauldronRig {
  CauldronRig() {
    engine::World::Scope s(w.world());
    // The scene's cauldron with the table made here: its fixed amounts let every line be
    // checked against the stores (the shipped table draws random amounts).
    cauldron = MojoDataOnline::Instance();
    // Leaves the pointer null when the scene has no cauldron, so that a test can report it with an
    // assertion.
    if (!cauldron) return;
    const MojoCauldronTable made = MadeCauldron();
    cauldron->rewardTable = made.rewardTable;
    cauldron->pearlCostPerUse = made.pearlCostPerUse;
    cauldron->maxQtyPerUse = made.maxQtyPerUse;
  }
  test::PlayerWorld::Client& Connect(int account) {
    auto& c = w.AddClient(account, [this](engine::World& cw) {
      MojoDataOnline::EnsureSceneObject(cw);  // as the client's game scene has it
      rewards_ = ViewEvent<MojoRewardsShown>::Subscribe(cw, [this](const MojoRewardsShown& e) { calls.push_back(e.lines); });
      notices_ = ViewEvent<ShortNotice>::Subscribe(cw, [this](const ShortNotice& n) { notices.push_back(n.text); });
    });
    // ship and wallet belong to the server and serve to set and check balances; mine is the
    // client's copy of the wallet, from which the command is sent.
    ship = w.ServerShipOf(c);
    // The stacks take grants once the session has loaded.
    auto* session = Part<PlayerSessionSaveOnline>(ship);
    if (!w.StepUntil([&] { return session->IsSessionLoaded(); })) throw std::runtime_error("no session");
    wallet = Part<PlayerWalletOnline>(ship);
    mine = c.localPlayer()->GetComponent<PlayerWalletOnline>();
    client = &c;
    return c;
  }
  // Clears the earlier records first, so calls and notices hold the results of this use alone. The
  // inner block ends the client's scope before the worlds are stepped, and the four steps give the
  // command time to reach the server and the answers time to come back.
  void Use(int qty) {
    calls.clear();
    notices.clear();
    {
      engine::World::Scope s(*client->world);
      mine->CmdUseMojoKazan(qty);
    }
    w.Step(4);
  }

  // Declared first, so it is destroyed last: the subscriptions at the end of the struct go before
  // the worlds they listen to.
  test::PlayerWorld w;
  MojoDataOnline* cauldron = nullptr;
  test::PlayerWorld::Client* client = nullptr;
  engine::GameObject* ship = nullptr;
  PlayerWalletOnline* wallet = nullptr;
  PlayerWalletOnline* mine = nullptr;
  std::vector<std::vector<std::string>> calls;
  std::vector<std::string> notices;
  ViewSubscription rewards_, notices_;
};

TEST(MojoCauldronWorld, UsesArePaidInMojoOrPearlsAndEachUseIsOneRewardCall) {
  CauldronRig r;
  ASSERT_NE(r.cauldron, nullptr);
  r.Connect(71);
  auto* ammo = Part<PlayerAmmoInventoryOnline>(r.ship);
  auto* items = test::ItemRig::Items(r.ship);
  auto* buffs = Part<PlayerTimedBuffOnline>(r.ship);
  auto* harpoons = Part<PlayerHarpoonOnline>(r.ship);
  const int ballBefore = ammo->GetAmmoAmount("ball");
  const int potionsBefore = items->GetItemAmount("healing_potion");
  const int ironBefore = harpoons->GetCount("harpoon_iron");

  // 3 mojo do not pay for 5 uses: 5 x 100 pearls do.
  r.wallet->mojo = 3;
  // The two currencies are not mixed. The 3 mojo stay untouched and the whole price of 500 comes
  // out of the 1000 pearls, leaving 500 plus whatever pearls are won.
  r.wallet->pearl = 1000;
  r.Use(5);
  EXPECT_EQ(r.wallet->mojo.Value(), 3);
  ASSERT_EQ(r.calls.size(), 5u);
  int64_t pearlsWon = 0, goldWon = 0, balls = 0, potions = 0, decks = 0, irons = 0;
  for (const auto& lines : r.calls) {
    ASSERT_EQ(lines.size(), 7u);
    for (const auto& l : lines) {
      if (l == "Gold|1.250") goldWon += 1250;
      else if (l == "Pearl|10") pearlsWon += 10;
      else if (l == AmmoDatabase::Instance()->GetAmmo("ball")->displayName + "|x2") balls += 2;
      else if (l == ItemDatabase::Instance()->GetItem("healing_potion")->displayName + "|x2") potions += 2;
      else if (l == "MojoDeck|7 Gün") ++decks;
      else if (l == "Demir Zıpkın|x3") irons += 3;
      else ADD_FAILURE() << l;
    }
  }
  // What the lines report is what the stores got.
  EXPECT_EQ(r.wallet->pearl.Value(), 500 + pearlsWon);
  // Compared without a starting value, so it relies on the new account holding no gold.
  EXPECT_EQ(r.wallet->gold.Value(), goldWon);
  EXPECT_EQ(ammo->GetAmmoAmount("ball") - ballBefore, balls);
  EXPECT_EQ(items->GetItemAmount("healing_potion") - potionsBefore, potions);
  // Only whether a deck was won is compared with the end time being set; how long several decks
  // last together is not checked.
  EXPECT_EQ(decks > 0, buffs->mojoDeckEndUnix > 0);
  // Keeps the two harpoon checks below from passing with nothing won. Over 35 draws with six equal
  // weights, the chance of no harpoon is about 0.17 %, so another seed would rarely trip this.
  EXPECT_GT(irons, 0) << "the seeded draws include harpoons";
  EXPECT_EQ(harpoons->GetCount("harpoon_iron") - ironBefore, irons);
  EXPECT_EQ(r.client->localPlayer()->GetComponent<PlayerHarpoonOnline>()->GetCount("harpoon_iron") - ironBefore, irons)
      << "the owner's copy of the stock follows";

  // 5 mojo pay for 5 uses.
  const int64_t pearls = r.wallet->pearl.Value();
  r.wallet->mojo = 5;
  r.Use(5);
  EXPECT_EQ(r.wallet->mojo.Value(), 0);
  EXPECT_EQ(r.calls.size(), 5u);
  // Pearls may rise because the uses can win some, but they must not fall, since mojo paid the
  // price.
  EXPECT_GE(r.wallet->pearl.Value(), pearls);

  // Without mojo and enough pearls: the price is named and nothing changes.
  r.wallet->pearl = 499;
  // The mojo is at 0 after the last use, and 499 pearls are one short of 5 x 100.
  const int64_t gold = r.wallet->gold.Value();
  r.Use(5);
  EXPECT_TRUE(r.calls.empty());
  EXPECT_EQ(r.notices, (std::vector<std::string>{"Yetersiz Inci! En az 500 incin olmali."}));
  EXPECT_EQ(r.wallet->pearl.Value(), 499);
  EXPECT_EQ(r.wallet->gold.Value(), gold);
}

TEST(MojoCauldronWorld, AFailedGrantIsLeftOutAndNoTableSpendsNothing) {
  CauldronRig r;
  r.Connect(72);
  auto def = std::make_shared<MojoRewardDefinition>();
  MojoRewardEntry bad = Entry(MojoRewardType::Ammo);
  bad.ammoAsset = "no_such_ammo";  // the ammunition store refuses it
  MojoRewardEntry gold = Entry(MojoRewardType::Gold);
  gold.minAmount = gold.maxAmount = 7;
  def->rewards = {bad, gold};
  // Weights 3 and 1 make gold a quarter of the draws, so seven golds in one use would come up
  // about once in 16384 times. This lets the test expect at least one refused grant among the
  // seven.
  def->rewards[0].weight = 3;
  def->rewards[1].weight = 1;
  r.cauldron->rewardTable = def;
  r.wallet->mojo = 1;
  r.Use(1);
  ASSERT_EQ(r.calls.size(), 1u);
  size_t golds = 0;
  // The refused ammunition must leave no line, so each line present has to be the gold one. The
  // wallet is then checked against the number of lines.
  for (const auto& l : r.calls[0]) {
    EXPECT_EQ(l, "Gold|7");
    ++golds;
  }
  EXPECT_EQ(r.wallet->gold.Value(), static_cast<int64_t>(golds) * 7);
  EXPECT_LT(golds, 7u);  // the seeded draws hit the refused ammunition too
  EXPECT_TRUE(r.w.world().LogContains("[MojoData] Ödül verilemedi: no_such_ammo"));

  r.cauldron->rewardTable = nullptr;
  // Either balance would cover two uses, so the missing table is the only reason for the refusal.
  r.wallet->mojo = 4;
  r.wallet->pearl = 1000;
  r.Use(2);
  EXPECT_TRUE(r.calls.empty());
  EXPECT_EQ(r.wallet->mojo.Value(), 4);
  EXPECT_EQ(r.wallet->pearl.Value(), 1000);
  EXPECT_TRUE(r.w.world().LogContains("[MojoData] Reward Table yok!"));
}

// Two uses paid in mojo a moment apart (the second one's session save is held back): a crash
// at any moment finds the mojo spent and the items won together in the account record.
TEST(MojoCauldronWorld, TheMojoSpentAndTheItemsWonReachTheAccountRecordTogether) {
  constexpr int kAcc = 74;
  CauldronRig r;
  r.Connect(kAcc);
  auto potions = std::make_shared<MojoRewardDefinition>();
  MojoRewardEntry e = Entry(MojoRewardType::Item);
  e.itemAsset = "healing_potion";
  e.minCount = e.maxCount = 2;
  // With a single entry every draw is a potion grant, so one use gives a fixed number: 7 draws of
  // 2 make 14.
  potions->rewards = {e};
  r.cauldron->rewardTable = potions;
  const long long perUse = 2LL * potions->rewardsPerUse;
  // The second of stepping lets the added mojo reach the account record before the baseline is
  // read; the ASSERT on mojo0 confirms it.
  r.wallet->ServerAddMojo(2, "Test", __FILE__);
  r.w.StepSeconds(1);

  test::WriterStall stall(AtomicFileUtility::For(r.w.world()));
  const auto before = test::AccountRecordAtCrash(kAcc);
  const long long mojo0 = test::RecordNumber(before, "Wallet_Mojo");
  const long long potions0 = test::RecordNumber(before, "Item_healing_potion");
  ASSERT_EQ(mojo0, 2);
  for (int frame = 0; frame < 40; ++frame) {
    // Each command spends one mojo. The second follows three frames after the first, while the
    // stall is still in place.
    if (frame == 0 || frame == 3) {
      engine::World::Scope s(*r.client->world);
      r.mine->CmdUseMojoKazan(1);
    }
    r.w.Step();
    const auto record = test::AccountRecordAtCrash(kAcc);
    // The number of paid uses is read from the record itself, so the check does not depend on the
    // frame in which a save arrives. A record with 1 mojo left must hold exactly 14 potions more
    // than at the start.
    const long long uses = mojo0 - test::RecordNumber(record, "Wallet_Mojo");
    EXPECT_EQ(test::RecordNumber(record, "Item_healing_potion"), potions0 + uses * perUse)
        << "frame " << frame << ": " << uses << " uses paid";
  }
  // The loop would also pass if the record never changed. These final checks require both uses to
  // have arrived: no mojo left and 28 more potions.
  const auto after = test::AccountRecordAtCrash(kAcc);
  EXPECT_EQ(test::RecordNumber(after, "Wallet_Mojo"), 0);
  EXPECT_EQ(test::RecordNumber(after, "Item_healing_potion"), potions0 + 2 * perUse);
}

}  // namespace
}  // namespace tdw
