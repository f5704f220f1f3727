// The loadout tables of data/tables: the shipped ones load without a fault and hold what the
// game needs; a broken table is refused with every fault named by file and key; the lookup
// rules of tables made in code.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/data/DeckDatabase.h"
#include "game/data/LoadoutTables.h"
#include "game/data/PirateDatabase.h"
#include "game/data/SailDatabase.h"
#include "game/data/ShipSkinDatabase.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

// Tests the loadout tables in three ways: EnsureLoadoutTables run over a data folder on disk, the
// Parse functions fed JSON text written inline, and tables built in code for the lookups.
// Instance() takes no world, it answers for the world whose Scope is open, so each test that uses
// it opens a Scope first. Log capture has to be on before the load, because the load reports its
// faults through the world's log. Parse needs no world and collects its faults in a TableErrors
// list instead.
engine::WorldOptions Options(const std::filesystem::path& dataPath) {
  engine::WorldOptions o;
  o.batchMode = true;
  o.noGraphics = true;
  o.dataPath = dataPath;
  return o;
}

// True only for a square picture of exactly size by size pixels. The header alone is read: 8
// signature bytes, 8 bytes of chunk length and type, then width at offset 16 and height at 20,
// four bytes each. That makes 24 bytes, and the length check must stay ahead of the reads at 16 to
// 23.
bool IsPng(const std::filesystem::path& p, int size) {
  auto bytes = engine::ReadFileText(p);
  if (!bytes || bytes->size() < 24 || bytes->compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return false;
  // PNG stores its numbers with the high byte first, so a width of 32 is the bytes 00 00 00 20.
  // The cast to uint8_t matters where char is signed: a byte above 0x7F would otherwise widen to a
  // negative int and spoil the other bits.
  auto be32 = [&](size_t at) {
    return (static_cast<uint8_t>((*bytes)[at]) << 24) | (static_cast<uint8_t>((*bytes)[at + 1]) << 16) |
           (static_cast<uint8_t>((*bytes)[at + 2]) << 8) | static_cast<uint8_t>((*bytes)[at + 3]);
  };
  return static_cast<int>(be32(16)) == size && static_cast<int>(be32(20)) == size;
}

TEST(LoadoutTables, TheShippedTablesLoadAndHoldWhatTheGameNeeds) {
  engine::World world(Options(tdw::engine::SourceDataDir()));
  world.EnableLogCapture(true);
  ASSERT_TRUE(EnsureLoadoutTables(world));
  // The message is streamed into the failure, so a faulty shipped table shows which file and key
  // to mend.
  for (const auto& e : world.CapturedLogs()) EXPECT_NE(e.level, engine::LogLevel::Error) << e.message;
  engine::World::Scope scope(world);

  const auto* cannons = CannonDatabase::Instance();
  ASSERT_NE(cannons, nullptr);
  // Counts attack cannons by the sum of their two damage bonuses. Bonuses of 1 and 2 land under
  // the same key as bonuses of 3 and 0, so the split between the ammo kinds does not matter here.
  std::map<int, int> kindsByPower;
  size_t attackKinds = 0;
  std::set<std::string> cannonIcons;
  for (const auto& c : cannons->cannons) {
    EXPECT_FALSE(c.displayName.empty()) << c.cannonId;
    EXPECT_TRUE(IsPng(tdw::engine::SourceDataDir() / c.icon, 32)) << c.cannonId << ": " << c.icon;
    // insert().second is false when the icon is already in the set. Healing cannons take part in
    // this check, since they are skipped only further down.
    EXPECT_TRUE(cannonIcons.insert(c.icon).second) << "two kinds share the icon " << c.icon;
    // Healing cannons stay out of the count and the power comparison; adding one to the table does
    // not use up a place in the range of 6 to 8.
    if (c.isHealCannon) continue;
    ++attackKinds;
    ++kindsByPower[c.nonHollowAmmoDamageBonus + c.hollowAmmoDamageBonus];
  }
  EXPECT_GE(attackKinds, 6u);
  EXPECT_LE(attackKinds, 8u);
  EXPECT_TRUE(std::any_of(kindsByPower.begin(), kindsByPower.end(), [](auto& p) { return p.second >= 2; }))
      << "two kinds of equal power";

  const auto* sails = SailDatabase::Instance();
  ASSERT_NE(sails, nullptr);
  EXPECT_GE(sails->sails.size(), 5u);
  EXPECT_LE(sails->sails.size(), 6u);
  // The start values lie beyond the expected bonuses, so the first sail replaces slowest. The
  // table must then have a sail strictly below the default bonus and one strictly above it; a
  // table where every sail has the default fails both checks.
  float slowest = 1e9f, fastest = 0;
  for (const auto& s : sails->sails) {
    EXPECT_FALSE(s.nameKey.empty()) << s.sailId;
    EXPECT_TRUE(IsPng(tdw::engine::SourceDataDir() / s.icon, 32)) << s.icon;
    slowest = std::min(slowest, s.flatSpeedBonus);
    fastest = std::max(fastest, s.flatSpeedBonus);
  }
  EXPECT_LT(slowest, SailDefinition::DefaultFlatSpeedBonus);
  EXPECT_GT(fastest, SailDefinition::DefaultFlatSpeedBonus);

  const auto* pirates = PirateDatabase::Instance();
  ASSERT_NE(pirates, nullptr);
  EXPECT_GE(pirates->pirates.size(), 4u);
  EXPECT_LE(pirates->pirates.size(), 5u);
  // A pirate below the default boarding power counts in neither number. One or two may exceed the
  // default and at least one must match it.
  int stronger = 0, plain = 0;
  for (const auto& p : pirates->pirates) {
    EXPECT_FALSE(p.description.empty()) << p.pirateId;
    EXPECT_TRUE(IsPng(tdw::engine::SourceDataDir() / p.icon, 32)) << p.icon;
    if (p.boardingPower == PirateDefinition::DefaultBoardingPower) ++plain;
    if (p.boardingPower > PirateDefinition::DefaultBoardingPower) ++stronger;
  }
  EXPECT_GE(plain, 1);
  EXPECT_GE(stronger, 1);
  EXPECT_LE(stronger, 2);

  const auto* decks = DeckDatabase::Instance();
  ASSERT_NE(decks, nullptr);
  // These are ASSERTs because the lines below index up to 7; going on with a shorter list would
  // read past its end.
  ASSERT_EQ(decks->gold.size(), 8u);
  ASSERT_EQ(decks->elite.size(), 8u);
  EXPECT_EQ(decks->gold[0].bonusCannons, DeckDefinition::DefaultBonusCannons);
  EXPECT_EQ(decks->gold[0].bonusHp, DeckDefinition::DefaultBonusHp);
  // Starts at 1 because each deck is compared with the one before it. Cannons may stay level from
  // one deck to the next, but hit points must rise every time.
  for (size_t i = 1; i < 8; ++i) {
    EXPECT_GE(decks->gold[i].bonusCannons, decks->gold[i - 1].bonusCannons);
    EXPECT_GT(decks->gold[i].bonusHp, decks->gold[i - 1].bonusHp);
    EXPECT_GE(decks->elite[i].bonusCannons, decks->elite[i - 1].bonusCannons);
    EXPECT_GT(decks->elite[i].bonusHp, decks->elite[i - 1].bonusHp);
  }
  // List positions count from 0 and market ids from 1, so gold[2] is sold as gold_deck_3 and
  // elite[7] as elite_deck_8.
  EXPECT_EQ(decks->gold[2].marketItemId, "gold_deck_3");
  EXPECT_EQ(decks->elite[7].marketItemId, "elite_deck_8");
  EXPECT_EQ(decks->elite[7].deckTier, DeckTier::Elite);
}

TEST(LoadoutTables, EveryFaultOfABrokenTableIsNamedByFileAndKey) {
  // An empty std::function, passed where the deck parser takes a picture check, so the deck cases
  // turn on their records alone.
  const auto none = std::function<bool(std::string_view)>{};
  // Stands in for the data folder: a.png is the one picture that exists, so a sail naming b.png is
  // at fault.
  const auto onlyA = [](std::string_view p) { return p == "a.png"; };
  struct Case {
    const char* what;
    std::function<bool(TableErrors&)> parse;  // true when the table loaded
    // The start of each expected message. The list must be complete, since the number of faults is
    // compared too.
    std::vector<std::string> faults;
  };
  // Wraps a text in a parse call that runs later, in the loop. The inner lambda copies the text
  // because the parameter is gone by then. nullopt plays the file that could not be read.
  auto sails = [&](std::optional<std::string> text) {
    return [text, onlyA](TableErrors& e) { return SailDatabase::Parse(text, e, onlyA).has_value(); };
  };
  auto pirates = [&](std::string text) {
    return [text](TableErrors& e) { return PirateDatabase::Parse(text, e).has_value(); };
  };
  auto cannons = [&](std::string text) {
    return [text](TableErrors& e) { return CannonDatabase::Parse(text, e).has_value(); };
  };
  auto decks = [&](std::string text) {
    return [text, none](TableErrors& e) { return DeckDatabase::Parse(text, e, none).has_value(); };
  };
  // A correct first gold deck. The cases that use it put their fault elsewhere, so it must add no
  // message of its own.
  const std::string deck1 = R"({"deckId":"g1","displayName":"G1","deckIndex":1,"marketItemId":"gold_deck_1"})";
  // Messages give the record's position from 0, then its id in brackets if it has a usable one:
  // "sails[0] (a)", but "sails[0]" for a blank id. One mistake can yield two faults: [3] is
  // reported as no object, and then as a list without a sail. An empty "elite" array adds no
  // fault, while a missing one does.
  const Case cases[] = {
      {"a missing file", sails(std::nullopt), {"tables/sails.json: dosya yok veya okunamadı"}},
      {"text that is not JSON", sails("{\"sails\": ["), {"tables/sails.json: JSON okunamadı"}},
      {"a root that is no object", sails("[]"), {"tables/sails.json: kök bir JSON nesnesi olmalı"}},
      {"no array", sails("{}"), {"tables/sails.json: sails: eksik"}},
      {"an empty array", sails(R"({"sails": []})"), {"tables/sails.json: sails: en az bir yelken olmalı"}},
      {"a mistyped bonus",
       sails(R"({"sails": [{"sailId": "a", "displayName": "A", "flatSpeedBonus": "fast"}]})"),
       {"tables/sails.json: sails[0] (a).flatSpeedBonus: sayı olmalı, \"fast\" yazılmış"}},
      {"a negative bonus", sails(R"({"sails": [{"sailId": "a", "displayName": "A", "flatSpeedBonus": -1}]})"),
       {"tables/sails.json: sails[0] (a).flatSpeedBonus: 0 ile 1e9 arasında"}},
      {"a blank id and a missing name", sails(R"({"sails": [{"sailId": "  "}]})"),
       {"tables/sails.json: sails[0].sailId: boş olamaz", "tables/sails.json: sails[0].displayName: eksik"}},
      {"a repeated id and a misspelt member",
       sails(R"({"sails": [{"sailId": "a", "displayName": "A"}, {"sailId": "a", "displayName": "B", "flatSpedBonus": 3}]})"),
       {"tables/sails.json: sails[1] (a): aynı sailId ikinci kez", "tables/sails.json: sails[1] (a).flatSpedBonus: bilinmeyen alan"}},
      {"an icon that is not there",
       sails(R"({"sails": [{"sailId": "a", "displayName": "A", "icon": "a.png"}, {"sailId": "b", "displayName": "B", "icon": "b.png"}]})"),
       {"tables/sails.json: sails[1] (b).icon: resim dosyası yok: b.png"}},
      {"a record that is no object", sails(R"({"sails": [3]})"),
       {"tables/sails.json: sails[0]: nesne olmalı", "tables/sails.json: sails: en az bir yelken olmalı"}},
      {"a mistyped boarding power",
       pirates(R"({"pirates": [{"pirateId": "p", "displayName": "P", "boardingPower": "ten"}]})"),
       {"tables/pirates.json: pirates[0] (p).boardingPower: tam sayı olmalı"}},
      {"a negative boarding power", pirates(R"({"pirates": [{"pirateId": "p", "displayName": "P", "boardingPower": -2}]})"),
       {"tables/pirates.json: pirates[0] (p).boardingPower: en az 0 olmalı, -2 yazılmış"}},
      {"a cannon without an id", cannons(R"({"cannons": [{"displayName": "C"}]})"),
       {"tables/cannons.json: cannons[0].cannonId: eksik"}},
      {"a fractional damage bonus",
       cannons(R"({"cannons": [{"cannonId": "c", "displayName": "C", "hollowAmmoDamageBonus": 1.5}]})"),
       {"tables/cannons.json: cannons[0] (c).hollowAmmoDamageBonus: tam sayı olmalı"}},
      {"a deck out of place and sold under another id",
       decks(R"({"gold": [)" + deck1 + R"(, {"deckId":"g2","displayName":"G2","deckIndex":3,"marketItemId":"gold_deck_3"}], "elite": []})"),
       {"tables/decks.json: gold[1] (g2).deckIndex: 2 olmalı", "tables/decks.json: gold[1] (g2).marketItemId: \"gold_deck_2\" olmalı"}},
      {"a tier without its array", decks(R"({"gold": [)" + deck1 + "]}"), {"tables/decks.json: elite: eksik"}},
      {"nine decks of a tier",
       decks(R"({"elite": [], "gold": [)" + [&] {
         // Decks g1 to g9 each carry the index and market id that fit their place, so the only
         // thing wrong is that there are nine.
         std::string list;
         for (int i = 1; i <= 9; ++i)
           list += (i > 1 ? "," : "") + fmt::format(R"({{"deckId":"g{0}","displayName":"G","deckIndex":{0},"marketItemId":"gold_deck_{0}"}})", i);
         return list;
       }() + "]}"),
       {"tables/decks.json: gold: en fazla 8 güverte olabilir"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh list for each case; faults left from an earlier one would upset the count.
    TableErrors errors;
    EXPECT_FALSE(c.parse(errors)) << "a faulty table is refused as a whole";
    EXPECT_EQ(errors.size(), c.faults.size());
    // rfind from position 0 matches only at the start of a message, so a parser may add detail
    // after the expected text. Together with the count above, this shows up both missing and
    // surplus faults.
    for (const auto& fault : c.faults)
      EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const auto& e) { return e.rfind(fault, 0) == 0; }))
          << "missing: " << fault << "\ngot: " << (errors.empty() ? "nothing" : errors.front());
  }
}

