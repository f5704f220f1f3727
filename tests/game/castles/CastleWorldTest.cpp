// The ship castles on ships of the real "Player" template: every command check in its order
// with its key, payment only after the checks, free removal while closed, sums at the lower of
// skill and slot level, maximum hit points as a remembered difference, the speed fields and
// the deck, the activity texts and the load repair; and the shipped table's checks.
#include <gtest/gtest.h>

#include "game/castles/CastleDatabase.h"
#include "game/castles/PlayerCastleOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/PlayerWorld.h"
#include "game/shell/LookoutVision.h"
#include "net/NetworkClient.h"
#include "game/common/ServerAuditLog.h"

namespace tdw {
namespace {

using test::Part;
using test::PlayerWorld;
using Skill = CastleDatabase::Skill;

// Drives the castle commands of a server ship against a small table with known values and compares
// the returned keys, the pearls, the ship's stats, the saved strings and the audit texts. Ship
// stores the pearls and loads the account; after that the tests buy slot and skill levels,
// activate and remove, and each step builds on the state the earlier ones left. One test follows a
// bonus to a connected client, and the last reads the shipped table and feeds broken ones to the
// parser. Commands, saves and audits need a World::Scope of the world they act on.
Skill MakeSkill(std::string id, int castle, CastleStat stat, std::vector<float> values,
                std::vector<int64_t> costs = {1000, 2000, 3000, 4000, 5000}) {
  Skill s;
  s.id = std::move(id);
  s.displayName = "Yetenek " + s.id;
  s.castle = castle;
  s.stat = stat;
  s.values = std::move(values);
  s.costs = std::move(costs);
  return s;
}

// The newest message of an audit kind.
std::string LastAudit(std::string_view kind) {
  // No entry of the kind and an entry without a message both come back as an empty string, so a
  // missing audit shows up as a failed text comparison.
  ServerAuditLog::Filter f;
  f.kind = std::string(kind);
  auto entries = ServerAuditLog::Latest(1, &f);
  return entries.empty() ? std::string() : entries[0].message.value_or("");
}

// The position in this list is the skill index that commands, slots and saves use, so inserting or
// reordering rows changes the meaning of every number in the tests. Castle 0 has two skills of the
// same stat to show that they add up, and hull's 2500.5 is there for the rounding test.
CastleDatabase TestCastles() {
  CastleDatabase db;
  db.skills = {
      MakeSkill("hull", 0, CastleStat::MaxHpFlat, {1000, 2500.5f, 5000, 5000, 5000}),     // 0
      MakeSkill("patch", 0, CastleStat::MaxHpFlat, {10, 20, 30, 40, 50}),                   // 1
      MakeSkill("sail", 1, CastleStat::SpeedFlat, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}),        // 2
      MakeSkill("oars", 1, CastleStat::DamagedSpeedFlat, {0.5f, 1, 1.5f, 2, 2.5f}),       // 3
      MakeSkill("guns", 2, CastleStat::WeaponSlotsFlat, {1, 2, 3, 4, 5}),                 // 4
      MakeSkill("eye", 2, CastleStat::VisionPercent, {10, 20, 30, 40, 50}),               // 5
  };
  return db;
}

class CastleWorld : public ::testing::Test {
 protected:
  CastleWorld() : w(PlayerWorld::Sea::Quiet, [](engine::World& s) { CastleDatabase::Install(s, TestCastles()); }) {}

