// The rules of the three inventories (cannons, sails, pirate crew) on server-side ships of
// the real "Player" template: moves, limits, strongest-first orders, grants and removals,
// loading and saving. Each suite runs once with the shipped tables of data/tables and once
// with small tables made here; the kinds a case needs (two cannons of equal power and a
// weaker one, ...) are picked from whichever table is installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "game/common/ServerAuditLog.h"
#include "game/common/PlayerSaveUtility.h"
#include "LoadoutFixture.h"

namespace tdw {
namespace {

using test::LoadoutShip;
using test::PlayerWorld;
using PSU = PlayerSaveUtility;

// Parameter of the LoadoutRules suite. The fixture's constructor turns it into an installed set of
// tables, so a test body reads it only where it expects an exact number from the made ones.
enum class Tables { Shipped, Made };
// GoogleTest finds this overload by argument lookup and prints its words as the parameter's value
// instead of raw bytes. Spaces are fine here, but not in TablesName.
void PrintTo(Tables t, std::ostream* os) { *os << (t == Tables::Shipped ? "the shipped tables" : "tables made here"); }

// The result becomes the suffix of the test's name, where GoogleTest accepts only letters, digits
// and underscores, and each parameter needs a different suffix.
std::string TablesName(const ::testing::TestParamInfo<Tables>& info) {
  return info.param == Tables::Shipped ? "ShippedTables" : "MadeTables";
}

// Covers the kinds the tests look for: c_even_a and c_even_b split the same sum of 30 differently,
// c_weak is below them, and two sails share a bonus of 10. The even pair is listed b before a and
// the pirates weakest first, so a result that merely follows table order does not pass for one
// sorted by strength or id.
void InstallMadeTables(engine::World& w) {
  CannonDatabase::Install(w, CannonDatabase::FromDefinitions({test::Cannon("c_top", 40, 20), test::Cannon("c_even_b", 15, 15),
                                                              test::Cannon("c_even_a", 20, 10), test::Cannon("c_weak", 6, 4)}));
  SailDatabase::Install(w, SailDatabase::FromDefinitions({test::Sail("s_ten", 10), test::Sail("s_ten_b", 10),
                                                          test::Sail("s_small", 2.5f), test::Sail("s_big", 50)}));
  PirateDatabase pirates;
  pirates.pirates = {test::Pirate("p_weak", 10), test::Pirate("p_strong", 25), test::Pirate("p_mid", 15)};
  PirateDatabase::Install(w, std::move(pirates));
}

// Item lines of the activity log of an account, oldest first.
std::vector<ServerAuditLog::Entry> ItemLines(int accountId) {
  std::vector<ServerAuditLog::Entry> out;
  for (auto& e : ServerAuditLog::ForAccount(accountId, 1000))
    if (e.kind == "item.gain" || e.kind == "item.loss") out.push_back(e);
  // Callers take back() as the newest line, which holds only while ids ascend. At most 1000 log
  // lines are read before the filter, so a test should stay well below that many entries per
  // account.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  return out;
}

// The stacks as (id, count) in their order.
using Stack = std::vector<std::pair<std::string, int>>;
// Comparing the result checks the order of the entries as well as their counts. The std::map
// comparisons used for stored values sort by id and cannot show a wrong mounting order.
Stack StackOf(const SyncItemCounts& s) {
  Stack out;
  for (const auto& e : s) out.emplace_back(e.id, e.count);
  return out;
}

// Fixture for rules that must hold whatever the table contains. Test bodies get their ids from
// Cannons(), SailIds() and StrongAndWeakPirates(), which read the installed tables; a literal id
// from the made tables would break the run with the shipped ones.
class LoadoutRules : public ::testing::TestWithParam<Tables> {
 protected:
  LoadoutRules() {
    // Warnings() can only count lines that were captured, so capture starts before a test makes
    // its first ship.
    w.world().EnableLogCapture(true);
    // The server starts with the shipped tables; the made ones replace them.
    if (GetParam() == Tables::Made) InstallMadeTables(w.world());
  }
  // A fresh account per ship, so no case sees another's stored stacks.
  LoadoutShip Ship() { return test::MakeLoadoutShip(w, nextAccount_++); }

