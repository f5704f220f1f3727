// The prize rules free of any player: the weighted roll over the eligible prizes, the words of
// a prize code, the two timed bonuses of a player's end times, and the cauldron legend's shares.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "game/bonus_maps/BonusMapPrizes.h"
#include "game/items/MojoRewardDefinition.h"
#include "util/CompositeFormat.h"

namespace tdw {
namespace {

using PT = BonusMapDatabase::PrizeType;
using Prize = BonusMapDatabase::Prize;

TEST(BonusMapPrizes, TheRollWeighsTheEligiblePrizesAndSkipsOwnedDesigns) {
  // A fixed seed makes the draws the same on each run, so the shares below can't fail by chance
  // now and then.
  engine::Random random(11);
  // The third value of a prize is its chance and the last its design id. Chances are weights and
  // need not add up to 100: 50 and 25 give 50/75 and 25/75.
  const std::vector<Prize> two{{PT::HullHp, 5000, 50, 10, 0}, {PT::Damage, 10, 25, 10, 0}};
  std::array<int, 2> won{0, 0};
  const int rolls = 6000;
  // A result of -1 becomes a huge index through the cast, and at() throws on it instead of
  // counting outside the array. No prize here is a design, so an empty ownership function will do.
  for (int i = 0; i < rolls; ++i) ++won.at(static_cast<size_t>(bonus_prizes::RollIndex(two, {}, random)));
  // With 6000 rolls the share strays by about 0.006 (one standard deviation), so 0.03 leaves ample
  // room.
  EXPECT_NEAR(won[0] / double(rolls), 2.0 / 3, 0.03);
  EXPECT_NEAR(won[1] / double(rolls), 1.0 / 3, 0.03);

  auto owns50 = [](int id) { return id == 50; };
  struct Case {
    const char* what;
    std::vector<Prize> prizes;
    int want;  // the only possible index, -1 for none
  };
  const std::vector<Case> cases = {
      {"no prizes", {}, -1},
      {"a single prize of chance 10 always wins", {{PT::Damage, 5, 10, 10, 0}}, 0},
      {"chance 0 is never won", {{PT::Damage, 5, 0, 10, 0}, {PT::HullHp, 100, 1, 10, 0}}, 1},
      {"an owned design is not eligible", {{PT::SpecialSkin, 0, 50, 10, 50}}, -1},
      {"a design without an id is not eligible", {{PT::SpecialSkin, 0, 50, 10, 0}, {PT::CrystalBlessing, 0, 5, 3, 0}}, 1},
      {"a design not owned is", {{PT::SpecialSkin, 0, 50, 10, 51}}, 0},
  };
  // Fifty rolls per case, because one roll could hit the right index by luck. In the design
  // without an id, for example, a wrongly counted weight of 50 against 5 would soon win.
  for (const Case& c : cases)
    for (int i = 0; i < 50; ++i) EXPECT_EQ(bonus_prizes::RollIndex(c.prizes, owns50, random), c.want) << c.what;
}

TEST(BonusMapPrizes, CodesBecomeTheirTexts) {
  const std::string hull = util::Format("Gövde +{0} Can ({1} gün)", "5.000", "10");
  const std::string all = util::Format("Tüm harita can ve hasar ödülleri ({0} gün)", "7");
  struct Case {
    const char* code;
    std::string label;
  };
  // Prizes are split at ';' and their fields at '|', and the texts are joined with " + ". Whole
  // amounts get dots between thousands, the percentage is taken as written, a design without a
  // name leaves the name empty, and an unknown code comes back unchanged.
  const std::vector<Case> cases = {
      {"", ""},
      {"—", "—"},
      {"HULL|5000|10;ALLBUFF|7", hull + " + " + all},
      {"HULL|1250000|3", "Gövde +1.250.000 Can (3 gün)"},
      {"DMG|7.5|10", "%7.5 ekstra hasar (10 gün)"},
      {"SKIN|Altın Kalyon", "Özel tasarım: Altın Kalyon"},
      {"SKIN", "Özel tasarım: "},
      {"CRYSTAL|3", "Kristal Nimeti (3 gün)"},
      {"FROM_A_NEWER_SERVER|1", "FROM_A_NEWER_SERVER|1"},
  };
  for (const Case& c : cases) EXPECT_EQ(bonus_prizes::Label(c.code), c.label) << c.code;
  EXPECT_EQ(bonus_prizes::Percent(7.5f), "7.5");
  EXPECT_EQ(bonus_prizes::Percent(10), "10");
}

TEST(BonusMapPrizes, RunningEndsAddTheirMapsValues) {
  BonusMapDatabase db;
  // One map more than there are end times, to show that the fifth is left out.
  db.maps.resize(5);
  db.maps[0].prizes = {{PT::Damage, 10}, {PT::HullHp, 2500.5f}};
  db.maps[1].prizes = {{PT::HullHp, 1000}, {PT::Damage, 11}, {PT::Damage, 99}};  // the first of a kind counts
  db.maps[2].prizes = {{PT::CrystalBlessing, 0}};
  db.maps[4].prizes = {{PT::Damage, 50}};  // past the four maps: never counted
  const int64_t now = 1'000'000;
  struct Case {
    std::array<int64_t, 4> ends;
    int hull;
    float damage;
  };
  // Each end belongs to the map at the same index. With all four running, hull is 2500.5 + 1000 =
  // 3500.5, which rounds to the even 3500, and damage is 10 + 11 = 21, without the 99 and the 50.
  const std::vector<Case> cases = {
      {{0, 0, 0, 0}, 0, 0},
      {{now + 1, now + 1, now + 1, now + 1}, 3500, 21},
      {{now, now + 60, 0, 0}, 1000, 11},  // an end at now has passed
      {{now + 60, 0, 0, 0}, 2500, 10},    // 2500.5 rounds half to even
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bonus_prizes::HullBonus(&db, c.ends, now), c.hull);
    EXPECT_FLOAT_EQ(bonus_prizes::DamageBonus(&db, c.ends, now), c.damage);
  }
  EXPECT_EQ(bonus_prizes::HullBonus(nullptr, {now + 1, 0, 0, 0}, now), 0);
  // A running timer is extended from its end, so 3 days left and 10 more make 13. Counting from
  // now would lose the 3 days.
  EXPECT_EQ(bonus_prizes::Extended(now + 3 * bonus_prizes::DaySeconds, now, 10), now + 13 * bonus_prizes::DaySeconds);
  EXPECT_EQ(bonus_prizes::Extended(now - 5, now, 1), now + bonus_prizes::DaySeconds) << "an ended timer starts at now";
}

TEST(BonusMapPrizes, TheLegendSplitsTheCauldronsWeightsIntoFourGroups) {
  auto entry = [](MojoRewardType type, int weight, std::string item = "") {
    MojoRewardEntry e;
    e.rewardType = type;
    e.weight = weight;
    e.itemAsset = std::move(item);
    return e;
  };
  // The caller decides what a piece is, so the split needs no bonus map table.
  auto isPiece = [](std::string_view id) { return id == "bonus_piece_red"; };
  MojoRewardDefinition table;
  table.rewards = {entry(MojoRewardType::Ammo, 30), entry(MojoRewardType::Item, 20, "bonus_piece_red"),
                   entry(MojoRewardType::Item, 25, "healing_potion"), entry(MojoRewardType::Pearl, 25)};
  // The weights add up to 100, so the shares equal them. The piece has a group of its own, the
  // third, apart from the other item.
  EXPECT_EQ(bonus_prizes::LegendShares(table, isPiece), (std::array<int, 4>{30, 25, 20, 25}));
  table.rewards.push_back(entry(MojoRewardType::Harpoon, 0));  // weight 0 counts nowhere
  table.rewards.push_back(entry(MojoRewardType::Gold, 100));
  table.rewards.push_back(entry(MojoRewardType::MojoDeck, 100));
  table.rewards.push_back(entry(MojoRewardType::Harpoon, 100));
  // The total is now 400: 30/400 = 7.5 gives 8, 125/400 = 31.25 gives 31, 20/400 gives 5 and
  // 225/400 = 56.25 gives 56.
  EXPECT_EQ(bonus_prizes::LegendShares(table, isPiece), (std::array<int, 4>{8, 31, 5, 56}));
  for (auto& e : table.rewards) e.weight = 0;
  // A total of 0 can't be divided into shares, so the result is empty rather than four zeros.
  EXPECT_FALSE(bonus_prizes::LegendShares(table, isPiece)) << "no weights: no shares";
}

}  // namespace
}  // namespace tdw