  // Creates and spawns a ship for the account. With load false the account stays unloaded, which
  // is the state where every castle command answers CASTLE_NOT_READY.
  PlayerCastleOnline* Ship(int id, int64_t pearls, bool load = true) {
    engine::GameObject* g = w.NewShip();
    w.Spawn(g, id);
    engine::World::Scope s(w.world());
    // The pearls must be in the save before the account loads, since the wallet takes its balance
    // from there.
    PlayerSaveUtility::SaveLong(id, "Wallet_Pearl", pearls);
    ship = g;
    if (load) Part<PlayerWalletOnline>(g)->ServerSetAccountIdAndLoad(id);
    return Part<PlayerCastleOnline>(g);
  }
  // Reads the ship made by the latest Ship call; before the first one the pointer is null.
  int64_t Pearls() { return Part<PlayerWalletOnline>(ship)->pearl; }
  // Swaps the table under a ship that already has levels and slotted skills. The skills are the
  // same, so only the open or closed state changes.
  void Reinstall(bool active) {
    CastleDatabase db = TestCastles();
    db.active = active;
    CastleDatabase::Install(w.world(), db);
  }

  PlayerWorld w;
  engine::GameObject* ship = nullptr;
};

TEST_F(CastleWorld, EveryCheckInItsOrderAndPaymentOnlyAfterThem) {
  PlayerCastleOnline* c = Ship(41, 0, false);
  engine::World::Scope s(w.world());
  enum Op { Slot, SkillLevel, Activate, Remove };
  struct Row {
    const char* what;
    Op op;
    // For Slot and Remove, a is the slot; for SkillLevel it is the skill. Activate takes the skill
    // in a and the slot in b.
    int a, b;
    const char* key;
    int64_t pearlsAfter;
  };
  // Runs one command on the shared ship. Rows depend on the levels and pearls left by the rows
  // before them, so their order matters.
  auto run = [&](const Row& r) {
    SCOPED_TRACE(r.what);
    // Kept from before the command, so that a refusal can be compared field by field.
    const auto levels = c->slotLevels.items(), slots = c->slotSkills.items(), owned = c->skillLevels.items();
    const std::string key = r.op == Slot         ? c->ServerBuySlotLevel(r.a)
                            : r.op == SkillLevel ? c->ServerBuySkillLevel(r.a)
                            : r.op == Activate   ? c->ServerActivate(r.a, r.b)
                                                 : c->ServerRemove(r.a);
    EXPECT_EQ(key, r.key);
    EXPECT_EQ(Pearls(), r.pearlsAfter);
    // rfind with position 0 is a prefix test: any key that does not begin with CASTLE_OK counts as
    // a refusal.
    if (std::string(r.key).rfind("CASTLE_OK", 0) != 0) {
      EXPECT_EQ(c->slotLevels.items(), levels) << "a refusal changes nothing";
      EXPECT_EQ(c->slotSkills.items(), slots);
      EXPECT_EQ(c->skillLevels.items(), owned);
    }
  };
  // The loaded check comes first: removing from empty slot 0 gives CASTLE_NOT_READY here and
  // CASTLE_BAD once the account is loaded.
  const Row before[] = {
      {"slot: not loaded", Slot, 0, 0, "CASTLE_NOT_READY", 0},
      {"skill: not loaded", SkillLevel, 0, 0, "CASTLE_NOT_READY", 0},
      {"activate: not loaded", Activate, 0, 0, "CASTLE_NOT_READY", 0},
      {"remove: not loaded", Remove, 0, 0, "CASTLE_NOT_READY", 0},
  };
  for (const Row& r : before) run(r);
  // Loading the account through the wallet also loads the castles, as the next line requires.
  Part<PlayerWalletOnline>(ship)->ServerSetAccountIdAndLoad(41);
  ASSERT_TRUE(c->Loaded());
  EXPECT_EQ(c->slotLevels.items(), std::vector<int32_t>(9, 0));
  // An empty slot holds -1, because 0 is a valid skill index.
  EXPECT_EQ(c->slotSkills.items(), std::vector<int32_t>(9, -1));
  EXPECT_EQ(c->skillLevels.items(), std::vector<int32_t>(6, 0));
  // With several faults at once the key shows which check runs first. Skill 0 into slot 3 is
  // neither owned nor in the right castle and reports the castle; into slot 0 it is not owned and
  // the slot is still locked, and reports the ownership.
  const Row rows[] = {
      {"slot: outside", Slot, 9, 0, "CASTLE_BAD", 0},
      {"slot: below", Slot, -1, 0, "CASTLE_BAD", 0},
      {"slot: no pearls", Slot, 0, 0, "CASTLE_NO_PEARL", 0},
      {"skill: unknown index", SkillLevel, 6, 0, "CASTLE_NOT_READY", 0},
      {"skill: no pearls", SkillLevel, 0, 0, "CASTLE_NO_PEARL", 0},
      {"activate: unknown skill", Activate, 7, 0, "CASTLE_NOT_READY", 0},
      {"activate: slot outside", Activate, 0, 9, "CASTLE_BAD", 0},
      {"activate: another castle's slot", Activate, 0, 3, "CASTLE_WRONG_CASTLE", 0},
      {"activate: not owned", Activate, 0, 0, "CASTLE_SKILL_NOT_OWNED", 0},
      {"remove: empty slot", Remove, 0, 0, "CASTLE_BAD", 0},
      {"remove: outside", Remove, 12, 0, "CASTLE_BAD", 0},
  };
  for (const Row& r : rows) run(r);

  Part<PlayerWalletOnline>(ship)->ServerAddPearl(1'000'000, "test", __FILE__);
  // Slot levels cost 50000, 100000, 150000, 200000 and 300000, skill levels 1000 to 5000. The
  // first two skill levels take 1000 + 2000 from 1000000 and leave 997000; two slot levels then
  // take 150000 and leave 847000. A skill outside any slot may rise above the slot levels, but
  // once slotted it cannot pass its slot: hull at 2 in a slot at 2 has to wait for slot level 3.
  const Row paid[] = {
      {"skill level 1", SkillLevel, 0, 0, "CASTLE_OK_SKILL", 999'000},
      {"skill level 2", SkillLevel, 0, 0, "CASTLE_OK_SKILL", 997'000},
      {"activate: slot locked", Activate, 0, 0, "CASTLE_SLOT_LOCKED", 997'000},
      {"slot level 1", Slot, 0, 0, "CASTLE_OK_SLOT", 947'000},
      {"activate: slot below the skill", Activate, 0, 0, "CASTLE_SLOT_TOO_LOW", 947'000},
      {"slot level 2", Slot, 0, 0, "CASTLE_OK_SLOT", 847'000},
      {"activate: free", Activate, 0, 0, "CASTLE_OK_ACTIVATE", 847'000},
      {"activate: already there", Activate, 0, 0, "CASTLE_ALREADY", 847'000},
      {"skill: slotted at the slot's level", SkillLevel, 0, 0, "CASTLE_SLOT_TOO_LOW", 847'000},
      {"slot level 3", Slot, 0, 0, "CASTLE_OK_SLOT", 697'000},
      {"skill level 3 once the slot allows", SkillLevel, 0, 0, "CASTLE_OK_SKILL", 694'000},
      {"slot level 4", Slot, 0, 0, "CASTLE_OK_SLOT", 494'000},
      {"slot level 5", Slot, 0, 0, "CASTLE_OK_SLOT", 194'000},
      {"slot: a sixth level", Slot, 0, 0, "CASTLE_MAX", 194'000},
      {"skill level 4", SkillLevel, 0, 0, "CASTLE_OK_SKILL", 190'000},
      {"skill level 5", SkillLevel, 0, 0, "CASTLE_OK_SKILL", 185'000},
      {"skill: a sixth level", SkillLevel, 0, 0, "CASTLE_MAX", 185'000},
  };
  for (const Row& r : paid) run(r);
  EXPECT_EQ(c->SlotOfSkill(0), 0);

  // Closed: purchases and activations refused, removal free and allowed, bonuses still count.
  Reinstall(false);
  // The 185000 pearls would pay for these purchases, and slot 1 is still locked for the
  // activation, yet all three answer CASTLE_DISABLED: the closed state is checked before those.
  EXPECT_EQ(c->ServerBuySlotLevel(1), "CASTLE_DISABLED");
  EXPECT_EQ(c->ServerBuySkillLevel(1), "CASTLE_DISABLED");
  EXPECT_EQ(c->ServerActivate(0, 1), "CASTLE_DISABLED");
  EXPECT_FLOAT_EQ(PlayerCastleOnline::Get(*ship, CastleStat::MaxHpFlat), 5000);
  EXPECT_EQ(c->ServerRemove(0), "CASTLE_OK_REMOVE");
  EXPECT_EQ(Pearls(), 185'000);
  EXPECT_FLOAT_EQ(PlayerCastleOnline::Get(*ship, CastleStat::MaxHpFlat), 0);
}

TEST_F(CastleWorld, SumsHitPointsSpeedsAndDeckFollowTheSlots) {
  PlayerCastleOnline* c = Ship(42, 10'000'000);
  engine::World::Scope s(w.world());
  auto* stats = Part<PlayerStatsOnline>(ship);
  auto* mover = Part<ShipMovement>(ship);
  // Taken before any castle bonus applies; the later maximums are all measured from it.
  const int baseMax = stats->maxHp;
  for (int slot : {0, 1, 3, 6})
    for (int i = 0; i < 2; ++i) ASSERT_EQ(c->ServerBuySlotLevel(slot), "CASTLE_OK_SLOT");
  for (int skill : {0, 0, 0, 1, 2, 3, 4})  // hull to 3, the others to 1
    ASSERT_EQ(c->ServerBuySkillLevel(skill), "CASTLE_OK_SKILL") << skill;
  // A skill above its slot's level cannot go in; the sum counts at the lower level once it
  // sits in a slot raised later (the slot is at 2, hull at 3).
  EXPECT_EQ(c->ServerActivate(0, 0), "CASTLE_SLOT_TOO_LOW");
  ASSERT_EQ(c->ServerBuySlotLevel(0), "CASTLE_OK_SLOT");
  ASSERT_EQ(c->ServerActivate(0, 0), "CASTLE_OK_ACTIVATE");
  // Hull at level 3 in a slot at level 3 gives its third value, 5000.
  EXPECT_EQ(stats->maxHp, baseMax + 5000);
  EXPECT_EQ(stats->currentHp, baseMax + 5000) << "a full ship stays full";
  // Moving the skill empties its old slot: counted once.
  ASSERT_EQ(c->ServerActivate(0, 1), "CASTLE_SLOT_TOO_LOW") << "slot 1 is at 2";
  ASSERT_EQ(c->ServerBuySlotLevel(1), "CASTLE_OK_SLOT");
  ASSERT_EQ(c->ServerActivate(0, 1), "CASTLE_OK_ACTIVATE");
  EXPECT_EQ(c->GetSlotSkill(0), -1);
  EXPECT_FLOAT_EQ(c->GetValue(CastleStat::MaxHpFlat), 5000);
  // Two slotted skills of one kind add up; 5010 after "patch" in slot 0.
  stats->currentHp = 1200;
  ASSERT_EQ(c->ServerActivate(1, 0), "CASTLE_OK_ACTIVATE");
  EXPECT_FLOAT_EQ(c->GetValue(CastleStat::MaxHpFlat), 5010);
  EXPECT_EQ(stats->maxHp, baseMax + 5010);
  EXPECT_EQ(stats->currentHp, 1200) << "a damaged ship keeps its hit points";
  // Down from 5010 to 10 cuts the hit points to the new maximum.
  stats->currentHp = baseMax + 4000;
  // Slot 1 holds hull, so its 5000 go and patch's 10 stay. The current hit points, 4000 above the
  // base, no longer fit and are cut to base + 10.
  ASSERT_EQ(c->ServerRemove(1), "CASTLE_OK_REMOVE");
  EXPECT_EQ(stats->maxHp, baseMax + 10);
  EXPECT_EQ(stats->currentHp, baseMax + 10);
  // The ship remembers the bonus already applied, so a change adds only the difference: going from
  // 10 back to 5010 raises the maximum by 5000.
  EXPECT_EQ(c->AppliedHpBonus(), 10);
  // A sunk ship keeps its hit points.
  stats->isDead = true;
  stats->currentHp = 0;
  ASSERT_EQ(c->ServerActivate(0, 1), "CASTLE_OK_ACTIVATE");
  EXPECT_EQ(stats->currentHp, 0);
  EXPECT_EQ(stats->maxHp, baseMax + 5010);
  stats->isDead = false;

  // Speeds and the deck's bonus slots.
  ASSERT_EQ(c->ServerActivate(2, 3), "CASTLE_OK_ACTIVATE");
  // Slot 4 has no level yet, and one is enough for oars at level 1.
  ASSERT_EQ(c->ServerBuySlotLevel(4), "CASTLE_OK_SLOT");
  ASSERT_EQ(c->ServerActivate(3, 4), "CASTLE_OK_ACTIVATE");
  EXPECT_FLOAT_EQ(mover->castleSpeedBonus, 0.1f);
  EXPECT_FLOAT_EQ(mover->castleDamagedSpeedBonus, 0.5f);
  auto* cannons = Part<PlayerCannonInventoryOnline>(ship);
  // Compared as a difference, so bonus slots from elsewhere do not matter; guns at level 1 adds
  // one.
  const int slotsBefore = cannons->bonusCannonSlots;
  ASSERT_EQ(c->ServerActivate(4, 6), "CASTLE_OK_ACTIVATE");
  EXPECT_EQ(cannons->bonusCannonSlots, slotsBefore + 1) << "the deck refreshed its bonus slots";
}

TEST_F(CastleWorld, AHalfHitPointIsRoundedToEvenAndTheActivityIsLogged) {
  PlayerCastleOnline* c = Ship(43, 1'000'000);
  engine::World::Scope s(w.world());
  auto* stats = Part<PlayerStatsOnline>(ship);
  const int baseMax = stats->maxHp;
  ASSERT_EQ(c->ServerBuySlotLevel(2), "CASTLE_OK_SLOT");
  ASSERT_EQ(c->ServerBuySlotLevel(2), "CASTLE_OK_SLOT");
  ASSERT_EQ(c->ServerBuySkillLevel(0), "CASTLE_OK_SKILL");
  ASSERT_EQ(c->ServerBuySkillLevel(0), "CASTLE_OK_SKILL");
  ASSERT_EQ(c->ServerActivate(0, 2), "CASTLE_OK_ACTIVATE");
  // 2500.5 is exact in a float, a true tie: rounding to even gives 2500, rounding half up would
  // give 2501.
  EXPECT_EQ(stats->maxHp, baseMax + 2500) << "2500.5 applies 2500";
  // The texts count slots from 1, so slot index 2 reads as 3. The price is that of the second
  // level alone.
  EXPECT_EQ(LastAudit("castle.slot"), "Kale yuvası 3 → seviye 2 (100000 inci)");
  EXPECT_EQ(LastAudit("castle.skill"), "Kale yeteneği Yetenek hull → seviye 2 (2000 inci)");
  EXPECT_EQ(LastAudit("castle.activate"), "Kale: Yetenek hull → yuva 3");
  // Saved after every change, in the stored forms.
  EXPECT_EQ(PlayerSaveUtility::LoadString(43, PlayerCastleOnline::SlotLevelsKey, ""), "0,0,2,0,0,0,0,0,0");
  EXPECT_EQ(PlayerSaveUtility::LoadString(43, PlayerCastleOnline::SlotSkillsKey, ""), "-1,-1,0,-1,-1,-1,-1,-1,-1");
  EXPECT_EQ(PlayerSaveUtility::LoadString(43, PlayerCastleOnline::SkillLevelsKey, ""), "2,0,0,0,0,0");
}

TEST_F(CastleWorld, TheLoadClampsAndDropsSkillsOfAnotherCastle) {
  engine::World::Scope s(w.world());
  // Written before Ship, whose load reads them. Level 7 is cut to 5, -2 rises to 0, the unreadable
  // x counts as 0 and the four missing entries become 0.
  PlayerSaveUtility::SaveString(44, PlayerCastleOnline::SlotLevelsKey, "7,-2,x,3,3");
  PlayerSaveUtility::SaveString(44, PlayerCastleOnline::SlotSkillsKey, "0,-1,1,-1,0,2,99");
  PlayerSaveUtility::SaveString(44, PlayerCastleOnline::SkillLevelsKey, "3,9,-1");
  PlayerCastleOnline* c = Ship(44, 0);
  EXPECT_EQ(c->slotLevels.items(), (std::vector<int32_t>{5, 0, 0, 3, 3, 0, 0, 0, 0}));
  EXPECT_EQ(c->slotSkills.items(), (std::vector<int32_t>{0, -1, 1, -1, -1, 2, -1, -1, -1}))
      << "castle 0's skill in slot 4 and an unknown index are dropped";
  EXPECT_EQ(c->skillLevels.items(), (std::vector<int32_t>{3, 5, 0, 0, 0, 0}));
  // Hull counts at min(skill 3, slot 5) = 3, which is 5000. Patch is at 5 after clamping, but its
  // slot 2 has level 0, so it adds nothing.
  EXPECT_FLOAT_EQ(c->GetValue(CastleStat::MaxHpFlat), 5000 + 0) << "hull at min(3, 5); patch in a level-0 slot";
  EXPECT_EQ(CastleDatabase::CastleOfSlot(2), 0);
  EXPECT_EQ(CastleDatabase::CastleOfSlot(3), 1);
}

TEST_F(CastleWorld, TheClientsVisionFollowsTheSlottedVisionSkill) {
  {
    engine::World::Scope s(w.world());
    PlayerSaveUtility::SaveLong(46, "Wallet_Pearl", 1'000'000);
  }
  // The client reads the same table as the server.
  auto& client = w.AddClient(46, [](engine::World& cw) { CastleDatabase::Install(cw, TestCastles()); });
  // CastlePercent takes no ship, so the client's world must be the current one while it is read.
  auto vision = [&] {
    engine::World::Scope s(*client.world);
    return LookoutVision::CastlePercent();
  };
  auto* c = Part<PlayerCastleOnline>(w.ServerShipOf(client));
  {
    engine::World::Scope s(w.world());
    ASSERT_EQ(c->ServerBuySlotLevel(6), "CASTLE_OK_SLOT");
    ASSERT_EQ(c->ServerBuySkillLevel(5), "CASTLE_OK_SKILL");
  }
  // The commands run on the server's ship; the client sees their result only after a sync.
  w.Sync();
  EXPECT_FLOAT_EQ(vision(), 0) << "owned but not slotted";
  {
    engine::World::Scope s(w.world());
    ASSERT_EQ(c->ServerActivate(5, 6), "CASTLE_OK_ACTIVATE");
  }
  w.Sync();
  EXPECT_FLOAT_EQ(vision(), 10);
  {
    engine::World::Scope s(w.world());
    ASSERT_EQ(c->ServerRemove(6), "CASTLE_OK_REMOVE");
  }
  w.Sync();
  EXPECT_FLOAT_EQ(vision(), 0);
  {
    engine::World::Scope s(w.world());
    // Needs no new purchase, since removal leaves the skill's level. The bonus has to be back at
    // 10, or the zero after the stop would prove nothing.
    ASSERT_EQ(c->ServerActivate(5, 6), "CASTLE_OK_ACTIVATE");
  }
  w.Sync();
  ASSERT_FLOAT_EQ(vision(), 10);
  {
    engine::World::Scope s(*client.world);
    client.manager->StopClient();
  }
  // Read without another sync: the stop itself has to clear the bonus.
  EXPECT_FLOAT_EQ(vision(), 0) << "the local player stopped";
}

TEST(CastleTable, TheShippedTableLoadsAndBrokenOnesNameFileAndId) {
  test::TempDir dir;
  engine::WorldOptions o;
  o.persistentDataPath = dir.path();
  engine::World w(o);
  // No test table is installed in this world, so Ensure brings in the shipped one.
  ASSERT_TRUE(CastleDatabase::Ensure(w));
  engine::World::Scope scope(w);
  const CastleDatabase* db = CastleDatabase::Load();
  ASSERT_TRUE(db);
  EXPECT_EQ(db->castles[0].id, "fore");
  EXPECT_EQ(db->castles[0].displayName, "Burun Kalesi");
  EXPECT_EQ(db->activationCost, 0);
  EXPECT_EQ(db->slotCosts, (std::vector<int64_t>{50000, 100000, 150000, 200000, 300000}));
  int perCastle[3] = {0, 0, 0};
  for (const Skill& s : db->skills) {
    // The castle number indexes a three-element array and so must be 0 to 2; the first broken
    // table below shows that the parser refuses 3.
    ++perCastle[s.castle];
    for (size_t i = 1; i < 5; ++i) {
      EXPECT_GT(s.values[i], s.values[i - 1]) << s.id;
      EXPECT_GT(s.costs[i], s.costs[i - 1]) << s.id;
    }
  }
  for (int n : perCastle) EXPECT_GE(n, 6);
  // Each text has one fault: a castle outside 0 to 2, four values instead of five, two costs
  // instead of five, and an id used twice. The second string is what the first error must mention.
  const std::pair<const char*, const char*> bad[] = {
      {R"({"castles":[{"id":"a","displayName":"A"},{"id":"b","displayName":"B"},{"id":"c","displayName":"C"}],
           "skills":[{"id":"x","displayName":"X","description":"{0}","castle":3,"stat":"SpeedFlat",
                      "values":[1,2,3,4,5],"costs":[1,2,3,4,5]}]})",
       "(x).castle"},
      {R"({"castles":[{"id":"a","displayName":"A"},{"id":"b","displayName":"B"},{"id":"c","displayName":"C"}],
           "skills":[{"id":"y","displayName":"Y","description":"{0}","castle":0,"stat":"SpeedFlat",
                      "values":[1,2,3,4],"costs":[1,2,3,4,5]}]})",
       "(y)"},
      {R"({"castles":[{"id":"a","displayName":"A"},{"id":"b","displayName":"B"},{"id":"c","displayName":"C"}],
           "skills":[{"id":"z","displayName":"Z","description":"{0}","castle":0,"stat":"SpeedFlat",
                      "values":[1,2,3,4,5],"costs":[1,2]}]})",
       "(z).costs"},
      {R"({"castles":[{"id":"a","displayName":"A"},{"id":"b","displayName":"B"},{"id":"c","displayName":"C"}],
           "skills":[{"id":"d","displayName":"D","description":"{0}","castle":0,"stat":"SpeedFlat",
                      "values":[1,2,3,4,5],"costs":[1,2,3,4,5]},
                     {"id":"d","displayName":"D","description":"{0}","castle":1,"stat":"SpeedFlat",
                      "values":[1,2,3,4,5],"costs":[1,2,3,4,5]}]})",
       "(d).id"},
  };
  for (const auto& [text, mentions] : bad) {
    SCOPED_TRACE(mentions);
    TableErrors errors;
    EXPECT_FALSE(CastleDatabase::Parse(std::string(text), errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find(CastleDatabase::kFile), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(mentions), std::string::npos) << errors[0];
  }
}

}  // namespace
}  // namespace tdw