  // Two cannons of equal power (the strongest such pair, in id order) and one weaker.
  struct CannonKinds {
    std::string evenA, evenB, weaker;
  };
  // Groups the cannon ids by power and walks the groups from the strongest down to the first with
  // two or more ids. With the made tables c_top stands alone and is skipped, the pair is c_even_a
  // and c_even_b, and the weaker one is c_weak.
  CannonKinds Cannons() const {
    std::map<int, std::vector<std::string>> byPower;
    for (const auto& c : CannonDatabase::Instance()->cannons)
      byPower[PlayerCannonInventoryOnline::GetCannonPower(c.cannonId)].push_back(c.cannonId);
    for (auto it = byPower.rbegin(); it != byPower.rend(); ++it) {
      if (it->second.size() < 2) continue;
      // The tests rely on evenA having the lower id of the two, since ties in strength are settled
      // by id; the table's own order may be the reverse.
      std::sort(it->second.begin(), it->second.end());
      // A pair in the weakest group has nothing below it to serve as the weaker kind, so the
      // search ends in the failure below.
      if (it->first == byPower.begin()->first) break;
      return {it->second[0], it->second[1], byPower.begin()->second.front()};
    }
    // ADD_FAILURE records the failure and goes on, as the fatal macros cannot be used in a
    // function that returns a value. The caller then works with three empty ids, so later failures
    // in that test follow from this one.
    ADD_FAILURE() << "the cannon table has no two kinds of equal power above its weakest";
    return {};
  }
  // Ids in table order, not by strength. Callers index up to the third entry, so an installed sail
  // table needs at least three sails; the made one yields s_ten, s_ten_b and s_small first.
  std::vector<std::string> SailIds() const {
    std::vector<std::string> ids;
    for (const auto& s : SailDatabase::Instance()->sails) ids.push_back(s.sailId);
    return ids;
  }
  // The lookup's result is dereferenced unchecked: pass only ids of the installed sail table.
  static float SailBonus(const std::string& id) { return SailDatabase::Instance()->GetSail(id)->flatSpeedBonus; }
  // The strongest and the weakest pirate kind.
  std::pair<std::string, std::string> StrongAndWeakPirates() const {
    // A copy, so that sorting does not reorder the installed table. The stable sort keeps table
    // order among equals: the first listed of the strongest and the last listed of the weakest are
    // returned, p_strong and p_weak with the made tables.
    auto pirates = PirateDatabase::Instance()->pirates;
    std::stable_sort(pirates.begin(), pirates.end(),
                     [](const auto& a, const auto& b) { return a.boardingPower > b.boardingPower; });
    return {pirates.front().pirateId, pirates.back().pirateId};
  }
  // Counts over everything captured in this world so far. A test that loops over cases in one
  // world therefore takes the count before the call and expects it to grow by one.
  size_t Warnings(std::string_view containing) {
    size_t n = 0;
    for (const auto& e : w.world().CapturedLogs())
      if (e.level == engine::LogLevel::Warning && e.message.find(containing) != std::string::npos) ++n;
    return n;
  }

  PlayerWorld w;

