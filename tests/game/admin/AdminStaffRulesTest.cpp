// The staff grants' name rules and labels, the ship-type match of the spawn tool, the stored
// form of pending grants, and the inventory id resolver against small tables of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/World.h"
#include "game/admin/AdminPendingGrants.h"
#include "game/admin/AdminStaffRules.h"
#include "game/admin/InventoryIdResolver.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/data/SailDatabase.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

namespace R = AdminStaffRules;
using C = R::Currency;

// Unknown names still get the label "BP", so a label never proves that a currency exists;
// CurrencyOf has to be asked for that. "gold coins" shows that the whole name must match, not just
// its first word.
TEST(AdminStaffRules, CurrencyNamesInAnyCaseAndBlanksMeanTheirKind) {
  struct Case {
    const char* typed;
    C kind;
    const char* label;
  };
  const std::vector<Case> cases = {
      {"gold", C::Gold, "Altın"},        {" Altın ", C::Gold, "Altın"},     {"ALTIN", C::Gold, "Altın"},
      {"altin", C::Gold, "Altın"},       {"Pearl", C::Pearl, "İnci"},       {"INCI", C::Pearl, "İnci"},
      {"coins", C::Coin, "Coin"},        {"Coin", C::Coin, "Coin"},         {"KRISTAL", C::Crystal, "Kristal"},
      {"crystal", C::Crystal, "Kristal"}, {"exp", C::Xp, "XP"},             {"XP", C::Xp, "XP"},
      {"ep", C::Elite, "Elit Puan"},     {"EliTePoint", C::Elite, "Elit Puan"}, {"elite", C::Elite, "Elit Puan"},
      {"questxp", C::QuestXp, "Görev XP"}, {"BP", C::BattlePoint, "BP"},   {"battle_point", C::BattlePoint, "BP"},
      {"battlepoint", C::BattlePoint, "BP"}, {"gems", C::None, "BP"},      {"", C::None, "BP"},
      {"gold coins", C::None, "BP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // CurrencyOf and IsOfflineCurrency are given the cleaned name, whereas CurrencyLabel takes the
    // text as typed. The last check ties the offline list to the kinds: each spelling here that
    // has a kind is also accepted offline.
    EXPECT_EQ(R::CurrencyOf(R::Clean(c.typed)), c.kind);
    EXPECT_EQ(R::CurrencyLabel(c.typed), c.label);
    EXPECT_EQ(R::IsOfflineCurrency(R::Clean(c.typed)), c.kind != C::None);
  }
  EXPECT_EQ(R::OfflineCurrencies().size(), 18u);
  EXPECT_EQ(R::Clean("   "), "");
}

// Blanks and underscores are ignored inside the name as well as around it, but the rest must be
// complete: "npcdmg" and "damage" alone are refused.
TEST(AdminStaffRules, NpcDamageAliasesIgnoreCaseBlanksAndUnderscores) {
  for (const char* yes : {"npcdamage", "NPC_Hasarı", "npc damage", " Npc_Hasari ", "NPC DAMAGE"}) {
    EXPECT_TRUE(R::IsNpcDamageType(yes)) << yes;
  }
  for (const char* no : {"npc", "damage", "npcdmg", "gold", ""}) {
    EXPECT_FALSE(R::IsNpcDamageType(no)) << no;
  }
}

TEST(AdminStaffRules, PremiumIdsAndBuffSpellings) {
  struct Premium {
    const char* id;
    int days;
  };
  // Zero days means the id is no premium item. A well-formed id with an unlisted length, such as
  // premium_14, gives 0 too; the number is not simply read from the id.
  for (const Premium& p : std::vector<Premium>{{"premium_7", 7},
                                               {"premium_30", 30},
                                               {" PREMIUM_60 ", 60},
                                               {"premium_90", 90},
                                               {"premium_14", 0},
                                               {"premium", 0},
                                               {"", 0}}) {
    EXPECT_EQ(R::GetPremiumDaysFromItemId(p.id), p.days) << p.id;
  }
  struct Buff {
    const char* typed;
    const char* id;
  };
  // Display names, in either case and with blanks, hyphens or underscores, lead to the stored id,
  // and "repairman" is a short form of one. A name that is not known is still returned, trimmed
  // and in lower case with its inner blank kept, so getting an id back does not mean that the buff
  // exists.
  for (const Buff& b : std::vector<Buff>{{"Tamirci John", "repairman_john"},
                                         {"TAMİRCİ-JOHN", "repairman_john"},
                                         {"tamirci_john", "repairman_john"},
                                         {"repairman", "repairman_john"},
                                         {"Sigortalı Çocuk", "fuse_boy"},
                                         {"Topçu Desteği", "gunner_support"},
                                         {"Elit Puan Takviyesi", "elite_boost"},
                                         {"Cilalı Tüfek Ağızları", "polished_muzzles"},
                                         {"Kırmızı Harita Hasarı", "map_dmg_1"},
                                         {"map_hull_1", "map_hull_1"},
                                         {"map_both_2", "map_both_2"},
                                         {" Fog_Wall ", "fog_wall"},
                                         {"Sihirli Kalkan", "sihirli kalkan"}}) {
    EXPECT_EQ(R::NormalizeBuffId(b.typed), b.id) << b.typed;
  }
  EXPECT_EQ(R::OfflineBuffs().size(), 18u);
  EXPECT_TRUE(R::IsOfflineBuff("map_all"));
  // NormalizeBuffId passes this id through, yet the offline list leaves it out, so a caller has to
  // check the list separately.
  EXPECT_FALSE(R::IsOfflineBuff("map_both_2")) << "granted online only";
  EXPECT_EQ(R::BuffLabel("barricaded_deck"), "Barikatlı Üst Güverte");
  // A buff without a label is shown by its id.
  EXPECT_EQ(R::BuffLabel("map_both_2"), "map_both_2");
  EXPECT_EQ(R::ShipSkinNumber("ship_skin_50"), 50);
  // The prefix must be followed by digits up to the end: no digits, a trailing letter or another
  // prefix give no number, not zero.
  EXPECT_EQ(R::ShipSkinNumber("ship_skin_"), std::nullopt);
  EXPECT_EQ(R::ShipSkinNumber("ship_skin_5x"), std::nullopt);
  EXPECT_EQ(R::ShipSkinNumber("skin_5"), std::nullopt);
}

TEST(AdminStaffRules, TheShipTypeMatch) {
  const std::vector<std::string> types = {"NpcPirateSkiff", "NpcPirateBrig", "NpcMorvessa", "NpcQuiet"};
  // Stands in for the display name lookup. NpcQuiet comes back as its own type name, which makes
  // it the type without a display name.
  auto shown = [](const std::string& t) {
    if (t == "NpcPirateSkiff") return std::string("Korsan Sandalı");
    if (t == "NpcPirateBrig") return std::string("Korsan Brigi");
    if (t == "NpcMorvessa") return std::string("Morvessa");
    return t;
  };
  // match is an index into types. An exact name leaves similar empty, a single partial hit fills
  // both, and several partial hits fill only similar, in the order of types, so that the tool
  // never picks one of them by itself.
  struct Case {
    const char* query;
    std::optional<size_t> match;
    std::vector<std::string> similar;
  };
  const std::vector<Case> cases = {
      {"korsan sandalı", 0, {}},                                  // the display name
      {"npc_pirate_brig", 1, {}},                                 // the object name
      {"morv", 2, {"Morvessa"}},                                  // one similar name
      {"korsan", std::nullopt, {"Korsan Sandalı", "Korsan Brigi"}},  // two: listed
      {"", std::nullopt, {}},                                     // matches no named type, lists nothing
      {"kraken", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const R::ShipTypeMatch m = R::MatchShipType(types, shown, c.query);
    EXPECT_EQ(m.match, c.match);
    EXPECT_EQ(m.similar, c.similar);
  }
}

TEST(AdminPendingGrantsStore, LinesReadBackWithTheirEdgeCases) {
  using G = AdminPendingGrants::Grant;
  // Nine lines go in and four come out. A bad amount or a missing field drops its own line and the
  // reading goes on, while a missing actor or an unreadable time is tolerated.
  const std::string text =
      "currency|gold|1000|Amiral|1700000000\n"
      "item|powder|0|Amiral|1\n"         // amount 0
      "item|powder|-4|Amiral|1\n"        // negative
      "item|powder|lots|Amiral|1\n"      // not a number
      "item|powder\n"                    // two fields
      "\n"
      "buff|fuse_boy|3\n"                // three fields: no actor, time 0
      "Currency|gold|5|x|oops\n"         // kept as it stands; a bad time is 0
      "item|powder|7|Amiral|12|extra|x"  // later fields ignored, no final line feed
      ;
  const std::vector<G> want = {{"currency", "gold", 1000, "Amiral", 1700000000},
                               {"buff", "fuse_boy", 3, "", 0},
                               {"Currency", "gold", 5, "x", 0},
                               {"item", "powder", 7, "Amiral", 12}};
  EXPECT_EQ(AdminPendingGrants::Parse(text), want);
  EXPECT_TRUE(AdminPendingGrants::Parse("item|x|0\nitem|y\n").empty());
  // LineOf gives the line without its line feed.
  EXPECT_EQ(AdminPendingGrants::LineOf(want[0]), "currency|gold|1000|Amiral|1700000000");
  // The separator and line breaks are taken out because either would split a stored grant: with
  // "a|b" as an id, the b would be read as the amount.
  EXPECT_EQ(AdminPendingGrants::Clean(" a|b\r\nc "), "abc");
}

TEST(AdminPendingGrantsStore, AddCleansItsFieldsAndRefusesWhatCanNeverApply) {
  test::TempDir dir;
  engine::WorldOptions o;
  o.persistentDataPath = dir.path();
  engine::World world(o);
  engine::World::Scope scope(world);
  // Add takes the time from the world, so the clock is fixed to make the stored lines comparable
  // as text.
  world.utc().SetFixedUnixSeconds(1700000000);
  EXPECT_TRUE(AdminPendingGrants::Add(5, "currency", " go|ld ", 10, "Kap|tan\nX"));
  EXPECT_TRUE(AdminPendingGrants::Add(5, "item", "powder", 2, ""));
  // One reason in each row: account 0, a kind that is blank, an id with nothing left after
  // cleaning, and amount 0. The second shows that cleaning comes before the check for empty
  // fields.
  for (auto [account, kind, id, amount] : std::vector<std::tuple<int, const char*, const char*, int64_t>>{
           {0, "item", "powder", 1}, {5, " ", "powder", 1}, {5, "item", "||", 1}, {5, "item", "powder", 0}}) {
    EXPECT_FALSE(AdminPendingGrants::Add(account, kind, id, amount, "a")) << kind << "/" << id << "/" << amount;
  }
  // The refused rows for account 5 have left no trace in its file. An empty actor is allowed and
  // leaves two separators side by side.
  EXPECT_EQ(test::ReadText(dir.path() / "admin_pending" / "5.txt"),
            "currency|gold|10|KaptanX|1700000000\nitem|powder|2||1700000000\n");
  EXPECT_EQ(AdminPendingGrants::Count(5), 2);
  EXPECT_EQ(AdminPendingGrants::Count(6), 0);
  // Counting an account without grants must not create its file.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "admin_pending" / "6.txt"));
}

// The resolver's small tables: one entry of each kind, an id shared by an ammunition and an
// item, and two items one letter apart.
class Resolver : public ::testing::Test {
 protected:
  // The world starts without tables so that a test can also ask before they exist. It is declared
  // after the folder and is therefore destroyed before it.
  Resolver() {
    o.persistentDataPath = dir.path();
    world = std::make_unique<engine::World>(o);
  }
  // Ten entries: two cannons, two ammunitions, one sail, one harpoon and four items. The second
  // "shared" and the pair "kalkan" and "kalkar" are there for the ties. Two entries have an empty
  // display name, which blank input must not match.
  void InstallTables() {
    CannonDatabase::Install(*world, CannonDatabase::FromDefinitions({Cannon("cannon_iron", "Demir Top"),
                                                                     Cannon("buyuk_top_2", "Büyük Top 2")}));
    AmmoDatabase::Install(*world, AmmoDatabase::FromDefinitions({Ammo("ball", "Demir Gülle"), Ammo("shared", "")}));
    SailDatabase::Install(*world, SailDatabase::FromDefinitions({Sail("sail_linen", "Keten Yelken")}));
    HarpoonDatabase h;
    h.harpoons.push_back({});
    h.harpoons.back().harpoonId = "harpoon_iron";
    h.harpoons.back().displayName = "Demir Zıpkın";
    HarpoonDatabase::Install(*world, h);
    ItemDatabase::Install(*world, ItemDatabase::Build({Item("powder", "Barut"), Item("shared", "Ortak Eşya"),
                                                       Item("kalkan", "Kalkan"), Item("kalkar", "")},
                                                      {}));
  }
  std::optional<InventoryIdResolver::Candidate> Resolve(const std::string& typed) {
    return InventoryIdResolver::For(*world).Resolve(*world, typed);
  }
  // Here and in the three makers below just the id and the display name are filled in; the other
  // fields keep their defaults.
  static CannonDefinition Cannon(std::string id, std::string name) {
    CannonDefinition d;
    d.cannonId = std::move(id);
    d.displayName = std::move(name);
    return d;
  }
  static AmmoDefinition Ammo(std::string id, std::string name) {
    AmmoDefinition d;
    d.ammoId = std::move(id);
    d.displayName = std::move(name);
    return d;
  }
  static SailDefinition Sail(std::string id, std::string name) {
    SailDefinition d;
    d.sailId = std::move(id);
    d.displayName = std::move(name);
    return d;
  }
  static UsableItemDefinition Item(std::string id, std::string name) {
    UsableItemDefinition d;
    d.itemId = std::move(id);
    d.displayName = std::move(name);
    return d;
  }
  test::TempDir dir;
  engine::WorldOptions o;
  std::unique_ptr<engine::World> world;
};

TEST_F(Resolver, ExactNormalisedAndNearMatchesByLength) {
  // Asked before the tables are installed on purpose: the same query succeeds below, so a miss at
  // this point must not be remembered.
  EXPECT_FALSE(Resolve("cannon_iron")) << "no tables loaded";
  InstallTables();
  using K = InventoryKind;
  struct Case {
    const char* typed;
    K kind;
    const char* id;
  };
  // Typed text is compared in its normal form with ids and display names: "barot" is one edit from
  // "barut", and "ketenyelkxnn" two from "ketenyelken". A tie between two different ids is
  // refused, because the staff member could have meant either; a tie on one id, as with "shared",
  // goes to the ammunition.
  const std::vector<Case> cases = {
      {"cannon_iron", K::Cannon, "cannon_iron"},      // exact
      {"  CANNON_IRON ", K::Cannon, "cannon_iron"},   // another case: the normal form
      {"demir top", K::Cannon, "cannon_iron"},        // the display name
      {"Büyük Top_2", K::Cannon, "buyuk_top_2"},
      {"DEMİR ZIPKIN", K::Harpoon, "harpoon_iron"},   // Turkish capitals fold
      {"Keten Yelken", K::Sail, "sail_linen"},
      {"barot", K::Item, "powder"},                   // 5 letters, one edit from the name
      {"powdr", K::Item, "powder"},
      {"shar3d", K::Ammo, "shared"},                  // one id in two tables: the earlier table
      {"ketenyelkxnn", K::Sail, "sail_linen"},        // 12 letters, two edits
      {"kalka", K::None, ""},                         // one edit from two ids: refused
      {"bal", K::None, ""},                           // 3 letters: never fuzzy
      {"demirgullex", K::Ammo, "ball"},
      {"cannonironxxxx", K::None, ""},                // too far
      {"!!! ...", K::None, ""},                       // nothing left of it
      {"   ", K::None, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto found = Resolve(c.typed);
    if (c.kind == K::None) {
      EXPECT_FALSE(found);
      continue;
    }
    // An ASSERT, since the lines after it read through the optional.
    ASSERT_TRUE(found);
    EXPECT_EQ(found->kind, c.kind);
    EXPECT_EQ(found->id, c.id);
  }
  EXPECT_EQ(InventoryIdResolver::For(*world).All(*world).size(), 10u);
  EXPECT_EQ(InventoryIdResolver::KindName(K::Harpoon), "zıpkın");
  EXPECT_EQ(InventoryIdResolver::KindName(K::None), "");
}

TEST(InventoryIdResolverRules, NormalFormAndDistance) {
  EXPECT_EQ(InventoryIdResolver::Norm("Büyük Top_2"), "buyuktop2");
  // Both Turkish forms of the letter, dotted and undotted, end as a plain i, so capitals typed on
  // any keyboard meet the same id.
  EXPECT_EQ(InventoryIdResolver::Norm("ŞIĞ çÖÜ İ"), "sigcoui");
  EXPECT_EQ(InventoryIdResolver::Norm("-_ ."), "");
  struct D {
    const char *a, *b;
    int d;
  };
  // 99 means too far to count: "abcdefgh" and "abcd" differ by four in length, while a difference
  // of three is still measured. An empty side is answered before that cutoff with the length of
  // the other, hence 4 and not 99.
  for (const D& c : std::vector<D>{{"abc", "abc", 0}, {"", "abcd", 4}, {"abcd", "", 4}, {"kitten", "sitting", 3},
                                   {"abcdefgh", "abcd", 99}, {"abcdefg", "abcd", 3}}) {
    EXPECT_EQ(InventoryIdResolver::Distance(c.a, c.b), c.d) << c.a << " / " << c.b;
  }
}

}  // namespace
}  // namespace tdw
