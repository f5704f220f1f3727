// The skill tree on ships of the real "Player" template: every result code from a table of
// requests, requirements judged on the whole distribution, Boost, maximum hit points as a
// remembered difference, the speed field, the load repair and a learned damage bonus on a
// real cannon hit.
#include <gtest/gtest.h>

#include <cmath>

#include "game/combat/CombatRig.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/maps/ShipMovement.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/skill_tree/PlayerSkillTreeOnline.h"
#include "game/skill_tree/SkillTreeDatabase.h"
#include "support/PlayerWorld.h"

namespace tdw {
namespace {

using test::Part;
using test::PlayerWorld;
using Skill = SkillTreeDatabase::Skill;

Skill MakeSkill(std::string id, SkillTreeTab tab, SkillStat stat, std::vector<float> values) {
  Skill s;
  s.id = std::move(id);
  s.displayName = s.id;
  s.tab = tab;
  s.stat = stat;
  s.statValues = std::move(values);
  return s;
}

// A small tree whose numbers the tests can reason about: twenty points at 100 crystals each.
SkillTreeDatabase TestTree() {
  SkillTreeDatabase db;
  db.pointCrystalCosts = std::vector<int64_t>(20, 100);
  db.resetCrystalCost = 1000;
  db.skills.push_back(MakeSkill("dmg", SkillTreeTab::Basic, SkillStat::DamagePercent, {12.5f, 50, 60, 70, 80}));
  db.skills.push_back(MakeSkill("hull", SkillTreeTab::Basic, SkillStat::MaxHpFlat, {500, 1000, 1500, 2000, 2500}));
  db.skills.push_back(MakeSkill("sail", SkillTreeTab::Basic, SkillStat::SpeedFlat, {0.25f, 0.5f, 0.75f, 1, 1.25f}));
  Skill deep = MakeSkill("deep", SkillTreeTab::Ogoun, SkillStat::CritChancePercent, {1, 2, 3, 4, 5});
  deep.requiredTabPoints = 5;
  deep.requiredTab = SkillTreeTab::Basic;
  db.skills.push_back(deep);
  Skill each = MakeSkill("each", SkillTreeTab::Agwe, SkillStat::ShieldEffectPercent, {1, 2, 3, 4, 5});
  each.requireEachInTab = true;
  each.requiredTab = SkillTreeTab::Basic;
  db.skills.push_back(each);
  Skill both = MakeSkill("both", SkillTreeTab::Legba, SkillStat::HarpoonRangeFlat, {1, 2, 3, 4, 5});
  both.requiredSkills = {"dmg", "", "sail"};
  db.skills.push_back(both);
  return db;
}

class SkillTreeWorld : public ::testing::Test {
 protected:
  SkillTreeWorld() : w(PlayerWorld::Sea::Quiet, [](engine::World& s) { SkillTreeDatabase::Install(s, TestTree()); }) {}

  // A ship of account `id` with `crystals`, its progression loaded as at a login.
  PlayerSkillTreeOnline* Ship(int id, int64_t crystals, bool load = true) {
    engine::GameObject* g = w.NewShip();
    w.Spawn(g, id);
    engine::World::Scope s(w.world());
    PlayerSaveUtility::SaveLong(id, "Wallet_Crystal", crystals);
    ship = g;
    if (load) Part<PlayerWalletOnline>(g)->ServerSetAccountIdAndLoad(id);
    return Part<PlayerSkillTreeOnline>(g);
  }
  int64_t Crystals() { return Part<PlayerWalletOnline>(ship)->crystal; }
  std::vector<int32_t> Levels(const PlayerSkillTreeOnline* t) { return t->skillLevels.items(); }

