// The feature panel tests of the bot, each run whole: a drawing "-bot N" client world built
// through the module list against a "-loadtest" server with the test's own scenario, over the
// in-memory network on the fake clock, its rows read from the event log and its pictures kept
// for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "ClientDriver.h"
#include "engine/Preferences.h"
#include "game/bot/BotRig.h"
#include "game/bot/DrawingBots.h"
#include "game/data/LocalizationManager.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/IslandManager.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/load_test/LoadTestMode.h"
#include "game/panels/islands/GuildTowerManagePanelUI.h"
#include "game/panels/login_bonus/LoginBonusPanelUI.h"
#include "net/MemoryTransport.h"
#include "net/NetworkManager.h"
#include "render/ImageCodec.h"
#include "render/Texture.h"

namespace tdw {
namespace {

using test::BotRig;
using Bot = LoadTestMode::Bot;

// A bot that draws in memory at 1280x720, its frames stepping the server beside it;
// `storedLanguage` is the player's own choice, made before any test runs. The panel runs click,
// wait and read in steps of seconds: ten frames a second show them as thirty do, for a third of
// the frames drawn. A run that watches motion frame by frame asks for its own frame length.
struct PanelBot : test::DrawingBot {
  PanelBot(BotRig& rig, const std::string& n, std::vector<std::string> extra, int storedLanguage = -1,
           double frameSeconds = 0.1)
      : DrawingBot(rig, n, std::move(extra),
                   test::DrawingBotOptions{.width = 1280, .height = 720, .frameSeconds = frameSeconds,
                                           .drawEveryFrame = true,
                                           .afterStart =
                                               [storedLanguage](engine::World&) {
                                                 if (storedLanguage >= 0)
                                                   LocalizationManager::Instance()->SetLanguage(
                                                       static_cast<GameLanguage>(storedLanguage));
                                               },
                                           .stepServerBeside = true}),
        rig(rig),
        n(n),
        frameSeconds(frameSeconds) {}
  std::filesystem::path Events() const { return rig.out() / Bot::EventLogName(std::stoi(n)); }
  // The test's rows by key after its prefix (a repeated key keeps every value in order).
  std::map<std::string, std::vector<std::string>> Rows(std::string_view prefix) const {
    std::map<std::string, std::vector<std::string>> rows;
    for (const auto& line : BotRig::Lines(Events())) {
      if (line.rfind(prefix, 0) != 0) continue;
      const auto comma = line.find(',');
      if (comma == std::string::npos) continue;
      rows[line.substr(prefix.size(), comma - prefix.size())].push_back(line.substr(comma + 1));
    }
    return rows;
  }
  std::vector<std::string> Keys(std::string_view prefix) const {
    std::vector<std::string> keys;
    for (const auto& line : BotRig::Lines(Events()))
      if (line.rfind(prefix, 0) == 0) keys.push_back(line.substr(prefix.size(), line.find(',') - prefix.size()));
    return keys;
  }
  // Runs the bot and its server for at most `seconds` of game time, until the row is written.
  bool RunUntilRow(std::string_view prefix, std::string_view key, double seconds) {
    const std::string wanted = std::string(prefix) + std::string(key) + ",";
    auto written = [&] { return BotRig::CountPrefix(BotRig::Lines(Events()), wanted) > 0; };
    const int checkEvery = std::max(1, static_cast<int>(0.5 / frameSeconds));
    for (int frame = 0; frame < static_cast<int>(seconds / frameSeconds); ++frame) {
      driver->Frame();
      if (frame % checkEvery == 0 && written()) return true;
    }
    return written();
  }
  // The rows for a person to read in the test's output.
  void Print(std::string_view prefix) const {
    for (const auto& line : BotRig::Lines(Events()))
      if (line.rfind(prefix, 0) == 0) std::printf("row: %s\n", line.c_str());
  }
  // A picture of the run, checked to be one, and kept where a person can open it.
  void Keep(const std::string& name) const {
    const auto path = rig.out() / name;
    ASSERT_TRUE(std::filesystem::exists(path)) << name;
    auto picture = render::ImageCodec::Decode(BotRig::Read(path));
    ASSERT_NE(picture, nullptr) << name;
    EXPECT_EQ(picture->width(), 1280) << name;
    const auto kept = std::filesystem::temp_directory_path() / "tidewatch-bot" / name;
    std::filesystem::create_directories(kept.parent_path());
    std::filesystem::copy_file(path, kept, std::filesystem::copy_options::overwrite_existing);
    std::printf("picture: %s\n", kept.string().c_str());
  }
  BotRig& rig;
  std::string n;
  double frameSeconds;
};

// The eight bulk rows in their order, the guild refusal translated in English and German, the
// language shown at the end English and the player's stored choice untouched.
TEST(BotFeaturePanels, LanguageTestChecksEveryLanguageAndTheTranslatedRefusal) {
  BotRig rig;
  PanelBot bot(rig, "21", {"-i18ntest"}, static_cast<int>(GameLanguage::Italian));
  ASSERT_TRUE(bot.driver->ready());
  ASSERT_TRUE(bot.RunUntilRow("i18n_", "done", 200)) << "the run ends";
  const auto rows = bot.Rows("i18n_");
  bot.Print("i18n_");
  std::vector<std::string> bulk;
  for (const auto& key : bot.Keys("i18n_"))
    if (key.rfind("bulk_", 0) == 0 && key.find("_sample") == std::string::npos) bulk.push_back(key);
  EXPECT_EQ(bulk, (std::vector<std::string>{"bulk_English", "bulk_German", "bulk_French", "bulk_Spanish", "bulk_Portuguese",
                                            "bulk_Italian", "bulk_Romanian", "bulk_Turkish"}));
  const std::regex shape(R"(templates ok=(\d+) mismatch=(\d+) \| plain ok=(\d+)/(\d+))");
  std::smatch m;
  for (const auto& key : bulk) {
    ASSERT_TRUE(std::regex_match(rows.at(key).at(0), m, shape)) << key << ": " << rows.at(key).at(0);
    const int checked = std::stoi(m[1].str()) + std::stoi(m[2].str()) + std::stoi(m[4].str());
    if (key == "bulk_English" || key == "bulk_German" || key == "bulk_Turkish")
      EXPECT_GT(checked, 0) << key;
    else
      EXPECT_EQ(checked, 0) << key << ": the table holds no text in this language, so nothing is checked";
    const size_t samples = rows.count(key + "_sample") ? rows.at(key + "_sample").size() : 0;
    EXPECT_LE(samples, 6u) << key;
  }
  EXPECT_EQ(rows.at("server_msg_English").at(0),
            "shown='You are not a member of a guild.' expected='You are not a member of a guild.'");
  EXPECT_EQ(rows.at("server_msg_German").at(0), "shown='Du bist in keiner Gilde.' expected='Du bist in keiner Gilde.'");
  EXPECT_EQ(rows.at("done").at(0), "True");
  EXPECT_FALSE(rows.count("error"));

  engine::World::Scope s(*bot.world);
  EXPECT_EQ(LocalizationManager::Instance()->CurrentLanguage(), GameLanguage::English) << "the run leaves English shown";
  engine::Preferences stored(bot.world->prefs().File());
  EXPECT_EQ(stored.GetInt(LocalizationManager::PrefsKey, -1), static_cast<int>(GameLanguage::Italian))
      << "a restarted bot opens in the player's language";
}

// The castle window through its own buttons against the castle scenario: two slot levels, a
// skill bought twice and activated, the state the server reports, and a second press of a
// button that the first press made dead is reported and the run goes on.
TEST(BotFeaturePanels, CastleTestBuysThroughThePanelsButtonsAndReportsTheState) {
  BotRig rig(false);
  rig.StartServer({"-castleuiserver"});
  PanelBot bot(rig, "1", {"-castleui"}, static_cast<int>(GameLanguage::Turkish));
  ASSERT_TRUE(bot.driver->ready());
  ASSERT_TRUE(bot.RunUntilRow("castle_ui_", "done", 200)) << "the run ends";
  bot.Print("castle_ui_");
  const auto rows = bot.Rows("castle_ui_");
  EXPECT_FALSE(rows.count("error"));
  EXPECT_FALSE(rows.count("missing"));
  EXPECT_EQ(rows.at("button").at(0), "found active=True");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(rows.at("state").at(0), m, std::regex(R"(slot0 lvl=(\d+) skill=(-?\d+) pearls=(\d+))")))
      << rows.at("state").at(0);
  EXPECT_GE(std::stoi(m[1].str()), 1) << "the slot purchases reached the server";
  EXPECT_LT(std::stoll(m[3].str()), 5000000) << "pearls were spent from what the scenario gave";
  for (const char* picture : {"castle_0_topbar.png", "castle_1_open.png", "castle_2_details_fore.png",
                              "castle_3_after_buy.png", "castle_4_details_aft.png", "castle_5_english.png"})
    bot.Keep(picture);
  engine::World::Scope s(*bot.world);
  EXPECT_EQ(LocalizationManager::Instance()->CurrentLanguage(), GameLanguage::Turkish) << "back to the player's language";
}

// The cauldron panel's tree dump and three uses with the scenario's mojo.
TEST(BotFeaturePanels, MojoTestDumpsThePanelAndUsesTheCauldronThrice) {
  BotRig rig(false);
  rig.StartServer({"-bonusmapuiserver"});
  PanelBot bot(rig, "1", {"-mojoui"});
  ASSERT_TRUE(bot.driver->ready());
  ASSERT_TRUE(bot.RunUntilRow("mojo_ui_", "done", 200)) << "the run ends";
  bot.Print("mojo_ui_");
  const auto rows = bot.Rows("mojo_ui_");
  EXPECT_FALSE(rows.count("error"));
  for (const char* key : {"rows_after_0", "rows_after_2", "rows_after_3"}) {
    ASSERT_TRUE(rows.count(key)) << key;
    EXPECT_GE(std::stoi(rows.at(key).at(0)), 1) << key << ": the use's rewards are shown";
  }
  const auto dump = BotRig::Lines(rig.out() / "mojo_hierarchy.txt");
  ASSERT_GE(dump.size(), 3u);
  EXPECT_EQ(dump.front().rfind("MojoWindow {Image} screen=", 0), 0u) << "the panel root first: " << dump.front();
  EXPECT_EQ(dump.back().rfind("SCREEN 1280x720 canvasScale=", 0), 0u) << dump.back();
  for (const auto& line : dump) {
    EXPECT_EQ(line.find("RewardRow"), std::string::npos) << line;
    EXPECT_LE(line.find_first_not_of(' '), 12u) << "depth six at most: " << line;
  }
  for (const auto& line : dump) std::printf("dump: %s\n", line.c_str());
  for (const char* picture : {"mojo_1_open.png", "mojo_2_after_0.png", "mojo_3_after_2.png", "mojo_4_after_3.png"})
    bot.Keep(picture);
}

// The invite window for a new account against the invite scenario, with the inviting account
// known to the server: the code typed in lower case is taken, the friends fill, two tiers are
// claimed, and the shares are recorded, never sent out of the process.
TEST(BotFeaturePanels, InviteTestEntersAFriendsCodeAndClaimsTwoTiers) {
  BotRig rig(false);
  rig.StartServer({"-inviteuiserver", "-inviteold", "1066"});
  // The inviting test account has played before.
  auto& old = rig.AddBot("1066", {"-idletest", "-idleseconds", "600"});
  ASSERT_TRUE(rig.StepUntil([&] { return rig.ServerPlayer(990001066) != nullptr; }, 60));
  rig.StepSeconds(3);
  PanelBot bot(rig, "1", {"-inviteui", "-inviteold", "1066"});
  ASSERT_TRUE(bot.driver->ready());
  bot.driver->beside = [&](double dt) {
    rig.server()->Step(dt);
    old.Step(dt);
  };
  ASSERT_TRUE(bot.RunUntilRow("invite_ui_", "done", 200)) << "the run ends";
  bot.Print("invite_ui_");
  const auto rows = bot.Rows("invite_ui_");
  EXPECT_FALSE(rows.count("error"));
  EXPECT_FALSE(rows.count("missing"));
  std::smatch first;
  ASSERT_TRUE(std::regex_search(rows.at("auto_open").at(0), first, std::regex(R"(login bonus shown first=(\w+) both open at once=(\w+))")));
  std::smatch m;
  EXPECT_EQ(rows.at("entered").at(0).rfind("invitedBy=Bot1066 canEnter=False", 0), 0u) << rows.at("entered").at(0);
  ASSERT_TRUE(std::regex_search(rows.at("friends").at(0), m, std::regex(R"(qualified=(\d+))")));
  EXPECT_GE(std::stoi(m[1].str()), 5);
  EXPECT_FALSE(rows.count("not_claimable"));
  EXPECT_EQ(rows.at("claimed").at(0).rfind("mask=3 pearl +", 0), 0u) << rows.at("claimed").at(0);
  // The shares are what the window recorded for the player's own code.
  std::smatch code;
  ASSERT_TRUE(std::regex_search(rows.at("auto_open").at(0), code, std::regex(R"(code=(\w{7}))")));
  EXPECT_NE(rows.at("share_copy").at(0).find(code[1].str()), std::string::npos) << rows.at("share_copy").at(0);
  EXPECT_EQ(rows.at("share_whatsapp").at(0).rfind("https://", 0), 0u);
  EXPECT_NE(rows.at("share_facebook").at(0).find(code[1].str()), std::string::npos) << rows.at("share_facebook").at(0);
  for (const char* picture : {"invite_1_new_account.png", "invite_2_code_entered.png", "invite_3_friends_tiers.png",
                              "invite_4_claimed.png", "invite_5_english.png", "invite_0_topbar.png"})
    bot.Keep(picture);
  EXPECT_EQ(std::filesystem::exists(rig.out() / "invite_1a_login_bonus_first.png"), first[1].str() == "True")
      << "one picture exactly when the login-bonus window came first";
}

// The login-bonus window against the scenario's test clock running from 1 October into November:
// the window that opened by itself is not clicked again, the chest is claimed with the window's
// button, and day 31 comes only after the claim, November only after day 31.
TEST(BotFeaturePanels, LoginBonusTestFollowsTheCalendarThroughTheClaimIntoNovember) {
  BotRig rig(false);
  rig.StartServer({"-loginbonustest"});
  PanelBot bot(rig, "1", {"-loginbonusui"});
  ASSERT_TRUE(bot.driver->ready());
  ASSERT_TRUE(bot.RunUntilRow("lb_ui_", "done", 500)) << "the run ends";
  bot.Print("lb_ui_");
  EXPECT_EQ(bot.Keys("lb_ui_"), (std::vector<std::string>{"button", "day1", "ready", "claimed", "day31", "november", "done"}));
  const auto rows = bot.Rows("lb_ui_");
  EXPECT_NE(rows.at("button").at(0).find(" autoOpened=True"), std::string::npos) << rows.at("button").at(0);
  EXPECT_NE(rows.at("day1").at(0).find(" open=True"), std::string::npos) << "the window that opened by itself stays open";
  EXPECT_EQ(rows.at("claimed").at(0).rfind("stagesClaimed=1 ", 0), 0u) << rows.at("claimed").at(0);
  for (const char* picture : {"lb_1_day1.png", "lb_2_chest_ready.png", "lb_3_claimed.png", "lb_4_day31.png", "lb_5_november.png"})
    bot.Keep(picture);
}

// The daily missions tab against the daily scenario: the rows in their order, the first
// mission claimed with its row's button, and the pictures in their order.
TEST(BotFeaturePanels, DailyMissionsTestClaimsTheFirstMissionAndWalksTheTab) {
  BotRig rig(false);
  rig.StartServer({"-dailytest"});
  PanelBot bot(rig, "1", {"-dailyui"});
  ASSERT_TRUE(bot.driver->ready());
  ASSERT_TRUE(bot.RunUntilRow("dm_ui_", "done", 500)) << "the run ends";
  bot.Print("dm_ui_");
  EXPECT_EQ(bot.Keys("dm_ui_"), (std::vector<std::string>{"1_trophy_open", "2_missions_tab", "3_claim_button", "4_first_claimed",
                                                          "5_bonus_button", "5_bonus_claimed", "6_new_day", "9_back", "done"}));
  const auto rows = bot.Rows("dm_ui_");
  EXPECT_EQ(rows.at("1_trophy_open").at(0), "open=True tab=True");
  EXPECT_EQ(rows.at("2_missions_tab").at(0).rfind("showing=True ids=", 0), 0u) << rows.at("2_missions_tab").at(0);
  EXPECT_EQ(rows.at("3_claim_button").at(0).rfind("found=True interactable=True ", 0), 0u) << rows.at("3_claim_button").at(0);
  EXPECT_EQ(rows.at("4_first_claimed").at(0).rfind("claimed=True ", 0), 0u) << rows.at("4_first_claimed").at(0);
  EXPECT_EQ(rows.at("9_back").at(0).rfind("showing=False ", 0), 0u) << rows.at("9_back").at(0);
  for (const char* picture : {"dm_1_trophy_view.png", "dm_2_missions.png", "dm_3_all_complete.png", "dm_4_first_claimed.png",
                              "dm_5_bonus_claimed.png", "dm_6_new_day.png", "dm_7_english.png", "dm_8_german.png",
                              "dm_9_back_to_trophies.png", "dm_10_topbar_dot.png"})
    bot.Keep(picture);
  engine::World::Scope s(*bot.world);
  EXPECT_EQ(LocalizationManager::Instance()->CurrentLanguage(), GameLanguage::Turkish) << "back to the player's language";
}

// The bonus-map flow against its scenario: the bag's green map row clicked to start the
// channel, the arrival, a chasing computer ship watched, the leave button and the bag after the
// exit.
TEST(BotFeaturePanels, BonusMapTestEntersTheGreenMapWatchesTheChaseAndLeaves) {
  BotRig rig(false);
  rig.StartServer({"-bonusmapuiserver"});
  // Thirty frames a second: the chase is watched frame by frame and the leave takes its frames.
  PanelBot bot(rig, "1", {"-bonusmapui"}, -1, 1.0 / 30);
  ASSERT_TRUE(bot.driver->ready());
  ASSERT_TRUE(bot.RunUntilRow("bm_ui_", "done", 400)) << "the run ends";
  bot.Print("bm_ui_");
  const auto rows = bot.Rows("bm_ui_");
  EXPECT_FALSE(rows.count("error"));
  ASSERT_TRUE(rows.count("row"));
  bool green = false;
  for (const auto& row : rows.at("row")) green = green || row.find("/5 | ") != std::string::npos;
  EXPECT_TRUE(green) << "the green map's row shows its five waves";
  EXPECT_NE(rows.at("diag").at(0).find(" screen=1280x720"), std::string::npos) << rows.at("diag").at(0);
  EXPECT_EQ(rows.at("entered").at(0).rfind("21/", 0), 0u) << rows.at("entered").at(0);
  EXPECT_EQ(rows.at("leave_button_visible").at(0), "True");
  EXPECT_EQ(rows.at("after_exit").at(0).rfind("21/", 0), std::string::npos) << "off the bonus map: " << rows.at("after_exit").at(0);
  ASSERT_TRUE(rows.count("row_after"));
  for (const char* picture : {"bm_1_items_panel.png", "bm_2_channel.png", "bm_3_in_map_wave1.png", "bm_7_after_exit.png",
                              "bm_9_items_english.png"})
    bot.Keep(picture);
}

// The tower panel test over its seven minutes: without a guild its passes record nothing;
// once the bot leads the guild that owns island 1, the panel (under a hidden parent) is
// opened for slot 1 each pass and every new text is kept once with its picture, the full
// tower again after its damage as well, and the last row counts the states.
TEST(BotFeaturePanels, TowerPanelTestKeepsEachNewStateOfTheGuildsTowerOnce) {
  BotRig rig(false);
  rig.StartServer({});
  PanelBot bot(rig, "1", {"-towerpanelui"}, -1, 0.25);
  ASSERT_TRUE(bot.driver->ready());
  {
    // The panel lies under a hidden parent, as it does before the islands window first opens.
    const auto panelOf = [&] {
      engine::World::Scope s(*bot.world);
      return bot.world->FindObjectOfType<GuildTowerManagePanelUI>(true);
    };
    for (int frame = 0; frame < 200 && !panelOf(); ++frame) bot.driver->Frame();
    engine::World::Scope s(*bot.world);
    auto* panel = panelOf();
    ASSERT_NE(panel->panelRoot.Get(), nullptr);
    ASSERT_NE(panel->panelRoot->parent(), nullptr);
    panel->panelRoot->parent()->SetActive(false);
  }
  EXPECT_FALSE(bot.RunUntilRow("towerpanel_", "state_1", 20)) << "no guild: nothing is recorded";

  constexpr int kIsland = 1, kSlot = 1;
  const auto slotOnServer = [&]() -> IslandSlotData& {
    auto& slots = IslandManager::Instance()->islandSlotData[kIsland];
    return *std::find_if(slots.begin(), slots.end(), [](const IslandSlotData& d) { return d.slotIndex == kSlot; });
  };
  int maxHp = 0;
  {
    engine::World::Scope s(*rig.server());
    GuildData* guild = nullptr;
    std::string error;
    ASSERT_TRUE(GuildManagerOnline::Instance()->ServerCreateGuild(LoadTestMode::BotAccountBase + 1, "Bot1", 99, "Tower Watch", "TW",
                                                                  guild, error))
        << error;
    PlayerGuildOnline::ServerRefreshOnlinePlayerGuild(LoadTestMode::BotAccountBase + 1);
    auto* islands = IslandManager::Instance();
    islands->islandOwners[kIsland] = guild->guildId;
    islands->islandOwnerTags[kIsland] = "TW";
    islands->ResetIslandSlotData(kIsland);
    const IslandTowerDefinition* def = islands->GetTowerDataDefinition(0);
    ASSERT_NE(def, nullptr);
    maxHp = def->maxHp;
    slotOnServer().towerTier = 0;
    slotOnServer().currentHp = maxHp;
  }
  ASSERT_TRUE(bot.RunUntilRow("towerpanel_", "state_1", 30)) << "the guild's tower is shown";
  {
    engine::World::Scope s(*rig.server());
    slotOnServer().currentHp = maxHp / 2;
  }
  ASSERT_TRUE(bot.RunUntilRow("towerpanel_", "state_2", 30)) << "the damage is shown";
  // Passes that see the same text record nothing more.
  EXPECT_FALSE(bot.RunUntilRow("towerpanel_", "state_3", 12));
  {
    engine::World::Scope s(*rig.server());
    slotOnServer().currentHp = maxHp;
  }
  ASSERT_TRUE(bot.RunUntilRow("towerpanel_", "state_3", 30)) << "the repaired tower is recorded again";
  ASSERT_TRUE(bot.RunUntilRow("towerpanel_", "done", 420)) << "the run ends after its seven minutes";
  bot.Print("towerpanel_");
  const auto rows = bot.Rows("towerpanel_");
  EXPECT_EQ(bot.Keys("towerpanel_"), (std::vector<std::string>{"state_1", "state_2", "state_3", "done"}));
  EXPECT_EQ(rows.at("done").at(0), "3");
  const std::string full = rows.at("state_1").at(0), hurt = rows.at("state_2").at(0);
  EXPECT_EQ(rows.at("state_3").at(0), full) << "only the last text is compared";
  EXPECT_NE(hurt, full);
  const std::regex text(R"((.+) \| (.+) \| button=(on|off))");
  for (const auto& t : {full, hurt}) {
    EXPECT_TRUE(std::regex_match(t, text)) << t;
    EXPECT_EQ(t.find('-'), std::string::npos) << "a text with a dash is never recorded: " << t;
  }
  // The hit points read "current / maximum": full, then half of the same maximum.
  const auto hp = [](const std::string& t) {
    const std::string part = t.substr(0, t.find(" | "));
    const size_t slash = part.find(" / ");
    return std::pair(part.substr(0, slash), slash == std::string::npos ? std::string() : part.substr(slash + 3));
  };
  EXPECT_EQ(hp(full).first, hp(full).second) << full;
  EXPECT_EQ(hp(hurt).second, hp(full).second) << hurt;
  EXPECT_NE(hp(hurt).first, hp(full).first) << hurt;
  for (const char* picture : {"towerpanel_1.png", "towerpanel_2.png", "towerpanel_3.png"}) bot.Keep(picture);
  engine::World::Scope s(*bot.world);
  auto* panel = bot.world->FindObjectOfType<GuildTowerManagePanelUI>(true);
  for (auto* up = panel->panelRoot->parent(); up; up = up->parent()) EXPECT_TRUE(up->activeSelf()) << up->name();
  if (auto* bonus = LoginBonusPanelUI::Instance()) {
    EXPECT_FALSE(bonus->IsShown()) << "the login bonus window is hidden";
  }
}

}  // namespace
}  // namespace tdw
