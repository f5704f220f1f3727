// The speed run on the real module list: a bot sails the same leg under every speed factor;
// each row's measured speed stands beside the formula's and the factors the tables give.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "game/data/ItemDatabase.h"
#include "game/data/SailDatabase.h"
#include "game/load_test/SpeedRun.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/load_test/PlayRunsRig.h"
#include "util/NumberFormat.h"

namespace tdw {
namespace {

using test::Part;

// "measured=3.500u/s vs_base=0% formula=..." as its named fields.
std::map<std::string, std::string> Fields(const std::string& value) {
  std::map<std::string, std::string> out;
  std::stringstream s(value);
  std::string part;
  // Reading with >> splits on blanks. A token without '=' is dropped, and a name that comes twice
  // keeps its last value. "measured=3.500u/s vs_base=0%" gives measured -> "3.500u/s" and vs_base
  // -> "0%".
  while (s >> part) {
    const size_t eq = part.find('=');
    if (eq != std::string::npos) out[part.substr(0, eq)] = part.substr(eq + 1);
  }
  return out;
}

// Cuts the text from the unit on before parsing: "3.500u/s" gives 3.5 and "-100.0%" gives -100.
// Text that does not parse throws, which fails the test instead of comparing a made-up value.
float Num(const std::string& text) {
  std::string t = text;
  for (const char* unit : {"u/s", "%"})
    if (auto at = t.find(unit); at != std::string::npos) t.erase(at);
  auto v = util::ParseFloat(t);
  if (!v) throw std::runtime_error("not a number: " + text);
  return *v;
}

TEST(SpeedServerTest, EveryFactorChangesTheMeasuredSpeedAsTheRulesSay) {
  test::PlayRunsRig r({"-speedtest"});
  engine::World::Scope scope(r.w.world());
  r.Bot(1);
  // The condition steps the world itself, one second at a time in 0.05 s steps. The 200 s limit
  // also ends the wait, so a run that never finishes is caught by the row comparison below.
  ASSERT_TRUE(r.w.StepUntil([&] {
    r.w.StepSeconds(1, 0.05);
    return r.Has("speed_server.csv", "done") || r.w.world().time().unscaledTime > 200;
  }));
  const std::vector<std::string> labels{"A_base_no_sails", "B_1_square_sail",      "C_3_square_sails",
                                        "D_3_rig_sails",   "E_speed_stone",        "F_strong_speed_stone",
                                        "G_crystal_blessing", "H_3_rig_plus_strong_stone", "I_base_again"};
  // Comparing the whole list, order included, catches a missing, extra or swapped row.
  std::vector<std::string> want{"setup"};
  want.insert(want.end(), labels.begin(), labels.end());
  want.push_back("done");
  ASSERT_EQ(r.Keys("speed_server.csv"), want);
  EXPECT_NE(r.Value("speed_server.csv", "setup").find("map=1-1 start=("), std::string::npos);
  EXPECT_EQ(r.Value("speed_server.csv", "done"), "True");

  std::map<std::string, std::map<std::string, std::string>> row;
  for (const auto& l : labels) row[l] = Fields(r.Value("speed_server.csv", l));
  EXPECT_EQ(row["A_base_no_sails"]["vs_base"], "0%");
  for (const auto& l : labels) {
    SCOPED_TRACE(l);
    const float measured = Num(row[l]["measured"]), formula = Num(row[l]["formula"]);
    // Both numbers come from the same row, so this only ties the sailing to the formula; whether
    // the right factors went in is checked further down. At a formula speed of 3.5 the tolerance
    // is 0.175 either way.
    EXPECT_NEAR(measured, formula, formula * 0.05f) << "open water: the ship sails at the formula's speed";
  }
  const float square = SailDatabase::Instance()->GetSail(ServerLogger::Fixture("square_sail"))->flatSpeedBonus;
  const float rig = SailDatabase::Instance()->GetSail(ServerLogger::Fixture("rig_sail"))->flatSpeedBonus;
  // With equal bonuses the rows for three square sails and three rig sails would expect the same
  // speed, and a mix-up would pass unseen.
  ASSERT_NE(square, rig);
  const float stone = ItemDatabase::Instance()->GetItem("speed_stone")->speedMultiplier;
  const float strong = ItemDatabase::Instance()->GetItem("strong_speed_stone")->speedMultiplier;
  // The two stones share one cooldown, which the run clears before each stone it measures.
  ASSERT_GT(ItemDatabase::Instance()->GetItem("speed_stone")->cooldownSeconds, 25) << "E's cooldown outlasts F's wait";
  const float strongAtF = strong;
  struct Want {
    const char* label;
    float flat, speedMul;
    bool blessed;
  };
  const Want factors[] = {{"A_base_no_sails", 0, 1, false},          {"B_1_square_sail", square, 1, false},
                          {"C_3_square_sails", 3 * square, 1, false}, {"D_3_rig_sails", 3 * rig, 1, false},
                          {"E_speed_stone", 0, stone, false},         {"F_strong_speed_stone", 0, strongAtF, false},
                          {"G_crystal_blessing", 0, 1, true},         {"H_3_rig_plus_strong_stone", 3 * rig, strong, false},
                          {"I_base_again", 0, 1, false}};
  // The measured base, not the formula's, so that each gain compares two real sailings.
  const float base = Num(row["A_base_no_sails"]["measured"]);
  for (const Want& f : factors) {
    SCOPED_TRACE(f.label);
    auto& fields = row[f.label];
    EXPECT_FLOAT_EQ(Num(fields["flatSpeedBonus"]), f.flat);
    EXPECT_FLOAT_EQ(Num(fields["speedMul"]), f.speedMul);
    if (f.blessed) {
      EXPECT_GT(Num(fields["timedMul"]), 1.0f);
    } else {
      EXPECT_FLOAT_EQ(Num(fields["timedMul"]), 1.0f);
    }
    // Each flat point adds half a percent, and the stone multiplies the result: flat 20 with a
    // multiplier of 1.5 would give 1.1 x 1.5 = 1.65.
    const float gain = (1 + 0.005f * f.flat) * f.speedMul;
    // The gain has no term for the timed multiplier, so the blessed row is left out here and gets
    // its own check after the loop.
    if (!f.blessed) {
      EXPECT_NEAR(Num(fields["measured"]) / base, gain, gain * 0.05f);
    }
  }
  // The blessing has to show in the sailing too, not only in the reported timedMul.
  EXPECT_GT(Num(row["G_crystal_blessing"]["measured"]), base * 1.02f);
}

TEST(SpeedServerTest, AShipThatCannotMoveMeasuresNothingAgainstThePositiveBase) {
  test::PlayRunsRig r;
  engine::World::Scope scope(r.w.world());
  ServerLogger* logger = r.logger();
  auto* ship = r.w.ServerShipOf(r.Bot(1));
  r.w.StepSeconds(2);
  // A ship sent to where it already is cannot sail anywhere.
  logger->speedBase = 3.5f;
  // The positive base set above gives the comparison a meaning: 0 against 3.5 is -100 %.
  ReportWriter w = ServerLogger::OpenReport("blocked.csv");
  const auto at = ship->transform().position();
  logger->StartRoutine(MeasureSpeed(*logger, w, "blocked", ship, {at.x, at.y}, {at.x, at.y}, 3));
  r.w.StepSeconds(5, 0.05);
  // at() throws on a missing field, so the five seconds stepped above must be enough for the
  // routine to write its row.
  const auto fields = Fields(r.Value("blocked.csv", "blocked"));
  EXPECT_EQ(fields.at("measured"), "0.000u/s");
  EXPECT_EQ(fields.at("vs_base"), "-100.0%");
  // Only the part before the slash is pinned; the sample count may be anything. "0/60" is compared
  // with "0/" + "60" and passes, "3/60" is compared with "0/60" and fails.
  EXPECT_EQ(fields.at("moving"), "0/" + fields.at("moving").substr(2));
}

}  // namespace
}  // namespace tdw