  PlayerWorld w;
  engine::GameObject* ship = nullptr;
};

TEST_F(SkillTreeWorld, EveryResultCodeFromATableOfRequests) {
  PlayerSkillTreeOnline* t = Ship(21, 0, false);
  engine::World::Scope s(w.world());
  using V = std::vector<int32_t>;
  enum Op { Buy, Save, Reset };
  struct Row {
    const char* what;
    Op op;
    V levels;
    const char* code;
    int64_t crystalsAfter;  // -1: not checked
  };
  auto run = [&](const Row& r) {
    SCOPED_TRACE(r.what);
    const V before = Levels(t);
    const int points = t->purchasedPoints;
    std::string code = r.op == Buy ? t->ServerBuySkillPoint() : r.op == Save ? t->ServerSaveSkills(&r.levels)
                                                                             : t->ServerResetSkills();
    EXPECT_EQ(code, r.code);
    if (r.crystalsAfter >= 0) {
      EXPECT_EQ(Crystals(), r.crystalsAfter);
    }
    if (std::string(r.code).rfind("SKILL_OK", 0) != 0) {
      EXPECT_EQ(Levels(t), before) << "a refusal changes nothing";
      EXPECT_EQ(t->purchasedPoints, points);
    }
  };
  run({"not loaded", Buy, {}, "SKILL_NOT_READY", 0});
  Part<PlayerWalletOnline>(ship)->ServerSetAccountIdAndLoad(21);
  ASSERT_TRUE(t->loaded);
  ASSERT_EQ(t->skillLevels.size(), 6u);
  run({"no crystals", Buy, {}, "SKILL_NO_CRYSTAL", 0});
  Part<PlayerWalletOnline>(ship)->ServerAddCrystal(1400, "test", __FILE__);
  for (int i = 0; i < 5; ++i) run({"a point", Buy, {}, "SKILL_OK_POINT", 1300 - 100 * i});
  EXPECT_EQ(t->purchasedPoints, 5);
  const Row rows[] = {
      {"the wrong length", Save, {1, 1}, "SKILL_INVALID", -1},
      {"above five", Save, {6, 0, 0, 0, 0, 0}, "SKILL_INVALID", -1},
      {"one point more than bought", Save, {2, 2, 2, 0, 0, 0}, "SKILL_NO_POINTS", -1},
      {"a requirement not met", Save, {0, 0, 0, 1, 0, 0}, "SKILL_INVALID", -1},
      {"each in the tab not met", Save, {1, 1, 0, 0, 1, 0}, "SKILL_INVALID", -1},
      {"one of two required skills", Save, {1, 0, 0, 0, 0, 1}, "SKILL_INVALID", -1},
      {"exactly the bought points", Save, {2, 1, 2, 0, 0, 0}, "SKILL_OK_SAVE", -1},
      {"lowering one while raising another", Save, {1, 1, 3, 0, 0, 0}, "SKILL_INVALID", -1},
      {"a reset short of crystals", Reset, {}, "SKILL_NO_CRYSTAL", 900},
  };
  for (const Row& r : rows) run(r);
  EXPECT_EQ(Levels(t), (V{2, 1, 2, 0, 0, 0}));
  Part<PlayerWalletOnline>(ship)->ServerAddCrystal(100, "test", __FILE__);
  run({"a reset", Reset, {}, "SKILL_OK_RESET", 0});
  EXPECT_EQ(Levels(t), (V{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(t->purchasedPoints, 5) << "the bought points stay, all free again";
  run({"nothing to reset", Reset, {}, "SKILL_NOTHING_TO_RESET", 0});

  // Twenty prices: the 21st purchase is refused without touching crystals.
  Part<PlayerWalletOnline>(ship)->ServerAddCrystal(100000, "test", __FILE__);
  while (t->purchasedPoints < 20) ASSERT_EQ(t->ServerBuySkillPoint(), "SKILL_OK_POINT");
  const int64_t crystals = Crystals();
  run({"the 21st point", Buy, {}, "SKILL_MAX_POINTS", crystals});

  // A closed tree refuses every command while what was learned keeps counting.
  const V learned{1, 0, 0, 0, 0, 0};
  ASSERT_EQ(t->ServerSaveSkills(&learned), "SKILL_OK_SAVE");
  SkillTreeDatabase closed = TestTree();
  closed.active = false;
  SkillTreeDatabase::Install(w.world(), closed);
  run({"closed: buy", Buy, {}, "SKILL_DISABLED", crystals});
  run({"closed: save", Save, {2, 0, 0, 0, 0, 0}, "SKILL_DISABLED", -1});
  run({"closed: reset", Reset, {}, "SKILL_DISABLED", crystals});
  EXPECT_FLOAT_EQ(PlayerSkillTreeOnline::Get(*ship, SkillStat::DamagePercent), 12.5f);
  EXPECT_FALSE(PlayerSkillTreeOnline::IsActive());
}

TEST_F(SkillTreeWorld, RequirementsAreJudgedOnTheWholeNewDistribution) {
  PlayerSkillTreeOnline* t = Ship(22, 10000);
  engine::World::Scope s(w.world());
  for (int i = 0; i < 9; ++i) ASSERT_EQ(t->ServerBuySkillPoint(), "SKILL_OK_POINT");
  std::vector<int32_t> four{2, 1, 1, 0, 0, 0};
  ASSERT_EQ(t->ServerSaveSkills(&four), "SKILL_OK_SAVE");
  // The fifth Basic point and the skill that needs five, in one save; every Basic skill has a
  // level, so "each" may rise too; "both" needs dmg and sail.
  std::vector<int32_t> next{2, 2, 1, 1, 1, 1};
  EXPECT_EQ(t->ServerSaveSkills(&next), "SKILL_OK_SAVE");
  EXPECT_EQ(t->GetLevel("deep"), 1);
  EXPECT_EQ(t->GetLevel("nope"), 0);
  EXPECT_EQ(t->GetLevels().at("both"), 1);
  EXPECT_EQ(t->SpentPoints(), 8);
}

TEST_F(SkillTreeWorld, BoostHitPointsAndSpeedFollowTheLearnedLevels) {
  PlayerSkillTreeOnline* t = Ship(23, 10000);
  engine::World::Scope s(w.world());
  auto* stats = Part<PlayerStatsOnline>(ship);
  auto* mover = Part<ShipMovement>(ship);
  for (int i = 0; i < 6; ++i) ASSERT_EQ(t->ServerBuySkillPoint(), "SKILL_OK_POINT");
  const int baseMax = stats->maxHp;
  ASSERT_EQ(stats->currentHp, baseMax) << "a fresh ship is full";

  // dmg level 1: 12.5 %; the ship full at first gains the hull's 500 and stays full.
  std::vector<int32_t> one{1, 1, 0, 0, 0, 0};
  ASSERT_EQ(t->ServerSaveSkills(&one), "SKILL_OK_SAVE");
  EXPECT_EQ(PlayerSkillTreeOnline::Boost(*ship, SkillStat::DamagePercent, int64_t{1000}), 1125);
  EXPECT_EQ(PlayerSkillTreeOnline::Boost(*ship, SkillStat::DamagePercent, 0), 0);
  EXPECT_EQ(PlayerSkillTreeOnline::Boost(*ship, SkillStat::DamagePercent, -40), -40);
  EXPECT_EQ(PlayerSkillTreeOnline::Boost(*ship, SkillStat::HitChancePercent, 77), 77) << "no sum: unchanged";
  EXPECT_EQ(stats->maxHp, baseMax + 500);
  EXPECT_EQ(stats->currentHp, baseMax + 500);
  EXPECT_EQ(t->appliedHpBonus, 500);

  // dmg level 2: 50 %, halves to even; a damaged ship keeps its hit points.
  stats->currentHp = 300;
  std::vector<int32_t> two{2, 2, 2, 0, 0, 0};
  ASSERT_EQ(t->ServerSaveSkills(&two), "SKILL_OK_SAVE");
  EXPECT_EQ(PlayerSkillTreeOnline::Boost(*ship, SkillStat::DamagePercent, 3), 4);
  EXPECT_EQ(PlayerSkillTreeOnline::Boost(*ship, SkillStat::DamagePercent, 5), 8);
  EXPECT_EQ(stats->maxHp, baseMax + 1000);
  EXPECT_EQ(stats->currentHp, 300);
  EXPECT_FLOAT_EQ(mover->skillSpeedBonus, 0.5f);

  // A reset cuts hit points above the new maximum and clears the speed.
  stats->currentHp = baseMax + 900;
  ASSERT_EQ(t->ServerResetSkills(), "SKILL_OK_RESET");
  EXPECT_EQ(stats->maxHp, baseMax);
  EXPECT_EQ(stats->currentHp, baseMax);
  EXPECT_FLOAT_EQ(mover->skillSpeedBonus, 0);
  EXPECT_EQ(t->appliedHpBonus, 0);
}

TEST_F(SkillTreeWorld, TheLoadRepairsWhatWasStored) {
  engine::World::Scope s(w.world());
  PlayerSaveUtility::SaveInt(24, PlayerSkillTreeOnline::PointsKey, 99);
  PlayerSaveUtility::SaveString(24, PlayerSkillTreeOnline::LevelsKey, "dmg:9,hull,sail:x,ghost:3,:2,deep:1,deep:-4,each: 2");
  PlayerSkillTreeOnline* t = Ship(24, 0);
  EXPECT_EQ(t->purchasedPoints, 20) << "clamped to the number of prices";
  EXPECT_EQ(Levels(t), (std::vector<int32_t>{5, 0, 0, 0, 2, 0})) << "9 loads as 5, later pieces win, -4 as 0";
  // The unknown id is gone at the next save.
  t->ServerSave();
  EXPECT_EQ(PlayerSaveUtility::LoadString(24, PlayerSkillTreeOnline::LevelsKey, ""), "dmg:5,each:2");
  EXPECT_FLOAT_EQ(PlayerSkillTreeOnline::Get(*ship, SkillStat::DamagePercent), 80);
}

TEST(SkillTreeCombat, ALearnedDamagePercentRaisesARealCannonHit) {
  test::CombatRig rig(PlayerWorld::Sea::Quiet, [](engine::World& s) { SkillTreeDatabase::Install(s, TestTree()); });
  rig.UseCannons({test::TestCannon("sure_shot", 20, 8, 100)});
  auto a = rig.MakeShip(31), b = rig.MakeShip(32);
  rig.Place(a, {0, 0});
  rig.Place(b, {4, 0});
  rig.w.Step();
  rig.Equip(a, "sure_shot", 10);
  engine::World::Scope s(rig.w.world());
  // No spread and no critical hit: the two salvoes compare exactly, whatever the world's random
  // sequence (other ships of the sea draw from it too).
  a.combat->damageVarianceMinRatio = 1;
  a.combat->critChance = 0;
  auto salvo = [&] {
    const int pending = b.stats->pendingDamage;
    rig.Attack(a, b);
    const int reserved = b.stats->pendingDamage - pending;
    a.combat->ServerForceStopAttack();
    rig.w.StepSeconds(9, 0.05);
    return reserved;
  };
  const int plain = salvo();
  ASSERT_GT(plain, 0);
  auto* tree = Part<PlayerSkillTreeOnline>(a.go);
  PlayerSaveUtility::SaveLong(31, "Wallet_Crystal", 1000);
  Part<PlayerWalletOnline>(a.go)->ServerSetAccountIdAndLoad(31);
  ASSERT_EQ(tree->ServerBuySkillPoint(), "SKILL_OK_POINT");
  ASSERT_EQ(tree->ServerBuySkillPoint(), "SKILL_OK_POINT");
  std::vector<int32_t> levels{2, 0, 0, 0, 0, 0};
  ASSERT_EQ(tree->ServerSaveSkills(&levels), "SKILL_OK_SAVE");
  b.stats->currentHp = b.stats->maxHp.Value();
  const int boosted = salvo();
  EXPECT_NEAR(boosted, plain * 1.5, 1.0) << "50 % more cannon damage";
}

}  // namespace
}  // namespace tdw
