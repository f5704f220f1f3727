// The bot's trophy room test on one account: "unlock" with the server's trophy run, then
// "check" after a new login, and a run whose trophies never unlock.
#include <gtest/gtest.h>

#include "game/bot/DrawingBots.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "game/trophy_room/TrophyDatabase.h"

namespace tdw {
namespace {

using test::BotRig;
using test::DrawingBot;
using test::RowValue;

// `play`, when given, runs on the server once the bot's ship is there.
std::vector<std::string> RunStep(BotRig& rig, const std::string& step, const std::string& name, double seconds,
                                 const std::function<void(engine::GameObject&)>& play = {}) {
  DrawingBot b(rig, "1", {"-trophytest", step}, false, name);
  EXPECT_TRUE(b.driver->ready());
  if (play) {
    EXPECT_TRUE(test::StepBots(rig, {&b}, [&] { return rig.ServerPlayer(LoadTestMode::BotAccountBase + 1) != nullptr; }, 60));
    engine::World::Scope s(*rig.server());
    if (auto* ship = rig.ServerPlayer(LoadTestMode::BotAccountBase + 1)) play(*ship);
  }
  EXPECT_TRUE(test::StepBots(rig, {&b}, [&] { return b.Quit(); }, seconds)) << step << " quits by itself";
  auto rows = test::RowsWithPrefix(test::EventLines(rig, 1), "trophy_");
  for (auto& r : rows) r.erase(0, 7);
  return rows;
}
std::string V(const std::vector<std::string>& rows, std::string_view key) { return RowValue(rows, key).value_or("<none>"); }
int64_t N(const std::vector<std::string>& rows, std::string_view key) { return std::stoll(V(rows, key)); }

// Every action's rows, in the order written.
const char* const kSequence[] = {
    "unlocked_renegade", "unlocked_frozen", "partial_progress_ledger", "row_renegade_text", "row_count", "state_start",
    "a_slot_level", "a_pearl_spent", "b_in_slot", "b_npcdmg_bonus", "b_slot_label", "c_level_after", "c_pearl_spent",
    "d_slot_level", "d_pearl_spent", "e_level_after", "e_pearl_spent", "e_npcdmg_bonus", "f_s2_1_level", "f_in_s2_1",
    "f_still_in_s2_0", "g_pearl_spent", "g_in_s1_0", "g_maxhp_delta", "h_in_s1_0_after_remove",
    "h_maxhp_delta_after_remove", "h_maxhp_delta_after_replace", "state_end", "done"};

void ExpectSequence(const std::vector<std::string>& rows) {
  size_t at = 0;
  for (const char* key : kSequence) {
    const std::string start = std::string(key) + ",0,";
    while (at < rows.size() && rows[at].rfind(start, 0) != 0) ++at;
    EXPECT_LT(at, rows.size()) << key << " written in its place";
  }
}

// The progress that play would bring: every unlock requirement of the two trophies met.
void Unlock(engine::GameObject& ship) {
  auto* trophies = ship.GetComponent<PlayerTrophyOnline>();
  ASSERT_NE(trophies, nullptr);
  for (const char* id : {"t_renegade_colours", "t_frozen_heart"}) {
    const TrophyDefinition* def = TrophyDatabase::Instance()->GetTrophy(id);
    ASSERT_NE(def, nullptr) << id;
    for (const auto& req : def->unlockRequirements) trophies->ServerAddProgress(req.requirementKey, req.Need());
  }
}

TEST(BotTrophyTest, UnlockThenCheckAfterANewLogin) {
  BotRig rig(false);
  rig.StartServer({"-trophytest"});
  const auto unlock = RunStep(rig, "unlock", "unlock", 400, Unlock);
  for (const auto& r : unlock) std::printf("%s\n", r.c_str());
  ExpectSequence(unlock);
  EXPECT_EQ(V(unlock, "step"), "unlock");
  EXPECT_EQ(V(unlock, "topbar_button_active"), "True");
  EXPECT_EQ(V(unlock, "panel_open_first_click"), "True");
  EXPECT_GE(N(unlock, "unlocked_renegade"), 1) << "the server's trophy run unlocked it";
  EXPECT_GE(N(unlock, "row_count"), 1);
  EXPECT_GE(N(unlock, "a_slot_level"), 1);
  EXPECT_GT(N(unlock, "a_pearl_spent"), 0) << "the slot's level is paid in pearls";
  EXPECT_EQ(V(unlock, "b_in_slot"), "t_renegade_colours");
  // An empty slot reads "" in three rows and "empty" in two.
  for (const char* key : {"f_in_s2_1", "h_in_s1_0_after_remove"}) EXPECT_NE(V(unlock, key), "") << key;
  EXPECT_EQ(V(unlock, "g_in_s1_0"), "t_frozen_heart");
  EXPECT_EQ(V(unlock, "h_in_s1_0_after_remove"), "empty") << "the right click took the trophy off";
  EXPECT_EQ(V(unlock, "h_maxhp_delta_after_remove"), "0") << "its hit points went with it";
  EXPECT_EQ(V(unlock, "h_maxhp_delta_after_replace"), V(unlock, "g_maxhp_delta")) << "and came back with it";

  const auto check = RunStep(rig, "check", "check", 60);
  EXPECT_EQ(V(check, "step"), "check");
  EXPECT_EQ(V(check, "state_after_login"), V(unlock, "state_end")) << "the server restored what the first run left";
  EXPECT_EQ(V(check, "done"), "check");
  EXPECT_EQ(V(check, "a_slot_level"), "<none>");
}

TEST(BotTrophyTest, LockedTrophiesStillRunTheSequenceAndRecordTheFailures) {
  BotRig rig;
  // The locked run sits out each action's wait of seconds for a change that never comes:
  // frames of a tenth of a second wait them out as a thirtieth does, in a third of the frames.
  rig.dt = 0.1;
  const auto unlock = RunStep(rig, "unlock", "locked", 400);
  ExpectSequence(unlock);
  EXPECT_EQ(V(unlock, "unlocked_renegade"), "0");
  EXPECT_EQ(V(unlock, "b_in_slot"), "") << "a locked trophy is not placed";
  EXPECT_EQ(V(unlock, "f_in_s2_1"), "empty");
  EXPECT_EQ(V(unlock, "g_in_s1_0"), "");
  EXPECT_EQ(V(unlock, "c_level_after"), "0");
}

}  // namespace
}  // namespace tdw