 private:
  // Starts at 500 for each test, because GoogleTest builds a new fixture each time. Tests that
  // prepare stored data before the ship exists use fixed accounts from 9001 up, out of reach of
  // this counter.
  int nextAccount_ = 500;
};

// Puts `depot` cannons of id in the depot and `mounted` on the ship, then leaves `free` slots.
void Stock(PlayerCannonInventoryOnline& c, const std::string& id, int depot, int mounted, int free) {
  // A limit far above any case's count lets the mounting below go through in full; the real limit
  // is set last. For depot 30, mounted 5, free 0 the steps are: grant 35, mount 5, set the limit
  // to 5.
  c.maxEquippedCannons = 100000;
  if (depot + mounted > 0) {
    // A grant of 0 is refused, hence the check for a positive sum. A failed ASSERT leaves only
    // this helper, and the calling test carries on with an unstocked ship.
    ASSERT_TRUE(c.ServerAddCannonToDepot(id, depot + mounted));
  }
  if (mounted > 0) c.ServerEquipCannon(id, mounted);
  // The limit counts mounted cannons too, so the free slots go on top of them. This gives exactly
  // `free` slots only while the ship has no bonus or trophy slots.
  c.maxEquippedCannons = c.GetTotalEquipped() + free;
}

// ---- cannons ----------------------------------------------------------------------------

TEST_P(LoadoutRules, CannonMovesTakeWhatTheStacksAndTheSlotsAllow) {
  const std::string id = Cannons().evenA;
  // An id no table holds, long enough to show that a refused request leaves the stacks and the
  // save count alone whatever its size.
  const std::string huge(100 * 1024, 'x');
  struct Case {
    const char* what;
    int depot, mounted, free;
    bool equip;
    std::string moveId;
    int amount;
    int depotAfter, mountedAfter;
  };
  // A move takes the smallest of the amount asked, the source stack and, when mounting, the free
  // slots. The first case is min(50, 30, 10) = 10, which leaves 20 in the depot and 10 mounted.
  const Case cases[] = {
      {"equip 50 with 30 in the depot and 10 free slots", 30, 0, 10, true, id, 50, 20, 10},
      {"equip within the depot and the slots", 30, 0, 10, true, id, 4, 26, 4},
      {"equip without a free slot", 30, 5, 0, true, id, 3, 30, 5},
      {"equip of 0", 30, 0, 10, true, id, 0, 30, 0},
      {"equip of a negative amount", 30, 0, 10, true, id, -7, 30, 0},
      {"equip of a blank id", 30, 0, 10, true, "", 5, 30, 0},
      {"equip of an id of 100 KB", 30, 0, 10, true, huge, 5, 30, 0},
      {"unequip 100 with 4 mounted", 0, 4, 0, false, id, 100, 4, 0},
      {"unequip part of the mounted cannons", 2, 6, 0, false, id, 5, 7, 1},
      {"unequip of 0", 2, 6, 0, false, id, 0, 2, 6},
      {"unequip of an id not mounted", 2, 6, 0, false, Cannons().weaker, 5, 2, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadoutShip s = Ship();
    Stock(*s.cannons, id, c.depot, c.mounted, c.free);
    // Read after Stock, whose own grant and mounting ask for saves as well.
    const int saves = s.cannons->saveRequests();
    if (c.equip) s.cannons->ServerEquipCannon(c.moveId, c.amount);
    else s.cannons->ServerUnequipCannon(c.moveId, c.amount);
    EXPECT_EQ(s.cannons->depotCannons.CountOf(id), c.depotAfter);
    EXPECT_EQ(s.cannons->equippedCannons.CountOf(id), c.mountedAfter);
    // No stack keeps an entry below 1; an entry emptied by the move is gone.
    EXPECT_EQ(s.cannons->depotCannons.Contains(id), c.depotAfter > 0);
    EXPECT_EQ(s.cannons->equippedCannons.Contains(id), c.mountedAfter > 0);
    // Each move shifts cannons between depot and ship, so a changed depot count is enough to tell
    // that one took place.
    const bool moved = c.depotAfter != c.depot;
    EXPECT_EQ(s.cannons->saveRequests(), saves + (moved ? 1 : 0)) << "a move saves once, a refused one never";
  }
}

// A removal larger than the stack succeeds with what is there: asking for 10 of 3 returns true and
// journals -3. It returns false only when it can take nothing.
TEST_P(LoadoutRules, RemovalTakesFromTheDepotOnlyAndJournalsWhatItTook) {
  const std::string id = Cannons().evenA;
  LoadoutShip s = Ship();
  Stock(*s.cannons, id, 3, 2, 0);
  EXPECT_TRUE(s.cannons->ServerRemoveCannonFromDepot(id, 10));
  EXPECT_FALSE(s.cannons->depotCannons.Contains(id));
  EXPECT_EQ(s.cannons->equippedCannons.CountOf(id), 2) << "the mounted cannons of that id are untouched";
  auto lines = ItemLines(s.cannons->accountId());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().kind, "item.loss");
  EXPECT_EQ(lines.back().delta, -3);
  // The journalled balance is 0 although two cannons of the id are still mounted: it covers the
  // depot alone.
  EXPECT_NE(lines.back().dataJson.value_or("").find(R"("bal":0)"), std::string::npos) << *lines.back().dataJson;
  // Nothing left in the depot: a second removal fails and journals nothing.
  EXPECT_FALSE(s.cannons->ServerRemoveCannonFromDepot(id, 1));
  EXPECT_FALSE(s.cannons->ServerRemoveCannonFromDepot(id, 0));
  EXPECT_EQ(ItemLines(s.cannons->accountId()).size(), lines.size());
  // A caller may name the id with the depot's own entry, which the removal deletes.
  ASSERT_TRUE(s.cannons->ServerAddCannonToDepot(id, 2));
  ASSERT_TRUE(s.sails->ServerAddSail(SailIds().front(), 2));
  // The argument refers to a string inside the entry that is about to be erased. The removal must
  // not read the id through that reference after the erase, for instance when it writes the
  // journal line.
  EXPECT_TRUE(s.cannons->ServerRemoveCannonFromDepot(s.cannons->depotCannons.entries().front().id, 5));
  EXPECT_TRUE(s.sails->ServerRemoveSail(s.sails->depotSails.entries().front().id, 5));
  EXPECT_TRUE(s.cannons->depotCannons.empty());
  EXPECT_TRUE(s.sails->depotSails.empty());
  // Five were asked for and two were there, so the newest line carries the amount taken and not
  // the amount requested.
  EXPECT_EQ(ItemLines(s.cannons->accountId()).back().delta, -2);
}

TEST_P(LoadoutRules, ALowerLimitReturnsTheEarliestEquippedEntriesAndSaves) {
  const CannonKinds k = Cannons();
  LoadoutShip s = Ship();
  auto& c = *s.cannons;
  // 10 base slots plus 20 bonus slots hold the three stacks of 10 exactly. With the bonus cut to 5
  // the limit is 15, so 15 cannons return: all 10 of the weaker kind and 5 of evenB.
  c.maxEquippedCannons = 10;
  c.ServerSetBonusCannonSlots(20);
  for (const std::string& id : {k.weaker, k.evenB, k.evenA}) {
    ASSERT_TRUE(c.ServerAddCannonToDepot(id, 10));
    c.ServerEquipCannon(id, 10);
  }
  ASSERT_EQ(c.GetTotalEquipped(), 30);
  const int saves = c.saveRequests();
  c.ServerSetBonusCannonSlots(5);
  EXPECT_EQ(c.CurrentMaxEquippedCannons(), 15);
  // Mounted in the order weaker, evenB, evenA: the 15 come off the first entries.
  EXPECT_EQ(StackOf(c.equippedCannons), (Stack{{k.evenB, 5}, {k.evenA, 10}}));
  EXPECT_EQ(c.depotCannons.CountOf(k.weaker), 10);
  EXPECT_EQ(c.depotCannons.CountOf(k.evenB), 5);
  // One save for the whole cut, although it touched two kinds. ServerUnequipAllPirates differs
  // here: it saves once per kind.
  EXPECT_EQ(c.saveRequests(), saves + 1);
  // A requested save reaches the account store by the end of the frame, so the stored value is
  // read after a step.
  w.Step();
  EXPECT_EQ(PSU::LoadIntDictionary(c.accountId(), "CannonEquipped"),
            (std::map<std::string, int>{{k.evenB, 5}, {k.evenA, 10}}));
  // Within the limit enforcement changes and saves nothing.
  c.ServerEnforceCannonLimit();
  EXPECT_EQ(c.saveRequests(), saves + 1);
}

TEST_P(LoadoutRules, SlotFieldsBelowZeroAddNothingAndTrophySlotsBeforeTheLoadEnforceNothing) {
  const std::string id = Cannons().evenA;
  LoadoutShip s = Ship();
  s.cannons->ServerSetBonusCannonSlots(-3);
  // A negative bonus is stored as 0 and so cannot push the limit below the base slots.
  EXPECT_EQ(s.cannons->bonusCannonSlots, 0);
  EXPECT_EQ(s.cannons->CurrentMaxEquippedCannons(), PlayerCannonInventoryOnline::DefaultMaxEquippedCannons);

  // An account that stored more mounted cannons than its base slots allow.
  const int account = 9001;
  PSU::SaveIntDictionary(account, "CannonEquipped", {{id, 150}});
  LoadoutShip late = test::MakeLoadoutShip(w, account, /*load=*/false);
  // The stacks are still empty at this point. The setter only records the 5 slots, which the load
  // leaves in place: 105 base slots and 5 trophy slots make the limit of 110 seen below.
  late.cannons->ServerSetTrophyCannonSlots(5);
  EXPECT_EQ(late.cannons->trophyCannonSlots, 5);
  late.cannons->ServerSetAccountIdAndLoad(account);
  // Cannons differ from sails here: the sail load cuts an excess back itself, while mounted
  // cannons stay above the limit until something enforces it. Enforcement then returns 150 - 110 =
  // 40 to the depot.
  EXPECT_EQ(late.cannons->equippedCannons.CountOf(id), 150) << "the load keeps the stored count above the limit";
  EXPECT_EQ(late.cannons->CurrentMaxEquippedCannons(), 110);
  // The next enforcement brings it down.
  late.cannons->ServerEnforceCannonLimit();
  EXPECT_EQ(late.cannons->GetTotalEquipped(), 110);
  EXPECT_EQ(late.cannons->depotCannons.CountOf(id), 40);
}

TEST_P(LoadoutRules, AutoEquipFillsFreeSlotsStrongestFirstAndTiesInIdOrder) {
  const CannonKinds k = Cannons();
  LoadoutShip s = Ship();
  auto& c = *s.cannons;
  // Granted in the reverse of the expected mounting order, so a fill that simply followed the
  // depot's entries would fail the stack comparison below.
  for (const std::string& id : {k.weaker, k.evenB, k.evenA}) ASSERT_TRUE(c.ServerAddCannonToDepot(id, 3));
  c.maxEquippedCannons = 0;
  const int saves = c.saveRequests();
  c.ServerAutoEquipStrongestCannons();
  EXPECT_TRUE(c.equippedCannons.empty());
  EXPECT_EQ(c.saveRequests(), saves) << "no free slot: nothing changes and nothing is saved";

  c.maxEquippedCannons = 5;
  c.ServerAutoEquipStrongestCannons();
  // The equal-power pair fills the 5 slots before the weaker kind; between the two, the
  // lower id goes first.
  EXPECT_EQ(StackOf(c.equippedCannons), (Stack{{k.evenA, 3}, {k.evenB, 2}}));
  EXPECT_EQ(c.depotCannons.CountOf(k.weaker), 3);
  EXPECT_EQ(c.saveRequests(), saves + 1);
  // Full: a second run changes nothing.
  c.ServerAutoEquipStrongestCannons();
  EXPECT_EQ(c.saveRequests(), saves + 1);
}

TEST_P(LoadoutRules, TheLoadKeepsKnownIdsWithCountsAboveZeroAtTheStoresCap) {
  const CannonKinds k = Cannons();
  const int account = 9002;
  // Stored stacks are written as id|count; pairs. Of these four the load trims 200000000 to the
  // cap of 100000000, drops the unknown id and the count of 0, and keeps the 4 as stored, which
  // leaves two entries.
  PSU::SaveString(account, "CannonDepot", k.evenA + "|200000000;no_such_cannon|5;" + k.evenB + "|0;" + k.weaker + "|4;");
  PSU::SaveString(account, "CannonEquipped", k.evenB + "|7;" + SailIds().front() + "|2;");
  LoadoutShip s = test::MakeLoadoutShip(w, account);
  EXPECT_EQ(s.cannons->depotCannons.size(), 2u);
  EXPECT_EQ(s.cannons->depotCannons.CountOf(k.evenA), 100000000);
  EXPECT_EQ(s.cannons->depotCannons.CountOf(k.weaker), 4);
  EXPECT_EQ(StackOf(s.cannons->equippedCannons), (Stack{{k.evenB, 7}})) << "a sail id is no cannon";
  // The unknown ids are gone from the stored value at the next save.
  s.cannons->ServerSaveInventory();
  EXPECT_EQ(PSU::LoadIntDictionary(account, "CannonDepot"),
            (std::map<std::string, int>{{k.evenA, 100000000}, {k.weaker, 4}}));
}

// A grant succeeds if at least one item fits under the cap of 100000000, and the journal records
// what went in: 30 onto 99999990 adds 10. With the largest int onto 5 the plain sum would
// overflow, so the amount has to be compared with the room left.
TEST_P(LoadoutRules, CannonGrantsCheckTheTableAndStopAtTheStoresCap) {
  const std::string id = Cannons().evenA;
  const std::string sail = SailIds().front();
  struct Case {
    const char* what;
    std::string id;
    int start, amount;
    bool ok;
    int countAfter;
    int64_t journalled;  // 0: no line
    const char* warning;
  };
  const Case cases[] = {
      {"a plain grant", id, 0, 7, true, 7, 7, nullptr},
      {"a grant onto a stack", id, 40, 2, true, 42, 2, nullptr},
      {"a blank id", "", 0, 5, false, 0, 0, "cannonId boş/null"},
      {"an amount of 0", id, 0, 0, false, 0, 0, "için amount <= 0 (0)"},
      {"a negative amount", id, 3, -4, false, 3, 0, "için amount <= 0 (-4)"},
      {"a sail id", sail, 0, 1, false, 0, 0, "CannonDatabase'de bulunamadı"},
      {"a grant that partly fits", id, 99999990, 30, true, 100000000, 10, nullptr},
      {"a grant into a stack at the cap", id, 100000000, 1, false, 100000000, 0, "üst sınırda"},
      {"the largest amount", id, 5, std::numeric_limits<int>::max(), true, 100000000, 99999995, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadoutShip s = Ship();
    if (c.start > 0) {
      ASSERT_TRUE(s.cannons->ServerAddCannonToDepot(c.id, c.start));
    }
    // Counted after the starting stack is granted, because that grant writes a journal line of its
    // own.
    const size_t lines = ItemLines(s.cannons->accountId()).size();
    const size_t warned = c.warning ? Warnings(c.warning) : 0;
    EXPECT_EQ(s.cannons->ServerAddCannonToDepot(c.id, c.amount), c.ok);
    EXPECT_EQ(s.cannons->depotCannons.CountOf(c.id), c.countAfter);
    auto after = ItemLines(s.cannons->accountId());
    ASSERT_EQ(after.size(), lines + (c.journalled ? 1 : 0));
    if (c.journalled) {
      EXPECT_EQ(after.back().delta, c.journalled);
    }
    if (c.warning) {
      EXPECT_EQ(Warnings(c.warning), warned + 1);
    }
  }
}

TEST_P(LoadoutRules, AnInventoryBeforeItsLoadRefusesGrantsAndStoresNothing) {
  const std::string id = Cannons().evenA;
  const int account = 9003;
  PSU::SaveIntDictionary(account, "CannonDepot", {{id, 12}});
  LoadoutShip s = test::MakeLoadoutShip(w, account, /*load=*/false);
  EXPECT_FALSE(s.cannons->ServerAddCannonToDepot(id, 3)) << "the load would replace the depot it went into";
  EXPECT_FALSE(s.sails->ServerAddSail(SailIds().front(), 1));
  // Before the load the stacks in memory are empty. If these saves wrote them, the stored 12
  // cannons would be lost, and the sail key, which does not exist yet, would appear with an empty
  // value.
  s.cannons->ServerSaveInventory();
  s.sails->ServerSaveInventory();
  s.pirates->ServerSaveInventory();
  EXPECT_EQ(PSU::LoadIntDictionary(account, "CannonDepot"), (std::map<std::string, int>{{id, 12}}));
  EXPECT_FALSE(PSU::HasKey(account, "SailDepot"));
  s.cannons->ServerSetAccountIdAndLoad(account);
  EXPECT_EQ(s.cannons->depotCannons.CountOf(id), 12);
}

TEST_P(LoadoutRules, ChangesReachTheAccountStoreByTheFramesEndAndAtOnceWhenTheSessionSaves) {
  const std::string id = Cannons().evenA;
  const std::string sail = SailIds().front();
  LoadoutShip s = Ship();
  const int account = s.cannons->accountId();
  // Fifty grants in one frame: the store must hold the final 100 after a single step, not some
  // state from in between.
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(s.cannons->ServerAddCannonToDepot(id, 2));
  ASSERT_TRUE(s.sails->ServerAddSail(sail, 3));
  ASSERT_TRUE(s.pirates->ServerAddPirateToDepot(StrongAndWeakPirates().first, 4));
  w.Step();
  EXPECT_EQ(PSU::LoadIntDictionary(account, "CannonDepot"), (std::map<std::string, int>{{id, 100}}));
  EXPECT_EQ(PSU::LoadIntDictionary(account, "SailDepot"), (std::map<std::string, int>{{sail, 3}}));
  EXPECT_EQ(PSU::LoadIntDictionary(account, "PirateDepot"),
            (std::map<std::string, int>{{StrongAndWeakPirates().first, 4}}));
  // Whatever writes the account out stores the stacks there and then.
  s.cannons->ServerEquipCannon(id, 5);
  s.sails->ServerEquipSail(sail, 1);
  // No step lies between the changes and the reads that follow, so these direct saves have to
  // write the mounted stacks themselves instead of leaving it to the end of the frame.
  s.cannons->ServerSaveInventory();
  s.sails->ServerSaveInventory();
  EXPECT_EQ(PSU::LoadIntDictionary(account, "CannonEquipped"), (std::map<std::string, int>{{id, 5}}));
  EXPECT_EQ(PSU::LoadIntDictionary(account, "SailEquipped"), (std::map<std::string, int>{{sail, 1}}));
  // A ship that leaves the server in the frame of a change stores it on its way out.
  ASSERT_TRUE(s.cannons->ServerAddCannonToDepot(id, 1));
  ASSERT_TRUE(s.sails->ServerAddSail(sail, 1));
  ASSERT_TRUE(s.pirates->ServerAddPirateToDepot(StrongAndWeakPirates().first, 1));
  // The ship goes before the frame's pending save could run, so the components must write as they
  // stop. The cannon depot then holds 100 - 5 mounted + 1 = 96, and the sail depot 3 - 1 + 1 = 3.
  w.world().Destroy(s.go);
  w.Step();
  EXPECT_EQ(PSU::LoadIntDictionary(account, "CannonDepot"), (std::map<std::string, int>{{id, 96}}));
  EXPECT_EQ(PSU::LoadIntDictionary(account, "SailDepot"), (std::map<std::string, int>{{sail, 3}}));
  EXPECT_EQ(PSU::LoadIntDictionary(account, "PirateDepot"),
            (std::map<std::string, int>{{StrongAndWeakPirates().first, 5}}));
  // The captured text says the server is not running; the saves on the way out must not run into
  // that state.
  EXPECT_FALSE(w.world().LogContains("sunucu çalışmıyor"));
}

TEST_P(LoadoutRules, BindingToAnotherAccountSavesTheOldOneFirst) {
  const std::string id = Cannons().evenA;
  const std::string sail = SailIds().front();
  LoadoutShip s = Ship();
  const int first = s.cannons->accountId();
  ASSERT_TRUE(s.cannons->ServerAddCannonToDepot(id, 4));
  ASSERT_TRUE(s.sails->ServerAddSail(sail, 2));
  // A change the account store has not seen yet: grants save, so write over it behind them.
  PSU::SaveString(first, "CannonDepot", "");
  PSU::SaveString(first, "SailDepot", "");
  s.cannons->ServerSetAccountIdAndLoad(first);  // the same account: nothing happens
  // The fallback "?" tells a stored empty string from a missing key. Had the second bind to the
  // same account saved, the 4 cannons would be back in place of the blank.
  EXPECT_EQ(PSU::LoadString(first, "CannonDepot", "?"), "");
  // The old account's stacks have to be written before the new ones replace them in memory. The
  // blanks put in the store above turn back into 4 cannons and 2 sails only through that save.
  s.cannons->ServerSetAccountIdAndLoad(first + 1000);
  s.sails->ServerSetAccountIdAndLoad(first + 1000);
  EXPECT_EQ(PSU::LoadIntDictionary(first, "CannonDepot"), (std::map<std::string, int>{{id, 4}}));
  EXPECT_EQ(PSU::LoadIntDictionary(first, "SailDepot"), (std::map<std::string, int>{{sail, 2}}));
  EXPECT_EQ(s.cannons->accountId(), first + 1000);
  EXPECT_TRUE(s.cannons->depotCannons.empty()) << "the new account's stacks are loaded";
}

// ---- sails ------------------------------------------------------------------------------

TEST_P(LoadoutRules, MountedSailsSetTheShipsFlatSpeedBonusAtOnce) {
  const auto ids = SailIds();
  const std::string a = ids[0], b = ids[1], small = ids[2];
  LoadoutShip s = Ship();
  auto& sails = *s.sails;
  ASSERT_TRUE(sails.ServerAddSail(a, 1));
  ASSERT_TRUE(sails.ServerAddSail(b, 1));
  ASSERT_TRUE(sails.ServerAddSail(small, 1));
  EXPECT_FLOAT_EQ(s.mover->flatSpeedBonus, 0) << "grants touch the depot only";
  // One sail of each kind fills the three slots, and the speed is checked without a step in
  // between. With the made tables that is 10 + 10 + 2.5 = 22.5, and 12.5 once the second sail is
  // taken down.
  sails.ServerEquipSail(a, 1);
  sails.ServerEquipSail(b, 1);
  sails.ServerEquipSail(small, 1);
  EXPECT_FLOAT_EQ(s.mover->flatSpeedBonus, SailBonus(a) + SailBonus(b) + SailBonus(small));
  if (GetParam() == Tables::Made) {
    EXPECT_FLOAT_EQ(s.mover->flatSpeedBonus, 22.5f);
  }
  sails.ServerUnequipSail(b, 1);
  EXPECT_FLOAT_EQ(s.mover->flatSpeedBonus, SailBonus(a) + SailBonus(small));
  if (GetParam() == Tables::Made) {
    EXPECT_FLOAT_EQ(s.mover->flatSpeedBonus, 12.5f);
  }
  // A removal from the depot leaves the speed alone.
  EXPECT_TRUE(sails.ServerRemoveSail(b, 1));
  EXPECT_FLOAT_EQ(s.mover->flatSpeedBonus, SailBonus(a) + SailBonus(small));
  sails.ServerUnequipAllSails();
  EXPECT_FLOAT_EQ(s.mover->flatSpeedBonus, 0);
  EXPECT_EQ(sails.depotSails.CountOf(a), 1);
  EXPECT_EQ(sails.depotSails.CountOf(small), 1);
}

// Mounting stops at whichever runs out first. Asking for 5 mounts the 2 in the depot, while the
// automatic fill has plenty of sails and stops at the 3 slots.
TEST_P(LoadoutRules, SailSlotsAreFixedAndAutoEquipTakesTheFastestSails) {
  auto ids = SailIds();
  LoadoutShip s = Ship();
  auto& sails = *s.sails;
  for (const auto& id : ids) ASSERT_TRUE(sails.ServerAddSail(id, 2));
  sails.ServerEquipSail(ids[0], 5);
  EXPECT_EQ(sails.GetTotalEquippedSails(), 2) << "two in the depot, three slots";
  sails.ServerUnequipAllSails();
  sails.ServerAutoEquipStrongestSails();
  EXPECT_EQ(sails.GetTotalEquippedSails(), 3);
  // Strongest first; equal strengths in id order.
  std::sort(ids.begin(), ids.end(), [](const auto& x, const auto& y) {
    const int px = PlayerShipInventoryOnline::GetSailPower(x), py = PlayerShipInventoryOnline::GetSailPower(y);
    return px != py ? px > py : x < y;
  });
  // Two sails of the strongest kind and one of the next. With the made tables that is s_big twice
  // and s_ten once, 50 + 50 + 10 = 110; s_ten precedes s_ten_b only because of its lower id.
  EXPECT_EQ(sails.equippedSails.CountOf(ids[0]), 2);
  EXPECT_EQ(sails.equippedSails.CountOf(ids[1]), 1);
  EXPECT_FLOAT_EQ(s.mover->flatSpeedBonus, 2 * SailBonus(ids[0]) + SailBonus(ids[1]));
}

// Five sails are stored as mounted, and what exceeds the limit goes to the depot during the load,
// first entry first. Limit 3 returns both sails of the first entry; limit 0 returns 2 and then 3.
TEST_P(LoadoutRules, TheSailLoadCutsAStackAboveTheLimitBackAndSetsTheSpeed) {
  const auto ids = SailIds();
  struct Case {
    const char* what;
    int limit;
    int mountedAfter;
  };
  const Case cases[] = {{"limit 3", 3, 3}, {"limit 5", 5, 5}, {"limit 0", 0, 0}, {"limit -1 counts as 0", -1, 0}};
  int account = 9100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Stored in id order, as the account store hands them back: ids[0] x2, then ids[1] x3.
    auto stored = std::vector<std::pair<std::string, int>>{{ids[0], 2}, {ids[1], 3}};
    std::sort(stored.begin(), stored.end());
    PSU::SaveIntDictionary(++account, "SailEquipped", stored);
    LoadoutShip s = test::MakeLoadoutShip(w, account, /*load=*/false);
    // Set before the load, as the load is what applies the limit to the stored stack.
    s.sails->maxEquippedSails = c.limit;
    const int saves = s.sails->saveRequests();
    s.sails->ServerSetAccountIdAndLoad(account);
    EXPECT_EQ(s.sails->GetTotalEquippedSails(), c.mountedAfter);
    EXPECT_EQ(s.sails->depotSails.Total() + s.sails->equippedSails.Total(), 5) << "nothing is lost";
    // The excess came off the first stored entry first.
    const int fromFirst = std::min(stored[0].second, 5 - c.mountedAfter);
    EXPECT_EQ(s.sails->depotSails.CountOf(stored[0].first), fromFirst);
    float speed = 0;
    // The expected speed is built from the stacks left after the cut, so a bonus computed from the
    // stored five would fail.
    for (const auto& e : s.sails->equippedSails) speed += SailBonus(e.id) * static_cast<float>(e.count);
    EXPECT_FLOAT_EQ(s.mover->flatSpeedBonus, speed);
    EXPECT_EQ(s.sails->saveRequests(), saves) << "the load stores the cut-back stacks only at the next save";
  }
}

TEST_P(LoadoutRules, SailGrantsAndRemovalsRefuseWhatTheyCannotDo) {
  const std::string id = SailIds().front();
  LoadoutShip s = Ship();
  auto& sails = *s.sails;
  struct Case {
    std::string id;
    int amount;
    const char* warning;
  };
  const Case refused[] = {
      {id, 0, "için amount <= 0 (0)"}, {"", 2, "sailId boş/null"}, {"no_such_sail", 1, "SailDatabase'de bulunamadı"}};
  for (const Case& c : refused) {
    const size_t warned = Warnings(c.warning);
    EXPECT_FALSE(sails.ServerAddSail(c.id, c.amount)) << c.warning;
    EXPECT_EQ(Warnings(c.warning), warned + 1) << c.warning;
  }
  EXPECT_TRUE(sails.depotSails.empty());
  // Refused grants leave no trace in the journal; this account has had no successful one yet.
  EXPECT_TRUE(ItemLines(sails.accountId()).empty());

  ASSERT_TRUE(sails.ServerAddSail(id, 1));
  sails.ServerEquipSail(id, 1);
  EXPECT_FALSE(sails.ServerRemoveSail(id, 1)) << "the sail is mounted, not in the depot";
  EXPECT_EQ(sails.equippedSails.CountOf(id), 1);
  auto lines = ItemLines(sails.accountId());
  // The single line is the grant. Mounting only moves a sail between stacks and is not journalled,
  // and neither is the refused removal.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].dataJson.value_or("").find(R"("type":"sail")"), std::string::npos);
}

// ---- pirates ----------------------------------------------------------------------------

TEST_P(LoadoutRules, AutoEquipFillsTheCrewStrongestFirst) {
  const auto [strong, weak] = StrongAndWeakPirates();
  LoadoutShip s = Ship();
  auto& p = *s.pirates;
  p.maxEquippedPirates = 100000;
  ASSERT_TRUE(p.ServerAddPirateToDepot(weak, 210));
  p.ServerEquipPirate(weak, 150);
  // The high limit above let 150 weak pirates aboard at once; with 200 places 50 remain free. The
  // strong ones are granted only now, so the crew already aboard is entirely weak.
  p.maxEquippedPirates = 200;
  ASSERT_TRUE(p.ServerAddPirateToDepot(strong, 40));
  // 100 in the depot now: 40 strong and 60 weak; 50 places are free.
  p.ServerAutoEquipStrongestPirates();
  EXPECT_EQ(p.GetTotalEquippedPirates(), 200);
  // The 40 strong go first and 10 weak take the rest, hence 150 + 10 = 160 weak. The fill adds to
  // the crew and swaps nobody out.
  EXPECT_EQ(p.equippedPirates.CountOf(strong), 40);
  EXPECT_EQ(p.equippedPirates.CountOf(weak), 160);
  EXPECT_EQ(p.depotPirates.Total(), 50);
  EXPECT_EQ(p.GetTotalPirateCount(), 250);
}

TEST_P(LoadoutRules, RefillsTakeTheStrongestFirstAndReportWhatWentAboard) {
  const auto [strong, weak] = StrongAndWeakPirates();
  struct Case {
    const char* what;
    int room, count;
    int refilled, strongAboard;
  };
  // A refill boards the smallest of the count, the room and the 15 pirates in the depot, and
  // counts of 0 or less board nobody. The 5 strong ones go first: a refill of 8 takes 5 strong and
  // 3 weak.
  const Case cases[] = {
      {"room for 20", 20, 8, 8, 5},
      {"room for 4", 4, 8, 4, 4},
      {"a refill of 0", 20, 0, 0, 0},
      {"a negative refill", 20, -3, 0, 0},
      {"more than the depot holds", 40, 30, 15, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadoutShip s = Ship();
    auto& p = *s.pirates;
    ASSERT_TRUE(p.ServerAddPirateToDepot(strong, 5));
    ASSERT_TRUE(p.ServerAddPirateToDepot(weak, 10));
    p.maxEquippedPirates = c.room;
    EXPECT_EQ(p.ServerRefillFromDepot(c.count), c.refilled);
    EXPECT_EQ(p.GetTotalEquippedPirates(), c.refilled);
    EXPECT_EQ(p.equippedPirates.CountOf(strong), c.strongAboard);
  }
}

TEST_P(LoadoutRules, UnequipAllSavesOncePerKindAndEmptiesTheCrew) {
  LoadoutShip s = Ship();
  auto& p = *s.pirates;
  std::vector<std::string> kinds;
  for (const auto& d : PirateDatabase::Instance()->pirates) kinds.push_back(d.pirateId);
  // The pirate table needs at least three kinds. With fewer, resize would append empty ids, and
  // the grant below refuses those.
  kinds.resize(3);
  for (const auto& id : kinds) {
    ASSERT_TRUE(p.ServerAddPirateToDepot(id, 4));
    p.ServerEquipPirate(id, 3);
  }
  const int saves = p.saveRequests();
  p.ServerUnequipAllPirates();
  // Each kind returned to the depot asks for its own save, so three kinds give three requests
  // although nine pirates came ashore in one call.
  EXPECT_EQ(p.saveRequests(), saves + 3);
  EXPECT_TRUE(p.equippedPirates.empty());
  for (const auto& id : kinds) EXPECT_EQ(p.depotPirates.CountOf(id), 4);
  p.ServerUnequipAllPirates();
  EXPECT_EQ(p.saveRequests(), saves + 3) << "no crew aboard: nothing to do";
}

TEST_P(LoadoutRules, PirateGrantsRefuseBadInputSilentlyAndTheCapWithAWarning) {
  const auto [strong, weak] = StrongAndWeakPirates();
  LoadoutShip s = Ship();
  auto& p = *s.pirates;
  // Bad pirate grants return false without a log line, where cannons and sails warn about the same
  // input. The count is taken first and must not move; only a full stack warns.
  const size_t warnings = Warnings("[Pirate]");
  EXPECT_FALSE(p.ServerAddPirateToDepot(strong, 0));
  EXPECT_FALSE(p.ServerAddPirateToDepot("", 3));
  EXPECT_FALSE(p.ServerAddPirateToDepot("no_such_pirate", 3));
  EXPECT_EQ(Warnings("[Pirate]"), warnings);
  ASSERT_TRUE(p.ServerAddPirateToDepot(weak, 100000000));
  EXPECT_FALSE(p.ServerAddPirateToDepot(weak, 1));
  EXPECT_EQ(Warnings("üst sınırda"), 1u);
  auto lines = ItemLines(p.accountId());
  // The one line is the grant that filled the stack to the cap in a single step; the four refused
  // grants journal nothing.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].dataJson.value_or("").find(R"("type":"pirate")"), std::string::npos);
}

// Every TEST_P above is run once per value, with names ending in /ShippedTables or /MadeTables, so
// a test filter can pick out one set of tables.
INSTANTIATE_TEST_SUITE_P(Tables, LoadoutRules, ::testing::Values(Tables::Shipped, Tables::Made), TablesName);

// ---- rules that need exact table values ---------------------------------------------------

class MadeTableRules : public ::testing::Test {
 protected:
  // Not parameterised: these tests can name ids and expect exact sums because the installed values
  // are always those of InstallMadeTables, unless a test installs its own.
  MadeTableRules() { InstallMadeTables(w.world()); }
  PlayerWorld w;
};

TEST_F(MadeTableRules, SailPowerIsTheBonusTimesAHundredInSinglePrecisionHalfToEven) {
  struct Case {
    float bonus;
    int power;
  };
  // 0.125 is exact in binary, so its product is exactly 12.5 and goes to the even 12, where
  // rounding halves up would give 13. The odd neighbours show the other direction: 0.115 and 0.135
  // go up to 12 and 14.
  const Case cases[] = {{0.125f, 12}, {0.12f, 12}, {0.145f, 14}, {0.115f, 12}, {0.2f, 20}, {0.135f, 14}, {35, 3500}};
  std::vector<SailDefinition> defs;
  for (size_t i = 0; i < std::size(cases); ++i) defs.push_back(test::Sail("p" + std::to_string(i), cases[i].bonus));
  // Replaces the made sails with one per case, named p0, p1 and so on after the case's index,
  // which is how the loop below finds them.
  SailDatabase::Install(w.world(), SailDatabase::FromDefinitions(defs));
  engine::World::Scope scope(w.world());
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(PlayerShipInventoryOnline::GetSailPower("p" + std::to_string(i)), cases[i].power) << cases[i].bonus;
  EXPECT_EQ(PlayerShipInventoryOnline::GetSailPower("no_such_sail"), 0);
}

TEST_F(MadeTableRules, BoardingPowerSumsTheKnownKindsAboardInSixtyFourBits) {
  LoadoutShip s = test::MakeLoadoutShip(w, 777);
  auto& p = *s.pirates;
  ASSERT_TRUE(p.ServerAddPirateToDepot("p_strong", 3));
  ASSERT_TRUE(p.ServerAddPirateToDepot("p_weak", 3));
  p.ServerAutoEquipStrongestPirates();
  // All six are aboard: 3 * 25 + 3 * 10 = 105.
  EXPECT_EQ(p.TotalBoardingPower(), 105);
  // A crew far above 2^31 / 25 still sums without wrapping.
  p.maxEquippedPirates = std::numeric_limits<int>::max();
  // With the 3 already aboard this makes 100000000 strong pirates. The limit was raised first,
  // since mounting takes no more than the free places.
  ASSERT_TRUE(p.ServerAddPirateToDepot("p_strong", 99999997));
  p.ServerEquipPirate("p_strong", 99999997);
  // 2500000030 is above the largest 32-bit int. The int64_t factor keeps the expected product
  // itself in 64 bits, and the 30 comes from the three weak pirates still aboard.
  EXPECT_EQ(p.TotalBoardingPower(), int64_t{100000000} * 25 + 30);
}

}  // namespace
}  // namespace tdw