TEST(LoadoutTables, ABrokenShippedTableIsReportedAndTheOthersStillLoad) {
  test::TempDir dir;
  // Copies every table but the sails, which are written by hand below. The others must be in
  // order, or their faults would join the two errors expected.
  for (const char* rel : {AmmoDatabase::kFile, HarpoonDatabase::kFile, CannonDatabase::kFile, PirateDatabase::kFile,
                          DeckDatabase::kFile, ShipSkinDatabase::kFile})
    test::WriteText(dir / rel, test::ReadText(tdw::engine::SourceDataDir() / rel));
  // The pirate, deck and skin tables name their pictures; they come along.
  for (const char* pictures : {"Loadout", "Ships", "Combat", "Decks"})
    std::filesystem::copy(tdw::engine::SourceDataDir() / pictures, dir / pictures,
                          std::filesystem::copy_options::recursive);
  // The bonus is valid and the name is missing, which makes exactly one fault.
  test::WriteText(dir.path() / SailDatabase::kFile, R"({"sails": [{"sailId": "a", "flatSpeedBonus": 5}]})");
  engine::World world(Options(dir.path()));
  world.EnableLogCapture(true);
  EXPECT_FALSE(EnsureLoadoutTables(world));
  std::vector<std::string> errors;
  for (const auto& e : world.CapturedLogs())
    if (e.level == engine::LogLevel::Error) errors.push_back(e.message);
  // One error for the fault and one closing line with the number of faults. An ASSERT, because
  // both entries are read next.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "[LoadoutTables] tables/sails.json: sails[0] (a).displayName: eksik");
  EXPECT_NE(errors[1].find("1 hata"), std::string::npos) << errors[1];
  engine::World::Scope scope(world);
  EXPECT_EQ(SailDatabase::Instance(), nullptr) << "a broken table is not half-installed";
  EXPECT_NE(CannonDatabase::Instance(), nullptr);
  EXPECT_NE(DeckDatabase::Instance(), nullptr);
  EXPECT_NE(ShipSkinDatabase::Instance(), nullptr);
}

