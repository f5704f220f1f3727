// The load-test runs about guilds on the real module list and "Player" template, their bots
// played by client worlds (the leader's rename through the guild window, the help call
// through the help button): the apply cooldown, the rename, the guild ranking and the help
// call's set-up; a founding refused ends a run with its reason and leaves no guild of it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/data/LocalizationManager.h"
#include "game/guild/GuildData.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/GuildViewEvents.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/guild/view/GuildHelpButtonUI.h"
#include "game/load_test/ServerLogger.h"
#include "game/network/GameModules.h"
#include "game/panels/guild/GuildPanelUI.h"
#include "game/panels/hud/GameHud.h"
#include "net/NetworkClient.h"
#include "render/Screen.h"
#include "ui/Button.h"
#include "ui/InputField.h"
#include "RunRig.h"

namespace tdw {
namespace {

using test::RunRig;

// Plays each guild scenario on a RunRig started with the run's switch: bots join by number, the
// test waits for a report row, then compares rows with the guild store and with what the clients
// hold. GuildNames measures the clean-up: it lists the guilds standing when a run has ended, and
// guilds founded beforehand through Standing show whether a run took more than its own. Windows
// and buttons are worked inside a scope of that client's world. A run's guilds have to be looked
// at before its done row, since they go with the run; ids are kept for checks afterwards.
std::set<std::string> GuildNames() {
  std::set<std::string> out;
  for (const auto& g : GuildManagerOnline::Instance()->ServerGetAllGuilds()) out.insert(g->guildName);
  return out;
}

// Another run's or an earlier run's guild, founded by an account that is not online.
void Standing(int founder, const std::string& name, const std::string& tag) {
  GuildData* g = nullptr;
  std::string error;
  // ASSERT_TRUE ends only Standing, and prints the store's own refusal text.
  ASSERT_TRUE(GuildManagerOnline::Instance()->ServerCreateGuild(founder, "Other", 5, name, tag, g, error)) << error;
}

// rfind from position 0 can match only at the very start, so it does not search the rest of the
// string.
bool StartsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }
bool EndsWith(const std::string& s, const std::string& p) {
  // The length test comes first: with a p longer than s the unsigned difference would wrap around.
  return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

void GameScene(engine::World& w) { GameModules::InstallClientScene(w); }
// The HUD with the minimap, where the guild's help button sits.
void HudScene(engine::World& w) {
  render::Screen::Of(w).width = 1920;
  render::Screen::Of(w).height = 1080;
  BuildGameHud(w);
  GuildPanelUI::InstallClientScene(w);
}

TEST(GuildRuns, TheApplyCooldownRefusesUntilItEndsAndTheCleanUpTakesOnlyTheRunsGuilds) {
  const struct {
    const char* what;
    const char* leftover;  // a guild of that name stands before the run ("" none)
  } cases[] = {{"a clean server", ""}, {"C's guild name is taken", "CooldownC1"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // Built inside the loop, so a case starts with its own server and report.
    RunRig rig({"-guildcdtest"});
    const char* file = "guildcd_server.csv";
    // The guilds of bot numbers whose text ends in 1, as their own runs founded them.
    Standing(990000011, "CooldownA11", "LAA");
    // CooldownC21 begins like the run's CooldownC1 and ends in the same digit, so a clean-up
    // matching loosely on either would take it and fail the GuildNames checks.
    Standing(990000021, "CooldownC21", "VAC");
    if (*k.leftover) Standing(990000050, k.leftover, "XYZ");
    for (int bot = 1; bot <= 4; ++bot) rig.Bot(bot);
    // Waiting for either row lets the refused case end here as well instead of running to the time
    // limit.
    ASSERT_TRUE(rig.Until([&] { return rig.Has(file, "done") || rig.Has(file, "error"); }));
    if (*k.leftover) {
      const std::string error = rig.Row(file, "error");
      EXPECT_TRUE(StartsWith(error, "guild 'CooldownC1' not founded: ")) << error;
      EXPECT_GT(error.size(), std::string("guild 'CooldownC1' not founded: ").size()) << "the refusal is named";
      EXPECT_FALSE(rig.Has(file, "1_B_joins_A")) << "the run ends at the refusal";
      EXPECT_EQ(GuildNames(), (std::set<std::string>{"CooldownA11", "CooldownC21", "CooldownC1"}))
          << "A's guild went, the leftover stands";
      continue;
    }
    EXPECT_EQ(rig.Row(file, "1_B_joins_A"), "apply_ok=True B_in=[BAA]");
    const std::string left = rig.Row(file, "2_B_left");
    ASSERT_TRUE(StartsWith(left, "B_in=none saved_block_until=")) << left;
    // The search starts at 10 to skip the = of B_in=none at index 4 and finds the one before the
    // time. 86400 s are 24 hours from the world's start, the earliest the block can end.
    EXPECT_GE(std::stoll(left.substr(left.find('=', 10) + 1)), test::PlayerWorld::kStartUnix + 86400);
    // Leaving and being kicked bring the same block: B is refused after leaving, for the old fleet
    // and for another, and D after the kick.
    for (const char* row : {"3_B_applies_same_fleet", "4_B_applies_other_fleet", "6_D_applies_after_kick"}) {
      const std::string v = rig.Row(file, row);
      // The cooldown's own text with the hours and minutes left (the clock stands still), not
      // an existing application's.
      EXPECT_TRUE(StartsWith(v, "ok=False msg='Filodan ayrıldığın ya da atıldığın için 24 saat 0 dakika ")) << row << ": " << v;
      EXPECT_TRUE(EndsWith(v, "' (expected refused)")) << row << ": " << v;
    }
    EXPECT_EQ(rig.Row(file, "5_D_kicked_from_C"), "D_in=none");
    EXPECT_EQ(rig.Row(file, "7_B_after_24h"), "ok=True msg='' (expected allowed)");
    const std::string pending = rig.Row(file, "8_pending_then_own_fleet_then_accepted");
    // The prefix stops at the opening quote, the suffix begins at the closing one; the third check
    // rules out that nothing lies between.
    EXPECT_TRUE(StartsWith(pending, "apply_ok=True accepted=False msg='")) << pending;
    EXPECT_TRUE(EndsWith(pending, "' D_in=[EAD] (expected only own fleet)")) << pending;
    EXPECT_FALSE(StartsWith(pending, "apply_ok=True accepted=False msg=''")) << "the refusal is named";
    EXPECT_EQ(rig.Row(file, "done"), "True");
    EXPECT_EQ(GuildNames(), (std::set<std::string>{"CooldownA11", "CooldownC21"})) << "only the run's guilds went";
  }
}

TEST(GuildRuns, TheLeadersRenameInTheGuildWindowReachesEveryCopyAndARefusedFoundingLeavesNoGuild) {
  const struct {
    const char* what;
    bool nameTaken;  // a guild named "TakenName" stands before the run
  } cases[] = {{"a clean server", false}, {"C's guild name is taken", true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    RunRig rig({"-guildnametest"});
    const char* file = "guildname_server.csv";
    if (k.nameTaken) Standing(990000050, "TakenName", "XYZ");
    // Only the leader's client gets the game scene, as it is the one whose guild window is used.
    auto& a = rig.Bot(1, GameScene);
    auto& b = rig.Bot(2);
    rig.Bot(3);
    ASSERT_TRUE(rig.Until([&] { return rig.Has(file, "4_waiting_for_ui_rename") || rig.Has(file, "error"); }));
    if (k.nameTaken) {
      const std::string error = rig.Row(file, "error");
      EXPECT_TRUE(StartsWith(error, "guild 'TakenName' not founded: ")) << error;
      EXPECT_EQ(GuildNames(), std::set<std::string>{"TakenName"}) << "RenameTest went with the run";
      continue;
    }
    // Ids rather than GuildData pointers are kept, because the guilds are gone when taken is
    // looked up at the end.
    const int id = GuildManagerOnline::Instance()->ServerGetPlayerGuild(RunRig::Account(1))->guildId;
    const int taken = GuildManagerOnline::Instance()->ServerGetPlayerGuild(RunRig::Account(3))->guildId;
    EXPECT_EQ(rig.Row(file, "setup"), "A guild=" + std::to_string(id) + " 'RenameTest' B accepted=True B guild=" +
                                          std::to_string(id) + " C='TakenName'");
    // Three refused names in a row must leave the guild as RenameTest; the rename that works comes
    // from the window below.
    for (const char* row : {"1_non_leader_rejected", "2_taken_name_rejected", "3_too_short_rejected"})
      EXPECT_EQ(rig.Row(file, row), "name='RenameTest' expected 'RenameTest'") << row;

    // The leader renames the guild in its window.
    {
      engine::World::Scope s(*a.world);
      GuildPanelUI* panel = GuildPanelUI::Find(*a.world);
      ASSERT_NE(panel, nullptr);
      panel->Show();
    }
    rig.w.Step(2);
    {
      engine::World::Scope s(*a.world);
      GuildPanelUI* panel = GuildPanelUI::Find(*a.world);
      ASSERT_NE(panel->changeNameInput.Get(), nullptr);
      panel->changeNameInput->SetText("Sea Wolves");
      panel->changeNameButton->Press();
    }
    // Row 5 follows the rows numbered 4, so they can be read without waits of their own.
    ASSERT_TRUE(rig.UntilRow(file, "5_saved_to_disk"));
    // The tag stays RNT: a rename changes the name only.
    EXPECT_EQ(rig.Row(file, "4_ui_rename"), "server='Sea Wolves' A_sync='Sea Wolves' B_sync='Sea Wolves' tag=RNT");
    EXPECT_EQ(rig.Row(file, "4_ranking_name"), "Sea Wolves");
    EXPECT_NE(rig.Row(file, "4_log").find("Sea Wolves"), std::string::npos) << rig.Row(file, "4_log");
    const std::string saved = rig.Row(file, "5_saved_to_disk");
    EXPECT_NE(saved, "NOT FOUND");
    EXPECT_NE(saved.find("guild"), std::string::npos) << saved;
    // The member's own client shows the new name.
    auto* seen = test::On<PlayerGuildOnline>(b, rig.w.ServerShipOf(b));
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->guildName.Value(), "Sea Wolves");
    // B's copy is checked before this wait, because by done the run has removed its guilds.
    ASSERT_TRUE(rig.UntilRow(file, "done"));
    EXPECT_TRUE(GuildNames().empty());
    EXPECT_EQ(GuildManagerOnline::Instance()->ServerGetGuildById(taken), nullptr);
  }
}

TEST(GuildRuns, ANewGuildIsRankedAtOnceWithItsMembersScoreKeepsItAfterTheLogoutAndLeavesWhenDisbanded) {
  RunRig rig({"-guildranktest"});
  const char* file = "guildrank_server.csv";
  auto& a = rig.Bot(1);
  rig.Bot(2);
  ASSERT_TRUE(rig.UntilRow(file, "done"));
  const std::string created = rig.Row(file, "guilds_created");
  // The trailing space makes this match a whole id of 0 and not a longer number; for B the end of
  // the row does the same.
  EXPECT_EQ(created.find("A=0 "), std::string::npos) << created;
  EXPECT_FALSE(EndsWith(created, "B=0")) << created;
  EXPECT_EQ(rig.Row(file, "1_listed_immediately"), "RKA=True RKB=True");
  // "<total> expected <score>", the two equal and above 0 for the guild of the raised member.
  auto agrees = [&](const char* row, bool positive) {
    const std::string v = rig.Row(file, row);
    const size_t at = v.find(" expected ");
    ASSERT_NE(at, std::string::npos) << row << ": " << v;
    // " expected " has 10 characters: in "500 expected 500" the left part ends at 3 and the right
    // one begins at 13.
    EXPECT_EQ(v.substr(0, at), v.substr(at + 10)) << row;
    if (positive) {
      EXPECT_GT(std::stoll(v.substr(0, at)), 0) << row << ": " << v;
    }
  };
  agrees("1_total_A", true);
  // B's score may be 0, so only equality is asked.
  agrees("1_total_B", false);
  agrees("2_my_rank_A", true);
  // A is offline by now and its score still counts.
  agrees("3_total_A_after_logout", true);
  const std::string xp = rig.Row(file, "player_ranking_xp");
  EXPECT_NE(xp.find(" questXp=12345)"), std::string::npos) << "a new bot's experience plus 12345: " << xp;
  EXPECT_EQ(rig.Row(file, "4_disbanded_B_removed"), "True");
  EXPECT_FALSE(net::NetworkClient::For(*a.world).isConnected()) << "the server dropped A";
  EXPECT_TRUE(GuildNames().empty());
  EXPECT_FALSE(ServerLogger::FindGuild("RKA"));
}

TEST(GuildRuns, TheHelpCallsSetUpNamesTheTextTheGuildMateReceivesAndTheSecondCallWaits) {
  // The run takes three accounts from 7 on: caller 7, guild mate 8 and outsider 9.
  RunRig rig({"-helptest", "-trophybot", "7"});
  const char* file = "help_server.csv";
  auto& a = rig.Bot(7, HudScene);
  // The receivers are set to English because the set-up row gives the expected text in English;
  // the caller's replies below stay in Turkish.
  auto english = [](engine::World&) { LocalizationManager::Instance()->SetLanguage(GameLanguage::English); };
  auto& b = rig.Bot(8, english);
  auto& c = rig.Bot(9, english);
  ASSERT_TRUE(rig.UntilRow(file, "setup"));
  const std::string setup = rig.Row(file, "setup");
  const GuildData* guild = GuildManagerOnline::Instance()->ServerGetPlayerGuild(RunRig::Account(7));
  ASSERT_NE(guild, nullptr);
  EXPECT_EQ(guild->guildName, "HelpTest7");
  EXPECT_EQ(guild->guildTag, "H7");
  const int guildId = guild->guildId;
  const std::string id = std::to_string(guildId);
  EXPECT_TRUE(StartsWith(setup, "A guild=" + id + " B guild=" + id + " C guild=0 | A at 4/1 ")) << setup;
  const size_t from = setup.find("(expected text: '"), to = setup.rfind("')");
  ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << setup;
  // The marker before the text is 17 characters long. rfind takes the last "')" so that a quote
  // and bracket inside the text would not cut it short.
  const std::string expected = setup.substr(from + 17, to - from - 17);
  EXPECT_TRUE(StartsWith(expected, "Bot7 is waiting for help at 4/1 ")) << expected;

  // The caller's script: the help button, and a second press within the cooldown.
  auto press = [&] {
    {
      engine::World::Scope s(*a.world);
      GuildHelpButtonUI* button = GuildHelpButtonUI::Instance(*a.world);
      ASSERT_NE(button, nullptr);
      button->OnClick();
    }
    rig.w.Sync();
  };
  press();
  const auto& callerTexts = a.world->Service<GuildHelpTexts>();
  // The one person online is B; the caller is not counted.
  EXPECT_EQ(callerTexts.lastResult, "Yardım çağrın filona gönderildi (1 kişi çevrimiçi).");
  EXPECT_EQ(b.world->Service<GuildHelpTexts>().lastIncoming, expected) << "the guild mate sees the set-up's text";
  EXPECT_EQ(c.world->Service<GuildHelpTexts>().lastIncoming, "") << "no call outside the guild";
  press();
  EXPECT_TRUE(StartsWith(callerTexts.lastResult, "Tekrar yardım çağırmadan önce ")) << callerTexts.lastResult;

  ASSERT_TRUE(rig.UntilRow(file, "done"));
  EXPECT_EQ(GuildManagerOnline::Instance()->ServerGetGuildById(guildId), nullptr);
}

}  // namespace
}  // namespace tdw
