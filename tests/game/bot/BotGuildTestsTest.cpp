// The guild tests of the bot as separate bot processes against one server: the application
// round trip (create, apply, check after a new login, cleanup), the rename probe of the guild
// window, and the call for help with its server cooldown.
#include <gtest/gtest.h>

#include "game/bot/DrawingBots.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/GuildViewEvents.h"
#include "game/guild/PlayerGuildOnline.h"
#include "net/NetworkClient.h"

namespace tdw {
namespace {

using test::BotRig;
using test::DrawingBot;
using test::RowValue;

constexpr int kAccount1 = LoadTestMode::BotAccountBase + 1;

// One bot process with a guild test step, run until it quits; its "guild_" rows.
std::vector<std::string> RunStep(BotRig& rig, const std::string& bot, const std::string& step, const std::string& name) {
  DrawingBot b(rig, bot, {"-guildtest", step}, false, name);
  EXPECT_TRUE(b.driver->ready());
  EXPECT_TRUE(test::StepBots(rig, {&b}, [&] { return b.Quit(); }, 120)) << step << " quits by itself";
  auto rows = test::RowsWithPrefix(test::EventLines(rig, std::stoi(bot)), "guild_");
  for (auto& r : rows) r.erase(0, 6);
  return rows;
}
std::string V(const std::vector<std::string>& rows, std::string_view key) { return RowValue(rows, key).value_or("<none>"); }

TEST(BotGuildTests, ApplicationSurvivesANewLoginAndIsWithdrawnFromItsRow) {
  BotRig rig;
  const auto create = RunStep(rig, "1", "create", "leader");
  const std::string gid = V(create, "created_guild_id");
  ASSERT_NE(gid, "0");
  ASSERT_NE(gid, "<none>");
  EXPECT_EQ(V(create, "created_tag"), "ZZT");
  EXPECT_EQ(V(create, "in_guild_before"), "0");
  EXPECT_EQ(V(create, "account"), std::to_string(kAccount1));
  EXPECT_EQ(V(create, "done"), "create");

  const auto apply = RunStep(rig, "2", "apply", "applicant");
  EXPECT_NE(V(apply, "rows_before_apply").find("[ZZT id=" + gid + " apply-ok]"), std::string::npos) << V(apply, "rows_before_apply");
  EXPECT_EQ(V(apply, "apply_target"), gid);
  EXPECT_EQ(V(apply, "pending_after_apply"), gid);
  EXPECT_NE(V(apply, "rows_after_apply").find("[ZZT id=" + gid + " CANCEL"), std::string::npos) << V(apply, "rows_after_apply");

  const auto check = RunStep(rig, "2", "check", "applicant_again");
  // The window hears of the application from the server's answers; the server lists the
  // pending guild's row ahead of any search, so the application survives the new login.
  EXPECT_NE(V(check, "pending_on_login"), "<none>");
  EXPECT_EQ(V(check, "pending_after_unrelated_search"), gid) << "the pending application survives the new login";
  EXPECT_EQ(V(check, "rows_unrelated_search"), "[ZZT id=" + gid + " CANCEL apply-ok]");
  EXPECT_EQ(V(check, "cancel_row_unrelated_search"), gid);
  EXPECT_NE(V(check, "rows_search").find("[ZZT id=" + gid + " CANCEL"), std::string::npos) << V(check, "rows_search");
  EXPECT_EQ(V(check, "cancel_row_search"), gid);
  EXPECT_EQ(V(check, "cancel_click"), "<none>") << "a cancel row was there to click";
  EXPECT_EQ(V(check, "pending_after_cancel_click"), "0");
  EXPECT_EQ(V(check, "server_pending_after_cancel"), "0");
  EXPECT_EQ(V(check, "rows_final").find("CANCEL"), std::string::npos) << V(check, "rows_final");
  EXPECT_EQ(V(check, "done"), "check");

  // Any other step: the start rows and "done" alone.
  const auto other = RunStep(rig, "3", "sideways", "stranger");
  std::vector<std::string> keys;
  for (const auto& r : other) keys.push_back(r.substr(0, r.find(',')));
  EXPECT_EQ(keys, (std::vector<std::string>{"step", "account", "panel_found", "in_guild_before", "done"}));

  // The leader renames the guild through the window's rename controls, 60 s in.
  {
    DrawingBot probe(rig, "1", {"-guildnameui"}, false, "leader_probe");
    ASSERT_TRUE(test::StepBots(rig, {&probe}, [&] {
      return RowValue(test::EventLines(rig, 1), "guildname_ui", false).has_value();
    }, 90));
    const std::string row = *RowValue(test::EventLines(rig, 1), "guildname_ui", false);
    EXPECT_EQ(row.rfind("nameInput=(", 0), 0u) << row;
    EXPECT_NE(row.find(" limit="), std::string::npos);
    EXPECT_EQ(row.find(','), std::string::npos) << "one column";
    engine::World::Scope s(*rig.server());
    ASSERT_TRUE(test::StepBots(rig, {&probe}, [&] {
      auto* g = GuildManagerOnline::Instance()->ServerGetPlayerGuild(kAccount1);
      return g && g->guildName == "Sea Wolves";
    }, 10)) << "renamed through the rename command";
  }

  const auto cleanup = RunStep(rig, "1", "cleanup", "leader_leaves");
  EXPECT_EQ(V(cleanup, "in_guild_before"), gid);
  EXPECT_EQ(V(cleanup, "in_guild_after_leave"), "0");
}

// A caller and a watcher in one guild (the server's help run founds it), a guildless watcher,
// and a second guild mate the test joins to the guild as the run joins the first.
TEST(BotGuildTests, HelpCallReachesGuildMatesAndMeetsTheServersCooldown) {
  BotRig rig(false);
  // Nothing here sails: a call, its cooldowns and the listening are seconds long, so frames of a
  // tenth of a second show them as a thirtieth does, for a third of the frames drawn.
  rig.dt = 0.1;
  rig.StartServer({"-helptest"});
  DrawingBot caller(rig, "1", {"-helpcall", "caller"}, true);
  DrawingBot mate(rig, "2", {"-helpcall", "watch"}, true);
  DrawingBot stranger(rig, "3", {"-helpcall"}, false);
  DrawingBot secondMate(rig, "4", {"-helpcall", "watch"}, false);
  const std::vector<DrawingBot*> all{&caller, &mate, &stranger, &secondMate};
  auto done = [&](int bot) { return RowValue(test::EventLines(rig, bot), "help_done", false).has_value(); };
  const int a = LoadTestMode::BotAccountBase + 1, d = LoadTestMode::BotAccountBase + 4;
  ASSERT_TRUE(test::StepBots(rig, all, [&] {
    engine::World::Scope s(*rig.server());
    return rig.ServerPlayer(d) && GuildManagerOnline::Instance()->ServerGetPlayerGuild(a);
  }, 120)) << "the help run founded its guild";
  {
    engine::World::Scope s(*rig.server());
    auto* store = GuildManagerOnline::Instance();
    std::string error;
    ASSERT_TRUE(store->ServerApplyToGuild(d, "Mate", 1, store->ServerGetPlayerGuild(a)->guildId, error)) << error;
    ASSERT_TRUE(store->ServerAcceptApplication(a, d, error)) << error;
    rig.ServerPlayer(d)->GetComponent<PlayerGuildOnline>()->ServerApplyGuild(store->ServerGetPlayerGuild(d), d);
  }
  // After the caller's call, the server sends the mate one call twice and then another.
  ASSERT_TRUE(test::StepBots(rig, all, [&] {
    return RowValue(test::EventLines(rig, 2), "help_incoming", false).has_value();
  }, 120));
  auto send = [&](const std::string& where) {
    engine::World::Scope s(*rig.server());
    auto* mateOnServer = rig.ServerPlayer(a + 1)->GetComponent<PlayerGuildOnline>();
    mateOnServer->TargetReceiveHelpCall(mateOnServer->connectionToClient(), "Kaptan", where, "C 4");
    test::StepBots(rig, all, [] { return false; }, 2);
  };
  send("4/1");
  send("4/1");
  send("7/2");
  ASSERT_TRUE(test::StepBots(rig, all, [&] { return done(1) && done(2) && done(3) && done(4); }, 200));

  const auto rowsOf = [&](int bot) {
    auto rows = test::RowsWithPrefix(test::EventLines(rig, bot), "help_");
    for (auto& r : rows) r.erase(0, 5);
    return rows;
  };
  const auto c = rowsOf(1), m = rowsOf(2), g = rowsOf(3), m2 = rowsOf(4);
  auto v = [](const std::vector<std::string>& rows, std::string_view key) {
    return RowValue(rows, key, false).value_or("<none>");
  };
  EXPECT_NE(v(c, "button"), "<none>");
  EXPECT_NE(v(c, "1_pressed").find(" | button_interactable_after=False"), std::string::npos) << v(c, "1_pressed");
  EXPECT_NE(v(c, "2_second_call_server_cooldown"), "") << "the server's cooldown refused the direct call";
  EXPECT_NE(v(c, "2_second_call_server_cooldown"), "<none>");
  EXPECT_EQ(v(c, "done"), "caller");
  EXPECT_EQ(v(c, "no_guild_press"), "<none>");
  EXPECT_EQ(BotRig::CountPrefix(m, "incoming,"), 3) << "the caller's call, then two texts: the same text twice is one row";
  EXPECT_NE(v(m, "incoming").find(" | guildId="), std::string::npos);
  EXPECT_NE(v(m, "total_incoming").find("7/2"), std::string::npos) << "the last call seen";
  EXPECT_EQ(v(m, "no_guild_press"), "<none>") << "a watcher in a guild never presses";
  EXPECT_EQ(BotRig::CountPrefix(m2, "incoming,"), 1) << "the second mate hears the caller";
  EXPECT_EQ(v(m2, "no_guild_press"), "<none>");
  EXPECT_EQ(v(g, "total_incoming"), "NONE");
  EXPECT_NE(v(g, "no_guild_press"), "<none>");
  EXPECT_NE(v(g, "no_guild_press"), "") << "the refusal of a press without a guild";
  EXPECT_EQ(v(g, "done"), "watch");
  EXPECT_TRUE(std::filesystem::exists(rig.out() / "help_caller.png"));
  EXPECT_TRUE(std::filesystem::exists(rig.out() / "help_received.png"));
  const auto kept = std::filesystem::temp_directory_path() / "tidewatch-bot";
  std::filesystem::create_directories(kept);
  for (const char* f : {"help_caller.png", "help_received.png"})
    if (std::filesystem::exists(rig.out() / f))
      std::filesystem::copy_file(rig.out() / f, kept / f, std::filesystem::copy_options::overwrite_existing);
  std::printf("pictures: %s\n", kept.string().c_str());
}

}  // namespace
}  // namespace tdw