TEST(LoadoutTables, AWorldThatHoldsATableKeepsIt) {
  engine::World world(Options(tdw::engine::SourceDataDir()));
  SailDatabase mine = SailDatabase::FromDefinitions({{"only", "Only", "", "", 1}});
  // Installed before EnsureLoadoutTables runs. The shipped file has at least five sails, so a size
  // of 1 afterwards proves that it did not replace this table, while the pirates were still
  // loaded.
  SailDatabase::Install(world, mine);
  ASSERT_TRUE(EnsureLoadoutTables(world));
  engine::World::Scope scope(world);
  ASSERT_EQ(SailDatabase::Instance()->sails.size(), 1u);
  EXPECT_NE(PirateDatabase::Instance(), nullptr);
  // Another world has its own tables.
  engine::World other(Options(tdw::engine::SourceDataDir() / "missing"));
  // Opened inside the first scope, this one decides which world Instance() asks. No tables were
  // loaded or installed for that world, so the answer is null although the first world still has
  // its sail.
  engine::World::Scope otherScope(other);
  EXPECT_EQ(SailDatabase::Instance(), nullptr);
}

TEST(LoadoutTables, LookupsOfTablesMadeInCode) {
  // Sails: blank ids are left out and a later entry replaces an earlier one.
  SailDatabase sails = SailDatabase::FromDefinitions(
      {{"s", "First", "", "", 10}, {"", "Blank", "", "", 99}, {"t", "Other", "", "", 20}, {"s", "Second", "", "", 30}});
  // The id "s" comes with 10 and later with 30, and the lookup must give the 30 of "Second".
  ASSERT_NE(sails.GetSail("s"), nullptr);
  EXPECT_EQ(sails.GetSail("s")->displayName, "Second");
  EXPECT_FLOAT_EQ(sails.GetSail("s")->flatSpeedBonus, 30);
  EXPECT_EQ(sails.GetSail(""), nullptr);
  EXPECT_EQ(sails.GetSail("S"), nullptr) << "ids compare exactly";
  // Pirates: the first entry with the id answers.
  PirateDatabase pirates;
  // The records are assigned straight to the list, without a FromDefinitions step, and here the
  // earlier duplicate wins, unlike with sails and cannons.
  pirates.pirates = {{"p", "First", "", "", "", 25}, {"p", "Second", "", "", "", 10}};
  ASSERT_NE(pirates.GetPirate("p"), nullptr);
  EXPECT_EQ(pirates.GetPirate("p")->displayName, "First");
  EXPECT_EQ(pirates.GetPirate(""), nullptr);
  EXPECT_EQ(pirates.GetPirate("q"), nullptr);
  // Cannons: as the sails.
  CannonDatabase cannons = CannonDatabase::FromDefinitions({{"c", "First", 1, 2}, {"c", "Second", 3, 4}});
  EXPECT_EQ(cannons.GetCannon("c")->displayName, "Second");
  EXPECT_EQ(cannons.GetCannon("d"), nullptr);
  // A copied table answers from its own records.
  CannonDatabase copy = cannons;
  // Emptying the original would expose a copy whose lookup still pointed into the original's
  // records. The 4 is the hollow bonus of "Second", the entry that won.
  cannons.cannons.clear();
  EXPECT_EQ(copy.GetCannon("c")->hollowAmmoDamageBonus, 4);
}

}  // namespace
}  // namespace tdw
